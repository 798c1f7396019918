/*
 * Offers the period, the archive list, presets, the opening criterion, print headers and currency
 * in one floating tool window. The state lives in logica_ and, for the headers, in intestazioni_:
 * user actions call them, and aggiorna() or mostraIntestazione() then reload the widgets. The
 * constructor fills the widgets before connecting most signals, and aggiornando_ mutes the
 * handlers during later reloads. The window's placement is kept in the user's registry between
 * uses.
 */
#include "plugins/summaries/views/DatiGenFormView.h"

#include "platform/path/Path.h"
#include "platform/registry/Registry.h"
#include "platform/report/views/QtDate.h"
#include "platform/ui/Ui.h"
#include "rtfedit/views/RichEditOleView.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace clinora::summaries {

namespace {

// Holds Left, Top, Width and Height, written by salvaPosizione() and read back by
// ripristinaPosizione().
const std::string kChiavePosizione = std::string(kChiaveRiepiloghi) + "\\DatiGenForm";

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// A headers table that is null or not open is stored as null, so later code needs to test only
// intestazioni_. The page is then disabled and its buttons stay unconnected.
DatiGenFormView::DatiGenFormView(TDatiGenForm& logica, TIntestazioni* intestazioni, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      logica_(logica), intestazioni_(intestazioni && intestazioni->Aperta() ? intestazioni : nullptr),
      pagine_(new QTabWidget(this))
{
    setWindowTitle(QStringLiteral("Periodo e file"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pagine_);

    // Periodo
    auto* periodo = new QWidget;
    auto* colonna = new QVBoxLayout(periodo);
    auto* striscia = new QHBoxLayout;
    inizio_ = new QDateEdit;
    fine_ = new QDateEdit;
    // The calendar popup must be on before the connections below, because calendarWidget() returns
    // null without it.
    for (QDateEdit* d : {inizio_, fine_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        striscia->addWidget(d);
    }
    auto* aggiungi = new QPushButton(QStringLiteral("&Aggiungi file all'elenco"));
    auto* rimuovi = new QPushButton(QStringLiteral("&Rimuovi file all'elenco"));
    striscia->addWidget(aggiungi);
    striscia->addWidget(rimuovi);
    colonna->addLayout(striscia);
    archivi_ = new QListWidget;
    colonna->addWidget(archivi_, 1);
    pagine_->addTab(periodo, QStringLiteral("Periodo"));

    // Predefiniti: the presets in three columns
    predefiniti_ = new QListWidget;
    predefiniti_->setFlow(QListView::TopToBottom);
    predefiniti_->setWrapping(true);
    predefiniti_->setResizeMode(QListView::Adjust);
    predefiniti_->setUniformItemSizes(true);
    // The row of a preset is the number given to logica_.Predefinito(), so the order must stay
    // that of Predefiniti().
    for (const auto& voce : TDatiGenForm::Predefiniti())
        predefiniti_->addItem(qs(voce));
    pagine_->addTab(predefiniti_, QStringLiteral("Predefiniti"));

    // Criteri
    auto* criteri = new QWidget;
    auto* colonnaCriteri = new QVBoxLayout(criteri);
    auto* spiega = new QLabel(QStringLiteral(
        "Scegli il periodo di tempo che vuoi sia caricato all'apertura dei riepiloghi contabili"));
    spiega->setWordWrap(true);
    QFont grassetto = spiega->font();
    grassetto.setBold(true);
    spiega->setFont(grassetto);
    colonnaCriteri->addWidget(spiega);
    auto* gruppo = new QGroupBox;
    auto* griglia = new QGridLayout(gruppo);
    auto* sceltaCriterio = new QButtonGroup(this);
    const auto& voci = TDatiGenForm::Criteri();
    // The button id is the index of the criterion. The grid fills downwards, three to a column: 0,
    // 1 and 2 go in the first, while 3 lands at row 0 and 4 at row 1 of the second.
    for (int i = 0; i < 5; ++i) {
        criteri_[i] = new QRadioButton(qs(voci[i]));
        sceltaCriterio->addButton(criteri_[i], i);
        griglia->addWidget(criteri_[i], i % 3, i / 3);
    }
    colonnaCriteri->addWidget(gruppo);
    colonnaCriteri->addStretch(1);
    pagine_->addTab(criteri, QStringLiteral("Criteri"));

    // Intestazioni: the headers table with its navigator and the editor of its texts
    auto* intest = new QWidget;
    auto* colonnaIntest = new QVBoxLayout(intest);
    auto* strisciaIntest = new QHBoxLayout;
    nome_ = new QLineEdit;
    strisciaIntest->addWidget(nome_, 1);
    // The positions matter: the connections below and mostraIntestazione() address these buttons
    // by index, so a new entry in the middle means renumbering both.
    const std::pair<const char*, const char*> pulsanti[] = {{"◀", "Record precedente"},
                                                            {"▶", "Record successivo"},
                                                            {"+", "Aggiungi record"},
                                                            {"−", "Cancella Record"},
                                                            {"✓", "Salva"},
                                                            {"⟳", "Aggiorna"},
                                                            {"&Modifica", "Apri l'editor dei testi"}};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QToolButton;
        b->setText(QString::fromUtf8(pulsanti[i].first));
        b->setToolTip(QString::fromUtf8(pulsanti[i].second));
        b->setAutoRaise(true);
        navigatore_[i] = b;
        strisciaIntest->addWidget(b);
    }
    colonnaIntest->addLayout(strisciaIntest);
    // This view shows the member testo_, which mostraIntestazione() reloads for each record. It is
    // read-only because changes go through the separate editor of modificaIntestazione().
    auto* vistaTesto = new rtfedit::RichEditOleView(testo_);
    vistaTesto->setReadOnly(true);
    testoVista_ = vistaTesto;
    colonnaIntest->addWidget(vistaTesto, 1);
    pagine_->addTab(intest, QStringLiteral("Intestazioni"));
    intest->setEnabled(intestazioni_ != nullptr);

    // Valuta
    auto* valuta = new QWidget;
    auto* colonnaValuta = new QVBoxLayout(valuta);
    auto* gruppoValuta = new QGroupBox;
    auto* rigaValuta = new QHBoxLayout(gruppoValuta);
    auto* sceltaValuta = new QButtonGroup(this);
    valute_[0] = new QRadioButton(QStringLiteral("&Lire"));
    valute_[1] = new QRadioButton(QStringLiteral("&Euro"));
    // The ids follow the array: 0 is lire and 1 is euro, the numbers exchanged with
    // logica_.Valuta() and ImpostaValuta().
    for (int i = 0; i < 2; ++i) {
        sceltaValuta->addButton(valute_[i], i);
        rigaValuta->addWidget(valute_[i]);
    }
    colonnaValuta->addWidget(gruppoValuta);
    auto* rigaCambio = new QHBoxLayout;
    auto* etichetta = new QLabel(QStringLiteral("&Fattore di conversione"));
    cambio_ = new QLineEdit;
    etichetta->setBuddy(cambio_);
    rigaCambio->addWidget(etichetta);
    rigaCambio->addWidget(cambio_);
    colonnaValuta->addLayout(rigaCambio);
    noCvt_ = new QCheckBox(QStringLiteral("&Conversione disabilitata"));
    noCvt_->setToolTip(QStringLiteral("Da utilizzare quando i prezzi sono tutti nella stessa valuta,\n"
                                      "per cui l'esecuzione delle query è più veloce, dato che\n"
                                      "non viene eseguita la conversione Lire/Euro"));
    colonnaValuta->addWidget(noCvt_);
    colonnaValuta->addStretch(1);
    pagine_->addTab(valuta, QStringLiteral("Valuta"));

    // the logic's state
    criteri_[logica_.CriterioAvvio()]->setChecked(true);
    valute_[logica_.Valuta()]->setChecked(true);
    cambio_->setText(qs(logica_.Cambio()));
    noCvt_->setChecked(logica_.NoCvt());
    aggiorna();

    // Both days are sent together, even if only one changed, so logica_ gets a whole period each
    // time.
    const auto periodoCambiato = [this] {
        if (!aggiornando_)
            logica_.ImpostaPeriodo(report::fromQDate(inizio_->date()), report::fromQDate(fine_->date()));
    };
    for (QDateEdit* d : {inizio_, fine_}) {
        // a date typed counts once it differs; the calendar's choice always does
        connect(d, &QDateEdit::editingFinished, this, [this, periodoCambiato] {
            if (report::fromQDate(inizio_->date()) != logica_.Inizio() ||
                report::fromQDate(fine_->date()) != logica_.Fine())
                periodoCambiato();
        });
        connect(d->calendarWidget(), &QCalendarWidget::clicked, this, periodoCambiato);
    }
    // The row of the item is its index in logica_.Archivi(), as aggiorna() lists them in that
    // order.
    connect(archivi_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!aggiornando_) logica_.Spunta(archivi_->row(item), item->checkState() == Qt::Checked);
    });
    connect(aggiungi, &QPushButton::clicked, this, [this] {
        ui::FileRequest richiesta;
        richiesta.folder = path::toNative(logica_.CartellaArchivi());
        richiesta.filters = {{"*.db", {"*.db"}}};
        richiesta.owner = ui::Owner{this};
        // A cancelled file choice gives an empty result and leaves the list as it is.
        if (const auto scelta = ui::current().openFile(richiesta)) {
            logica_.AggiungiArchivio(scelta->path.string());
            aggiorna();
        }
    });
    connect(rimuovi, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no row is current, and the click then does nothing.
        if (archivi_->currentRow() >= 0) {
            logica_.RimuoviArchivio(archivi_->currentRow());
            aggiorna();
        }
    });
    connect(predefiniti_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        logica_.Predefinito(predefiniti_->row(item));
        // The preset is applied inside logica_, so the date fields must be read again from there.
        aggiorna();
    });
    connect(sceltaCriterio, &QButtonGroup::idClicked, this, [this](int id) { logica_.ImpostaCriterio(id); });
    connect(sceltaValuta, &QButtonGroup::idClicked, this, [this](int id) { logica_.ImpostaValuta(id); });
    // An unchanged factor is not submitted. If LasciaCambio() refuses the new text, the field goes
    // back to the last accepted factor.
    connect(cambio_, &QLineEdit::editingFinished, this, [this] {
        if (qs(logica_.Cambio()) == cambio_->text()) return;
        if (!logica_.LasciaCambio(cambio_->text().toStdString())) cambio_->setText(qs(logica_.Cambio()));
    });
    connect(noCvt_, &QCheckBox::clicked, this, [this](bool spuntata) { logica_.ImpostaNoCvt(spuntata); });

    if (intestazioni_) {
        // Reloads the page only when the move or insertion succeeded. The handlers below copy this
        // lambda with [=], since it is a local that ends with the constructor.
        const auto dopo = [this](bool fatto) {
            if (fatto) mostraIntestazione();
        };
        connect(navigatore_[0], &QAbstractButton::clicked, this,
                [=, this] { dopo(intestazioni_->Precedente()); });
        connect(navigatore_[1], &QAbstractButton::clicked, this,
                [=, this] { dopo(intestazioni_->Successivo()); });
        connect(navigatore_[2], &QAbstractButton::clicked, this, [=, this] {
            dopo(intestazioni_->Aggiungi());
            // The focus goes to the name so that the new record can be named at once.
            nome_->setFocus();
        });
        connect(navigatore_[3], &QAbstractButton::clicked, this, [=, this] {
            if (intestazioni_->Cancella()) mostraIntestazione();
        });
        connect(navigatore_[4], &QAbstractButton::clicked, this,
                [this] { intestazioni_->SalvaNome(nome_->text().toStdString()); });
        connect(navigatore_[5], &QAbstractButton::clicked, this, [this] {
            intestazioni_->Aggiorna();
            mostraIntestazione();
        });
        connect(navigatore_[6], &QAbstractButton::clicked, this, [this] { modificaIntestazione(); });
        connect(nome_, &QLineEdit::editingFinished, this, [this] {
            // isModified() is set by typing and cleared by setText(), so showing another record
            // does not cause a save. Clearing it afterwards avoids saving the same edit again at
            // the next loss of focus.
            if (nome_->isModified()) {
                intestazioni_->SalvaNome(nome_->text().toStdString());
                nome_->setModified(false);
            }
        });
        mostraIntestazione();
    }

    // The natural size, but at least 299 by 183, is only a starting point: a stored placement
    // replaces it in the next call.
    resize(sizeHint().expandedTo(QSize(299, 183)));
    ripristinaPosizione();
}

// Saves here as well as in closeEvent(), because a window can be destroyed without being closed
// first.
DatiGenFormView::~DatiGenFormView()
{
    salvaPosizione();
}

// Reloads the days and the archive list from logica_. The flag is needed because each item is
// already in the list when its flags and tick are set, and both changes emit itemChanged. Without
// it, setFlags() on a ticked archive would call Spunta() with false before the real tick is
// applied.
void DatiGenFormView::aggiorna()
{
    aggiornando_ = true;
    inizio_->setDate(report::toQDate(logica_.Inizio()));
    fine_->setDate(report::toQDate(logica_.Fine()));
    archivi_->clear();
    for (const auto& a : logica_.Archivi()) {
        auto* item = new QListWidgetItem(qs(a.testo), archivi_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(a.spuntato ? Qt::Checked : Qt::Unchecked);
    }
    aggiornando_ = false;
}

// Shows the current record and enables the buttons that make sense for it. With 3 records,
// position 0 allows only the next one, position 1 both directions and position 2 only the previous
// one. A negative position means no record: name, delete, save and edit are disabled, while add
// and refresh are left alone so that an empty table can still be filled.
void DatiGenFormView::mostraIntestazione()
{
    if (!intestazioni_) return;
    const bool riga = intestazioni_->Posizione() >= 0;
    nome_->setText(QString::fromStdString(intestazioni_->Nome()));
    nome_->setModified(false);
    nome_->setEnabled(riga);
    intestazioni_->CaricaTesto(testo_);
    navigatore_[0]->setEnabled(intestazioni_->Posizione() > 0);
    navigatore_[1]->setEnabled(riga && intestazioni_->Posizione() + 1 < intestazioni_->Conta());
    for (int i : {3, 4, 6})
        navigatore_[i]->setEnabled(riga);
}

// Edits the text in a local document, so cancelling leaves the record and the page untouched.
// Returns false when there is no table or record, when loading fails and when the user cancels;
// otherwise it returns the result of SalvaTesto().
bool DatiGenFormView::modificaIntestazione()
{
    if (!intestazioni_ || intestazioni_->Posizione() < 0) return false;
    QDialog editor(this);
    editor.setWindowTitle(QStringLiteral("Intestazione: ") + nome_->text());
    rtfedit::TRichEditOleDB testo;
    // Loaded before the window is shown, so that a failed load cannot open an empty editor whose
    // save would replace the stored text.
    if (!intestazioni_->CaricaTesto(testo)) return false;
    auto* layout = new QVBoxLayout(&editor);
    auto* vista = new rtfedit::RichEditOleView(testo, &editor);
    layout->addWidget(vista, 1);
    auto* bottoni = new QDialogButtonBox(&editor);
    bottoni->addButton(QStringLiteral("&Salva"), QDialogButtonBox::AcceptRole);
    bottoni->addButton(QStringLiteral("&Annulla"), QDialogButtonBox::RejectRole);
    layout->addWidget(bottoni);
    connect(bottoni, &QDialogButtonBox::accepted, &editor, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, &editor, &QDialog::reject);
    editor.resize(640, 420);
    vista->setFocus();
    if (editor.exec() != QDialog::Accepted) return false;
    const bool salvato = intestazioni_->SalvaTesto(testo);
    // Reloads the page from the table whether or not the save worked, so it shows what is stored.
    mostraIntestazione();
    return salvato;
}

// Completes the first-time placement. The frame's width is reliable only after the window is
// shown, so ripristinaPosizione() places it by the inner width and leaves alBordo_ set. Clearing
// the flag makes this happen once, and later shows keep the place chosen by the user.
void DatiGenFormView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (alBordo_ && screen()) {
        alBordo_ = false;
        // right() is the last pixel inside the screen, hence the + 1: for a screen from 0 to 1919
        // and a frame 310 wide, x is 1920 - 310 = 1610.
        move(screen()->availableGeometry().right() + 1 - frameGeometry().width(), 25);
    }
}

void DatiGenFormView::closeEvent(QCloseEvent* event)
{
    salvaPosizione();
    QWidget::closeEvent(event);
}

// The chain stops at the first write that fails and the result is dropped, so a placement that
// cannot be stored does not disturb closing.
void DatiGenFormView::salvaPosizione() const
{
    registry::Registry utente(registry::Hive::CurrentUser);
    // the frame's position and the inside's size, as move and resize take them
    (void)(utente.writeInt(kChiavePosizione, "Left", x()) && utente.writeInt(kChiavePosizione, "Top", y()) &&
           utente.writeInt(kChiavePosizione, "Width", width()) &&
           utente.writeInt(kChiavePosizione, "Height", height()));
}

// A stored placement is used only if all four values are present; one missing value leads to the
// first-time position.
void DatiGenFormView::ripristinaPosizione()
{
    const registry::Registry utente(registry::Hive::CurrentUser);
    // Without a screen, a 1366 by 768 area stands in so that the arithmetic below still works.
    const QRect schermo = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    const auto x = utente.readInt(kChiavePosizione, "Left"), y = utente.readInt(kChiavePosizione, "Top");
    const auto w = utente.readInt(kChiavePosizione, "Width"), h = utente.readInt(kChiavePosizione, "Height");
    if (!x || !y || !w || !h) {
        // first time: at the right edge of the screen, 25 pixels from the top (once its frame is known)
        move(schermo.right() + 1 - width(), 25);
        alBordo_ = true;
        return;
    }
    // Very small stored sizes are raised to 200 by 120, then cut to the screen. The size must be
    // settled before the position: std::clamp needs its lower bound not above the upper one, which
    // holds only if the window fits.
    QRect g(*x, *y, std::max(*w, 200), std::max(*h, 120));
    // a placement left outside the screen comes back onto it
    g.setSize(g.size().boundedTo(schermo.size()));
    // On a screen 1920 wide, a stored x of 1800 with width 400 is clamped to 1920 - 400 = 1520,
    // while a window wholly inside keeps its place.
    if (!schermo.contains(g))
        g.moveTo(std::clamp(g.x(), schermo.left(), schermo.right() + 1 - g.width()),
                 std::clamp(g.y(), schermo.top(), schermo.bottom() + 1 - g.height()));
    resize(g.size());
    move(g.topLeft());
}

} // namespace clinora::summaries
