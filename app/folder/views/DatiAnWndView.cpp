// The heading pane of the folder window.
#include "app/folder/views/DatiAnWndView.h"

#include "app/folder/views/LayWindowView.h"

#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace clinora::folder {

namespace {

// Paints the patient heading and turns mouse input on it into commands, holding no patient data of
// its own. Lines, tool tip and icon states are worked out from the folder window's logic whenever
// they are needed, so a repaint is enough to show a change. Clicks and menu choices go back to
// that window, mostly as command ids through Comando, so its own enabling rules also decide what
// the menu offers.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

QColor colore(ColoreAnagrafica c)
{
    switch (c) {
    case ColoreAnagrafica::Blu:
        return QColor(0, 0, 255);
    case ColoreAnagrafica::Rosso:
        return QColor(255, 0, 0);
    case ColoreAnagrafica::Nero:
        // Black leaves the switch to share the final return, which also covers a value outside the
        // enum.
        break;
    }
    return Qt::black;
}

// The icons' faces: no bitmaps ship with the window, so each is a small lettered tile.
void disegnaIcona(QPainter& p, QRect r, IconaAnagrafica i, int risorsa)
{
    // The letter is picked by the icon's numeric value, so this string must follow the enum's
    // order and hold a letter for each icon.
    static constexpr const char* lettere = "RCFSM";
    const bool acceso = risorsa == 2194 || risorsa == 2196;
    p.fillRect(r.adjusted(0, 0, -1, -1), acceso ? QColor(255, 220, 120) : QColor(210, 225, 245));
    p.setPen(Qt::darkGray);
    // A one-pixel outline covers one pixel more than the rectangle's size, hence the -1 that keeps
    // it inside the tile.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, QString(QChar(lettere[static_cast<int>(i)])));
}

} // namespace

TDatiAnWnd::TDatiAnWnd(LayWindowView* finestra) : QWidget(finestra), finestra_(finestra)
{
    setObjectName(QStringLiteral("PannelloAnagrafica"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The automatic background is filled with the Window colour, so that role is what has to
    // change.
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    // Room for three lines at the spacing paintEvent uses: with a font height of 16 this is 52,
    // and the last line runs from 34 to 50.
    setMinimumHeight(3 * fontMetrics().height() + 4);
}

std::array<RigaAnagrafica, 3> TDatiAnWnd::Righe() const
{
    // Without an open patient the archive is passed as -1.
    const TLayWindow& w = finestra_->logica();
    auto righe =
        RigheAnagrafica(w.RecordCartella, w.PazienteAperto() ? w.Archivio : -1, w.RecordCartella.Tipo);
    // A patient held elsewhere says so on its first line.
    if (w.SolaLettura()) righe[0].push_back({"   " + w.AvvisoSolaLettura(), ColoreAnagrafica::Rosso});
    return righe;
}

QString TDatiAnWnd::Tooltip() const
{
    return q(TestoTooltipAnagrafica(*finestra_->logica().Contesto().an)).replace("\r\n", "\n");
}

bool TDatiAnWnd::Clic(int x, int y)
{
    TLayWindow& w = finestra_->logica();
    IconaAnagrafica i{};
    // No icons are painted without a patient line, so none may react. The current size is passed
    // because the icons are placed from it, and i counts only when the hit test succeeds.
    if (w.RecordCartella.RigaPaziente.empty() || !IconaInPunto(x, y, width(), height(), i)) return false;
    switch (i) {
    case IconaAnagrafica::Richiamo:
        return finestra_->Comando(cmd::InRichiamo);
    case IconaAnagrafica::Cartella:
        return finestra_->Comando(cmd::CartelleStoriche);
    case IconaAnagrafica::Sms:
        return finestra_->Comando(cmd::SmsPaziente);
    case IconaAnagrafica::Foto:
        w.FotoPaziente();
        return true;
    case IconaAnagrafica::Sfondo:
        w.SfondoCartella();
        return true;
    }
    return false;
}

void TDatiAnWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TLayWindow& w = finestra_->logica();
    if (!w.RecordCartella.RigaPaziente.empty())
        for (int i = 0; i <= static_cast<int>(IconaAnagrafica::Sms); ++i) {
            // The loop ends at Sms, so an icon numbered after it would not be painted.
            const auto icona = static_cast<IconaAnagrafica>(i);
            disegnaIcona(p,
                         QRect(SinistraIcona(icona, width()), height() - kAltezzaIcona, kLarghezzaIcona,
                               kAltezzaIcona),
                         icona, RisorsaIcona(icona, w.Richiami.InRichiamo != 0, w.CartellaChiusa()));
        }
    const QFontMetrics m = fontMetrics();
    const int altezza = m.height();
    const auto righe = Righe();
    for (int r = 0; r < 3; ++r) {
        int x = 0;
        // drawText wants the baseline, not the top. With height 16 and ascent 12 the lines sit at
        // 12, 29 and 46.
        const int y = r * (altezza + 1) + m.ascent();
        for (const PezzoAnagrafica& pezzo : righe[static_cast<std::size_t>(r)]) {
            p.setPen(colore(pezzo.colore));
            p.drawText(x, y, q(pezzo.testo));
            // Each piece starts where the one before it ended, which lets the colour change within
            // a line.
            x += m.horizontalAdvance(q(pezzo.testo));
        }
    }
}

bool TDatiAnWnd::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        const QString t = Tooltip();
        if (t.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(h->globalPos(), t, this);
        return true;
    }
    return QWidget::event(e);
}

void TDatiAnWnd::mousePressEvent(QMouseEvent* e)
{
    // Runs for every button, before any of the branches below.
    finestra_->logica().Attivita();
    if (e->button() == Qt::LeftButton) {
        (void)Clic(e->position().toPoint().x(), e->position().toPoint().y()); // no icon: nothing
        return;
    }
    if (e->button() != Qt::RightButton) return QWidget::mousePressEvent(e);
    QMenu menu(this);
    for (const VocePaziente& v : MenuPaziente()) {
        if (v.comando == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(QString::fromUtf8(v.testo));
        const std::optional<rtfedit::CommandState> s = finestra_->StatoComando(v.comando);
        // A command for which the window reports no state stays enabled.
        a->setEnabled(!s || s->enabled);
        connect(a, &QAction::triggered, this, [f = finestra_, id = v.comando] { (void)f->Comando(id); });
    }
    menu.exec(e->globalPosition().toPoint());
}

} // namespace clinora::folder
