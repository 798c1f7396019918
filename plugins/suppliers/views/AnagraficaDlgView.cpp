/*
 * Builds the supplier card dialog and the supplier search dialog as thin Qt views over logic
 * objects that they hold by reference, so the logic must outlive the view. A user's action calls
 * the logic first, and a refresh method then copies the resulting state back into the widgets. The
 * flag aggiornando_ is set during such a refresh, so that handlers do not mistake it for user
 * input. The esegui functions run a dialog modally and report whether it was accepted; whatever
 * was chosen stays in the logic object.
 */
#include "plugins/suppliers/views/AnagraficaDlgView.h"

#include "platform/report/views/SummaryGrid.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"
#include "platform/ui/qt/Icone.h"
#include "plugins/suppliers/Exports.h"
#include "plugins/suppliers/views/ClFornMainView.h"
#include "plugins/suppliers/views/SchedaFornitoreView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace clinora::suppliers {

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The main window becomes the parent of the modal dialogs. When no such window is open this is
// null, and the dialog is a top-level window without a parent.
QWidget* genitore()
{
    return FinestraFornitori();
}

} // namespace

// The button belongs to padre, which deletes it. The caller still has to place it in a layout and
// connect its click.
QToolButton* PulsanteAggiungiFile(QWidget* padre)
{
    auto* b = new QToolButton(padre);
    b->setIcon(ui::icona("document-open"));
    b->setToolTip(QStringLiteral("Aggiungi file all'elenco"));
    return b;
}

// Qt selects the first item added to an empty combo, so the wanted index is set after the filling;
// -1 leaves nothing selected.
void RiempiArchivi(QComboBox* combo, const std::vector<std::string>& voci, int scelta)
{
    combo->clear();
    for (const std::string& v : voci)
        combo->addItem(q(v));
    combo->setCurrentIndex(scelta);
}

// ---- "Dati Anagrafici" ----

AnagraficaDlgView::AnagraficaDlgView(TAnagraficaDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica)
{
    setObjectName(QStringLiteral("AnagraficaDlg"));
    setWindowTitle(QString::fromUtf8(TAnagraficaDlg::kCaption));
    auto* colonna = new QVBoxLayout(this);
    scheda_ = new SchedaFornitoreView(logica.Finestra, this);
    colonna->addWidget(scheda_, 1);

    auto* sotto = new QHBoxLayout;
    colonna->addLayout(sotto);
    navigatore_ = new QWidget;
    auto* frecce = new QHBoxLayout(navigatore_);
    frecce->setContentsMargins(0, 0, 0, 0);
    // The order is a contract: index 0 is first, 1 previous, 2 next and 3 last, here, in mosse and
    // in aggiorna(). Reordering one of them means reordering all three.
    const std::pair<const char*, const char*> testi[] = {{"|\u25C0", "Primo fornitore"},
                                                         {"\u25C0", "Fornitore precedente"},
                                                         {"\u25B6", "Fornitore successivo"},
                                                         {"\u25B6|", "Ultimo fornitore"}};
    for (std::size_t i = 0; i < frecce_.size(); ++i) {
        frecce_[i] = new QToolButton;
        frecce_[i]->setText(QString::fromUtf8(testi[i].first));
        frecce_[i]->setToolTip(QString::fromUtf8(testi[i].second));
        frecce->addWidget(frecce_[i]);
    }
    TLibroFornitori& libro = logica.Finestra.Libro;
    // The reference captured by these lambdas leads to the book inside logica.Finestra, not to a
    // local, so they stay valid after the constructor returns.
    const std::array<std::function<void()>, 4> mosse{
        [&libro] { libro.Primo(); }, [&libro] { libro.Precedente(); }, [&libro] { libro.Successivo(); },
        [&libro] { libro.Ultimo(); }};
    // mosse is a local array, so each connection takes its own copy of the function instead of a
    // reference to it.
    for (std::size_t i = 0; i < frecce_.size(); ++i)
        QObject::connect(frecce_[i], &QToolButton::clicked, this, [this, mossa = mosse[i]] {
            // a pending change is stored first, as the main window's navigator does
            TAnagraficaFornitori& an = logica_.Finestra.Anagrafica;
            // With no edit pending the move happens at once. Otherwise the picture is put into the
            // row and then the row is stored, in that order; if either step returns false the
            // current supplier stays, and the refresh below still runs.
            if (an.Browsing() || (scheda_->foto().Metti() && an.Registra())) mossa();
            aggiorna();
        });
    navigatore_->setVisible(logica.NavigatoreVisibile);
    sotto->addWidget(navigatore_);

    auto* etichetta = new QLabel(QStringLiteral("&File"));
    archivi_ = new QComboBox;
    archivi_->setObjectName(QStringLiteral("dxPickEdit1"));
    ui::elideMiddle(archivi_);
    etichetta->setBuddy(archivi_);
    sotto->addWidget(etichetta);
    sotto->addWidget(archivi_, 1);
    QToolButton* aggiungi = PulsanteAggiungiFile(this);
    sotto->addWidget(aggiungi);
    sotto->addWidget(ui::okCancelButtons(this));

    // activated is emitted for a choice made by the user, not when the code changes the index, so
    // refilling the list does not select an archive again.
    QObject::connect(archivi_, &QComboBox::activated, this, [this](int i) {
        if (aggiornando_) return;
        logica_.ScegliArchivio(i);
        aggiorna();
    });
    QObject::connect(aggiungi, &QToolButton::clicked, this, [this] {
        logica_.AggiungiFile(ui::Owner{this});
        aggiorna();
    });
    aggiorna();
    ui::settleForm(this);
}

// Copies the logic's state into the widgets after a change. With three suppliers, index 0 enables
// just the two forward arrows, index 1 all four and index 2 just the two backward ones. A single
// supplier, or a negative index for none, disables all four.
void AnagraficaDlgView::aggiorna()
{
    aggiornando_ = true;
    RiempiArchivi(archivi_, logica_.Archivi, logica_.Scelto);
    scheda_->aggiorna();
    const TLibroFornitori& l = logica_.Finestra.Libro;
    const int i = l.FornitoreCorrente(), n = l.NumeroFornitori();
    frecce_[0]->setEnabled(i > 0);
    frecce_[1]->setEnabled(i > 0);
    frecce_[2]->setEnabled(i >= 0 && i < n - 1);
    frecce_[3]->setEnabled(i >= 0 && i < n - 1);
    aggiornando_ = false;
}

// When Metti() returns false the base accept() is not reached, so the dialog stays open with what
// was entered.
void AnagraficaDlgView::accept()
{
    // a picture pasted into a new supplier goes into its row, which OK stores
    if (scheda_->foto().Metti()) QDialog::accept();
}

// exec() returns after OK, Cancel or closing, and only acceptance gives true. The view is
// destroyed on return.
bool AnagraficaDlgView::esegui(TAnagraficaDlg& logica)
{
    AnagraficaDlgView v(logica, genitore());
    return v.exec() == QDialog::Accepted;
}

// ---- "Ricerca fornitore" ----

RicFornDlgView::RicFornDlgView(TricFornDlg& logica, QWidget* parent) : QDialog(parent), logica_(logica)
{
    setObjectName(QStringLiteral("ricFornDlg"));
    setWindowTitle(QString::fromUtf8(TricFornDlg::kCaption));
    resize(760, 420);
    auto* colonna = new QVBoxLayout(this);
    auto* sopra = new QHBoxLayout;
    colonna->addLayout(sopra);
    auto* etStringa = new QLabel(QStringLiteral("Stringa di ricerca"));
    stringa_ = new QLineEdit;
    stringa_->setObjectName(QStringLiteral("Stringa"));
    etStringa->setBuddy(stringa_);
    auto* etCampo = new QLabel(QStringLiteral("Campo di ricerca"));
    campo_ = new QComboBox;
    campo_->setObjectName(QStringLiteral("Campo"));
    for (const std::string& c : logica.CampiRicerca)
        campo_->addItem(q(c));
    campo_->setCurrentIndex(logica.CampoRicerca);
    etCampo->setBuddy(campo_);
    sopra->addWidget(etStringa);
    sopra->addWidget(stringa_, 1);
    sopra->addWidget(etCampo);
    sopra->addWidget(campo_);

    griglia_ = new report::SummaryGrid;
    griglia_->setObjectName(QStringLiteral("dxDBGrid1"));
    std::vector<report::GridColumn> colonne;
    for (const auto& c : TricFornDlg::Colonne())
        colonne.emplace_back(c.campo, c.titolo);
    // The grid works directly on the logic's rows through this pointer, which is why the
    // destructor detaches it.
    griglia_->setTable(&logica.Righe, colonne);
    // The bands refer to columns by field name, so these names must match the fields returned by
    // Colonne().
    griglia_->setBands(
        {{"Società", {"Cognome", "Nome", "CF"}}, {"Indirizzo", {"Indirizzo", "CAP", "Citta", "Provincia"}}});
    colonna->addWidget(griglia_, 1);

    auto* sotto = new QHBoxLayout;
    colonna->addLayout(sotto);
    auto* etFile = new QLabel(QStringLiteral("File"));
    archivi_ = new QComboBox;
    archivi_->setObjectName(QStringLiteral("dxPickEdit1"));
    ui::elideMiddle(archivi_);
    etFile->setBuddy(archivi_);
    sotto->addWidget(etFile);
    sotto->addWidget(archivi_, 1);
    QToolButton* aggiungi = PulsanteAggiungiFile(this);
    sotto->addWidget(aggiungi);
    sotto->addWidget(ui::okCancelButtons(this));

    // textEdited fires for typing but not for a text set by code. The highlight moves when
    // Digita() returns true.
    QObject::connect(stringa_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (logica_.Digita(t.toStdString())) mostraRiga();
    });
    QObject::connect(stringa_, &QLineEdit::editingFinished, this, [this] { logica_.FineRicerca(); });
    // Changing the field returns the focus to the search text with everything selected, so the
    // next key starts a new search string.
    QObject::connect(campo_, &QComboBox::activated, this, [this](int i) {
        logica_.ScegliCampo(i);
        mostraRiga();
        stringa_->setFocus();
        stringa_->selectAll();
    });
    QObject::connect(archivi_, &QComboBox::activated, this, [this](int i) {
        if (aggiornando_) return;
        logica_.ScegliArchivio(i);
        mostraRiga();
    });
    QObject::connect(aggiungi, &QToolButton::clicked, this, [this] {
        logica_.AggiungiFile(ui::Owner{this});
        mostraArchivi();
        mostraRiga();
    });
    // mostraRiga() moves the highlight itself; without the flag that move would come back here as
    // if the user had picked a row.
    griglia_->onCurrentPosChanged = [this](int pos) {
        if (!aggiornando_) logica_.Righe.moveTo(pos);
    };
    // The logic is moved to the activated row before accepting, so the row that was opened is the
    // one chosen.
    griglia_->onRowActivated = [this](int pos) {
        logica_.Righe.moveTo(pos);
        accept();
    };
    // FormShow() runs before the archive list and the current row are read from the logic and
    // shown.
    logica_.FormShow();
    mostraArchivi();
    mostraRiga();
    ui::settleForm(this);
    // The focus is set last, after the form has been settled, so that typing goes straight into
    // the search text.
    stringa_->setFocus();
}

RicFornDlgView::~RicFornDlgView()
{
    // the search field loses its focus as the dialog goes: its end of editing must not reach the logic
    QObject::disconnect(stringa_, nullptr, this, nullptr);
    // The grid is a child widget, deleted by the base class after this body has run, so it lets go
    // of the logic's rows here.
    griglia_->setTable(nullptr, {});
}

void RicFornDlgView::mostraArchivi()
{
    aggiornando_ = true;
    RiempiArchivi(archivi_, logica_.Archivi, logica_.Scelto);
    aggiornando_ = false;
}

// Moves the highlight to the logic's current row. A negative recNo() means there is none, and the
// grid is then left as it is.
void RicFornDlgView::mostraRiga()
{
    aggiornando_ = true;
    if (logica_.Righe.recNo() >= 0) griglia_->setCurrentPos(logica_.Righe.recNo());
    aggiornando_ = false;
}

bool RicFornDlgView::esegui(TricFornDlg& logica)
{
    RicFornDlgView v(logica, genitore());
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::suppliers
