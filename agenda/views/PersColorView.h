// The window of dialog 207 "Personalizzazione Colori": the group combo, the twelve agenda colours of the
// group and the twelve appointment colours as swatches (a double click changes one), and the cell
// height. Esc and the close box are "Annulla".
#pragma once

#include "agenda/PersColor.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;

namespace clinora::agenda {

class ColoreBarra;

class PersColorView : public QDialog
{
public:
    explicit PersColorView(TPersColor& logica, QWidget* parent = nullptr);

    QComboBox* gruppi() const { return gruppi_; }
    QLineEdit* altezza() const { return altezza_; }
    ColoreBarra* swatch(int id) const;
    void accept() override;
    void reject() override;
    static bool esegui(TPersColor& logica, QWidget* parent = nullptr);

private:
    void mostraAgende();

    TPersColor& logica_;
    QComboBox* gruppi_;
    QLineEdit* altezza_;
    std::array<ColoreBarra*, 12> agende_{};
    std::array<ColoreBarra*, 12> appuntamenti_{};
};

} // namespace clinora::agenda
