/*
 * Asks for a target file and for copy or move, working on the caller's logica_. The fields start
 * from its values, and accept() writes them back and lets FormCloseQuery() decide whether the
 * window may close. Cancelling leaves typed text out of logica_.
 */
#include "plugins/summaries/views/CopiaSpostaMovDlgView.h"

#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace clinora::summaries {

CopiaSpostaMovDlgView::CopiaSpostaMovDlgView(TCopiaSpostaMovDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), file_(new QLineEdit(this)), sfoglia_(new QToolButton(this)),
      operazione_(new QButtonGroup(this))
{
    logica_.setOwner({this});
    setWindowTitle(TCopiaSpostaMovDlg::kCaption);
    auto* colonna = new QVBoxLayout(this);
    auto* etichetta = new QLabel(TCopiaSpostaMovDlg::kEtichetta, this);
    QFont grassetto = etichetta->font();
    grassetto.setBold(true);
    etichetta->setFont(grassetto);
    etichetta->setBuddy(file_);
    colonna->addWidget(etichetta);
    auto* riga = new QHBoxLayout;
    file_->setMinimumWidth(ui::charactersWidth(file_, 40));
    ui::setFieldText(file_, QString::fromStdString(logica_.Edit1));
    sfoglia_->setText("...");
    sfoglia_->setToolTip("Scegli il file");
    riga->addWidget(file_, 1);
    riga->addWidget(sfoglia_);
    colonna->addLayout(riga);
    auto* gruppo = new QGroupBox(this);
    auto* voci = new QHBoxLayout(gruppo);
    // The button ids are the values of RadioGroup1: 0 for copy, 1 for move.
    for (const auto& [id, testo] : {std::pair{0, "&Copia"}, std::pair{1, "&Sposta"}}) {
        auto* b = new QRadioButton(testo, gruppo);
        operazione_->addButton(b, id);
        voci->addWidget(b);
    }
    // A value other than 1 selects copy, so button() is asked only for an id that exists; -1, for
    // instance, gives button 0.
    operazione_->button(logica_.RadioGroup1 == 1 ? 1 : 0)->setChecked(true);
    colonna->addWidget(gruppo);
    colonna->addWidget(ui::okCancelButtons(this));

    // The field is refreshed only when SpeedButton1Click() reports success; otherwise the typed
    // text stays.
    connect(sfoglia_, &QToolButton::clicked, this, [this] {
        if (logica_.SpeedButton1Click()) ui::setFieldText(file_, QString::fromStdString(logica_.Edit1));
    });
    ui::settleForm(this);
}

// Blanks around the path are trimmed before it is stored. If FormCloseQuery(true) refuses, the
// window stays open with the focus on the file field, and logica_ already holds the refused
// values.
void CopiaSpostaMovDlgView::accept()
{
    logica_.Edit1 = file_->text().trimmed().toStdString();
    logica_.RadioGroup1 = operazione_->checkedId() == 1 ? 1 : 0;
    if (logica_.FormCloseQuery(true)) {
        QDialog::accept();
        return;
    }
    file_->setFocus();
}

bool CopiaSpostaMovDlgView::esegui(TCopiaSpostaMovDlg& logica)
{
    return ui::runModal<CopiaSpostaMovDlgView>(logica);
}

} // namespace clinora::summaries
