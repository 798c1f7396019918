// The dialog "Vai alla cartella": the question, the check box "A&ttiva timer" and the minutes, centred in
// the desktop's work area. It only lays out the controls of TAgDlg and writes them back on OK.
#pragma once

#include "app/folder/AgDlg.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace clinora::folder {

class AgDlgView final : public QDialog
{
public:
    explicit AgDlgView(TAgDlg& logica, QWidget* parent = nullptr);
    static bool esegui(TAgDlg& logica);

    QCheckBox* timer() const { return timer_; }
    QLineEdit* minuti() const { return minuti_; }
    void accept() override;

private:
    TAgDlg& logica_;
    QCheckBox* timer_;
    QLineEdit* minuti_;
};

} // namespace clinora::folder
