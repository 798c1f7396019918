// The pictures of a new practice, drawn with QPainter.
#include "app/shell/SfondoGrafico.h"

#include "core/NomiZone.h"
#include "platform/gdi/Picture.h"
#include "tools/zones/FileNomiZone.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <system_error>

namespace clinora::shell {

namespace fs = std::filesystem;

namespace {

// The layout: cells of one tooth side by side, the permanent arches over the whole width, the
// deciduous ones centred under them; the boxes of the whole mouth and the arches in the left column.
constexpr int kCella = 48;
constexpr int kX0 = 140;                                 // first permanent cell
constexpr int kX0Decidui = kX0 + (16 - 10) * kCella / 2; // first deciduous cell
constexpr int kNumero = 18;                              // height of the row of numbers
constexpr int kSupY = 100, kSupY1 = 208;                 // upper permanent zone (numbers on top)
constexpr int kInfY = 228, kInfY1 = 336;                 // lower permanent zone (numbers at the bottom)
constexpr int kDecSupY = 520, kDecSupY1 = 600;           // upper deciduous zone
constexpr int kDecInfY = 612, kDecInfY1 = 692;           // lower deciduous zone
constexpr int kBoxX = 10, kBoxX1 = 130;

struct Riquadro
{
    const char* nome;
    const char* etichetta;
    int y, y1;
};
// Whole mouth and arches, with the default names they carry.
constexpr std::array<Riquadro, 3> kRiquadri{{{"GL", "Bocca intera", kDecSupY, kDecInfY1},
                                             {"AS", "Arcata sup.", kSupY, kSupY1},
                                             {"AI", "Arcata inf.", kInfY, kInfY1}}};

// Where a tooth lies: its arch row, its cell and its place in the quadrant (1 central incisor ... 8).
struct Dente
{
    std::string nome;
    int x = 0;         // left edge of its cell
    int y = 0, y1 = 0; // its zone
    int posto = 1;
    bool superiore = true;
    bool deciduo = false;
};

std::vector<Dente> denti()
{
    std::vector<Dente> out;
    // Quadrants as the chart shows them, the patient's right on the left: 18..11 21..28, 48..41 31..38.
    const auto arcata = [&](int qSinistro, int qDestro, int n, int x0, int y, int y1, bool sup, bool dec) {
        for (int i = 0; i < n; ++i)
            out.push_back(
                {std::to_string(qSinistro * 10 + (n - i)), x0 + i * kCella, y, y1, n - i, sup, dec});
        for (int i = 0; i < n; ++i)
            out.push_back(
                {std::to_string(qDestro * 10 + i + 1), x0 + (n + i) * kCella, y, y1, i + 1, sup, dec});
    };
    arcata(1, 2, 8, kX0, kSupY, kSupY1, true, false);
    arcata(4, 3, 8, kX0, kInfY, kInfY1, false, false);
    arcata(5, 6, 5, kX0Decidui, kDecSupY, kDecSupY1, true, true);
    arcata(8, 7, 5, kX0Decidui, kDecInfY, kDecInfY1, false, true);
    return out;
}

QFont carattere(int pixel, bool grassetto = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixel);
    f.setBold(grassetto);
    return f;
}

// One tooth drawn with its occlusal edge at y 0 and its roots towards positive y, centred on x 0.
void disegnaDente(QPainter& p, const Dente& d, double altezza)
{
    const bool molare = d.deciduo ? d.posto >= 4 : d.posto >= 6;
    const bool canino = d.posto == 3;
    static constexpr std::array<double, 9> kLarghezze{0, 0.62, 0.55, 0.6, 0.62, 0.62, 0.86, 0.82, 0.76};
    static constexpr std::array<double, 6> kLarghezzeDecidui{0, 0.55, 0.5, 0.55, 0.75, 0.82};
    const double w =
        kCella * (d.deciduo ? kLarghezzeDecidui[std::size_t(d.posto)] : kLarghezze[std::size_t(d.posto)]);
    const double hc = altezza * 0.4, hr = altezza * 0.58 * (canino ? 1.0 : 0.88);

    // Roots first, so the crown covers their joint.
    p.setBrush(QColor(238, 230, 210));
    const int radici = molare ? (d.superiore ? 3 : 2) : 1;
    for (int r = 0; r < radici; ++r) {
        const double larga = w / radici;
        const double x = -w / 2 + r * larga;
        const double punta = x + larga / 2 + (radici == 1 ? 0 : (r - (radici - 1) / 2.0) * larga * 0.25);
        QPainterPath radice;
        radice.moveTo(x + larga * 0.12, hc - 3);
        radice.cubicTo(x + larga * 0.15, hc + hr * 0.6, punta - larga * 0.15, hc + hr * 0.9, punta, hc + hr);
        radice.cubicTo(punta + larga * 0.15, hc + hr * 0.9, x + larga * 0.85, hc + hr * 0.6, x + larga * 0.88,
                       hc - 3);
        radice.closeSubpath();
        p.drawPath(radice);
    }

    p.setBrush(QColor(252, 250, 242));
    QPainterPath corona;
    if (molare || d.posto >= 4) {
        // Molars and premolars: a rounded crown with cusps on the occlusal edge.
        const int cuspidi = molare ? 3 : 2;
        corona.moveTo(-w / 2, hc);
        corona.lineTo(-w / 2, hc * 0.35);
        for (int c = 0; c < cuspidi; ++c) {
            const double x0 = -w / 2 + c * w / cuspidi, x1 = x0 + w / cuspidi;
            corona.quadTo((x0 + x1) / 2, -hc * 0.25, x1, hc * 0.2);
        }
        corona.lineTo(w / 2, hc);
        corona.quadTo(0, hc * 1.12, -w / 2, hc);
    } else if (canino) {
        corona.moveTo(-w / 2, hc);
        corona.lineTo(-w / 2, hc * 0.45);
        corona.lineTo(0, 0);
        corona.lineTo(w / 2, hc * 0.45);
        corona.lineTo(w / 2, hc);
        corona.quadTo(0, hc * 1.1, -w / 2, hc);
    } else {
        // Incisors: wider at the edge than at the neck.
        corona.moveTo(-w / 2 * 0.8, hc);
        corona.lineTo(-w / 2, hc * 0.1);
        corona.quadTo(0, -hc * 0.08, w / 2, hc * 0.1);
        corona.lineTo(w / 2 * 0.8, hc);
        corona.quadTo(0, hc * 1.1, -w / 2 * 0.8, hc);
    }
    corona.closeSubpath();
    p.drawPath(corona);
}

// A molar's outline filling `r`: two cusps on top, two roots below.
QPainterPath sagomaDente(const QRectF& r)
{
    const auto q = [&](double x, double y) {
        return QPointF(r.left() + x * r.width(), r.top() + y * r.height());
    };
    QPainterPath d;
    d.moveTo(q(0.11, 0.125));
    d.cubicTo(q(0.25, 0), q(0.43, 0.06), q(0.5, 0.08));
    d.cubicTo(q(0.57, 0.06), q(0.75, 0), q(0.89, 0.125));
    d.cubicTo(q(1, 0.29), q(0.86, 0.54), q(0.82, 0.75));
    d.cubicTo(q(0.77, 0.96), q(0.66, 1), q(0.64, 0.83));
    d.cubicTo(q(0.61, 0.67), q(0.55, 0.6), q(0.5, 0.6));
    d.cubicTo(q(0.45, 0.6), q(0.39, 0.67), q(0.36, 0.83));
    d.cubicTo(q(0.34, 1), q(0.23, 0.96), q(0.18, 0.75));
    d.cubicTo(q(0.14, 0.54), q(0, 0.29), q(0.11, 0.125));
    return d;
}

} // namespace

std::vector<zones::Zona> ZoneSfondoGrafico()
{
    std::vector<zones::Zona> zone;
    for (const std::string& nome : core::NomiZone::Predefiniti()) {
        zones::Zona z;
        z.nome = nome;
        bool trovata = false;
        for (const Riquadro& r : kRiquadri)
            if (nome == r.nome) {
                z = {3, nome, kBoxX, r.y, kBoxX1, r.y1, kBoxX + 4, r.y + 22};
                trovata = true;
            }
        for (const Dente& d : denti())
            if (d.nome == nome) {
                // Upper teeth write upwards from the top of their zone, lower ones downwards from its
                // bottom: the codes stand in the free bands beside the arches.
                z = {d.superiore ? 1 : 3, nome, d.x,     d.y,
                     d.x + kCella,        d.y1, d.x + 3, d.superiore ? d.y : d.y1};
                trovata = true;
            }
        if (trovata) zone.push_back(z);
    }
    return zone;
}

QImage DisegnoSfondoGrafico()
{
    QImage img(kLarghezzaSfondoGrafico, kAltezzaSfondoGrafico, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // The bands where the treatments are written, and the lines of the midline and of occlusion.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(246, 248, 251));
    p.drawRect(kX0, 4, 16 * kCella, kSupY - 8);
    p.drawRect(kX0, kInfY1 + 4, 16 * kCella, 96);
    p.drawRect(kX0Decidui, 440, 10 * kCella, kDecSupY - 444);
    p.drawRect(kX0Decidui, kDecInfY1 + 4, 10 * kCella, 80);
    p.setPen(QPen(QColor(200, 205, 215), 1, Qt::DashLine));
    const int centro = kX0 + 8 * kCella;
    p.drawLine(centro, kSupY, centro, kInfY1);
    p.drawLine(centro, kDecSupY, centro, kDecInfY1);
    p.drawLine(kX0, (kSupY1 + kInfY) / 2, kX0 + 16 * kCella, (kSupY1 + kInfY) / 2);
    p.drawLine(kX0Decidui, (kDecSupY1 + kDecInfY) / 2, kX0Decidui + 10 * kCella, (kDecSupY1 + kDecInfY) / 2);

    p.setPen(QColor(90, 90, 90));
    p.setFont(carattere(12, true));
    p.drawText(QRect(kBoxX, 40, kBoxX1 - kBoxX, 40), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Dentizione permanente"));
    p.drawText(QRect(kBoxX, 450, kBoxX1 - kBoxX, 40), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Dentizione decidua"));

    for (const Riquadro& r : kRiquadri) {
        p.setPen(QColor(170, 170, 170));
        p.setBrush(QColor(250, 250, 250));
        p.drawRoundedRect(QRectF(kBoxX + 0.5, r.y + 0.5, kBoxX1 - kBoxX - 1, r.y1 - r.y - 1), 6, 6);
        p.setPen(QColor(90, 90, 90));
        p.setFont(carattere(11));
        p.drawText(QRect(kBoxX + 4, r.y + 3, kBoxX1 - kBoxX - 8, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(r.etichetta) + QStringLiteral(" (") + QString::fromUtf8(r.nome) +
                       QStringLiteral(")"));
    }

    for (const Dente& d : denti()) {
        // The number on the side away from the other arch; the tooth with its crown towards it.
        const QRect numero(d.x, d.superiore ? d.y : d.y1 - kNumero, kCella, kNumero);
        p.setPen(QColor(60, 60, 60));
        p.setFont(carattere(12, true));
        p.drawText(numero, Qt::AlignCenter, QString::fromStdString(d.nome));
        const double altezza = (d.y1 - d.y) - kNumero - 4;
        p.save();
        p.setPen(QPen(QColor(115, 115, 115), 1.2));
        if (d.superiore) {
            p.translate(d.x + kCella / 2.0, d.y1 - 2);
            p.scale(1, -1);
        } else {
            p.translate(d.x + kCella / 2.0, d.y + 2);
        }
        disegnaDente(p, d, altezza);
        p.restore();
    }
    return img;
}

QImage DisegnoSfondoDesktop()
{
    QImage img(1366, 768, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(222, 236, 240));
    g.setColorAt(1, QColor(168, 200, 210));
    p.fillRect(img.rect(), g);
    // A large tooth, faint, on the right.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    const QPainterPath dente = sagomaDente(QRectF(850, 160, 440, 480));
    p.drawPath(dente);
    p.setPen(QColor(255, 255, 255, 150));
    p.setFont(carattere(64, true));
    p.drawText(QRect(80, 80, 700, 100), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Clinora"));
    p.setFont(carattere(22));
    p.drawText(QRect(84, 170, 700, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Gestione dello studio odontoiatrico"));
    return img;
}

QImage DisegnoLogo()
{
    // White is the logo's transparent colour.
    QImage img(200, 64, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 110, 130), 2));
    p.setBrush(QColor(70, 150, 170));
    const QPainterPath dente = sagomaDente(QRectF(8, 8, 44, 50));
    p.drawPath(dente);
    p.setPen(QColor(30, 110, 130));
    p.setFont(carattere(26, true));
    p.drawText(QRect(60, 8, 138, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Clinora"));
    return img;
}

bool ScriviSfondoGrafico(const fs::path& immagine, std::string& errore)
{
    std::error_code ec;
    if (fs::exists(immagine, ec)) return true;
    // The zone files first: a picture is never left without them.
    const fs::path fileZone = zones::PercorsoZone(immagine), fileNomi = zones::PercorsoNomi(immagine);
    if (!fs::exists(fileZone, ec) &&
        !zones::ScriviTesto(fileZone, zones::TestoZone(ZoneSfondoGrafico()), text::Encoding::Utf8)) {
        errore = "Impossibile scrivere " + fileZone.string();
        return false;
    }
    if (!fs::exists(fileNomi, ec) &&
        !zones::ScriviTesto(fileNomi, zones::TestoNomiZone(zones::NomiPredefiniti().nomi),
                            text::Encoding::Utf8)) {
        errore = "Impossibile scrivere " + fileNomi.string();
        return false;
    }
    try {
        gdi::Picture(DisegnoSfondoGrafico()).saveBmp(immagine);
    } catch (const std::exception& e) {
        errore = e.what();
        return false;
    }
    return true;
}

} // namespace clinora::shell
