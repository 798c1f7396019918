// Layout of the missing-teeth dialog. Loading the library installs it as the dialog's window.
#include "core/views/DentiMancantiDialogView.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include "core/NomiZone.h"
#include "core/SchemaDentiDialog.h"
#include "core/views/CaselleDenti.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::core {

// Shows which teeth are selected in TDentiMancantiDialog and keeps no selection of its own. A
// click on a box or on one of the extra buttons changes the logic first, then aggiorna() redraws
// every box from Selezionata(). OK closes the dialog only if the logic's CanClose() agrees.
DentiMancantiDialogView::DentiMancantiDialogView(TDentiMancantiDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica)
{
    setObjectName(QString::number(TDentiMancantiDialog::Risorsa));
    setWindowTitle(TDentiMancantiDialog::kCaption);
    logica_.setOwner({this});
    // Prepares the logic before aggiorna() first asks it for the selection.
    logica_.SetupWindow();
    const auto& nomi = NomiZone::Predefiniti();
    caselle_ = new CaselleDentiView(
        this,
        [&](int id) {
            // Turns the box id into an index in the name table. A negative index gives an empty
            // label, which makes the grid hide that box. The grid uses this function only while it
            // is being built, so capturing the local nomi by reference is enough.
            const int p = caselleDenti::PosizioneNome(id);
            return p >= 0 ? nomi[static_cast<std::size_t>(p)] : std::string();
        },
        false);
    caselle_->onClick = [this](int id) {
        // The new state is the opposite of the logic's, not the mark Qt has just toggled. The
        // redraw then makes the two agree, along with any other box the logic changed.
        logica_.Imposta(id, !logica_.Selezionata(id));
        aggiorna();
    };
    auto* bottoni = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto pulsante = [&](int id, const char* testo, void (TDentiMancantiDialog::*azione)()) {
        // Buttons with the action role emit neither accepted nor rejected, so these leave the
        // dialog open.
        QPushButton* b = bottoni->addButton(testo, QDialogButtonBox::ActionRole);
        b->setObjectName(QString::number(id));
        connect(b, &QPushButton::clicked, this, [this, azione] {
            (logica_.*azione)();
            aggiorna();
        });
    };
    pulsante(TDentiMancantiDialog::IdDeseleziona, "Des&eleziona", &TDentiMancantiDialog::BNTutti);
    pulsante(TDentiMancantiDialog::IdNormali, "&Normali", &TDentiMancantiDialog::BNNormali);
    pulsante(TDentiMancantiDialog::IdDecidui, "&Decidui", &TDentiMancantiDialog::BNDecidui);
    // accept is virtual, so naming QDialog::accept here still runs the override below with its
    // CanClose() check.
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caselle_);
    layout->addWidget(bottoni);
    // Gives the boxes their first marks, since the grid is built with none set.
    aggiorna();
    ui::settleForm(this);
}

void DentiMancantiDialogView::aggiorna()
{
    caselle_->Aggiorna([this](int id) { return logica_.Selezionata(id); });
}

void DentiMancantiDialogView::accept()
{
    if (logica_.CanClose()) QDialog::accept();
}

bool DentiMancantiDialogView::esegui(TDentiMancantiDialog& logica)
{
    return ui::runModal<DentiMancantiDialogView>(logica);
}

} // namespace clinora::core
