// The account view.
#include "app/folder/views/ContoWinView.h"
#include "app/folder/views/ElencoLogica.h"

#include "app/folder/LayWindow.h"
#include "app/shell/Finestre.h"
#include "app/shell/OwlMain.h"
#include "dbkit/Data.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

#include <utility>

namespace clinora::folder {

namespace {

// The length is passed because a string_view need not end with a zero.
QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The summary block: labels, amounts right-aligned beside them, the patient's registry further right,
// in a large bold italic Arial, white on light gray.
class BloccoRiepilogo final : public QWidget
{
public:
    BloccoRiepilogo(const TContabWindow& logica, QWidget* parent) : QWidget(parent), logica_(logica)
    {
        setObjectName(QStringLiteral("Riepilogo"));
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(26);
        f.setWeight(QFont::ExtraBold);
        f.setItalic(true);
        setFont(f);
        // Four lines plus 4 pixels above and below, matching the rows laid out in paintEvent.
        setMinimumHeight(QFontMetrics(f).height() * 4 + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
        p.setPen(Qt::white);
        // Read from the logic at each paint, so nothing is kept here: after a change, asking for a
        // repaint is enough.
        const TContabWindow::Riepilogo r = logica_.RiepilogoConto();
        const QFontMetrics m(font());
        // A first pass finds the widest label and amount, so that the four rows share their
        // columns. With labels 120 wide and amounts 90, the amounts run from x 134 to 224 and the
        // registry starts at 234.
        int etichette = 0, importi = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            etichette = std::max(etichette, m.horizontalAdvance(q(r.etichette[i])));
            importi = std::max(importi, m.horizontalAdvance(q(r.importi[i])));
        }
        for (std::size_t i = 0; i < 4; ++i) {
            const int y = 4 + int(i) * m.height();
            p.drawText(QRect(4, y, etichette, m.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       q(r.etichette[i]));
            p.drawText(QRect(4 + etichette + 10, y, importi, m.height()), Qt::AlignRight | Qt::AlignVCenter,
                       q(r.importi[i]));
            p.drawText(QRect(4 + etichette + 20 + importi, y, width(), m.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, q(r.paziente[i]));
        }
    }

private:
    const TContabWindow& logica_;
};

// The commands handed to the folder window instead of the account's own. Comando and StatoComando
// both ask this list, so a command is always run and described by the same side.
constexpr int kInoltrati[] = {4111, 4112, 18876, 275};

bool inoltrato(int id)
{
    for (int i : kInoltrati)
        if (i == id) return true;
    return false;
}

} // namespace

void ModelloMovimenti::Imposta(const std::vector<core::TContabRec>& movimenti, Colore colore)
{
    // The reset makes the views lose their current line and selection; Aggiorna puts them back
    // afterwards.
    beginResetModel();
    movimenti_ = movimenti;
    colore_ = std::move(colore);
    endResetModel();
}

int ModelloMovimenti::rowCount(const QModelIndex& genitore) const
{
    // A flat list: a line has no children.
    return genitore.isValid() ? 0 : static_cast<int>(movimenti_.size());
}

QVariant ModelloMovimenti::data(const QModelIndex& indice, int ruolo) const
{
    // Turns away an index that is invalid, out of range or of another model; the row is used below
    // without further checks.
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const core::TContabRec& m = movimenti_[std::size_t(indice.row())];
    switch (ruolo) {
    case Qt::DisplayRole:
        return q(TContabWindow::RigaMovimento(m));
    case Qt::UserRole:
        return QVariant::fromValue<qlonglong>(m.Auto);
    case Qt::ForegroundRole: {
        const QColor c = colore_ ? colore_(m) : QColor();
        // Without a valid colour the role stays empty, and the view falls back on the text colour
        // of its palette, the red or blue given by the constructor.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return {};
    }
}

// The folder window is kept by reference and must outlive the view. SetupWindow is called last
// because the logic, once it has the view, can reach Aggiorna, which needs every list, total and
// the summary.
ContoWinView::ContoWinView(TLayWindow& cartelle, LibreriaConto libreria, QWidget* parent)
    : QWidget(parent), cartelle_(cartelle), logica_(cartelle, std::move(libreria))
{
    setObjectName(QStringLiteral("Contabilita"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    menu_ = logica_.Menu();
    logica_.SetVista(this);

    auto* g = new QGridLayout(this);
    const QColor rosso(Qt::red), blu(Qt::blue);
    // Each place gives the title's row, with its list in the row below: titles in 0 and 3, lists
    // in 1 and 4, the summary across row 2.
    const struct
    {
        ListaConto lista;
        int riga, colonna;
        QColor colore;
        const char* nome;
    } posti[] = {{ListaConto::Pagamenti, 0, 0, rosso, "Pagamenti"},
                 {ListaConto::Fatture, 0, 1, blu, "Fatture"},
                 {ListaConto::Competenze, 3, 0, rosso, "Competenze"},
                 {ListaConto::Scadenze, 3, 1, QColor(Qt::black), "Scadenze"}};
    for (const auto& p : posti) {
        auto* titolo = new QLabel(this);
        auto* modello = new ModelloMovimenti;
        auto* l = new VistaElenco(modello, this);
        // The value of ListaConto is the index in the three arrays, and the loops turn 0 to 3 back
        // into it, so its values must stay within that range without gaps.
        modelli_[std::size_t(p.lista)] = modello;
        l->setObjectName(QString::fromLatin1(p.nome));
        titolo->setObjectName(QStringLiteral("Totale ") + QString::fromLatin1(p.nome));
        // Scadenze keeps the default palette: its lines get their colours one by one in Aggiorna.
        if (p.lista != ListaConto::Scadenze) {
            QPalette tp = titolo->palette();
            tp.setColor(QPalette::WindowText, p.colore);
            titolo->setPalette(tp);
            QPalette lp = l->palette();
            lp.setColor(QPalette::Text, p.colore);
            l->setPalette(lp);
        }
        g->addWidget(titolo, p.riga, p.colonna);
        g->addWidget(l, p.riga + 1, p.colonna);
        liste_[std::size_t(p.lista)] = l;
        totali_[std::size_t(p.lista)] = titolo;
        l->installEventFilter(this);
        const ListaConto quale = p.lista;
        connect(l->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, quale](const QModelIndex& riga) {
                    // While Aggiorna fills the lists, a row change comes from the model, not from
                    // the user. Passing it on would overwrite the chosen line with -1 just before
                    // it is read back.
                    if (!riempimento_) logica_.Lista(quale).Select(riga.isValid() ? riga.row() : -1);
                });
        connect(l, &QAbstractItemView::doubleClicked, this, [this, quale] {
            // The list becomes the active one before the command runs, so that Modifica does not
            // act on the list active before.
            logica_.Attiva = quale;
            esegui(cmdConto::Modifica);
        });
    }
    // Set once: Aggiorna rewrites the other three titles but not this one.
    totali_[std::size_t(ListaConto::Competenze)]->setText(q(kTestoCompetenze));
    riepilogo_ = new BloccoRiepilogo(logica_, this);
    g->addWidget(riepilogo_, 2, 0, 1, 2);
    // Only the two rows of lists grow with the window; titles and summary keep their height.
    g->setRowStretch(1, 1);
    g->setRowStretch(4, 1);

    // The keys the menu shows beside its items, wherever the window that holds the view has the focus
    // (the frame's bars and menu included).
    const std::pair<QKeySequence, int> tasti[] = {
        {QKeySequence(Qt::ALT | Qt::Key_F2), cmdConto::NuovoPagamento},
        {QKeySequence(Qt::ALT | Qt::Key_F3), cmdConto::NuovaFattura},
        {QKeySequence(Qt::ALT | Qt::Key_F5), cmdConto::NuovaScadenza},
        {QKeySequence(Qt::CTRL | Qt::Key_D), cmdConto::Modifica}};
    for (const auto& [tasto, id] : tasti) {
        auto* s = new QShortcut(tasto, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this, id = id] { esegui(id); });
    }

    logica_.SetupWindow();
    const bool abilitate = logica_.ListeAbilitate();
    for (VistaElenco* l : liste_)
        l->setEnabled(abilitate);
}

ContoWinView::~ContoWinView()
{
    // Detached first, so that the logic no longer calls a view being taken apart. The children are
    // deleted in this body because the QWidget destructor would do it only after logica_ had gone,
    // while the summary block and the lists' connections still refer to it.
    logica_.SetVista(nullptr);
    // A list being destroyed still sends its focus out: the filter must not act on it.
    for (VistaElenco* l : liste_)
        l->removeEventFilter(this);
    // The summary block paints from the logic: it goes first.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void ContoWinView::Aggiorna()
{
    riempimento_ = true;
    for (std::size_t n = 0; n < 4; ++n) {
        const ElencoMovimenti& elenco = logica_.Lista(ListaConto(n));
        // Left empty for the lists other than Scadenze. There the day is taken once per fill, so
        // all lines are compared with the same one.
        ModelloMovimenti::Colore colore;
        if (ListaConto(n) == ListaConto::Scadenze)
            colore = [oggi = dbkit::TData::today()](const core::TContabRec& m) {
                // Still to come in black; reached (today or earlier) in gray.
                return dbkit::TData::fromText(m.Data) > oggi ? QColor(Qt::black) : QColor(Qt::gray);
            };
        modelli_[n]->Imposta(elenco.Movimenti(), std::move(colore));
        // The line comes from the logic, which outlasts the model's reset. In the lists that are
        // not active only the selection is cleared afterwards; the current line stays, for
        // eventFilter to show again.
        liste_[n]->ScegliRiga(elenco.GetSelIndex());
        // Only the list with the focus shows its chosen line; the others keep it for when they get it.
        if (ListaConto(n) != logica_.Attiva) liste_[n]->selectionModel()->clearSelection();
    }
    riempimento_ = false;
    totali_[std::size_t(ListaConto::Pagamenti)]->setText(q(logica_.TestoIncassato()));
    totali_[std::size_t(ListaConto::Fatture)]->setText(q(logica_.TestoFatturato()));
    totali_[std::size_t(ListaConto::Scadenze)]->setText(q(logica_.TestoScadenzario()));
    riepilogo_->update();
}

// The way for shortcuts, double clicks and the lists' keys. Comando does not pass here, so an
// error there goes on to its caller.
void ContoWinView::esegui(int id)
{
    // A key or a click is no frame command: what the frame would show of an error is shown here (a
    // library that is not installed).
    try {
        (void)logica_.Comandi().execute(id); // disabled: nothing happens
    } catch (const std::exception& e) {
        shell::GestioneErrori(e.what(), Finestra());
    }
}

void ContoWinView::Fuoco(ListaConto l)
{
    // Set here as well as in eventFilter, since in a window that is not active setFocus brings no
    // FocusIn yet.
    logica_.Attiva = l;
    liste_[std::size_t(l)]->setFocus();
}

// The call waits for the event loop and is tied to the application, not to the view; it captures
// nothing of the view, so it may run whatever has become of it. With no way back set, nothing
// happens.
void ContoWinView::Torna()
{
    // The application destroys this view: not while one of its own handlers is still running.
    QTimer::singleShot(0, qApp, [] {
        if (shell::scambioConto().torna) shell::scambioConto().torna();
    });
}

void ContoWinView::Beep()
{
    QApplication::beep();
}

bool ContoWinView::eventFilter(QObject* oggetto, QEvent* evento)
{
    for (std::size_t n = 0; n < 4; ++n) {
        // The filter sits on the four lists only, and `n` serves both as array index and as
        // ListaConto.
        if (oggetto != liste_[n]) continue;
        if (evento->type() == QEvent::FocusIn) {
            logica_.Attiva = ListaConto(n);
            // The line chosen before shows again with the focus.
            if (liste_[n]->currentIndex().isValid())
                liste_[n]->selectionModel()->select(liste_[n]->currentIndex(), QItemSelectionModel::Select);
        }
        // Only the list with the focus shows a selection (a menu opening keeps it); the line itself is
        // remembered.
        if (evento->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason)
            liste_[n]->selectionModel()->clearSelection();
        if (evento->type() == QEvent::KeyPress) {
            const int tasto = static_cast<QKeyEvent*>(evento)->key();
            // Key_Return is the main key, Key_Enter the one on the keypad.
            if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
                logica_.Attiva = ListaConto(n);
                esegui(cmdConto::Modifica);
                // The key ends here; otherwise the list would handle it too.
                return true;
            }
            if (tasto == Qt::Key_Delete) {
                logica_.Attiva = ListaConto(n);
                esegui(cmdConto::Cancella);
                return true;
            }
        }
    }
    return QWidget::eventFilter(oggetto, evento);
}

bool ContoWinView::Comando(int id)
{
    if (inoltrato(id)) {
        // The result is kept before the account is brought up to date, which happens even when the
        // command did nothing. Torna only schedules the view's end, so returning after it is still
        // sound.
        const bool fatto = cartelle_.Comandi().execute(id);
        dopoCartelle();
        return fatto;
    }
    return logica_.Comandi().execute(id);
}

std::optional<rtfedit::CommandState> ContoWinView::StatoComando(int id) const
{
    if (inoltrato(id)) return cartelle_.StatoComando(id);
    return logica_.Comandi().state(id);
}

void ContoWinView::FineCura()
{
    cartelle_.EvFineCura();
}

// To be called after whatever may have changed the folder window's patient. With none open there
// is no account to show and the view asks to leave without loading; otherwise the account is read
// again and the lists are enabled or disabled anew.
void ContoWinView::dopoCartelle()
{
    if (!cartelle_.PazienteAperto()) {
        Torna();
        return;
    }
    logica_.Carica();
    const bool abilitate = logica_.ListeAbilitate();
    for (VistaElenco* l : liste_)
        l->setEnabled(abilitate);
}

void ContoWinView::CercaPaziente(std::string_view testoAppuntamento)
{
    cartelle_.EvCercaPaziente(testoAppuntamento);
    // Runs whatever the search found: the patient open now may be another, the same or none.
    dopoCartelle();
}

bool ContoWinView::RicercaCodice(std::string_view badge)
{
    // Kept first, so the caller learns the outcome of the search, not of the reload.
    const bool r = cartelle_.EvRicercaCodice(badge);
    dopoCartelle();
    return r;
}

std::optional<shell::PazienteCorrente> ContoWinView::PazienteEsterno() const
{
    return cartelle_.PazienteEsterno();
}

} // namespace clinora::folder
