// The views of the dialogs of the unpaid balances and the income forecast: "File agenda e periodo di
// ricerca" (the days, the agendas to search, what to keep) and "Note" (the patient's note).
#pragma once

#include "plugins/summaries/NoteSospesiDlg.h"
#include "plugins/summaries/ProvaAppDlg.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace clinora::summaries {

class ProvaAppDlgView : public QDialog
{
public:
    ProvaAppDlgView(TProvaAppDlg& dlg, QWidget* parent);
    static bool esegui(TProvaAppDlg& dlg);

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QListWidget* RxCheckListBox1;
    QRadioButton* RadioGroup1[2];

    // OK: the ticks, the days and the choice written back.
    void accept() override;

private:
    TProvaAppDlg& dlg_;
};

class NoteSospesiDlgView : public QDialog
{
public:
    NoteSospesiDlgView(TNoteSospesiDlg& dlg, QWidget* parent);
    static bool esegui(TNoteSospesiDlg& dlg);

    QLineEdit* Edit1;

private:
    TNoteSospesiDlg& dlg_;
};

} // namespace clinora::summaries
