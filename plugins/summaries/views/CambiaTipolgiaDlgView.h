// The view of "Sostituzione tipologia": the archives with their ticks, the treatment code, the kind, the
// two days, "&Sostituisci" (the change; the dialog stays open) and "&Esci".
#pragma once

#include "plugins/summaries/CambiaTipolgiaDlg.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace clinora::summaries {

class CambiaTipolgiaDlgView : public QDialog
{
public:
    CambiaTipolgiaDlgView(TCambiaTipolgiaDlg& dlg, QWidget* parent);
    static bool esegui(TCambiaTipolgiaDlg& dlg);

    QListWidget* RxCheckListBox1;
    QLineEdit* EditSigla;
    QComboBox* ComboBoxTipo;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    void sostituisci();

    TCambiaTipolgiaDlg& dlg_;
};

} // namespace clinora::summaries
