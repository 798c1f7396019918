/*
 * Shows a modal dialog that can run several replacements before it is closed. The constructor
 * copies the state of dlg_ into the widgets, and sostituisci() copies the widgets back and then
 * starts dlg_.Sostituisci(). Edits made after the last replacement are dropped on exit, because
 * closing writes nothing back. The caller learns the outcome from dlg.Modificato, not from the way
 * the dialog was closed.
 */
#include "plugins/summaries/views/CambiaTipolgiaDlgView.h"

#include "platform/report/views/QtDate.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::summaries {

CambiaTipolgiaDlgView::CambiaTipolgiaDlgView(TCambiaTipolgiaDlg& dlg, QWidget* parent)
    : QDialog(parent), dlg_(dlg)
{
    setWindowTitle(QString::fromUtf8(TCambiaTipolgiaDlg::kCaption));
    auto* colonna = new QVBoxLayout(this);
    auto* spiegazione = new QLabel(QString::fromUtf8(TCambiaTipolgiaDlg::kSpiegazione));
    spiegazione->setWordWrap(true);
    colonna->addWidget(spiegazione);

    RxCheckListBox1 = new QListWidget;
    // Row i of the list stands for dlg_.Archivi[i]; sostituisci() relies on this when it writes
    // the ticks back, so the list must not be sorted or filtered.
    for (const Archivio& a : dlg_.Archivi) {
        auto* item = new QListWidgetItem(QString::fromStdString(a.testo), RxCheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(a.spuntato ? Qt::Checked : Qt::Unchecked);
    }
    ui::elideMiddle(RxCheckListBox1);
    colonna->addWidget(RxCheckListBox1, 1);

    auto* campi = new QGridLayout;
    EditSigla = new QLineEdit(QString::fromStdString(dlg_.EditSigla));
    // Limits typing to five characters.
    EditSigla->setMaxLength(5);
    ComboBoxTipo = new QComboBox;
    for (const std::string& voce : dlg_.VociTipo)
        ComboBoxTipo->addItem(QString::fromStdString(voce));
    ComboBoxTipo->setCurrentIndex(dlg_.ComboBoxTipo);
    auto* sigla = new QLabel(QStringLiteral("Sigla prestazione"));
    sigla->setBuddy(EditSigla);
    auto* tipologia = new QLabel(QStringLiteral("Tipologia"));
    tipologia->setBuddy(ComboBoxTipo);
    campi->addWidget(sigla, 0, 0);
    campi->addWidget(tipologia, 0, 1);
    campi->addWidget(EditSigla, 1, 0);
    campi->addWidget(ComboBoxTipo, 1, 1);
    campi->setColumnStretch(1, 1);
    colonna->addLayout(campi);

    auto* date = new QHBoxLayout;
    DateTimePicker1 = new QDateEdit(report::toQDate(dlg_.Dal));
    DateTimePicker2 = new QDateEdit(report::toQDate(dlg_.Al));
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    date->addWidget(new QLabel(QStringLiteral("Effettuate dal")));
    date->addWidget(DateTimePicker1);
    date->addWidget(new QLabel(QStringLiteral("al")));
    date->addWidget(DateTimePicker2);
    date->addStretch(1);
    colonna->addLayout(date);

    auto* bottoni = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("&Sostituisci"));
    // With autoDefault off here and the exit button as default, Enter in the code field closes the
    // dialog instead of starting a change to the archives. The replacement needs a click or its
    // shortcut.
    OKBtn->setAutoDefault(false);
    CancelBtn = new QPushButton(QStringLiteral("&Esci"));
    CancelBtn->setDefault(true);
    bottoni->addStretch(1);
    bottoni->addWidget(OKBtn);
    bottoni->addWidget(CancelBtn);
    colonna->addLayout(bottoni);
    connect(OKBtn, &QPushButton::clicked, this, [this] { sostituisci(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    resize(313, 247);
    ui::settleForm(this);
}

// Everything is written to dlg_ before dlg_.Sostituisci() runs, as that call takes no arguments.
// The dialog is not closed, so the user can change the fields and go again.
void CambiaTipolgiaDlgView::sostituisci()
{
    // The double bound keeps both indexes valid if the lengths differ: with 4 rows and 3 archives
    // only 0 to 2 are written.
    for (int i = 0; i < RxCheckListBox1->count() && i < static_cast<int>(dlg_.Archivi.size()); ++i)
        dlg_.Archivi[static_cast<std::size_t>(i)].spuntato =
            RxCheckListBox1->item(i)->checkState() == Qt::Checked;
    dlg_.EditSigla = EditSigla->text().toStdString();
    dlg_.ComboBoxTipo = ComboBoxTipo->currentIndex();
    dlg_.Dal = report::fromQDate(DateTimePicker1->date());
    dlg_.Al = report::fromQDate(DateTimePicker2->date());
    dlg_.Sostituisci();
}

// The modal result is ignored because the exit button rejects even after successful replacements.
bool CambiaTipolgiaDlgView::esegui(TCambiaTipolgiaDlg& dlg)
{
    ui::runModal<CambiaTipolgiaDlgView>(dlg);
    return dlg.Modificato;
}

} // namespace clinora::summaries
