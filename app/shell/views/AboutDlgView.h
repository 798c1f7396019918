// The about box's window: the program's picture (control 100) with the logo in its bottom-right corner,
// the version text (200) and OK, centred on the screen.
#pragma once

#include "app/shell/AboutDlg.h"

#include <QDialog>

namespace clinora::shell {

class AboutDlgView : public QDialog
{
public:
    explicit AboutDlgView(AboutDlg& logica, QWidget* parent = nullptr);
    static bool esegui(AboutDlg& logica);

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace clinora::shell
