// The window of "Impostazioni Timer": the sound switch, the sound file with "..." and "Testa suono",
// "Forma del timer" and "In primo piano", with "&OK" and "&Annulla". It only lays out the controls and
// forwards to TOKBottomDlg; OK writes the controls back into it.
#pragma once

#include "timer/OKBottomDlg.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace clinora::timer {

class OKBottomDlgView : public QDialog
{
public:
    explicit OKBottomDlgView(TOKBottomDlg& logic, QWidget* parent = nullptr);

    // The runner of the dialog registry: true on OK.
    static bool esegui(TOKBottomDlg& logic);

    QCheckBox* suona() const { return suona_; }
    QLineEdit* suono() const { return suono_; }
    QComboBox* forma() const { return forma_; }
    QCheckBox* inPrimoPiano() const { return primoPiano_; }
    QPushButton* sfoglia() const { return sfoglia_; }
    QPushButton* testa() const { return testa_; }

    void accept() override;

private:
    TOKBottomDlg& logic_;
    QCheckBox* suona_;
    QLineEdit* suono_;
    QPushButton* sfoglia_;
    QPushButton* testa_;
    QComboBox* forma_;
    QCheckBox* primoPiano_;
};

} // namespace clinora::timer
