// The settings dialog's window.
#include "timer/views/OKBottomDlgView.h"

#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::timer {

// Builds the settings window by hand and moves values between its controls and the TOKBottomDlg it
// was given. The constructor copies the logic into the controls, and accept() copies them back
// just before the dialog closes with success. esegui() wraps this in one modal run and reports
// whether OK was chosen. The logic is held by reference, so it must outlive the view.
OKBottomDlgView::OKBottomDlgView(TOKBottomDlg& logic, QWidget* parent) : QDialog(parent), logic_(logic)
{
    setWindowTitle(TOKBottomDlg::kCaption);
    auto* layout = new QVBoxLayout(this);
    suona_ = new QCheckBox("Suona al termine del tempo", this);
    suona_->setChecked(logic_.Suona);
    layout->addWidget(suona_);

    layout->addWidget(new QLabel("Suono", this));
    auto* riga = new QHBoxLayout;
    suono_ = new QLineEdit(this);
    ui::setFieldText(suono_, QString::fromStdString(logic_.Suono));
    sfoglia_ = new QPushButton("...", this);
    // A push button in a dialog is an auto-default button unless told otherwise, and Enter would
    // press it when it has the focus. Switched off, Enter goes to OK.
    sfoglia_->setAutoDefault(false);
    testa_ = new QPushButton("Testa suono", this);
    testa_->setAutoDefault(false);
    riga->addWidget(suono_, 1);
    riga->addWidget(sfoglia_);
    riga->addWidget(testa_);
    layout->addLayout(riga);

    layout->addWidget(new QLabel("Forma del timer", this));
    forma_ = new QComboBox(this);
    for (const char* f : TOKBottomDlg::kForme)
        forma_->addItem(f);
    // Set after the items, because adding the first item to an empty combo box selects it. With -1
    // nothing is selected.
    forma_->setCurrentIndex(logic_.Forma);
    layout->addWidget(forma_);

    primoPiano_ = new QCheckBox("In primo piano", this);
    primoPiano_->setChecked(logic_.InPrimoPiano);
    layout->addWidget(primoPiano_);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    auto* ok = new QPushButton("&OK", this);
    ok->setDefault(true);
    auto* annulla = new QPushButton("&Annulla", this);
    pulsanti->addWidget(ok);
    pulsanti->addWidget(annulla);
    layout->addLayout(pulsanti);

    // accept() is virtual, so this connection reaches the override below, which stores the
    // controls first.
    QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(sfoglia_, &QPushButton::clicked, this, [this] {
        // The typed name goes in first: if the file dialog is cancelled the logic keeps its name,
        // and the field gets back what was typed.
        logic_.Suono = suono_->text().toStdString();
        logic_.Sfoglia();
        ui::setFieldText(suono_, QString::fromStdString(logic_.Suono));
    });
    QObject::connect(testa_, &QPushButton::clicked, this, [this] {
        // The sound is tried on a copy, so a name not yet confirmed with OK does not reach the
        // logic.
        TOKBottomDlg prova = logic_;
        prova.Suono = suono_->text().toStdString();
        prova.TestaSuono();
    });
    resize(313, 214);
    ui::settleForm(this);
}

void OKBottomDlgView::accept()
{
    logic_.Suona = suona_->isChecked();
    logic_.Suono = suono_->text().toStdString();
    logic_.Forma = forma_->currentIndex();
    logic_.InPrimoPiano = primoPiano_->isChecked();
    QDialog::accept();
}

bool OKBottomDlgView::esegui(TOKBottomDlg& logic)
{
    OKBottomDlgView view(logic);
    return view.exec() == QDialog::Accepted;
}

} // namespace clinora::timer
