// Layout of the invoice dialog and of the discount dialog. Loading the library installs them.
#include "accounting/views/FatDialogView.h"

#include "accounting/EsportaTesto.h"
#include "accounting/FatPagine.h"
#include "accounting/LettereDialog.h"
#include "accounting/views/FatPagineView.h"
#include "accounting/views/ViewSupport.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace clinora::accounting {

// Keeps a tabbed invoice window and the model behind it in step. Edits go from a control straight
// into the model's records, a handler of the logic may react, and mostra copies the records back
// into the controls. Three tabs are page views whose refresh hook is redirected to this window,
// while the header list and the addressee form are built here. The controls that mostra uses have
// to exist before its first call. The small discount dialog at the end works alike, computing the
// applied price again on each edit.
FatDialogView::FatDialogView(TFatDialog& logica, QWidget* parent) : QDialog(parent), logica_(logica)
{
    setObjectName("10");
    setWindowTitle(qs(logica_.Caption()));
    TFatModello& f = logica_.Modello();
    f.Finestra = {this};

    schede_ = conId(new QTabWidget(this), 106);
    // The pages get no parent here: addTab hands them to the tab widget, which then owns them.
    pg1_ = new TFat_Pg1View(f);
    auto* pg2 = new TFat_Pg2View(f);
    auto* pg3 = new TFat_Pg3View(f);
    schede_->addTab(pg1_, "Importo");
    schede_->addTab(pg2, "Impostazioni");
    schede_->addTab(pg3, "Testo");
    schede_->addTab(pagina4(), "Intestazione fiscale");
    schede_->addTab(pagina5(), "Intestatario");
    // A handler of one page may change another's record: all are shown again.
    pagine_ = {pg1_, pg2, pg3};
    // Replaces the page's default hook, which refreshes that page alone.
    for (FatPaginaView* p : pagine_)
        p->aggiornato = [this] { mostra(); };
    // Connected after the tabs are added, because the first addTab already emits currentChanged
    // and mostra would then use testo_ before it is set.
    connect(schede_, &QTabWidget::currentChanged, this, [this] { mostra(); });
    // The page creates this button disabled, and its own refresh doesn't touch it, so enabling it
    // once is enough.
    if (auto* varia = pg1_->findChild<QPushButton*>("119")) {
        varia->setEnabled(true);
        connect(varia, &QPushButton::clicked, this, [this] {
            logica_.CmVariaPreventivo();
            mostra();
        });
    }

    testo_ = conId(new QPlainTextEdit(this), 105);
    testo_->setTabChangesFocus(false);
    connect(testo_, &QPlainTextEdit::textChanged, this, [this] {
        // The editor separates lines with \n and the model with \r\n: "a\nb" is stored as
        // "a\r\nb". The signal also comes when code sets the text, hence the signal blocker in
        // mostra.
        logica_.Modello().Testo = testo_->toPlainText().replace('\n', "\r\n").toStdString();
        logica_.Modello().TestoModificato = true;
    });

    auto* riga = new QHBoxLayout;
    riga->addWidget(new QLabel("Intestazione fiscale corrente:", this));
    intestazione_ = conId(new QLabel(this), 502);
    riga->addWidget(intestazione_, 1);

    auto* pulsanti = new QDialogButtonBox(this);
    QPushButton* ok = pulsanti->addButton("&OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("1");
    // The states of OK, preview and print are read once, here; mostra doesn't update them.
    ok->setEnabled(logica_.Abilitato(TFatDialog::kOk));
    pulsanti->addButton("&Annulla", QDialogButtonBox::RejectRole)->setObjectName("2");
    QPushButton* anteprima = conId(pulsanti->addButton("An&teprima", QDialogButtonBox::ActionRole), 110);
    QPushButton* stampa = conId(pulsanti->addButton("&Stampa", QDialogButtonBox::ActionRole), 107);
    anteprima->setEnabled(logica_.Abilitato(TFatDialog::kAnteprima));
    stampa->setEnabled(logica_.Abilitato(TFatDialog::kStampa));
    QPushButton* inserisci = conId(pulsanti->addButton("Inserisci Testo", QDialogButtonBox::ActionRole), 104);
    QPushButton* esporta = conId(pulsanti->addButton("&EsportaTesto", QDialogButtonBox::ActionRole), 103);
    connect(inserisci, &QPushButton::clicked, this, [this] {
        // An empty result leaves the text alone. Otherwise the insertion replaces any selection
        // and fires textChanged, which brings the new text into the model.
        if (const std::optional<std::string> t = InserisciTesto({this})) {
            testo_->setFocus();
            testo_->insertPlainText(qs(*t));
        }
    });
    // The lines last composed: the automatic text, or the printed body after a preview or a print.
    connect(esporta, &QPushButton::clicked, this,
            [this] { (void)EsportaTesto({this}, logica_.Modello().RigheCorpo); }); // told when it fails
    QPushButton* carattere = conId(pulsanti->addButton("&Carattere >>", QDialogButtonBox::ActionRole), 402);
    auto* campione = conId(new QLabel("AaBbYyZz", this), 403);
    auto mostraCarattere = [this, campione] {
        const gdi::LogFont& f = logica_.Carattere.fontInPunti();
        QFont font(qs(f.faceName));
        // Qt takes only point sizes above zero: 10 stays 10, while 0 or a negative height becomes
        // 8.
        font.setPointSize(f.height > 0 ? f.height : 8);
        campione->setFont(font);
    };
    mostraCarattere();
    connect(carattere, &QPushButton::clicked, this, [this, mostraCarattere] {
        if (logica_.CmCarattere()) mostraCarattere();
    });
    riga->addWidget(campione);
    for (QAbstractButton* p : pulsanti->buttons())
        if (auto* b = qobject_cast<QPushButton*>(p)) b->setAutoDefault(false); // Enter belongs to the text
    connect(pulsanti, &QDialogButtonBox::accepted, this, &FatDialogView::accept);
    connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(anteprima, &QPushButton::clicked, this, [this] {
        logica_.CmAnteprima();
        mostra();
    });
    connect(stampa, &QPushButton::clicked, this, [this] {
        // CmStampa decides whether the window closes. Closing goes to QDialog::accept directly, so
        // the CanClose call in this class's accept isn't made on this path.
        const bool chiude = logica_.CmStampa();
        mostra();
        if (chiude) QDialog::accept();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(schede_);
    layout->addLayout(riga);
    layout->addWidget(testo_, 1);
    layout->addWidget(pulsanti);

    testo_->setPlainText(qs(f.Testo));
    // Filling the editor has just fired textChanged and set the flag, so it is cleared afterwards.
    // The mostra that follows blocks that signal and leaves the flag false.
    f.TestoModificato = false;
    mostra();
    ui::settleForm(this);
}

QWidget* FatDialogView::pagina4()
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->addWidget(new QLabel("Elenco intestazioni fiscali", w));
    intestazioni_ = conId(new QListWidget(w), 501);
    l->addWidget(intestazioni_);
    connect(intestazioni_, &QListWidget::currentRowChanged, this, [this](int riga) {
        core::TListBoxData& d = logica_.Modello().Intestazioni;
        // Qt reports -1 when no row is current. A row equal to the stored selection is no change:
        // with 2 selected, a move to 0 runs the handler, a report of 2 doesn't.
        if (riga < 0 || riga == d.GetSelIndex()) return;
        d.Select(riga);
        logica_.EvSceltaIntestazione();
        mostra();
    });
    return w;
}

// Builds the form from a table of id, label, maximum length, permitted characters (null for no
// filter) and target string. The edits keep pointers into the model's Intestatario, which must
// stay in place while the window lives.
QWidget* FatDialogView::pagina5()
{
    auto* w = new QWidget;
    auto* l = new QFormLayout(w);
    l->addRow(new QLabel("Intestatario di fattura", w));
    core::TContabRecAn& h = logica_.Modello().Intestatario;
    struct Campo
    {
        int id;
        const char* etichetta;
        int lunghezza;
        const char* caratteri;
        std::string* membro;
    };
    const Campo campi[] = {{101, "Cognome", 25, nullptr, &h.Cognome},
                           {103, "Nome", 25, nullptr, &h.Nome},
                           {105, "Indirizzo", 40, nullptr, &h.Indirizzo},
                           {104, "Città", 30, nullptr, &h.Citta},
                           {107, "CAP", 5, "[0-9]*", &h.CAP},
                           {106, "Provincia", 2, "[A-Z]*", &h.Provincia},
                           {108, "C.F. o P.IVA", 16, nullptr, &h.CF},
                           {109, "Grado di parentela", 15, nullptr, &h.Parentela}};
    for (const Campo& c : campi) {
        auto* e = conId(new QLineEdit(w), c.id);
        e->setMaxLength(c.lunghezza);
        // The pattern has to match the whole text, so Provincia takes "MI" and refuses "mi".
        if (c.caratteri) e->setValidator(new QRegularExpressionValidator(QRegularExpression(c.caratteri), e));
        // The pointer is copied out because the table is gone once this method returns, while the
        // lambda lives on.
        std::string* membro = c.membro;
        connect(e, &QLineEdit::textEdited, this, [membro](const QString& t) { *membro = t.toStdString(); });
        intestatario_.emplace_back(e, membro);
        l->addRow(QString::fromUtf8(c.etichetta), e);
    }
    return w;
}

void FatDialogView::mostra()
{
    TFatModello& f = logica_.Modello();
    for (FatPaginaView* p : pagine_) {
        // The hook is taken out while the page refreshes: a control that signals a change
        // meanwhile finds it empty and can't call mostra again. It is cleared explicitly since a
        // moved-from std::function has no defined content.
        auto aggiornato = std::move(p->aggiornato);
        p->aggiornato = nullptr;
        p->mostra();
        p->aggiornato = std::move(aggiornato);
    }
    // Clearing and refilling would otherwise report row changes as if the user had chosen a
    // header.
    const QSignalBlocker blocco(intestazioni_);
    intestazioni_->clear();
    for (const std::string& s : f.Intestazioni.Strings)
        intestazioni_->addItem(qs(s));
    intestazioni_->setCurrentRow(f.Intestazioni.GetSelIndex());
    // Setting the text moves the cursor to the end, so a field that already matches is left as it
    // is.
    for (auto& [e, membro] : intestatario_)
        if (e->text().toStdString() != *membro) e->setText(qs(*membro));
    intestazione_->setText(qs(f.IntestazioneCorrente));
    // Compared in the editor's own form; with \r\n kept, a text of several lines would differ at
    // each refresh and be reset, losing cursor and undo history.
    const QString testo = qs(f.Testo).replace("\r\n", "\n");
    if (testo_->toPlainText() != testo) {
        const QSignalBlocker b(testo_);
        testo_->setPlainText(testo);
    }
}

void FatDialogView::accept()
{
    const bool chiude = logica_.CanClose();
    // Refreshes before closing or staying, so that records changed by the check are visible if the
    // window remains.
    mostra();
    if (chiude) QDialog::accept();
}

bool FatDialogView::esegui(TFatDialog& logica)
{
    return ui::runModal<FatDialogView>(logica);
}

// ---- Dialog 403 ----

ScontoDialogView::ScontoDialogView(TScontoDialog& logica, QWidget* parent) : QDialog(parent), logica_(logica)
{
    setObjectName("403");
    setWindowTitle(qs(TScontoDialog::kCaption));
    auto* l = new QFormLayout(this);
    auto* sconto = conId(new QLineEdit(qs(logica_.Sconto), this), 136);
    auto* importo = conId(new QLineEdit(qs(logica_.ScontoImporto), this), 137);
    sconto->setMaxLength(3);
    importo->setMaxLength(14);
    for (QLineEdit* e : {sconto, importo})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9+,-]*"), e));
    auto* listino = conId(new QLabel(qs(logica_.Listino), this), 139);
    auto* prezzo = conId(new QLabel(qs(logica_.PrezzoApplicato()), this), 140);
    // Both fields are stored before the price is asked for, because PrezzoApplicato works on the
    // logic object and not on the edits.
    auto aggiorna = [this, sconto, importo, prezzo] {
        logica_.Sconto = sconto->text().toStdString();
        logica_.ScontoImporto = importo->text().toStdString();
        prezzo->setText(qs(logica_.PrezzoApplicato()));
    };
    connect(sconto, &QLineEdit::textEdited, this, aggiorna);
    connect(importo, &QLineEdit::textEdited, this, aggiorna);
    l->addRow("Sconto %", sconto);
    l->addRow("Sconto per importo", importo);
    l->addRow("Listino", listino);
    l->addRow("Prezzo Applicato", prezzo);
    auto* pulsanti = new QDialogButtonBox(this);
    pulsanti->addButton("OK", QDialogButtonBox::AcceptRole)->setObjectName("1");
    pulsanti->addButton("&Annulla", QDialogButtonBox::RejectRole)->setObjectName("2");
    connect(pulsanti, &QDialogButtonBox::accepted, this, &ScontoDialogView::accept);
    connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addRow(pulsanti);
    ui::settleForm(this);
}

void ScontoDialogView::accept()
{
    if (logica_.CanClose()) QDialog::accept();
}

bool ScontoDialogView::esegui(TScontoDialog& logica)
{
    return ui::runModal<ScontoDialogView>(logica);
}

} // namespace clinora::accounting
