// The window of the code dialog: filtered boxes for the code, description, price, time and currency,
// the agreement check box and the kinds combo with the selected kind's name. It only lays out the
// controls and forwards to TCodicDialog.
#pragma once

#include "core/CodicDialog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace clinora::core {

class CodicDialogView : public QDialog
{
public:
    explicit CodicDialogView(TCodicDialog& logica, QWidget* parent = nullptr);

    // The box of a control id (137 is a box only in the layout with an editable code).
    QLineEdit* casella(int id) const;
    QLabel* etichettaSigla() const { return siglaFissa_; }
    QCheckBox* convenzione() const { return convenzione_; }
    QComboBox* tipi() const { return tipi_; }
    QLabel* nomeTipo() const { return nomeTipo_; }

    void accept() override;
    static bool esegui(TCodicDialog& logica);

private:
    TCodicDialog& logica_;
    QLineEdit* sigla_ = nullptr;
    QLabel* siglaFissa_ = nullptr;
    QLineEdit* descrizione_;
    QLineEdit* prezzo_;
    QLineEdit* tempo_;
    QLineEdit* valuta_;
    QCheckBox* convenzione_;
    QComboBox* tipi_;
    QLabel* nomeTipo_;
};

} // namespace clinora::core
