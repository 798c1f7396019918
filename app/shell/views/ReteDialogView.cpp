// Layout of the multi-user and system settings dialogs.
#include "app/shell/views/ReteDialogView.h"

#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace clinora::shell {

namespace {

// Shows the main network dialog and its advanced one, each working on the `dati` of its logic
// object. The main dialog moves values both ways: aiLogica copies the controls into `dati` and
// dallaLogica copies them back, so the logic can work on what is on screen and the screen can
// follow its result. The advanced dialog fills its controls once in the constructor and writes
// them back in accept. In both, accept stores the values first and closes the window just when
// CanClose agrees.
QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Names the widget after its number and returns it with its own type, so a control can be created
// and named within one expression, as the member initialisers do.
template <class W> W* conId(W* w, int id)
{
    w->setObjectName(QString::number(id));
    return w;
}

// Makes a folder field; 40 characters is its least width, not a limit on the text, which may reach
// 259.
QLineEdit* campoCartella(QWidget* parent, int id)
{
    auto* e = conId(new QLineEdit(parent), id);
    e->setMaxLength(259);
    e->setMinimumWidth(ui::charactersWidth(e, 40));
    return e;
}

// Makes a field for a number of minutes, kept as text: from nothing up to two digits, so at most
// "99".
QLineEdit* campoMinuti(QWidget* parent, int id)
{
    auto* e = conId(new QLineEdit(parent), id);
    e->setMaxLength(2);
    // The field is the validator's parent and deletes it with itself.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), e));
    e->setMaximumWidth(ui::charactersWidth(e, 4));
    return e;
}

} // namespace

// ---- Main dialog ----

ReteDialogView::ReteDialogView(TReteDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica),
      rete_(conId(new QCheckBox("Abilita il funzionamento in rete", this), TReteDialog::IdRete)),
      centralizza_(conId(
          new QCheckBox("Leggere le impostazioni dei file dati in apertura automatica dal server.", this),
          TReteDialog::IdCentralizza)),
      netDir_(campoCartella(this, TReteDialog::IdNetDir)),
      commonPath_(campoCartella(this, TReteDialog::IdCommonPath))
{
    setObjectName(QString::number(TReteDialog::Risorsa));
    setWindowTitle(TReteDialog::kCaption);
    logica_.setOwner({this});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rete_);
    auto* cartelle = new QFormLayout;
    // Adds a row with a folder field and its browse button. The outer lambda may capture by
    // reference since it runs only inside the constructor.
    const auto riga = [&](const QString& etichetta, QLineEdit* campo, int idSfoglia,
                          void (TReteDialog::*sfoglia)()) {
        auto* h = new QHBoxLayout;
        h->addWidget(campo, 1);
        auto* b = conId(new QPushButton(">>", this), idSfoglia);
        h->addWidget(b);
        // The pointer to the browse method is copied, as the handler runs long after `riga` has
        // gone.
        connect(b, &QPushButton::clicked, this, [this, sfoglia] {
            // The controls go into `dati` first: otherwise dallaLogica would put the old values
            // back over whatever the user had typed in either field or ticked.
            aiLogica();
            (logica_.*sfoglia)();
            dallaLogica();
        });
        cartelle->addRow(etichetta, h);
    };
    riga("Cartella per il lock dei record", netDir_, TReteDialog::IdSfogliaNetDir,
         &TReteDialog::SfogliaNetDir);
    riga("Cartella del server", commonPath_, TReteDialog::IdSfogliaCommon, &TReteDialog::SfogliaCommon);
    layout->addLayout(cartelle);
    layout->addWidget(centralizza_);
    auto* pulsanti = ui::okCancelButtons(this);
    auto* avanzate =
        conId(pulsanti->addButton("A&vanzate", QDialogButtonBox::ActionRole), TReteDialog::IdAvanzate);
    connect(avanzate, &QPushButton::clicked, this, [this] {
        // The logic gets the current entries before the advanced settings are opened; the controls
        // are not reloaded afterwards.
        aiLogica();
        logica_.Avanzate();
    });
    // clicked comes from the user alone, so the setChecked in dallaLogica does not call
    // ReteCliccata.
    connect(rete_, &QCheckBox::clicked, this, [this](bool spuntata) { logica_.ReteCliccata(spuntata); });
    layout->addWidget(pulsanti);
    dallaLogica();
    ui::settleForm(this);
}

// toStdString gives UTF-8, which q reads back in dallaLogica, so accented folder names survive the
// round trip.
void ReteDialogView::aiLogica()
{
    logica_.dati.rete = rete_->isChecked();
    logica_.dati.centralizza = centralizza_->isChecked();
    logica_.dati.netDir = netDir_->text().toStdString();
    logica_.dati.commonPath = commonPath_->text().toStdString();
}

void ReteDialogView::dallaLogica()
{
    rete_->setChecked(logica_.dati.rete);
    centralizza_->setChecked(logica_.dati.centralizza);
    ui::setFieldText(netDir_, q(logica_.dati.netDir));
    ui::setFieldText(commonPath_, q(logica_.dati.commonPath));
}

void ReteDialogView::accept()
{
    aiLogica();
    // When CanClose refuses, the window stays open and `dati` keeps the new entries.
    if (logica_.CanClose()) QDialog::accept();
}

bool ReteDialogView::esegui(TReteDialog& logica)
{
    return ui::runModal<ReteDialogView>(logica);
}

// ---- Advanced dialog ----

ReteDialogAdvView::ReteDialogAdvView(TReteDialogAdv& logica, QWidget* parent)
    : QDialog(parent), logica_(logica),
      hardLock_(conId(new QCheckBox("Lock secondario su file", this), TReteDialogAdv::IdHardLock)),
      timerAgenda_(campoMinuti(this, TReteDialogAdv::IdTimerAgenda)),
      timeout_(campoMinuti(this, TReteDialogAdv::IdTimeout)),
      userPath_(campoCartella(this, TReteDialogAdv::IdUserPath))
{
    setObjectName("IDD_MULTIUTENZA_ADV");
    setWindowTitle(TReteDialogAdv::kCaption);
    logica_.setOwner({this});
    auto* layout = new QVBoxLayout(this);
    auto* gruppo = new QGroupBox("Impostazioni condivise sul server", this);
    auto* griglia = new QGridLayout(gruppo);
    for (std::size_t i = 0; i < condivisi_.size(); ++i) {
        // Labels, control numbers and flags are matched by position, so kEtichetteCondivise,
        // kCaselleCondivise and dati.condivisi must keep the same order.
        condivisi_[i] = conId(new QCheckBox(q(kEtichetteCondivise[i]), gruppo), kCaselleCondivise[i]);
        condivisi_[i]->setChecked(logica_.dati.condivisi[i]);
        // Two columns filled row by row: box 3 goes to row 1, column 1, and the last of the 11,
        // box 10, to row 5, column 0.
        griglia->addWidget(condivisi_[i], static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    layout->addWidget(gruppo);
    hardLock_->setChecked(logica_.dati.hardLock);
    layout->addWidget(hardLock_);
    auto* campi = new QFormLayout;
    ui::setFieldText(timerAgenda_, q(logica_.dati.timerAgenda));
    ui::setFieldText(timeout_, q(logica_.dati.timeout));
    ui::setFieldText(userPath_, q(logica_.dati.userPath));
    campi->addRow("Aggiornamento agende (minuti)", timerAgenda_);
    campi->addRow("Chiusura cartella inattiva (minuti)", timeout_);
    campi->addRow("Cartella delle impostazioni utente", userPath_);
    layout->addLayout(campi);
    auto* pulsanti = ui::okCancelButtons(this);
    // The action role leaves the dialog open when the button is pressed.
    auto* motore = conId(pulsanti->addButton("&Motore Database Borland", QDialogButtonBox::ActionRole),
                         TReteDialogAdv::IdMotore);
    auto* registro = conId(pulsanti->addButton("Impostazioni &Registry locali", QDialogButtonBox::ActionRole),
                           TReteDialogAdv::IdRegistro);
    // These two commands go straight to the logic, without copying the fields into `dati` first.
    connect(motore, &QPushButton::clicked, this, [this] { logica_.CmMotore(); });
    connect(registro, &QPushButton::clicked, this, [this] { logica_.CmRegistro(); });
    layout->addWidget(pulsanti);
    ui::settleForm(this);
}

void ReteDialogAdvView::accept()
{
    // All the controls are stored before CanClose is asked, so it judges the new values rather
    // than those the dialog opened with.
    logica_.dati.hardLock = hardLock_->isChecked();
    for (std::size_t i = 0; i < condivisi_.size(); ++i)
        logica_.dati.condivisi[i] = condivisi_[i]->isChecked();
    logica_.dati.timerAgenda = timerAgenda_->text().toStdString();
    logica_.dati.timeout = timeout_->text().toStdString();
    logica_.dati.userPath = userPath_->text().toStdString();
    if (logica_.CanClose()) QDialog::accept();
}

bool ReteDialogAdvView::esegui(TReteDialogAdv& logica)
{
    return ui::runModal<ReteDialogAdvView>(logica);
}

} // namespace clinora::shell
