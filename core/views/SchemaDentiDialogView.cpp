// Layout of the one-tooth selection. Loading the library installs it as the dialog's window.
#include "core/views/SchemaDentiDialogView.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include "core/views/CaselleDenti.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace clinora::core {

// Shows the tooth boxes of a TSchemaDentiDialog as a dialog and writes the clicked id straight
// into the logic's Scelta. The logic decides which boxes have a label and, through CanClose,
// whether OK may close the window. Scelta changes at the click, not at OK, so after Cancel it
// still holds the last box clicked and callers have to look at the answer of esegui first.
SchemaDentiDialogView::SchemaDentiDialogView(TSchemaDentiDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica)
{
    setObjectName(QString::number(TSchemaDentiDialog::Risorsa));
    setWindowTitle(TSchemaDentiDialog::kCaption);
    logica_.setOwner({this});
    caselle_ = new CaselleDentiView(
        this, [this](int id) { return logica_.Visibile(id) ? logica_.Etichetta(id) : std::string(); }, true,
        {{caselleDenti::Globale, "Globale"}});
    caselle_->onClick = [this](int id) { logica_.Scelta = id; };
    auto* bottoni = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection reaches the override below and its CanClose test.
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caselle_);
    layout->addWidget(bottoni);
    ui::settleForm(this);
}

void SchemaDentiDialogView::accept()
{
    if (logica_.CanClose()) QDialog::accept();
}

bool SchemaDentiDialogView::esegui(TSchemaDentiDialog& logica)
{
    return ui::runModal<SchemaDentiDialogView>(logica);
}

} // namespace clinora::core
