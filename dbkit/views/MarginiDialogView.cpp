// Layout of the print margins dialog. Loading the library installs it as the window of the dialog.
#include "dbkit/views/MarginiDialogView.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include "dbkit/views/CenterDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace clinora::dbkit {

namespace {

// Edits four margins as plain text and leaves judging them to the logic object. The constructor
// fills the boxes from the logic's strings through campo; accept copies them back and closes if
// CanClose agrees, while cancelling copies nothing. esegui wraps this in a modal run. Since campo
// sets the length limit after the text, a longer initial string is cut to it.
QLineEdit* campo(QWidget* parent, int id, const std::string& testo)
{
    auto* e = new QLineEdit(QString::fromStdString(testo), parent);
    e->setObjectName(QString::number(id));
    e->setMaxLength(static_cast<int>(TMarginiDialog::kLunghezza));
    return e;
}

} // namespace

MarginiDialogView::MarginiDialogView(TMarginiDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), sinistro_(campo(this, TMarginiDialog::IdSinistro, logica.sinistro)),
      destro_(campo(this, TMarginiDialog::IdDestro, logica.destro)),
      alto_(campo(this, TMarginiDialog::IdAlto, logica.alto)),
      basso_(campo(this, TMarginiDialog::IdBasso, logica.basso))
{
    setObjectName("158");
    setWindowTitle(QString::fromUtf8(TMarginiDialog::kCaption));
    logica_.setOwner({this});
    auto* layout = new QFormLayout(this);
    layout->addRow("Sinistro", sinistro_);
    layout->addRow("Destro", destro_);
    layout->addRow("Alto", alto_);
    layout->addRow("Basso", basso_);
    auto* pulsanti = ui::okCancelButtons(this);
    layout->addRow(pulsanti);
    ui::settleForm(this);
}

// The strings are copied before the check because CanClose works on the logic's own fields. If it
// refuses, the window stays open and the logic keeps the refused text.
void MarginiDialogView::accept()
{
    logica_.sinistro = sinistro_->text().toStdString();
    logica_.destro = destro_->text().toStdString();
    logica_.alto = alto_->text().toStdString();
    logica_.basso = basso_->text().toStdString();
    if (logica_.CanClose()) QDialog::accept();
}

bool MarginiDialogView::esegui(TMarginiDialog& logica)
{
    // Without a QApplication no window can be made, and the caller gets false as if the user had
    // cancelled.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    // Taken before the constructor replaces the logic's owner with the dialog.
    auto* owner = static_cast<QWidget*>(logica.owner().widget);
    MarginiDialogView dialogo(logica, owner ? owner : QApplication::activeWindow());
    dialogo.adjustSize();
    CenterDialog(&dialogo);
    return dialogo.exec() == QDialog::Accepted;
}

} // namespace clinora::dbkit
