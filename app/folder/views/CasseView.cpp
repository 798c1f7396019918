// The tills and accounts dialogs' views.
#include "app/folder/views/CasseView.h"
#include "app/folder/views/ElencoLogica.h"

#include "app/shell/Finestre.h"
#include "dbkit/views/CenterDialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace clinora::folder {

namespace {

// Binds the dialogs for tills, accounts and one account to their logic objects, which hold the
// data and decide whether OK may close. In the two list dialogs each button runs the same cycle:
// leggi stores the selected row in the logic, the logic performs its step, mostra displays the
// resulting list. The account form has no such cycle and copies its three texts over on OK.
// InstallaVisteCasse has to run before these dialogs are asked for through ui::dialogs() or the
// shell's openers.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Makes a button named after its control id. The parent is also the context of the connection, so
// the action, which points into the view, is disconnected when the view is destroyed.
QPushButton* bottone(QWidget* padre, const char* testo, int id, std::function<void()> azione)
{
    auto* b = new QPushButton(QString::fromUtf8(testo), padre);
    b->setObjectName(QString::number(id));
    // Buttons in a QDialog are auto-default, which lets one of them become the button that Enter
    // presses; switched off here, so that Enter does not start a list command by accident.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, padre, std::move(azione));
    return b;
}

// A button's action: the list control into the logic's record, the logic's step, the record shown again.
template <class Vista, class Logica> std::function<void()> passo(Vista* v, Logica& l, void (Logica::*f)())
{
    // The view is held by pointer and the logic by reference, so both must live as long as the
    // button. The order counts: the step works on the row that leggi has just stored, and mostra
    // comes last because the step may have changed the list.
    return [v, &l, f] {
        v->leggi();
        (l.*f)();
        v->mostra();
    };
}

} // namespace

// ---- Tills ----

ImpCasseView::ImpCasseView(TImpCasseDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), lista_(new VistaElenco(this))
{
    setWindowTitle(TImpCasseDialog::kCaption);
    lista_->setObjectName(QString::number(TImpCasseDialog::IdLista));
    // Fixes view and logic, so that each button below names just the step it runs.
    const auto con = [this](void (TImpCasseDialog::*f)()) { return passo(this, logica_, f); };
    auto* colonna = new QVBoxLayout;
    colonna->addWidget(
        bottone(this, "&Modifica", TImpCasseDialog::IdModifica, con(&TImpCasseDialog::Modifica)));
    colonna->addWidget(bottone(this, "&Elimina", TImpCasseDialog::IdElimina, con(&TImpCasseDialog::Elimina)));
    colonna->addWidget(bottone(this, "&Nuovo", TImpCasseDialog::IdNuovo, con(&TImpCasseDialog::Nuovo)));
    colonna->addStretch();
    auto* g = new QGridLayout(this);
    g->addWidget(lista_, 0, 0);
    g->addLayout(colonna, 0, 1);
    g->addWidget(ui::okCancelButtons(this), 1, 0, 1, 2);
    // First fill, done before the form is sized so that the list already has its rows.
    mostra();
    ui::settleForm(this);
    dbkit::CenterDialog(this);
}

void ImpCasseView::mostra()
{
    lista_->Mostra(logica_.Lista);
}

void ImpCasseView::leggi()
{
    logica_.Lista.Select(lista_->RigaCorrente());
}

void ImpCasseView::accept()
{
    // A row chosen since the last button press is known to the control alone, so it is stored
    // before CanClose is asked. When CanClose refuses, the dialog stays open as it is.
    leggi();
    if (logica_.CanClose()) QDialog::accept();
}

bool ImpCasseView::esegui(TImpCasseDialog& logica)
{
    ImpCasseView v(logica, static_cast<QWidget*>(logica.owner().widget));
    return v.exec() == QDialog::Accepted;
}

// ---- Accounts ----

ImpContiView::ImpContiView(TImpContiDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), lista_(new VistaElenco(this)), tipo_(new QComboBox(this))
{
    setWindowTitle(TImpContiDialog::kCaption);
    lista_->setObjectName(QString::number(TImpContiDialog::IdLista));
    tipo_->setObjectName(QString::number(TImpContiDialog::IdTipo));
    tipo_->addItems({TImpContiDialog::kCosti, TImpContiDialog::kRicavi});
    // Set before the signal is connected; otherwise this first choice would run the handler while
    // the list is still unfilled.
    tipo_->setCurrentIndex(logica.Tipo());
    connect(tipo_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The selected row is stored while the logic still has the old kind. After the change
        // Lista() is asked again, so mostra displays what belongs to the new kind.
        leggi();
        logica_.CambiaTipo(i);
        mostra();
    });
    const auto con = [this](void (TImpContiDialog::*f)()) { return passo(this, logica_, f); };
    auto* colonna = new QVBoxLayout;
    colonna->addWidget(
        bottone(this, "&Modifica", TImpContiDialog::IdModifica, con(&TImpContiDialog::Modifica)));
    colonna->addWidget(bottone(this, "&Elimina", TImpContiDialog::IdElimina, con(&TImpContiDialog::Elimina)));
    colonna->addWidget(bottone(this, "&Nuovo", TImpContiDialog::IdNuovo, con(&TImpContiDialog::Nuovo)));
    colonna->addWidget(bottone(this, "Sposta Sopra", TImpContiDialog::IdSu, con(&TImpContiDialog::Su)));
    colonna->addWidget(bottone(this, "Sposta Sotto", TImpContiDialog::IdGiu, con(&TImpContiDialog::Giu)));
    colonna->addStretch();
    auto* g = new QGridLayout(this);
    g->addWidget(tipo_, 0, 0);
    g->addWidget(lista_, 1, 0);
    g->addLayout(colonna, 1, 1);
    g->addWidget(ui::okCancelButtons(this), 2, 0, 1, 2);
    mostra();
    ui::settleForm(this);
    dbkit::CenterDialog(this);
}

void ImpContiView::mostra()
{
    // Lista() is called afresh each time and not kept, because the kind may have changed since the
    // last call.
    lista_->Mostra(logica_.Lista());
}

void ImpContiView::leggi()
{
    logica_.Lista().Select(lista_->RigaCorrente());
}

void ImpContiView::accept()
{
    leggi();
    if (logica_.CanClose()) QDialog::accept();
}

bool ImpContiView::esegui(TImpContiDialog& logica)
{
    ImpContiView v(logica, static_cast<QWidget*>(logica.owner().widget));
    return v.exec() == QDialog::Accepted;
}

// ---- One account ----

ModContoView::ModContoView(TModContoDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), sigla_(new QLineEdit(this)), descrizione_(new QLineEdit(this)),
      budget_(new QLineEdit(this))
{
    setWindowTitle(TModContoDlg::kCaption);
    auto* g = new QGridLayout(this);
    // One line for each field; the texts are references into the logic and serve just this
    // constructor. A new field needs its line here and its copy in accept.
    const struct
    {
        QLineEdit* campo;
        const char* etichetta;
        int id;
        std::size_t massimo;
        const std::string& testo;
    } campi[] = {
        {sigla_, TModContoDlg::kEtichettaSigla, TModContoDlg::IdSigla, TModContoDlg::kMaxSigla, logica.Sigla},
        {descrizione_, TModContoDlg::kEtichettaDescrizione, TModContoDlg::IdDescrizione,
         TModContoDlg::kMaxDescrizione, logica.Descrizione},
        {budget_, TModContoDlg::kEtichettaBudget, TModContoDlg::IdBudget, TModContoDlg::kMaxBudget,
         logica.Budget}};
    int riga = 0;
    for (const auto& c : campi) {
        c.campo->setObjectName(QString::number(c.id));
        // Set before the text, so a text longer than the limit is cut to it when shown.
        c.campo->setMaxLength(static_cast<int>(c.massimo));
        c.campo->setText(q(c.testo));
        auto* e = new QLabel(QString::fromUtf8(c.etichetta), this);
        e->setBuddy(c.campo);
        g->addWidget(e, riga, 0);
        // The row advances after the field is placed: the fields take rows 0, 1 and 2, which
        // leaves riga at 3 for the buttons.
        g->addWidget(c.campo, riga++, 1);
    }
    g->addWidget(ui::okCancelButtons(this), riga, 0, 1, 2);
    ui::settleForm(this);
    dbkit::CenterDialog(this);
}

void ModContoView::accept()
{
    // CanClose judges the record, so the typed texts go in first. After a refused OK the record
    // keeps them even if the user then cancels: a caller should go by the result of esegui and not
    // by the record.
    logica_.Sigla = sigla_->text().toStdString();
    logica_.Descrizione = descrizione_->text().toStdString();
    logica_.Budget = budget_->text().toStdString();
    if (logica_.CanClose()) QDialog::accept();
}

bool ModContoView::esegui(TModContoDlg& logica)
{
    ModContoView v(logica, static_cast<QWidget*>(logica.owner().widget));
    return v.exec() == QDialog::Accepted;
}

void InstallaVisteCasse()
{
    // Each logic type is tied to the function that shows it, so code that runs a dialog needs no
    // knowledge of the view class.
    ui::Dialogs& d = ui::dialogs();
    d.add<TImpCasseDialog>(&ImpCasseView::esegui);
    d.add<TImpContiDialog>(&ImpContiView::esegui);
    d.add<TModContoDlg>(&ModContoView::esegui);
    // The logic object lives on the stack for one opening; run blocks until the view is closed, so
    // the reference held by the view stays valid.
    shell::finestre().casse = [](ui::Owner owner) {
        TImpCasseDialog dialogo(owner);
        (void)ui::dialogs().run(dialogo); // OK has written the list
    };
    shell::finestre().conti = [](ui::Owner owner) {
        TImpContiDialog dialogo(owner);
        (void)ui::dialogs().run(dialogo); // OK has written the lists
    };
}

} // namespace clinora::folder
