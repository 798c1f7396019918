// The window of the recall dialog "Dati richiamo paziente" (dialog 157): the two check boxes, the
// reason, the month and year lists and the frequency radios. It lays out the controls from TRichDlg's
// fields and hands them back on OK.
#pragma once

#include "lists/pick/RichDlg.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace clinora::pick {

class RichDlgView : public QDialog
{
public:
    explicit RichDlgView(TRichDlg& logica, QWidget* parent = nullptr);

    void accept() override;
    static bool esegui(TRichDlg& logica);

private:
    TRichDlg& logica_;
    QCheckBox* inRichiamo_;
    QCheckBox* venuto_;
    QLineEdit* motivo_;
    QComboBox* mese_;
    QComboBox* anno_;
    std::map<int, QRadioButton*> radio_; // by id
};

} // namespace clinora::pick
