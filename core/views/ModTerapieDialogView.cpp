// Layout of the treatment dialog. Loading the library installs it as the dialog's window.
#include "core/views/ModTerapieDialogView.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include "core/views/CampiTerapia.h"
#include "core/views/StColor.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::core {

// Fills a CampiTerapiaView from the logic's Dati and reads it back at each point where the logic
// needs the typed values: before a change of operator or type, and before closing. SetupWindow
// comes first, because the operator and type lists, the total and the state of OK are taken from
// the logic after it.
ModTerapieDialogView::ModTerapieDialogView(TModTerapieDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica)
{
    setObjectName(QString::number(TModTerapieDialog::Risorsa));
    setWindowTitle(QString::fromStdString(logica.caption));
    logica_.setOwner({this});
    logica_.SetupWindow();
    campi_ = new CampiTerapiaView(this, logica.operatori(), logica.tipi(), true);
    totale_ = new QLabel(QString::fromStdString(logica.TestoTotale()), this);
    totale_->setObjectName(QString::number(TModTerapieDialog::IdTotale));
    totale_->setVisible(!logica.TestoTotale().empty());
    campi_->Mostra(logica_.Dati, logica_.operatoreScelto(), logica_.tipoScelto());
    // Leggi saves the typed values in Dati first; otherwise Mostra, which refills the controls
    // from Dati, would replace them with older ones.
    campi_->onOperatore = [this](int i) {
        campi_->Leggi(logica_.Dati);
        logica_.CambiaOperatore(i);
        campi_->Mostra(logica_.Dati, logica_.operatoreScelto(), logica_.tipoScelto());
    };
    campi_->onTipo = [this](int i) {
        campi_->Leggi(logica_.Dati);
        logica_.CambiaTipo(i);
        campi_->Mostra(logica_.Dati, logica_.operatoreScelto(), logica_.tipoScelto());
    };
    auto* bottoni = new QDialogButtonBox(this);
    ok_ = bottoni->addButton(QDialogButtonBox::Ok);
    bottoni->addButton("&Annulla", QDialogButtonBox::RejectRole);
    ok_->setEnabled(logica.OkAbilitato());
    // accept is virtual, so this slot reaches the override below with its check.
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(campi_);
    layout->addWidget(totale_);
    layout->addWidget(bottoni);
    ui::settleForm(this);
}

void ModTerapieDialogView::accept()
{
    // Dati takes the typed values even when CanClose then refuses and the window stays open.
    campi_->Leggi(logica_.Dati);
    if (logica_.CanClose()) QDialog::accept();
}

bool ModTerapieDialogView::esegui(TModTerapieDialog& logica)
{
    return ui::runModal<ModTerapieDialogView>(logica);
}

} // namespace clinora::core
