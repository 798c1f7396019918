// The window of the period dialog: two date fields.
#pragma once

#include "agenda/PeriodoDialog.h"

#include <QDialog>

class QLineEdit;

namespace clinora::agenda {

class PeriodoDialogView : public QDialog
{
public:
    explicit PeriodoDialogView(TPeriodoDialog& logica, QWidget* parent = nullptr);

    void accept() override;
    static bool esegui(TPeriodoDialog& logica);

private:
    TPeriodoDialog& logica_;
    QLineEdit *dal_, *al_;
};

} // namespace clinora::agenda
