// The dialog "Elenco report" over its logic: a grid of the type's reports (the type read-only, the
// name editable), the navigator and "OK".
#pragma once

#include "plugins/common/ReportoElencoDlg.h"

#include <QDialog>

class QTableWidget;
class QToolButton;

namespace clinora::plugins {

class ReportoElencoDlgView : public QDialog
{
public:
    explicit ReportoElencoDlgView(TReportoElencoDlg& logica, QWidget* parent = nullptr);

    QTableWidget& griglia() { return *griglia_; }
    // 0 first, 1 prior, 2 next, 3 last, 4 insert, 5 delete, 6 edit, 7 post, 8 cancel.
    QToolButton& navigatore(int i) { return *navigatore_[i]; }
    void mostra();

private:
    TReportoElencoDlg& logica_;
    QTableWidget* griglia_;
    QToolButton* navigatore_[9];
    bool mostrando_ = false;
};

} // namespace clinora::plugins
