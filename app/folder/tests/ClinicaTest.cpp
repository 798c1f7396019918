// The clinical chart: zone files as the chart reads them, placement of treatments by direction, the
// bridge and missing-teeth painting checked on pictures, extents and scroll range, the picture icons of
// the photo archive, the mouse, the tool tips, and the pane inside the folder window.
#include "app/folder/ClinicaWindow.h"
#include "app/folder/RxInterface.h"
#include "app/folder/tests/CartelleFixture.h"
#include "app/folder/tests/SfondoProva.h"
#include "app/folder/views/ClassTreeWin.h"
#include "app/folder/views/ClinicaWindowView.h"
#include "app/folder/views/LayWindowView.h"
#include "app/folder/views/PopWindowView.h"
#include "app/shell/SfondoGrafico.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <random>

#include <unistd.h>

namespace clinora::folder::test {

namespace fs = std::filesystem;

namespace {

const gdi::Colour kFondo = gdi::colours::LightGray;

struct VistaProva : VistaClinica
{
    gdi::Size client{540, 400};
    int massimoX = -1, massimoY = -1;
    bool zoom = false;
    gdi::Size Client() const override { return client; }
    void ImpostaScorrimento(int x, int y) override
    {
        massimoX = x;
        massimoY = y;
    }
    void MostraZoom(bool m) override { zoom = m; }
};

// A treatment of `dente` with code `codice`, owned by its tooth node.
struct Dente
{
    explicit Dente(const std::string& dente)
    {
        core::TClinicaRec r;
        r.Dente = dente;
        nodo = std::make_unique<core::Item>(r, nullptr);
    }
    core::Item* terapia(const std::string& codice, short fatto = 0)
    {
        core::TClinicaRec r;
        r.Dente = nodo->Rec.Dente;
        r.Terapia = codice;
        r.Fatto = fatto;
        return nodo->AggiungiDato(r);
    }
    std::unique_ptr<core::Item> nodo;
};

bool scuro(QRgb c)
{
    return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
}
bool azzurro(QRgb c)
{
    return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) > 200;
}

// The chart painted in picture coordinates onto an image of its extents.
QImage dipingi(const TClinicaWindow& g)
{
    const QRect e = g.Estensione();
    QImage img(e.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.translate(-e.left(), -e.top());
    g.Disegna(p);
    return img;
}

int puntiScuri(const QImage& img, const gdi::Rect& r, const QRect& e)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += scuro(img.pixel(x - e.left(), y - e.top())) ? 1 : 0;
    return n;
}

class Grafico : public ::testing::Test
{
protected:
    void SetUp() override
    {
        immagine_ = ScriviSfondoProva(cartella_.path());
        gdi::Picture(16 * kLatoZonaX, 5 * kLatoZonaY, kFondo).saveBmp(immagine_);
        impostazioni_.cartellaSfondi = cartella_.path();
    }
    std::unique_ptr<TClinicaWindow> grafico()
    {
        auto g = std::make_unique<TClinicaWindow>(&mancanti_, nullptr, nullptr, impostazioni_);
        g->SetVista(&vista_);
        EXPECT_TRUE(g->CaricaSfondoStandard());
        return g;
    }
    void scriviZone(const std::string& testo) const
    {
        clinora::test::writeFile(zones::PercorsoZone(immagine_), testo);
    }

    clinora::test::TempFolder cartella_{"clinora-grafico"};
    clinora::test::RecordingUi ui_;
    fs::path immagine_;
    ImpostazioniGrafico impostazioni_;
    std::string mancanti_;
    VistaProva vista_;
};

} // namespace

// ---- Zone files ----

TEST_F(Grafico, ZoneFileLinesAsTheChartReadsThem)
{
    scriviZone(";top left right bottom direction x y zona\r\n"
               "1 1 2 2 0 1 1 A\r\n"            // 15 characters: a zone
               "1 2 3\r\n"                      // short: skipped quietly
               "5 5 9 9 2 6 6 B ; commento\r\n" // a ';': skipped quietly
               "10 20 x 40 0 1 1 C\r\n"         // malformed
               "\r\n"
               "1 2 3 4 0 5 6.5 D\r\n" // malformed
               "3 3 8 8 3 4 4 " +
               std::string(60, 'N') + "\r\n");
    auto g = grafico();
    ASSERT_EQ(g->Zone().size(), 2u);
    EXPECT_EQ(g->Zone()[0], (TZona{0, "A", 1, 1, 2, 2, 1, 1}));
    EXPECT_EQ(g->Zone()[1].nome, std::string(zones::kMaxNomeZona, 'N'));
    EXPECT_EQ(g->FileZoneCorrente(), zones::PercorsoZone(immagine_).string());
    // One box for the file, naming the first bad line; never a rectangle from half a line.
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_TRUE(ui_.hasText("2 righe non valide"));
    EXPECT_TRUE(ui_.hasText("riga 5"));
}

TEST_F(Grafico, ZoneFileIsReadWholeAndTheNamesFileGivesTheNames)
{
    std::string testo = ";top left right bottom direction x y zona\r\n";
    while (testo.size() < 6000)
        testo += "0 0 10 10 2 1 1 Z" + std::to_string(testo.size()) + "\r\n";
    testo += "100 100 140 130 2 102 102 ULTIMA\r\n";
    scriviZone(testo);
    clinora::test::writeFile(zones::PercorsoNomi(immagine_), "a b\r\nc\r\n");
    auto g = grafico();
    ASSERT_FALSE(g->Zone().empty());
    EXPECT_EQ(g->Zone().back().nome, "ULTIMA");
    EXPECT_EQ(g->NomiZone(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(Grafico, MissingFilesKeepWhatTheChartHeld)
{
    auto g = grafico();
    const std::vector<TZona> prima = g->Zone();
    ASSERT_EQ(prima.size(), 55u);
    EXPECT_EQ(g->NomiZone(), core::NomiZone::Predefiniti()); // no names file: the defaults

    // A picture without zone file: said in the pane's notice, the zones stay, no zone file is current.
    const fs::path altra = cartella_ / "altra.bmp";
    gdi::Picture(50, 50).saveBmp(altra);
    ASSERT_TRUE(g->CaricaSfondo(altra));
    g->LeggiZone(altra);
    EXPECT_EQ(g->Zone(), prima);
    EXPECT_TRUE(g->FileZoneCorrente().empty());
    EXPECT_EQ(g->Avviso(),
              "File con definizione delle zone non trovato: " + zones::PercorsoZone(altra).string());

    // A missing picture and one that cannot be decoded: said, the previous picture stays.
    clinora::test::writeFile(cartella_ / "rotta.bmp", "non una immagine");
    for (const auto& [nome, avviso] : {std::pair{"manca.bmp", "Sfondo grafico non trovato: "},
                                       std::pair{"rotta.bmp", "Sfondo grafico non leggibile: "}}) {
        EXPECT_FALSE(g->CaricaSfondo(cartella_ / nome)) << nome;
        EXPECT_EQ(g->Sfondo().width(), 50) << nome;
        EXPECT_EQ(g->PercorsoSfondo(), altra) << nome;
        EXPECT_EQ(g->Avviso(), avviso + (cartella_ / nome).string());
    }
    // Never in a box, and gone once a picture with its zones loads.
    EXPECT_TRUE(ui_.boxes.empty());
    ASSERT_TRUE(g->CaricaSfondo(immagine_));
    g->LeggiZone(immagine_);
    EXPECT_EQ(g->Avviso(), "");
}

TEST(FileZoneCasuale, GarbledBytesNeverBreakTheReaderOrTheChart)
{
    clinora::test::TempFolder cartella("clinora-zone-casuali");
    clinora::test::RecordingUi ui;
    const fs::path immagine = cartella / "s.bmp";
    gdi::Picture(20, 20).saveBmp(immagine);
    std::mt19937 caso(20240611);
    const std::string alfabeto = "0123456789 -+;\r\n\tAZaz\xC3\xA8\xFF";
    TClinicaWindow g(nullptr, nullptr, nullptr, {});
    ASSERT_TRUE(g.CaricaSfondo(immagine));
    for (int giro = 0; giro < 300; ++giro) {
        std::string bytes(caso() % 600, '\0');
        for (char& c : bytes)
            c = giro % 2 ? static_cast<char>(caso() % 256) : alfabeto[caso() % alfabeto.size()];
        const zones::LetturaZone l = zones::LeggiZoneVerificate(bytes);
        const auto righe = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
        EXPECT_LE(l.zone.size() + l.righeErrate, righe);
        EXPECT_EQ(l.righeErrate == 0, l.primaRigaErrata == 0);
        for (const zones::Zona& z : l.zone)
            EXPECT_FALSE(zones::NomeNonValido(z.nome, std::string::npos)) << z.nome;
        clinora::test::writeFile(zones::PercorsoZone(immagine), bytes);
        clinora::test::writeFile(zones::PercorsoNomi(immagine), bytes);
        g.LeggiZone(immagine);
        core::TClinicaRec r;
        r.Dente = "1 2";
        core::Item dente(r, nullptr);
        r.Terapia = "X";
        (void)g.AggiungiItem(dente.AggiungiDato(r), "1 2");
        g.CalcolaArea();
        (void)dipingi(g);
        g.Svuota();
    }
    // At most one box per zone file read.
    EXPECT_LE(
        std::count_if(ui.boxes.begin(), ui.boxes.end(),
                      [&](const ui::Box& b) { return b.caption == zones::PercorsoZone(immagine).string(); }),
        300);
}

// ---- Placement and painting ----

TEST_F(Grafico, SuccessiveTreatmentsStackInTheZonesDirection)
{
    struct Caso
    {
        int direzione;
        // The second rectangle from the first's.
        std::function<gdi::Rect(const gdi::Rect&, int w, int h)> secondo;
    };
    const std::vector<Caso> casi = {
        {0,
         [](const gdi::Rect& a, int w, int h) {
             return gdi::Rect{a.left - w, a.top, a.left, a.top + h};
         }},
        {1,
         [](const gdi::Rect& a, int w, int h) {
             return gdi::Rect{a.left, a.top - h, a.left + w, a.top};
         }},
        {2,
         [](const gdi::Rect& a, int w, int h) {
             return gdi::Rect{a.right, a.top, a.right + w, a.top + h};
         }},
        {3,
         [](const gdi::Rect& a, int w, int h) {
             return gdi::Rect{a.left, a.bottom, a.left + w, a.bottom + h};
         }},
    };
    for (const Caso& c : casi) {
        scriviZone("200 60 260 100 " + std::to_string(c.direzione) + " 220 70 21\r\n");
        auto g = grafico();
        Dente d("21");
        ASSERT_TRUE(g->AggiungiItem(d.terapia("OT"), "21"));
        ASSERT_TRUE(g->AggiungiItem(d.terapia("OT"), "21"));
        const gdi::Rect a = g->Items()[0]->rettangolo, b = g->Items()[1]->rettangolo;
        const int w = a.width(), h = a.height();
        // The first is anchored at the text point in the same way.
        EXPECT_EQ(c.secondo(gdi::Rect{220, 70, 220, 70}, w, h), a) << c.direzione;
        EXPECT_EQ(c.secondo(a, w, h), b) << c.direzione;
        EXPECT_GT(w, TClinicaWindow::kLarghezzaMarker + 1);
    }
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(Grafico, ATreatmentWithoutItsZoneIsMarkedAndNotDrawn)
{
    auto g = grafico();
    Dente d("99");
    core::Item* es = d.terapia("ES");
    EXPECT_FALSE(g->AggiungiItem(es, "99"));
    EXPECT_TRUE(g->IsVuoto());
    EXPECT_TRUE(g->SenzaZona(es));
    EXPECT_TRUE(ui_.boxes.empty()); // marked in its tree, never boxed
    g->Svuota();
    EXPECT_FALSE(g->SenzaZona(es));
    // A name is found ignoring case, or by the first word.
    Dente gl("gl as");
    EXPECT_TRUE(g->AggiungiItem(gl.terapia("IG"), "gl as"));
    EXPECT_EQ(g->Items()[0]->zona, 32);
    EXPECT_TRUE(g->Items()[0]->punti.empty()); // not a bridge: it does not start with a digit
}

TEST_F(Grafico, CodesBridgeAndMissingTeethArePaintedWhereTheyBelong)
{
    mancanti_ = std::string(52, '0');
    mancanti_[0] = '1';  // "18"
    mancanti_[32] = '1'; // "55", not "GL"
    auto g = grafico();
    Dente d21("21"), ponte("11 12 13");
    core::Item* ot = d21.terapia("OT");
    core::Item* pr = ponte.terapia("PR");
    ASSERT_TRUE(g->AggiungiItem(ot, "21"));
    ASSERT_TRUE(g->AggiungiItem(pr, "11 12 13"));
    g->CalcolaArea();
    const QImage img = dipingi(*g);
    const QRect e = g->Estensione();
    const auto pixel = [&](int x, int y) { return img.pixel(x - e.left(), y - e.top()); };

    // The code inside its rectangle, nothing dark in the rest of its zone.
    const TZona& z21 = g->Zone()[8];
    const gdi::Rect r21 = g->Items()[0]->rettangolo;
    EXPECT_EQ(r21.topLeft(), (gdi::Point{z21.XT, z21.YT}));
    EXPECT_GT(puntiScuri(img, r21, e), 5);
    EXPECT_EQ(puntiScuri(img, {r21.right + 1, z21.Y, z21.X1, z21.Y1}, e), 0);
    EXPECT_EQ(puntiScuri(img, {z21.X, r21.bottom + 1, z21.X1, z21.Y1}, e), 0);

    // The bridge: squares on the text points of 11, 12 and 13, lowered by half the text height, the
    // polyline between them and the line under the code.
    const ItemClinica& b = *g->Items()[1];
    ASSERT_EQ(b.punti.size(), 3u);
    const int meta = (b.rettangolo.height() - 2) / 2;
    for (int i : {7, 6, 5}) {
        const TZona& z = g->Zone()[static_cast<std::size_t>(i)];
        const gdi::Point p{z.XT, z.YT + meta};
        EXPECT_NE(std::find(b.punti.begin(), b.punti.end(), p), b.punti.end()) << z.nome;
        EXPECT_TRUE(azzurro(pixel(p.x + 2, p.y + 2))) << z.nome;
    }
    EXPECT_TRUE(azzurro(pixel((g->Zone()[6].XT + g->Zone()[5].XT) / 2, g->Zone()[5].YT + meta)));
    EXPECT_TRUE(azzurro(pixel(b.rettangolo.left + 3, b.rettangolo.bottom)));

    // Missing teeth: white over their zones; the area names are skipped.
    const auto centro = [&](int i) {
        const TZona& z = g->Zone()[static_cast<std::size_t>(i)];
        return pixel((z.X + z.X1) / 2, (z.Y + z.Y1) / 2);
    };
    EXPECT_EQ(centro(0), qRgb(255, 255, 255));  // 18
    EXPECT_EQ(centro(35), qRgb(255, 255, 255)); // 55
    EXPECT_EQ(centro(32), qRgb(192, 192, 192)); // GL
    EXPECT_EQ(centro(1), qRgb(192, 192, 192));  // 17
}

TEST_F(Grafico, ColoursAndFramesFollowTheTreatmentsState)
{
    auto g = grafico();
    Dente d("21");
    core::Item* t = d.terapia("OT");
    struct Caso
    {
        short fatto, stato;
        std::int32_t colore;
        gdi::Colour atteso;
    };
    for (const Caso& c : std::vector<Caso>{{0, 0, 0, gdi::colours::Black},
                                           {1, 0, 0, gdi::colours::LightRed},
                                           {3, 0, 0, gdi::colours::LightBlue},
                                           {2, 0, 0, gdi::colours::Black},
                                           {1, 0, 0x00FF00, gdi::Colour(0x00FF00)},
                                           {1, 1, 0x00FF00, gdi::colours::Gray}}) {
        t->Rec.Fatto = c.fatto;
        t->Rec.Stato = c.stato;
        t->Rec.Colore = c.colore;
        EXPECT_EQ(g->ColoreItem(*t), c.atteso) << c.fatto << " " << c.stato;
    }
    // Done: a black frame round the rectangle.
    t->Rec = {};
    t->Rec.Terapia = "OT";
    t->Rec.Fatto = 1;
    ASSERT_TRUE(g->AggiungiItem(t, "21"));
    g->CalcolaArea();
    const QImage img = dipingi(*g);
    const gdi::Rect r = g->Items()[0]->rettangolo;
    EXPECT_EQ(img.pixel(r.left, r.bottom - 1), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(r.right - 1, r.top), qRgb(0, 0, 0));
}

TEST_F(Grafico, ExtentsWidenOnEverySideAndGiveTheScrollRange)
{
    // No item: the picture, 100 pixels wider than the pane: 100 / 15 = 6, range 6 + 15.
    {
        auto g = grafico();
        g->CalcolaArea();
        EXPECT_EQ(vista_.massimoX, 21);
        EXPECT_EQ(vista_.massimoY, 0);
        EXPECT_TRUE(vista_.zoom);
        EXPECT_EQ(g->Estensione(), QRect(0, 0, 640, 150));
        vista_.client = {700, 400};
        g->CalcolaArea();
        EXPECT_EQ(vista_.massimoX, 0);
        EXPECT_FALSE(vista_.zoom);
    }
    // One item left of and below the picture widens both sides.
    scriviZone("0 120 40 150 0 0 145 48\r\n");
    auto g = grafico();
    Dente d("48");
    ASSERT_TRUE(g->AggiungiItem(d.terapia("ESTR"), "48"));
    g->CalcolaArea();
    const gdi::Rect r = g->Items()[0]->rettangolo;
    ASSERT_LT(r.left, 0);
    ASSERT_GT(r.bottom, 150);
    EXPECT_EQ(g->Estensione(), QRect(QPoint(r.left, 0), QPoint(639, r.bottom - 1)));
    EXPECT_EQ(g->Spostamento(), (gdi::Point{-r.left, 0}));
    // A client point is the picture point moved by the shift.
    EXPECT_EQ(g->InImmagine({0, 0}), (gdi::Point{r.left, 0}));
    EXPECT_EQ(g->ItemInPunto(g->InImmagine({1, 146})), 0);
}

TEST_F(Grafico, FollowingOneChangeAndEmptying)
{
    auto g = grafico();
    Dente d("21");
    core::Item* a = d.terapia("OT", 0);
    core::Item* b = d.terapia("EN", 1);
    g->AggiornaItem(2, d.nodo.get(), a);
    g->AggiornaItem(3, d.nodo.get(), nullptr); // the tooth's last treatment
    ASSERT_EQ(g->Items().size(), 2u);
    EXPECT_EQ(g->Items()[1]->item, b);
    EXPECT_EQ(g->Items()[1]->rettangolo.left, g->Items()[0]->rettangolo.right);

    core::Item stato;
    stato.Rec.Fatto = 0;
    g->AggiornaItem(1, b, &stato); // b is done: not the state being removed
    EXPECT_EQ(g->Items().size(), 2u);
    stato.Rec.Fatto = 1;
    g->AggiornaItem(1, b, &stato);
    ASSERT_EQ(g->Items().size(), 1u);
    stato.Rec.Fatto = 0;
    g->AggiornaItem(1, d.nodo.get(), &stato); // the tooth's treatments to do
    EXPECT_TRUE(g->IsVuoto());

    g->AggiornaItem(2, d.nodo.get(), a);
    g->Svuota();
    EXPECT_TRUE(g->IsVuoto());
    EXPECT_EQ(g->Estensione(), QRect(0, 0, 540, 400));
}

TEST_F(Grafico, ClicksAndToolTips)
{
    auto g = grafico();
    Dente d("21");
    core::Item* con = d.terapia("OT");
    core::TClinicaRec sotto;
    sotto.Terapia = "X";
    con->AggiungiDato(sotto);
    core::Item* senza = d.terapia("EN");
    ASSERT_TRUE(g->AggiungiItem(con, "21"));
    ASSERT_TRUE(g->AggiungiItem(senza, "21"));
    const gdi::Rect rc = g->Items()[0]->rettangolo, rs = g->Items()[1]->rettangolo;

    TClinicaWindow::Clic c = g->ClicSinistro({rc.right - 2, rc.top + 3}); // the marker
    EXPECT_EQ(c.item, con);
    EXPECT_TRUE(c.popup);
    c = g->ClicSinistro({rs.left + 2, rs.top + 3}); // no sub-entries, inside zone 21
    EXPECT_EQ(c.item, senza);
    EXPECT_FALSE(c.popup);
    EXPECT_EQ(c.zona, "21");
    EXPECT_EQ(g->Selezionato(), 1);
    c = g->ClicSinistro({700, 700}); // nothing there
    EXPECT_EQ(c.item, nullptr);
    EXPECT_FALSE(c.zona);
    EXPECT_EQ(g->ClicDestro({rc.left + 1, rc.top + 1}), con);
    EXPECT_EQ(g->Selezionato(), 0);

    struct Caso
    {
        std::function<void(core::TClinicaRec&)> imposta;
        std::string atteso;
    };
    const std::vector<Caso> casi = {
        {[](core::TClinicaRec& r) {
             r.Data = "01/02/2020";
             r.Descrizione = "Otturazione";
         },
         "01/02/2020 Otturazione"},
        {[](core::TClinicaRec& r) {
             r.Fatto = 1;
             r.Data = "01/02/2020";
             r.DataFatto = "03/04/2021";
             r.Descrizione = "Otturazione";
             r.Dottore = "01";
             r.Tempo = "30";
             r.Stato = 1;
             r.Note = "nota";
         },
         "03/04/2021 Otturazione Op. 01 T. 30 Esclusa\nnota"},
        {[](core::TClinicaRec& r) { r.Descrizione = std::string(200, 'a'); }, " " + std::string(119, 'a')},
    };
    for (const Caso& k : casi) {
        core::TClinicaRec r;
        r.Terapia = "OT";
        k.imposta(r);
        con->Rec = r;
        EXPECT_EQ(g->TestoTooltip(0), k.atteso);
    }
}

// ---- Picture icons ----

TEST_F(Grafico, PictureFlagsDrawOneIconAndFindItsZone)
{
    auto g = grafico();
    TRxInterface& rx = g->Rx();
    const TZona& z2 = g->Zone()[1];
    // Zones and no notice yet: no icon, no zone.
    EXPECT_TRUE(rx.HaIcona());
    EXPECT_EQ(rx.Flag(), std::string(55, '0'));
    EXPECT_EQ(rx.ZonaInPunto({z2.X + 1, z2.Y + 1}), -1);

    g->SetImmagini("0100");
    EXPECT_EQ(rx.Flag(), "0100" + std::string(51, '0')); // the rest stays '0'
    EXPECT_EQ(rx.ZonaInPunto({z2.X + 1, z2.Y + 1}), 1);
    EXPECT_EQ(rx.ZonaInPunto({z2.X1, z2.Y + 1}), -1); // right edge out
    EXPECT_EQ(rx.ZonaInPunto({g->Zone()[0].X + 1, g->Zone()[0].Y + 1}), -1);

    g->CalcolaArea();
    const QImage img = dipingi(*g);
    const QImage icona = TRxInterface::Icona().image();
    int uguali = 0, diversi = 0;
    for (const TZona& z : g->Zone())
        for (int y = 0; y < TRxInterface::kLatoIcona; ++y)
            for (int x = 0; x < TRxInterface::kLatoIcona; ++x) {
                const QColor c = icona.pixelColor(x, y);
                if (c.alpha() == 0) continue;
                const bool stesso = img.pixel(z.X + x, z.Y + y) == c.rgb();
                (&z == &z2 ? uguali : diversi) += stesso ? 1 : 0;
            }
    EXPECT_GT(uguali, 100);
    EXPECT_EQ(diversi, 0);

    // A notice longer than the zones is cut; no zones frees the icon, zones again bring it back.
    (void)rx.DaDde(std::string(500, '1'));
    EXPECT_EQ(rx.Flag().size(), 55u);
    rx.ImpostaZone(nullptr);
    EXPECT_FALSE(rx.HaIcona());
    EXPECT_EQ(rx.ZonaInPunto({z2.X + 1, z2.Y + 1}), -1);
    rx.ImpostaZone(&g->Zone());
    EXPECT_TRUE(rx.HaIcona());
    EXPECT_EQ(rx.Flag(), std::string(55, '0'));
}

// ---- The pane in the folder window ----

class PannelloGrafico : public CartelleFixture
{
protected:
    std::unique_ptr<LayWindowView> vista()
    {
        auto v = std::make_unique<LayWindowView>(contesto());
        v->resize(1000, 700);
        v->show();
        return v;
    }
};

// The folder window on a folder whose background is missing: one notice in the pane, no box for the
// patient nor for any of its treatments, each of them marked in its tree as not drawn.
TEST_F(PannelloGrafico, AMissingBackgroundIsSaidOnceInThePaneAndItsTreatmentsMarkedInTheTree)
{
    fs::remove(studio() / "sc1.bmp");
    std::unique_ptr<LayWindowView> v = vista();
    TClinicaWindowView* g = v->grafico();
    ASSERT_NE(g, nullptr);
    apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
    ASSERT_TRUE(v->RicaricaZone()); // the zone editor closed: nothing boxed again either
    for (const ui::Box& b : ui_.boxes)
        ADD_FAILURE() << b.text;
    EXPECT_EQ(g->logica().Avviso(), "Sfondo grafico non trovato: " + (studio() / "sc1.bmp").string());
    EXPECT_TRUE(g->logica().IsVuoto());
    int segnate = 0;
    for (auto* albero : v->findChildren<TClassTreeWin*>())
        for (QTreeWidgetItemIterator it(albero); *it; ++it)
            if ((*it)->data(0, TClassTreeWin::kRuoloSenzaZona).toBool()) {
                ++segnate;
                EXPECT_EQ((*it)->toolTip(0).toStdString(), TClassTreeWin::kTestoSenzaZona);
            }
    EXPECT_EQ(segnate, 2); // the treatments of teeth 11 and 21

    // The background back: drawn, nothing said, nothing marked.
    ScriviSfondoProva(studio());
    ASSERT_TRUE(v->RicaricaZone());
    EXPECT_EQ(g->logica().Avviso(), "");
    EXPECT_EQ(g->logica().Items().size(), 2u);
    for (auto* albero : v->findChildren<TClassTreeWin*>())
        for (QTreeWidgetItemIterator it(albero); *it; ++it)
            EXPECT_FALSE((*it)->data(0, TClassTreeWin::kRuoloSenzaZona).toBool());
}

// The background a new practice starts with: every one of its 55 names has a zone on the picture,
// found by the chart's hit test, and a treatment of every tooth is placed.
TEST(SfondoIniziale, EveryToothOfTheBackgroundHasAZoneTheHitTestFinds)
{
    clinora::test::TempFolder cartella("clinora-sfondo-iniziale");
    clinora::test::RecordingUi ui;
    std::string errore;
    ASSERT_TRUE(shell::ScriviSfondoGrafico(cartella / "sc1.bmp", errore)) << errore;
    ImpostazioniGrafico i;
    i.cartellaSfondi = cartella.path();
    TClinicaWindow g(nullptr, nullptr, nullptr, i);
    ASSERT_TRUE(g.CaricaSfondoStandard());
    EXPECT_EQ(g.Avviso(), "");
    EXPECT_EQ(g.NomiZone(), core::NomiZone::Predefiniti());
    ASSERT_EQ(g.Zone().size(), core::NomiZone::Predefiniti().size());
    std::vector<std::unique_ptr<Dente>> denti;
    for (const std::string& nome : core::NomiZone::Predefiniti()) {
        SCOPED_TRACE(nome);
        const auto z =
            std::find_if(g.Zone().begin(), g.Zone().end(), [&](const TZona& x) { return x.nome == nome; });
        ASSERT_NE(z, g.Zone().end());
        EXPECT_GE(z->X, 0);
        EXPECT_GE(z->Y, 0);
        EXPECT_LE(z->X1, g.Sfondo().width());
        EXPECT_LE(z->Y1, g.Sfondo().height());
        // Its middle and its corners inside answer with its own zone: no zone covers another.
        for (const gdi::Point p : {gdi::Point{(z->X + z->X1) / 2, (z->Y + z->Y1) / 2}, gdi::Point{z->X, z->Y},
                                   gdi::Point{z->X1 - 1, z->Y1 - 1}}) {
            const int trovata = g.ZonaInPunto(p);
            ASSERT_GE(trovata, 0);
            EXPECT_EQ(g.Zone()[static_cast<std::size_t>(trovata)].nome, nome);
        }
        denti.push_back(std::make_unique<Dente>(nome));
        EXPECT_TRUE(g.AggiungiItem(denti.back()->terapia("OTT"), nome));
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PannelloGrafico, TheFolderWindowDrawsThePatientsChartAndTellsItsZoneFile)
{
    std::unique_ptr<LayWindowView> v = vista();
    TClinicaWindowView* g = v->grafico();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->logica().PercorsoSfondo(), studio() / "sc1.bmp");
    EXPECT_TRUE(g->logica().IsVuoto());
    apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
    // The folder names no picture: sc1.bmp, with the treatments of teeth 11 and 21.
    ASSERT_EQ(g->logica().Items().size(), 2u);
    EXPECT_EQ(v->logica().Prestazioni().NomiDenti, &g->logica().NomiZone());
    ASSERT_TRUE(v->PazienteEsterno());
    EXPECT_EQ(v->PazienteEsterno()->fileZone, zones::PercorsoZone(studio() / "sc1.bmp").string());
    EXPECT_EQ(v->SfondoGrafico(), (studio() / "sc1.bmp").string());

    // The photo archive's notice goes to the icons.
    v->AvvisoImmagini("0100");
    EXPECT_EQ(g->logica().Rx().Flag().substr(0, 4), "0100");
    std::vector<int> chieste;
    g->mostraImmagini = [&](QPoint, int icona) { chieste.push_back(icona); };
    const TZona& z2 = g->logica().Zone()[1];
    const gdi::Point c = g->logica().InClient(gdi::Point{z2.X + 3, z2.Y + 3});
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(c.x, c.y));
    EXPECT_EQ(chieste, std::vector<int>{1});

    // The zone editor closed: the zone file is read again.
    std::vector<zones::Zona> zone = ZoneProva();
    zone[8].XT += 100;
    ASSERT_TRUE(zones::ScriviTesto(studio() / "sc1.txt", zones::TestoZone(zone), text::Encoding::Utf8));
    ASSERT_TRUE(v->RicaricaZone());
    EXPECT_EQ(g->logica().Zone()[8].XT, zone[8].XT);
    ASSERT_EQ(g->logica().Items().size(), 2u);

    if (auto* s = qobject_cast<QSplitter*>(g->parentWidget())) s->setSizes({680, 320});
    g->logica().CalcolaArea();
    const std::filesystem::path cartella = CLINORA_SCREENSHOTS;
    std::filesystem::create_directories(cartella);
    EXPECT_TRUE(v->grab().save(QString::fromStdString((cartella / "cartella-grafico.png").string()), "PNG"));

    // The cursor turns over a zone.
    const auto muovi = [&](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, g->viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &e);
        return g->viewport()->cursor().shape();
    };
    const TZona& z2dopo = g->logica().Zone()[1]; // the zones were read again above
    const gdi::Point zona = g->logica().InClient(gdi::Point{z2dopo.X + 5, z2dopo.Y + 5});
    EXPECT_EQ(muovi(QPoint(zona.x, zona.y)), Qt::PointingHandCursor);
    EXPECT_EQ(muovi(QPoint(600, 600)), Qt::ArrowCursor);

    // The zoom window: the screen less 30 pixels at (2, 2), the same chart from (20, 20), closed by a
    // click.
    TQuadroWindow quadro(g->logica(), g);
    EXPECT_EQ(quadro.geometry(), QRect(2, 2, 1366 - 30, 768 - 30));
    quadro.resize(700, 250);
    const QImage z = quadro.grab().toImage();
    EXPECT_EQ(z.pixelColor(1, 1), QColor(255, 0, 0));
    const gdi::Rect r = g->logica().Items()[0]->rettangolo;
    int scuri = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            scuri += scuro(z.pixel(x + 20, y + 20)) ? 1 : 0;
    EXPECT_GT(scuri, 5);
    quadro.show();
    QTest::mouseClick(&quadro, Qt::LeftButton);
    EXPECT_FALSE(quadro.isVisible());
    EXPECT_EQ(quadro.result(), QDialog::Rejected);

    v->logica().ChiudiPaziente();
    EXPECT_TRUE(g->logica().IsVuoto());
}

// A folder row's picture name is a file of the backgrounds folder: a path that leads elsewhere (where a
// picture with its zones waits) is refused, told, and the default background is shown.
TEST_F(PannelloGrafico, APictureNameThatLeadsOutOfTheBackgroundsFolderIsRefused)
{
    const fs::path fuori = "/tmp/cf" + std::to_string(::getpid());
    ScriviSfondoProva(fuori, "x.bmp");
    ScriviSfondoProva(studio() / ".." / "fuori", "x.bmp");
    struct Rimuovi
    {
        fs::path p;
        ~Rimuovi() { fs::remove_all(p); }
    } rimuovi{fuori};
    std::unique_ptr<LayWindowView> v = vista();
    TClinicaWindowView* g = v->grafico();
    ASSERT_NE(g, nullptr);
    for (const std::string& nome :
         {(fuori / "x.bmp").string(), std::string("../fuori/x.bmp"), std::string("..\\fuori\\x.bmp"),
          std::string("C:\\x.bmp"), std::string("..")}) {
        SCOPED_TRACE(nome);
        ASSERT_LE(nome.size(), 30u);
        {
            core::DatabaseCartelle c;
            c.SetDB(&a(archivio_).CursoreCartelle, &a(archivio_).BufferCartelle);
            ASSERT_TRUE(c.Cerca(kDeRossi));
            ASSERT_TRUE(c.PosizionaCartella(0));
            ASSERT_TRUE(c.SetGrafico(nome));
        }
        ui_.boxes.clear();
        apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
        EXPECT_EQ(g->logica().PercorsoSfondo(), studio() / "sc1.bmp");
        ASSERT_EQ(ui_.boxes.size(), 1u);
        EXPECT_EQ(ui_.boxes[0].text, kSfondoNonAmmesso);
        EXPECT_EQ(ui_.boxes[0].caption, nome);
        v->logica().ChiudiPaziente();
    }
    for (const char* nome : {"sc1.bmp", "adulto 2.bmp", "a..b.bmp"})
        EXPECT_TRUE(NomeSfondoAmmesso(nome)) << nome;
}

TEST_F(PannelloGrafico, MouseSelectsOpensTheSubEntriesAndRunsTheFoldersCommands)
{
    std::unique_ptr<LayWindowView> v = vista();
    TClinicaWindowView* g = v->grafico();
    apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
    ASSERT_EQ(g->logica().Items().size(), 2u);
    core::Item* primo = g->logica().Items()[0]->item;
    const auto client = [&](int i, int dx, int dy) {
        const gdi::Rect r = g->logica().Items()[static_cast<std::size_t>(i)]->rettangolo;
        const gdi::Point p =
            g->logica().InClient(gdi::Point{dx < 0 ? r.right + dx : r.left + dx, r.top + dy});
        return QPoint(p.x, p.y);
    };

    // The right button selects the treatment for the folder window and opens its menu.
    std::vector<int> menu;
    g->sceltaMenu = [&](QPoint) {
        menu.push_back(1);
        return 0;
    };
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, client(0, 2, 3));
    EXPECT_EQ(v->logica().PrestazioneCorrente, primo);
    EXPECT_EQ(g->logica().Selezionato(), 0);
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, QPoint(600, 600));
    EXPECT_EQ(v->logica().PrestazioneCorrente, nullptr);
    EXPECT_EQ(menu.size(), 2u);
    // The command chosen goes to the folder window: done / to do on the selected treatment.
    g->sceltaMenu = [](QPoint) { return cmd::Fatto; };
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, client(0, 2, 3));
    EXPECT_EQ(primo->Rec.Fatto, 1);

    // A left click on the marker of a treatment with sub-entries opens their pop-up.
    core::TClinicaRec sotto;
    sotto.Dente = primo->Rec.Dente;
    sotto.Terapia = "RX";
    sotto.Descrizione = "Controllo";
    primo->AggiungiDato(sotto);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, client(0, -2, 3));
    auto* pop = dynamic_cast<TPopWindow*>(QApplication::activePopupWidget());
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->Righe().size(), 1u);
    pop->close();
}

class PannelloGraficoImpostato : public PannelloGrafico
{
protected:
    std::string impostazioniExtra() const override
    {
        return "[DeskTop]\nGrafico clinica=altro.bmp\n[Colore Operatori]\nTerapie escluse=65280\n";
    }
};

TEST_F(PannelloGraficoImpostato, TheStandardBackgroundAndTheExcludedColourComeFromTheSettings)
{
    ScriviSfondoProva(studio(), "altro.bmp");
    std::unique_ptr<LayWindowView> v = vista();
    TClinicaWindowView* g = v->grafico();
    EXPECT_EQ(g->logica().PercorsoSfondo(), studio() / "altro.bmp");
    core::Item escluso;
    escluso.Rec.Stato = 1;
    EXPECT_EQ(g->logica().ColoreItem(escluso), gdi::Colour(65280));
    // A folder that names no picture takes the standard background of the settings.
    apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
    EXPECT_EQ(g->logica().PercorsoSfondo(), studio() / "altro.bmp");
    EXPECT_EQ(g->logica().Items().size(), 2u);
    // The zone editor closed with no patient open: the standard background again.
    v->logica().ChiudiPaziente();
    ASSERT_TRUE(v->RicaricaZone());
    EXPECT_EQ(g->logica().PercorsoSfondo(), studio() / "altro.bmp");
}

} // namespace clinora::folder::test
