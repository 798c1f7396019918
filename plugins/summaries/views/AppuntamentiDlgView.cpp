/*
 * Shows two modal dialogs, one for searching the agendas and one for a short note. Each
 * constructor fills its widgets from the dialog object it is given, and accepting copies the
 * choices back into that same object. Until then the object is left as it was, so cancelling needs
 * no undo. The static esegui methods run the dialog, and the caller finds the result in the object
 * it passed.
 */
#include "plugins/summaries/views/AppuntamentiDlgView.h"

#include "platform/report/views/QtDate.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace clinora::summaries {

// Keeps a reference to dlg and writes to it on acceptance, so dlg must outlive the window.
ProvaAppDlgView::ProvaAppDlgView(TProvaAppDlg& dlg, QWidget* parent) : QDialog(parent), dlg_(dlg)
{
    setWindowTitle(QString::fromUtf8(TProvaAppDlg::kCaption));
    auto* colonna = new QVBoxLayout(this);
    auto* date = new QHBoxLayout;
    DateTimePicker1 = new QDateEdit(report::toQDate(dlg_.Dal));
    DateTimePicker2 = new QDateEdit(report::toQDate(dlg_.Al));
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto* dal = new QLabel(QStringLiteral("Dal"));
    dal->setBuddy(DateTimePicker1);
    auto* al = new QLabel(QStringLiteral("al"));
    al->setBuddy(DateTimePicker2);
    date->addWidget(dal);
    date->addWidget(DateTimePicker1);
    date->addWidget(al);
    date->addWidget(DateTimePicker2);
    date->addStretch(1);
    colonna->addLayout(date);

    auto* files = new QLabel(QStringLiteral("Files su cui effettuare la ricerca"));
    colonna->addWidget(files);
    RxCheckListBox1 = new QListWidget;
    files->setBuddy(RxCheckListBox1);
    // One item is made for each entry, in the same order and with none left out, because accept()
    // matches items to entries by position. Sorting or filtering the list would tick the wrong
    // agendas.
    for (const VoceAgenda& v : dlg_.RxCheckListBox1) {
        auto* item = new QListWidgetItem(QString::fromStdString(v.nome), RxCheckListBox1);
        if (v.valore.empty()) {
            // headers, agendas without a table and refused names: shown, never searched
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            if (v.rifiutata) item->setToolTip(QStringLiteral("Nome di file non valido"));
        } else {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Qt draws a check box only once the item has a check state, so it is set for unticked
            // entries too.
            item->setCheckState(v.spuntata ? Qt::Checked : Qt::Unchecked);
            item->setToolTip(QString::fromStdString(v.valore));
        }
    }
    colonna->addWidget(RxCheckListBox1, 1);

    auto* gruppo = new QGroupBox;
    auto* scelte = new QVBoxLayout(gruppo);
    RadioGroup1[0] = new QRadioButton(QString::fromUtf8(TProvaAppDlg::kNonPiuAppuntamenti));
    RadioGroup1[1] = new QRadioButton(QString::fromUtf8(TProvaAppDlg::kConAppuntamenti));
    // Adding the buttons to the group's layout makes them children of one parent, and Qt then lets
    // only one of them be checked.
    for (QRadioButton* b : RadioGroup1)
        scelte->addWidget(b);
    // A stored value other than 1 selects the first choice, so one button is always on when the
    // window opens.
    RadioGroup1[dlg_.RadioGroup1 == 1 ? 1 : 0]->setChecked(true);
    colonna->addWidget(gruppo);

    colonna->addWidget(ui::okCancelButtons(this));

    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    resize(420, 380);
    ui::settleForm(this);
}

// Copies the widgets into dlg_ before calling the base, which closes the dialog, so the caller
// never sees half of the choices. Entries without a valore are stored as unticked whatever they
// held before, and the loop stops at the shorter of the two lists.
void ProvaAppDlgView::accept()
{
    for (int i = 0; i < RxCheckListBox1->count() && i < static_cast<int>(dlg_.RxCheckListBox1.size()); ++i) {
        VoceAgenda& v = dlg_.RxCheckListBox1[static_cast<std::size_t>(i)];
        v.spuntata = !v.valore.empty() && RxCheckListBox1->item(i)->checkState() == Qt::Checked;
    }
    dlg_.Dal = report::fromQDate(DateTimePicker1->date());
    dlg_.Al = report::fromQDate(DateTimePicker2->date());
    dlg_.RadioGroup1 = RadioGroup1[1]->isChecked() ? 1 : 0;
    QDialog::accept();
}

bool ProvaAppDlgView::esegui(TProvaAppDlg& dlg)
{
    return ui::runModal<ProvaAppDlgView>(dlg);
}

// Edits the single text Altro. It is written back only from the OK button's handler.
NoteSospesiDlgView::NoteSospesiDlgView(TNoteSospesiDlg& dlg, QWidget* parent) : QDialog(parent), dlg_(dlg)
{
    setWindowTitle(QString::fromUtf8(TNoteSospesiDlg::kCaption));
    auto* colonna = new QVBoxLayout(this);
    Edit1 = new QLineEdit(QString::fromStdString(dlg_.Altro));
    // A text longer than kLunghezza is cut as soon as the limit is set, so accepting stores the
    // shortened text even if the user typed nothing. The limit counts UTF-16 units, not the bytes
    // of the stored UTF-8.
    Edit1->setMaxLength(TNoteSospesiDlg::kLunghezza);
    Edit1->setMinimumWidth(ui::charactersWidth(this, 40));
    colonna->addWidget(Edit1);
    auto* bottoni = new QDialogButtonBox;
    auto* ok = bottoni->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    bottoni->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // The text has to be stored before accept() ends the dialog and control returns to the caller.
    connect(bottoni, &QDialogButtonBox::accepted, this, [this] {
        dlg_.Altro = Edit1->text().toStdString();
        accept();
    });
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    colonna->addWidget(bottoni);
    ui::settleForm(this);
}

bool NoteSospesiDlgView::esegui(TNoteSospesiDlg& dlg)
{
    return ui::runModal<NoteSospesiDlgView>(dlg);
}

} // namespace clinora::summaries
