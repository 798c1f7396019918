// The registry sheet (see AnagraficaView.h).
#include "core/views/AnagraficaView.h"

#include "core/DatabaseAn.h"
#include "core/views/AnDialogView.h"
#include "core/views/DatiFiscDialView.h"
#include "platform/ui/qt/FormView.h"

#include "platform/ui/Ui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace clinora::core {

// Puts the patient page and the payer page in two tabs and carries an OK through them: the patient
// page is applied first, then the payer page, then the save function runs, and the sheet closes
// only if that chain gets to its end. The two other constructors delegate to this one and differ
// only in the save they pass. User edits on either page set modificato_, which decides whether
// reject() asks before closing.
AnagraficaView::AnagraficaView(TAnDialog& paziente, TDatiFiscDial& pagante, std::function<bool()> salva,
                               QWidget* parent)
    : QDialog(parent), pagine_(new QTabWidget(this)), salva_(std::move(salva))
{
    setWindowTitle(kCaption);
    paziente_ = new AnDialogView(paziente, pagine_);
    pagante_ = new DatiFiscDialView(pagante, pagine_);
    pagine_->addTab(paziente_, TAnDialog::kCaption);
    pagine_->addTab(pagante_, TDatiFiscDial::kCaption);
    auto* bottoni = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bottoni->button(QDialogButtonBox::Ok)->setObjectName("1");
    bottoni->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(bottoni, &QDialogButtonBox::accepted, this, &AnagraficaView::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &AnagraficaView::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pagine_);
    layout->addWidget(bottoni);
    ui::settleForm(this);
    // What the user types or picks, not what the sheet was filled with.
    const auto tocca = [this] { modificato_ = true; };
    // findChildren searches both pages at this moment, so a control created later would not be
    // tracked. textEdited is emitted for typing but not for setText, so texts written by the logic
    // leave modificato_ alone.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, tocca);
    for (QComboBox* c : findChildren<QComboBox*>())
        connect(c, &QComboBox::activated, this, tocca);
    // The checkable test leaves out plain push buttons such as OK and Cancel, whose clicks are not
    // edits.
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (b->isCheckable()) connect(b, &QAbstractButton::clicked, this, tocca);
    for (QPlainTextEdit* t : findChildren<QPlainTextEdit*>())
        connect(t, &QPlainTextEdit::textChanged, this, [t, tocca] {
            // textChanged is also emitted when code fills the box, so keyboard focus is what tells
            // typing apart here.
            if (t->hasFocus()) tocca();
        });
    for (QTextEdit* t : findChildren<QTextEdit*>())
        connect(t, &QTextEdit::textChanged, this, [t, tocca] {
            if (t->hasFocus()) tocca();
        });
}

void AnagraficaView::reject()
{
    // Nothing is asked when modificato_ is false. Any answer but Yes, a closed message box
    // included, keeps the sheet and its edits.
    if (modificato_ && ui::messageBox(kAbbandona, kCaption, ui::Icon::Question, ui::Buttons::YesNo,
                                      ui::Owner{this}) != ui::Answer::Yes)
        return;
    QDialog::reject();
}

// The save holds references, so both logics must outlive the sheet. It is called from accept(),
// long after construction, when codiceNuovo_ exists and pagante.record() has been applied.
AnagraficaView::AnagraficaView(TNewAnDialog& paziente, TDatiFiscDial& pagante, QWidget* parent)
    : AnagraficaView(
          paziente, pagante,
          [this, &paziente, &pagante] { return paziente.Salva(pagante.record(), codiceNuovo_); }, parent)
{
}

AnagraficaView::AnagraficaView(TAnDialog& paziente, TDatiFiscDial& pagante, DatabaseAn& registro,
                               QWidget* parent)
    : AnagraficaView(
          paziente, pagante,
          [&paziente, &pagante, &registro] { return paziente.Salva(registro, pagante.record()); }, parent)
{
}

void AnagraficaView::accept()
{
    // On a refusal the payer page is not applied and nothing is saved. The patient page comes to
    // the front and is redrawn from the logic, so that its boxes show what the logic now holds.
    if (paziente_->logica().Apply() != TAnDialog::kApplyOk) {
        pagine_->setCurrentWidget(paziente_);
        paziente_->mostra();
        return;
    }
    // Must come before the save, which reads pagante.record().
    pagante_->logica().Apply();
    // An empty salva_ counts as success. A failed save leaves modificato_ as it was, so cancelling
    // afterwards still asks.
    if (salva_ && !salva_()) return;
    QDialog::accept();
}

} // namespace clinora::core
