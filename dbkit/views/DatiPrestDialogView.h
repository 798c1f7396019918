// The window of the treatment-type dialog ("Sigla", "Tipologia"); the checks are TDatiPrestDialog's.
#pragma once

#include "dbkit/DatiPrestDialog.h"

#include <QDialog>

class QLineEdit;

namespace clinora::dbkit {

class DatiPrestDialogView : public QDialog
{
public:
    explicit DatiPrestDialogView(TDatiPrestDialog& logica, QWidget* parent = nullptr);

    QLineEdit* sigla() const { return sigla_; }
    QLineEdit* tipologia() const { return tipologia_; }

    void accept() override;
    static bool esegui(TDatiPrestDialog& logica);

private:
    TDatiPrestDialog& logica_;
    QLineEdit* sigla_;
    QLineEdit* tipologia_;
};

} // namespace clinora::dbkit
