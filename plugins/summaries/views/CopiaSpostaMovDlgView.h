// The window of "Copia / Sposta": the target archive's file (typed, or chosen with the button at its
// right) and the choice between copy and move.
#pragma once

#include "plugins/summaries/CopiaSpostaMovDlg.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QToolButton;

namespace clinora::summaries {

class CopiaSpostaMovDlgView : public QDialog
{
public:
    explicit CopiaSpostaMovDlgView(TCopiaSpostaMovDlg& logica, QWidget* parent = nullptr);

    void accept() override;
    static bool esegui(TCopiaSpostaMovDlg& logica);

    QLineEdit& file() { return *file_; }
    QToolButton& sfoglia() { return *sfoglia_; }
    QButtonGroup& operazione() { return *operazione_; }

private:
    TCopiaSpostaMovDlg& logica_;
    QLineEdit* file_;
    QToolButton* sfoglia_;
    QButtonGroup* operazione_;
};

} // namespace clinora::summaries
