// The window of the print margins dialog: four edits and OK/Annulla; the checks are TMarginiDialog's.
#pragma once

#include "dbkit/MarginiDialog.h"

#include <QDialog>

class QLineEdit;

namespace clinora::dbkit {

class MarginiDialogView : public QDialog
{
public:
    explicit MarginiDialogView(TMarginiDialog& logica, QWidget* parent = nullptr);

    QLineEdit* sinistro() const { return sinistro_; }
    QLineEdit* destro() const { return destro_; }
    QLineEdit* alto() const { return alto_; }
    QLineEdit* basso() const { return basso_; }

    void accept() override;
    static bool esegui(TMarginiDialog& logica);

private:
    TMarginiDialog& logica_;
    QLineEdit* sinistro_;
    QLineEdit* destro_;
    QLineEdit* alto_;
    QLineEdit* basso_;
};

} // namespace clinora::dbkit
