/*
 * Builds the suppliers' window and keeps its widgets in step with `logica_`, the object that holds
 * the data. A menu item, key or action button triggers a QAction, whose handler is looked up in
 * `comandi_`; the combos, check boxes and navigator call the logic directly. Changes come back
 * through the callbacks set in the constructor, and aggiorna then rewrites the widgets from the
 * logic. Meanwhile `aggiornando_` is true, so the signals set off by those writes are not taken
 * for the user's input. The actions have to be made before the bars, menus and pages that show
 * them, and the callbacks cleared before the window is torn down.
 */
#include "plugins/suppliers/views/ClFornMainView.h"

#include "platform/path/Path.h"
#include "platform/process/Process.h"
#include "platform/registry/Registry.h"
#include "platform/report/views/QtDate.h"
#include "platform/ui/qt/Icone.h"
#include "plugins/suppliers/AnagraficaDlg.h"
#include "plugins/suppliers/CopiaSposta.h"
#include "plugins/suppliers/views/SchedaFornitoreView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDockWidget>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace clinora::suppliers {

namespace {

using report::Footer;
using report::GridColumn;

// Reads the bytes as UTF-8 and passes their length along, because a string_view need not end in a
// null character.
QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Shortens the column lists below: a plain column needs just its field name and title, while a
// footer or a check mark is asked for by the later arguments.
GridColumn colonna(std::string campo, std::string titolo = {}, Footer piede = Footer::None,
                   bool spunta = false)
{
    GridColumn c(std::move(campo), std::move(titolo));
    c.footer = piede;
    c.check = spunta;
    return c;
}

// The amounts of the documents and payments, with their footers.
std::vector<GridColumn> importi()
{
    // The documents' and the payments' grids both insert this block after their own first columns.
    // The field names appear again in the "Importi" bands of impostaGriglie, so a renamed field
    // has to be changed in both places.
    return {colonna("Importo", "Imponibile", Footer::Sum),
            colonna("ImportoRA", "Iva", Footer::Sum),
            colonna("Importo Tasse", "Imp. Es. Iva", Footer::Sum),
            colonna("ImportoIva", "Rit. Acc.", Footer::Sum),
            colonna("Totale", "Totale", Footer::Sum),
            colonna("Valuta", "V")};
}

// Runs parallel to `kCampiTotali`: entry i here is the caption of the total whose field is entry i
// there, for example "In scadenza" and "InScadenza" at index 3. Reorder or extend the two
// together, along with the size of `totali_`.
constexpr const char* kTitoliTotali[] = {"Fatturato", "Pagato", "Saldo", "In scadenza"};
// Each name serves twice: as the object name of the total's label and as the field that aggiorna
// reads from `dxMemDataTot`.
constexpr const char* kCampiTotali[] = {"Fatturato", "Pagato", "Saldo", "InScadenza"};

} // namespace

// `azioniRighe_` keeps to the logic made just before it, which works because `logica_` is declared
// first in the class; members are initialised in the order of declaration, not in that of this
// list.
ClFornMainView::ClFornMainView(TClFornMain::Ambiente ambiente, QWidget* parent)
    : QMainWindow(parent), logica_(std::make_unique<TClFornMain>(std::move(ambiente))), azioniRighe_(*logica_)
{
    setObjectName(QStringLiteral("ClFornMain"));
    setWindowTitle(q(kTitolo));
    resize(844, 642);
    // The actions come first: the bars, the menus, the panel and the pages take them from
    // `azioni_` with operator[], which would quietly insert a null pointer for an action not yet
    // made.
    creaAzioni();
    creaBarre();
    creaMenu();

    auto* centro = new QWidget;
    auto* colonne = new QVBoxLayout(centro);
    colonne->setContentsMargins(4, 4, 4, 4);
    colonne->addWidget(creaTestata());
    pagine_ = new QTabWidget;
    pagine_->addTab(creaPagina(0), QStringLiteral("Documenti e Fatture"));
    pagine_->addTab(creaPagina(1), QStringLiteral("Pagamenti"));
    pagine_->addTab(creaPagina(2), QStringLiteral("Scadenze di pagamento"));
    colonne->addWidget(pagine_, 1);
    setCentralWidget(centro);
    statusBar();
    // Needs the three grids and `pagine_`. It also gives the grids their table, without which
    // leggiLayout would skip them.
    impostaGriglie();

    // Connected after the pages are added, because a QTabWidget emits currentChanged when its
    // first tab goes in, and that is no page change by the user.
    QObject::connect(pagine_, &QTabWidget::currentChanged, this, [this](int i) {
        if (aggiornando_) return;
        logica_->CambiaPagina(static_cast<Pagina>(i));
    });
    // rows read or written again may carry another scan; a change typed on the card does not
    logica_->onCambio = [this] {
        rileggiScansione_ = true;
        aggiorna();
    };
    // New rows take the same path as a change in the logic: the flag is raised before aggiorna,
    // since aggiornaScansione consults it during that very refresh.
    logica_->Libro.onRighe = [this] {
        rileggiScansione_ = true;
        aggiorna();
    };
    logica_->Anagrafica.onCambio = [this] { aggiorna(); };
    // The saved places are applied once the bars, the dock and the grids exist, as restoreState
    // finds them by object name. The first aggiorna follows and fills in the data.
    leggiLayout();
    aggiorna();
}

// The order matters. Members, `logica_` among them, are destroyed before the QMainWindow base
// deletes the child widgets, so whatever a child widget still holds of the logic has to be let go
// here. The callbacks go first, as they capture this window and would otherwise run aggiorna on
// widgets already deleted.
ClFornMainView::~ClFornMainView()
{
    logica_->onCambio = nullptr;
    logica_->Libro.onRighe = nullptr;
    logica_->Scansione->onErrore = nullptr;
    logica_->Report.onElenco = nullptr;
    logica_->Anagrafica.onCambio = nullptr;
    // Saved while the grids still have their columns, so before the tables are taken away below.
    salvaLayout();
    // The grids outlive the logic by a moment, being deleted by the base class, and must not keep
    // a pointer to its rows.
    for (report::SummaryGrid* g : griglie_)
        g->setTable(nullptr, {});
    // the picture controls (the panel's, the card's) leave the scanning service before the logic goes
    delete scansione_;
    scansione_ = nullptr;
    delete anagrafica_; // the card with its "Foto"
    anagrafica_ = nullptr;
    // The card belonged to the dock through setWidget and went with it, so this pointer is cleared
    // without a delete of its own.
    scheda_ = nullptr;
}

// Works in two passes. The first makes one QAction for each entry of AzioniFornitori and files it
// in `azioni_`; the second puts a handler for each command into `comandi_`. Both use the same
// Azione as key, which is how a triggered action finds its handler. A new command needs its
// description and a `per` line here.
void ClFornMainView::creaAzioni()
{
    for (const DescrizioneAzione& d : AzioniFornitori()) {
        const auto a = static_cast<Azione>(d.comando.id);
        auto* azione = new QAction(this);
        azione->setObjectName(q(d.nome));
        azione->setText(q(d.comando.testo));
        // The short text is what a tool bar shows under the icon; the full text stands in when
        // there is none.
        azione->setIconText(q(d.comando.breve.empty() ? d.comando.testo : d.comando.breve));
        if (!d.comando.icona.empty()) azione->setIcon(ui::icona(d.comando.icona));
        if (!d.comando.tasto.empty()) {
            azione->setShortcut(QKeySequence(q(d.comando.tasto)));
            azione->setShortcutContext(Qt::WindowShortcut);
        }
        // The tool tip falls back to the command's text, while the status tip on the next line
        // stays empty if there is no hint.
        azione->setToolTip(q(d.comando.suggerimento.empty() ? d.comando.testo : d.comando.suggerimento));
        azione->setStatusTip(q(d.comando.suggerimento));
        azione->setData(d.comando.id);
        addAction(azione); // its key works wherever the focus is in the window
        // Captures the id, not the handler, because the handlers are added to the table further
        // down, after this loop.
        QObject::connect(azione, &QAction::triggered, this, [this, a] { esegui(a); });
        azioni_[a] = azione;
    }
    // Joins a handler with a query of its state. The state is asked of the logic each time it is
    // wanted, so nothing has to be stored here when the logic changes.
    const auto per = [this](Azione a, std::function<void()> f) {
        comandi_.add(a, std::move(f), [this, a] { return logica_->Stato(a); });
    };
    per(ActionClose, [this] { close(); });
    per(ActionNewDoc, [this] { azioniRighe_.ActionNewDoc(); });
    per(ActionModDoc, [this] { azioniRighe_.ActionModDoc(); });
    per(ActionRegPagato, [this] { azioniRighe_.ActionRegPagato(); });
    per(ActionNewPag, [this] { azioniRighe_.ActionNewPag(); });
    per(ActionDelete, [this] { azioniRighe_.ActionDelete(); });
    per(ActionRegScad, [this] { azioniRighe_.ActionRegScad(); });
    per(ActionNewSca, [this] { azioniRighe_.ActionNewSca(); });
    per(ActionPagaDocdaScad, [this] { azioniRighe_.ActionPagaDocdaScad(); });
    per(ActionMostraScad, [this] { azioniRighe_.ActionMostraScad(); });
    per(ActionOpenFile, [this] { logica_->ActionOpenFile(ui::Owner{}); });
    per(ActionOpenFileImg, [this] { logica_->ActionOpenFile(ui::Owner{}); });
    per(ActionHelp, [this] { guida(); });
    // The lambdas that capture `f` by reference refer to the logic object itself, not to this
    // local name, so they remain valid after the method returns and for as long as `logica_`
    // lives.
    TClFornMain& f = *logica_;
    per(ActionAnagrafica, [&f] { ApriAnagrafica(f); });
    per(ActionNewAn, [&f] { ApriNuovoFornitore(f); });
    per(ActionDeleteForn, [&f] { f.Anagrafica.ActionDeleteForn(); });
    per(ActionRicForn, [&f] { ApriRicercaFornitore(f); });
    per(ActionSms, [this, &f] {
        plugins::OpzioniAvvio opzioni;
        opzioni.owner = ui::Owner{this};
        f.Anagrafica.ActionSms(opzioni);
    });
    per(ActionCopiaSposta, [&f] { ApriCopiaSposta(f); });
    per(ActionCancPeriodo, [&f] { ApriCancPeriodo(f, f.Oggi()); });
    // The dock, the bars and the scan panel are not made yet at this point. The handlers reach
    // them through `this` when they run, so only the order of construction in the constructor
    // counts.
    per(ActionFinAn, [this] { anagrafica_->setVisible(!anagrafica_->isVisible()); });
    per(ActionFinReport, [this] { report_->setVisible(!report_->isVisible()); });
    per(ActionFinFile, [this] { operazioni_->setVisible(!operazioni_->isVisible()); });
    // Unlike the three toggles above, this one changes a setting in the logic and does not touch
    // the widget; aggiorna shows or hides the panel from ScanDoc.
    per(ActionFinDoc, [this] { logica_->ImpostaScanDoc(!logica_->ScanDoc()); });
    per(ActionScan, [this] { scansione_->Scan(); });
    per(ActionSelectTwain, [this] { scansione_->SelezionaTwain(); });
    // A scan through the scanner program that fails late is told.
    logica_->Scansione->onErrore = [this](const std::string& e) {
        ui::messageBox(e, "Scansione documento", ui::Icon::Warning);
    };
    per(ActionPreview, [this] { logica_->Report.Anteprima(ui::Owner{this}); });
    per(ActionPrint, [this] { logica_->Report.Stampa(ui::Owner{this}); });
    per(ActionDesign, [this] { logica_->Report.Design(ui::Owner{this}); });
}

// Hands back what the command table answers. The QAction's own enabled flag, which is refreshed in
// aggiornaAzioni, is not consulted here.
bool ClFornMainView::esegui(Azione a)
{
    return comandi_.execute(a);
}

void ClFornMainView::riempiComboReport()
{
    // Clearing and filling a combo changes its current index, and each change would load a report
    // through the handler connected in creaBarre. The blocker holds the signals back until the
    // method ends, so the report already chosen in the logic is shown without being loaded again.
    const QSignalBlocker blocco(comboReport_);
    comboReport_->clear();
    for (const std::string& nome : logica_->Report.Nomi())
        comboReport_->addItem(q(nome));
    comboReport_->setCurrentIndex(logica_->Report.Scelto());
}

void ClFornMainView::guida()
{
    // nothing is shown when the file cannot be opened
    const auto file = path::toNative(logica_->PercorsoGuida());
    // With an error code given, exists reports a failed lookup as false and does not throw, so an
    // unreadable path ends the method just as a missing file does.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    (void)process::openWithDesktop(file);
}

void ClFornMainView::creaBarre()
{
    operazioni_ = addToolBar(QStringLiteral("Operazioni"));
    // saveState and restoreState tell the bars and docks apart by object name. Renaming one makes
    // its saved place in the registry unusable.
    operazioni_->setObjectName(QStringLiteral("Operazioni"));
    operazioni_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (Azione a : {ActionRicForn, ActionAnagrafica, ActionSms, ActionNewAn, ActionCopiaSposta, ActionPrint,
                     ActionHelp})
        operazioni_->addAction(azioni_[a]);
    operazioni_->addSeparator();
    operazioni_->addAction(azioni_[ActionClose]);

    report_ = addToolBar(QStringLiteral("Report"));
    report_->setObjectName(QStringLiteral("Report"));
    comboReport_ = new QComboBox;
    comboReport_->setObjectName(QStringLiteral("ComboReport"));
    comboReport_->setToolTip(QStringLiteral("Scelta del report di stampa"));
    comboReport_->setMinimumContentsLength(24);
    // With this policy a right click on the combo offers the actions added to the widget, here the
    // single "Elenco...".
    comboReport_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* elenco = new QAction(QStringLiteral("Elenco..."), comboReport_);
    QObject::connect(elenco, &QAction::triggered, this,
                     [this] { logica_->Report.ElencoReport(ui::Owner{this}); });
    comboReport_->addAction(elenco);
    QObject::connect(comboReport_, &QComboBox::currentIndexChanged, this,
                     [this](int i) { logica_->Report.CaricaReport(i); });
    report_->addWidget(comboReport_);
    for (Azione a : {ActionPreview, ActionPrint, ActionDesign})
        report_->addAction(azioni_[a]);
    // When the logic reports a changed list of reports the combo is filled afresh; the call below
    // does the first filling.
    logica_->Report.onElenco = [this] { riempiComboReport(); };
    riempiComboReport();

    anagrafica_ = new QDockWidget(QStringLiteral("Anagrafica"), this);
    anagrafica_->setObjectName(QStringLiteral("ToolWindowAn"));
    anagrafica_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                             QDockWidget::DockWidgetFloatable);
    // The dock takes ownership of the card through setWidget, and `scheda_` remains as a plain
    // pointer for access.
    scheda_ = new SchedaFornitoreView(*logica_);
    anagrafica_->setWidget(scheda_);
    anagrafica_->setMinimumHeight(282);
    addDockWidget(Qt::TopDockWidgetArea, anagrafica_);
    // Hidden unless the saved state says otherwise: leggiLayout runs later and its restoreState
    // may show the dock again.
    anagrafica_->hide();
}

void ClFornMainView::creaMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(azioni_[ActionOpenFile]);
    file->addSeparator();
    QMenu* an = file->addMenu(QStringLiteral("A&nagrafica fornitori"));
    for (Azione a :
         {ActionRicForn, ActionAnagrafica, ActionNewAn, ActionDeleteForn, ActionCopiaSposta, ActionSms})
        an->addAction(azioni_[a]);
    file->addSeparator();
    QMenu* doc = file->addMenu(QStringLiteral("&Documenti"));
    for (Azione a : {ActionNewDoc, ActionRegPagato, ActionRegScad})
        doc->addAction(azioni_[a]);
    for (Azione a : {ActionNewPag, ActionNewSca, ActionDelete})
        file->addAction(azioni_[a]);
    file->addSeparator();
    file->addAction(azioni_[ActionCancPeriodo]);
    file->addSeparator();
    for (Azione a : {ActionPrint, ActionPreview, ActionDesign})
        file->addAction(azioni_[a]);
    file->addSeparator();
    file->addAction(azioni_[ActionClose]);

    QMenu* finestre = menuBar()->addMenu(QStringLiteral("Fi&nestre"));
    for (Azione a : {ActionFinAn, ActionFinFile, ActionFinReport, ActionFinDoc}) {
        // A checkable action flips its own mark when clicked, apart from what its handler does to
        // the bar or panel.
        azioni_[a]->setCheckable(true);
        finestre->addAction(azioni_[a]);
    }
    // The marks are read from the real state just before the menu opens. A bar or dock can also be
    // closed by its own controls or restored from the registry, without passing through these
    // actions.
    QObject::connect(finestre, &QMenu::aboutToShow, this, [this] {
        azioni_[ActionFinAn]->setChecked(anagrafica_->isVisible());
        azioni_[ActionFinFile]->setChecked(operazioni_->isVisible());
        azioni_[ActionFinReport]->setChecked(report_->isVisible());
        azioni_[ActionFinDoc]->setChecked(logica_->ScanDoc());
    });
}

// Builds the panel above the pages in two rows. The widgets stay without data here; their values
// come with the first aggiorna. The handlers at the end are connected before that, so they rely on
// `aggiornando_` to ignore it.
QWidget* ClFornMainView::creaTestata()
{
    auto* testata = new QFrame;
    testata->setFrameShape(QFrame::StyledPanel);
    testata->setMinimumHeight(72);
    auto* righe = new QVBoxLayout(testata);
    auto* prima = new QHBoxLayout;
    auto* seconda = new QHBoxLayout;
    righe->addLayout(prima);
    righe->addLayout(seconda);

    QFont grassetto = font();
    grassetto.setBold(true);
    cognome_ = new QLabel;
    nome_ = new QLabel;
    for (QLabel* l : {cognome_, nome_})
        l->setFont(grassetto);
    prima->addWidget(cognome_);
    prima->addWidget(nome_);
    prima->addStretch(1);

    mostraTutto_ = new QCheckBox(QStringLiteral("Mostra tutto"));
    mostraTutto_->setObjectName(QStringLiteral("dxCheckEdit1"));
    mostraTutto_->setToolTip(QStringLiteral("Mostra tutti i documenti presenti nel database"));
    prima->addWidget(mostraTutto_);
    auto* dal = new QLabel(QStringLiteral("Dal:"));
    data_ = new QDateEdit;
    data_->setObjectName(QStringLiteral("DateTimePicker1"));
    data_->setCalendarPopup(true);
    data_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    data_->setToolTip(QStringLiteral("Mostra i dati a partire dalla data indicata"));
    dal->setBuddy(data_);
    prima->addWidget(dal);
    prima->addWidget(data_);

    // the navigator on the suppliers
    const std::pair<const char*, const char*> pulsanti[] = {{"|\u25C0", "Primo fornitore"},
                                                            {"\u25C0", "Fornitore precedente"},
                                                            {"\u25B6", "Fornitore successivo"},
                                                            {"\u25B6|", "Ultimo fornitore"},
                                                            {"\u2714", "Registra"},
                                                            {"\u2716", "Annulla"}};
    // The position in `pulsanti` is the button's index in `navigatore_`: 0 to 3 move, 4 stores, 5
    // cancels. The connections below and the enabling in aggiorna use these numbers, so the order
    // is fixed.
    for (std::size_t i = 0; i < navigatore_.size(); ++i) {
        auto* b = new QToolButton;
        b->setText(QString::fromUtf8(pulsanti[i].first));
        b->setToolTip(QString::fromUtf8(pulsanti[i].second));
        b->setAutoRaise(true);
        navigatore_[i] = b;
        prima->addWidget(b);
    }
    // moving to another supplier stores a pending change of the card first (not moving when refused)
    const auto sposta = [this](void (TLibroFornitori::*mossa)()) {
        return [this, mossa] {
            TAnagraficaFornitori& an = logica_->Anagrafica;
            if (an.Browsing() || (scheda_->foto().Metti() && an.Registra())) (logica_->Libro.*mossa)();
        };
    };
    QObject::connect(navigatore_[0], &QToolButton::clicked, this, sposta(&TLibroFornitori::Primo));
    QObject::connect(navigatore_[1], &QToolButton::clicked, this, sposta(&TLibroFornitori::Precedente));
    QObject::connect(navigatore_[2], &QToolButton::clicked, this, sposta(&TLibroFornitori::Successivo));
    QObject::connect(navigatore_[3], &QToolButton::clicked, this, sposta(&TLibroFornitori::Ultimo));
    QObject::connect(navigatore_[4], &QToolButton::clicked, this, [this] {
        // a picture pasted into a new supplier goes into its row first
        if (scheda_->foto().Metti()) logica_->Anagrafica.Registra();
    });
    QObject::connect(navigatore_[5], &QToolButton::clicked, this, [this] { logica_->Anagrafica.Annulla(); });

    auto* mostra = new QLabel(QStringLiteral("Mosta valuta in"));
    valuta_ = new QComboBox;
    valuta_->setObjectName(QStringLiteral("ComboBoxVal"));
    valuta_->addItems({QStringLiteral("Lire"), QStringLiteral("Euro")});
    mostra->setBuddy(valuta_);
    seconda->addWidget(mostra);
    seconda->addWidget(valuta_);
    auto* etichettaFile = new QLabel(QStringLiteral("&File"));
    archivi_ = new QComboBox;
    archivi_->setObjectName(QStringLiteral("dxPickEdit1"));
    archivi_->setMinimumContentsLength(30);
    archivi_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    etichettaFile->setBuddy(archivi_);
    seconda->addWidget(etichettaFile);
    seconda->addWidget(archivi_, 1);
    auto* apri = new QToolButton;
    apri->setDefaultAction(azioni_[ActionOpenFileImg]);
    apri->setToolTip(QStringLiteral("Apri file"));
    seconda->addWidget(apri);
    // Each pass makes a caption and a value label; only the value label is kept in `totali_`,
    // because the caption never changes.
    for (std::size_t i = 0; i < totali_.size(); ++i) {
        auto* titolo = new QLabel(QString::fromUtf8(kTitoliTotali[i]));
        totali_[i] = new QLabel;
        totali_[i]->setObjectName(QString::fromUtf8(kCampiTotali[i]));
        totali_[i]->setFont(grassetto);
        totali_[i]->setMinimumWidth(90);
        totali_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        seconda->addWidget(titolo);
        seconda->addWidget(totali_[i]);
    }

    // These four handlers pass the user's choice to the logic. aggiorna sets the same widgets,
    // which emits the same signals, and without the test on `aggiornando_` showing a value would
    // count as choosing it. Clearing the archive combo, for one, would pass on index -1.
    QObject::connect(mostraTutto_, &QCheckBox::toggled, this, [this](bool v) {
        if (!aggiornando_) logica_->ImpostaMostraTutto(v);
    });
    QObject::connect(data_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!aggiornando_) logica_->ImpostaPeriodo(report::fromQDate(d));
    });
    QObject::connect(valuta_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!aggiornando_) logica_->ImpostaComboVal(i);
    });
    QObject::connect(archivi_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!aggiornando_) logica_->ScegliArchivio(i);
    });
    return testata;
}

// Builds page 0 (documents), 1 (payments) or 2 (due dates): a row of buttons with the grid below.
// The grid is filed under the page number in `griglie_`, and the rest of the window relies on that
// index meaning the same page.
QWidget* ClFornMainView::creaPagina(int pagina)
{
    auto* widget = new QWidget;
    auto* colonna = new QVBoxLayout(widget);
    colonna->setContentsMargins(2, 2, 2, 2);
    auto* pulsanti = new QHBoxLayout;
    colonna->addLayout(pulsanti);
    // Captures the locals by reference, which is sound because it is called only while this method
    // runs. The button takes its text, icon and enabled state from the shared QAction, so
    // aggiornaAzioni need not know the buttons.
    const auto bottone = [&](Azione a) {
        auto* b = new QToolButton;
        b->setDefaultAction(azioni_[a]);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        if (a == ActionMostraScad) b->setText(q(Descrizione(a).comando.suggerimento));
        pulsanti->addWidget(b);
    };
    auto* griglia = new report::SummaryGrid;
    // The object names count from 1, so page 0 has "dxDBGrid1"; the layout keys are numbered the
    // same way.
    griglia->setObjectName(QStringLiteral("dxDBGrid%1").arg(pagina + 1));
    griglie_[static_cast<std::size_t>(pagina)] = griglia;
    switch (pagina) {
    case 0: {
        for (Azione a : {ActionNewDoc, ActionRegPagato, ActionRegScad, ActionDelete})
            bottone(a);
        soloDaPagare_ = new QCheckBox(QStringLiteral("Solo da pagare"));
        soloDaPagare_->setObjectName(QStringLiteral("CBPagato"));
        soloDaPagare_->setToolTip(QStringLiteral("Visualizza solo i documenti da pagare"));
        QObject::connect(soloDaPagare_, &QCheckBox::toggled, this, [this](bool v) {
            if (!aggiornando_) logica_->ImpostaSoloDaPagare(v);
        });
        pulsanti->addWidget(soloDaPagare_);
        bottone(ActionMostraScad);
        pulsanti->addStretch(1);
        // the document's scanned picture beside the grid (acquired through the scan commands)
        divisore_ = new QSplitter(Qt::Horizontal);
        divisore_->addWidget(griglia);
        // Made with page 0 and reached later through `scansione_` by the scan commands, aggiorna
        // and the destructor.
        scansione_ = new TImmagineScansione(*logica_->Scansione, QStringLiteral("Scansione documento"),
                                            QStringLiteral("Zoom.."));
        scansione_->setObjectName(QStringLiteral("ScansioneDocumento"));
        divisore_->addWidget(scansione_);
        // The factors share out a change of the window's width at 3 to 1, while setSizes gives the
        // starting widths.
        divisore_->setStretchFactor(0, 3);
        divisore_->setStretchFactor(1, 1);
        divisore_->setSizes({600, 202});
        colonna->addWidget(divisore_, 1);
        // Leaves before the common ending, which would add the grid to the page's own layout and
        // so pull it out of the splitter.
        return widget;
    }
    case 1: {
        for (Azione a : {ActionNewPag, ActionDelete})
            bottone(a);
        auto* cambiaConto = new QToolButton;
        cambiaConto->setText(QStringLiteral("Cambia Conto"));
        cambiaConto->setToolTip(
            QStringLiteral("Riassocia tutti i pagamenti al fornitore\nad un altro conto di spesa"));
        // This button has no Azione behind it and is therefore not among those that aggiornaAzioni
        // enables and disables.
        QObject::connect(cambiaConto, &QToolButton::clicked, this, [this] { azioniRighe_.CambiaConto(); });
        pulsanti->addWidget(cambiaConto);
        break;
    }
    default: {
        for (Azione a : {ActionNewSca, ActionPagaDocdaScad, ActionDelete})
            bottone(a);
        raggruppa_ = new QCheckBox(QStringLiteral("Raggruppa"));
        raggruppa_->setObjectName(QStringLiteral("CBGroupScad"));
        // Grouping concerns the display alone: it acts on the grid and leaves the logic out.
        // aggiorna does not set this box, so no test on `aggiornando_` is needed.
        QObject::connect(raggruppa_, &QCheckBox::toggled, this, [this](bool v) {
            report::SummaryGrid& g = *griglie_[2];
            g.setGroupPanelVisible(v);
            g.setGroupBy(v ? std::vector<std::string>{"Data"} : std::vector<std::string>{});
        });
        pulsanti->addWidget(raggruppa_);
        break;
    }
    }
    pulsanti->addStretch(1);
    colonna->addWidget(griglia, 1);
    return widget;
}

// Bands gather columns under a common heading by field name. They are set once, while the columns
// themselves are set with the table in aggiornaGriglia, so the names in both places have to agree.
void ClFornMainView::impostaGriglie()
{
    griglie_[0]->setBands(
        {{"Estremi Documento", {"Data", "Numero", "Descrizione"}},
         {"Importi", {"Importo", "ImportoRA", "Importo Tasse", "ImportoIva", "Totale", "Valuta"}},
         {"Stato", {"Pagata", "InScadenza"}}});
    griglie_[1]->setBands(
        {{"Estremi Pagamento", {"Data", "Descrizione"}},
         {"Importi", {"Importo", "ImportoRA", "Importo Tasse", "ImportoIva", "Totale", "Valuta"}},
         {"Altro", {"LkCassa", "LkConto", "LkOp"}}});
    griglie_[2]->setBands({{"Estremi Documento", {"Data", "Descrizione"}},
                           {"Importi", {"Importo", "Valuta", "Pagato", "Numero"}}});
    aggiornaGriglia();
}

// Does two separate jobs: it binds each grid whose table has changed, and then places the cursor
// of the visible grid on the logic's current row. On an ordinary refresh the table is the same and
// just the second job is left.
void ClFornMainView::aggiornaGriglia()
{
    // the three grids share the rows of the page in view; the table is made anew only when the display
    // currency changes, and the grids' layouts go over to the new one
    report::MemTable* righe = &logica_->Libro.Righe();
    const int attiva = pagine_ ? pagine_->currentIndex() : 0;
    registry::Registry utente(registry::Hive::CurrentUser);
    for (int i = 0; i < 3; ++i) {
        report::MemTable* voluta = righe;
        // Skipping an unchanged table keeps the user's column widths, order and sorting, which a
        // new setTable with default columns would replace.
        if (tabelle_[static_cast<std::size_t>(i)] == voluta) continue;
        // True when a table is being replaced. Only then is there a layout to carry over: it is
        // saved before the columns are rebuilt and restored after. On the first binding the saved
        // layout is left to leggiLayout.
        const bool dopo = tabelle_[static_cast<std::size_t>(i)] != nullptr;
        if (dopo) (void)griglie_[static_cast<std::size_t>(i)]->saveLayout(utente, ChiaveGriglia(i + 1));
        std::vector<GridColumn> colonne;
        switch (i) {
        case 0:
            colonne = {colonna("Data", "Data", Footer::Count), colonna("Numero", "Numero"),
                       colonna("Descrizione", "Descrizione")};
            for (auto& c : importi())
                colonne.push_back(c);
            colonne.push_back(colonna("Pagata", "Pagata", Footer::None, true));
            colonne.push_back(colonna("InScadenza", "In Scadenza", Footer::None, true));
            break;
        case 1:
            colonne = {colonna("Data", "Data", Footer::Count), colonna("Descrizione", "Descrizione")};
            for (auto& c : importi())
                colonne.push_back(c);
            colonne.push_back(colonna("LkCassa", "Cassa/Banca"));
            colonne.push_back(colonna("LkConto", "Conto"));
            colonne.push_back(colonna("LkOp", "Op."));
            break;
        default: {
            colonne = {colonna("Data", "Data", Footer::Count),          colonna("Descrizione", "Descrizione"),
                       colonna("Importo", "Importo", Footer::Sum),      colonna("Valuta", "V"),
                       colonna("Pagato", "Pagata", Footer::None, true), colonna("Numero", "ID Ft.")};
            // Index 2 is "Importo" in the list just above; inserting a column before it would move
            // the mask to the wrong one.
            colonne[2].groupFooterMask = "Totale #,##;;0";
            break;
        }
        }
        report::SummaryGrid& g = *griglie_[static_cast<std::size_t>(i)];
        g.setTable(voluta, colonne);
        tabelle_[static_cast<std::size_t>(i)] = voluta;
        // newest first
        g.model().setSort(g.model().columnOf("Data"), report::SummaryGridModel::SortState::Descending);
        if (dopo) g.restoreLayout(utente, ChiaveGriglia(i + 1));
        // Moving in the grid moves the logic's current row. The test stops the reverse case, where
        // aggiorna places the cursor itself through setCurrentPos.
        g.onCurrentPosChanged = [this](int pos) {
            if (!aggiornando_) logica_->Libro.VaiARiga(pos);
        };
        // a double click opens the row in its dialog
        g.onRowActivated = [this, i](int pos) {
            logica_->Libro.VaiARiga(pos);
            TLibroFornitori& l = logica_->Libro;
            if (!l.RecordCorrente()) return;
            if (i == 0) {
                azioniRighe_.ActionModDoc();
            } else if (l.Modifica()) {
                if (i == 1)
                    (void)azioniRighe_.ApriPagaDoc();
                else
                    (void)azioniRighe_.ApriScadDoc(std::nullopt);
            }
        };
    }
    // Only the grid of the page in view follows the cursor. A negative recNo means there is no
    // current row, and the cursor is then left alone.
    if (report::SummaryGrid* g = griglie_[static_cast<std::size_t>(attiva)]; g && righe->recNo() >= 0)
        g->setCurrentPos(righe->recNo());
}

// Rewrites the whole window from the logic. It may be called at any time after construction, and
// calling it twice does no harm, as it reads the logic's state and does not choose anew.
void ClFornMainView::aggiorna()
{
    // The setters below emit signals, and the calls may come back here through a callback. A
    // nested call is dropped, and the flag also silences the widgets' handlers until the last line
    // clears it.
    if (aggiornando_) return;
    aggiornando_ = true;
    TClFornMain& f = *logica_;
    TLibroFornitori& libro = f.Libro;

    archivi_->clear();
    for (const std::string& a : f.Archivi())
        archivi_->addItem(q(a));
    archivi_->setCurrentIndex(f.ArchivioScelto());
    valuta_->setCurrentIndex(f.ComboBoxVal());
    mostraTutto_->setChecked(f.MostraTutto());
    data_->setDate(report::toQDate(f.Periodo()));
    data_->setEnabled(f.DataAbilitata());
    soloDaPagare_->setChecked(f.SoloDaPagare());
    pagine_->setCurrentIndex(static_cast<int>(libro.PaginaCorrente()));
    // The panel is shown or hidden before its content is settled, and aggiornaScansione unbinds it
    // when the setting is off.
    scansione_->setVisible(f.ScanDoc());
    aggiornaScansione();

    cognome_->setText(q(libro.CampoFornitore("Cognome")));
    nome_->setText(q(libro.CampoFornitore("Nome")));
    scheda_->aggiorna();
    const int n = libro.NumeroFornitori(), i = libro.FornitoreCorrente();
    const bool libero = f.Anagrafica.Browsing();
    // The index counts from 0, and a negative one means no current supplier. With n = 3, i = 0
    // leaves only the two forward buttons on, i = 1 all four, and i = 2 only the two backward
    // ones. With i = -1 every test fails and all four are off.
    navigatore_[0]->setEnabled(i > 0);
    navigatore_[1]->setEnabled(i > 0);
    navigatore_[2]->setEnabled(i >= 0 && i < n - 1);
    navigatore_[3]->setEnabled(i >= 0 && i < n - 1);
    // Storing and cancelling make sense while a change of the card is pending, which is when
    // Browsing is false.
    navigatore_[4]->setEnabled(!libero);
    navigatore_[5]->setEnabled(!libero);

    report::MemTable& tot = libro.dxMemDataTot;
    // All four amounts are stored in the currency named in the totals row; it goes to Testo with
    // each amount to make the text shown.
    const std::string valuta = tot.text("Valuta");
    for (std::size_t k = 0; k < totali_.size(); ++k)
        totali_[k]->setText(q(f.EuroFieldCvt1.Testo(tot.money(kCampiTotali[k]), valuta)));

    aggiornaGriglia();
    aggiornaAzioni();
    aggiornando_ = false;
}

// Settles what the scan panel should show and does the least that gets there: unbind, read the
// same row again, leave it alone, or bind another row.
void ClFornMainView::aggiornaScansione()
{
    TClFornMain& f = *logica_;
    const std::optional<std::int64_t> id = f.Libro.AutoCorrente();
    // Each of these is needed for a binding: the panel switched on, a current row with a key, the
    // accounts open and a session. The last test also covers the dereference of Sessione further
    // down.
    if (!f.ScanDoc() || !id || !f.Libro.ContabOpen() || !f.Libro.Sessione()) {
        if (scansione_->Legato()) scansione_->Scollega();
        return;
    }
    Bersaglio b{f.Libro.PercorsoContab(), kCampoScanDoc, kCampoAuto, *id, {}};
    const std::optional<Bersaglio>& ora = scansione_->Legato();
    // Key and table are compared together, since the same key number in another table would be a
    // different row.
    if (ora && ora->chiave == b.chiave && ora->tabella == b.tabella) {
        // the row may have been stored again meanwhile
        if (std::exchange(rileggiScansione_, false)) scansione_->Scritto(b);
        return;
    }
    scansione_->MostraRiga(*f.Libro.Sessione(), std::move(b));
}

void ClFornMainView::aggiornaAzioni()
{
    // The table gives no state for an action it does not know, and such an action keeps the
    // enabled state it has.
    for (auto& [a, azione] : azioni_)
        if (const auto stato = comandi_.state(a)) azione->setEnabled(stato->enabled);
}

QString ClFornMainView::totale(int i) const
{
    // at() throws for an index outside 0 to 3; a negative one becomes a huge unsigned number and
    // is caught the same way.
    return totali_.at(static_cast<std::size_t>(i))->text();
}

QString ClFornMainView::nomeFornitore() const
{
    // trimmed drops the joining space when one of the two is empty: "Alfa" with no second name
    // gives "Alfa", and no supplier gives an empty string.
    return (cognome_->text() + QLatin1Char(' ') + nome_->text()).trimmed();
}

QString ClFornMainView::campoScheda(const QString& campo) const
{
    // For the two combos the answer is the data attached to the chosen item, not its visible text.
    // Other names are looked up among the card's line edits, and an unknown one gives an empty
    // string.
    if (campo == QLatin1String("Grafico")) return scheda_->cassa().currentData().toString();
    if (campo == QLatin1String("Conto")) return scheda_->conto().currentData().toString();
    const QLineEdit* e = scheda_->campo(campo);
    return e ? e->text() : QString();
}

// Applies what salvaLayout wrote. With no stored state, as on a first start, the bars stay as
// creaBarre placed them.
void ClFornMainView::leggiLayout()
{
    const registry::Registry utente(registry::Hive::CurrentUser);
    // The window state is binary and the registry value is text, hence the Base64, which has to
    // match the encoding in salvaLayout.
    if (const auto stato = utente.readString(kChiaveBarre, "Stato"))
        restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*stato)));
    for (int i = 0; i < 3; ++i)
        if (tabelle_[static_cast<std::size_t>(i)])
            griglie_[static_cast<std::size_t>(i)]->restoreLayout(utente, ChiaveGriglia(i + 1));
}

// Called from the destructor, so failures to write are ignored: the window closes all the same and
// the places are simply not kept.
void ClFornMainView::salvaLayout()
{
    registry::Registry utente(registry::Hive::CurrentUser);
    (void)utente.createKey(kChiaveBarre);
    (void)utente.writeString(kChiaveBarre, "Stato", saveState().toBase64().toStdString());
    // Pages 0 to 2 use the keys numbered 1 to 3, as in leggiLayout and aggiornaGriglia; a
    // different numbering here would give a grid another one's layout.
    for (int i = 0; i < 3; ++i)
        if (tabelle_[static_cast<std::size_t>(i)])
            (void)griglie_[static_cast<std::size_t>(i)]->saveLayout(utente, ChiaveGriglia(i + 1));
}

} // namespace clinora::suppliers
