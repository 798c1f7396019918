// The windows of the operators' fees (dialog 180) and of the date of the fee movements (dialog 181).
// They lay out the controls and forward to TCompDialog and TDataCompDial.
#pragma once

#include "accounting/CompDialog.h"

#include <QDialog>

class QListWidget;
class QRadioButton;

namespace clinora::accounting {

class CompDialogView : public QDialog
{
public:
    explicit CompDialogView(TCompDialog& logica, QWidget* parent = nullptr);

    void accept() override;
    static bool esegui(TCompDialog& logica);

private:
    void aggiorna();

    TCompDialog& logica_;
    QListWidget* lista_;
    QRadioButton* prestazione_;
    QRadioButton* pagamento_;
    QRadioButton* odierna_;
    QRadioButton* pagamenti_;
    QRadioButton* cartella_;
};

class DataCompDialView : public QDialog
{
public:
    explicit DataCompDialView(TDataCompDial& logica, QWidget* parent = nullptr);

    void accept() override;
    static bool esegui(TDataCompDial& logica);

private:
    TDataCompDial& logica_;
    QRadioButton* prestazione_;
};

} // namespace clinora::accounting
