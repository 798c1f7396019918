// The window of the payment dialog (dialog 402): date, description, amounts, currency, till, operator,
// account, the box "Quote d'incasso per operatore" and the total, shown and labelled as the movement's
// kind asks. It only lays out the controls and forwards to TPagDialog.
#pragma once

#include "accounting/PagDialog.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace clinora::accounting {

class PagDialogView : public QDialog
{
public:
    explicit PagDialogView(TPagDialog& logica, QWidget* parent = nullptr);

    void accept() override;
    static bool esegui(TPagDialog& logica);

private:
    void aggiornaTotale();
    void leggiCampi();

    TPagDialog& logica_;
    std::map<int, QLineEdit*> edit_;
    QComboBox* casse_;
    QComboBox* operatori_;
    QComboBox* conti_;
    QCheckBox* quote_;
    QLabel* totale_;
    QPushButton* ok_;
};

} // namespace clinora::accounting
