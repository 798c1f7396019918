// The window of the percentage dialog: the signed percentage and the rounding step of euro prices.
#pragma once

#include "core/PercentualeDial.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace clinora::core {

class PercentualeDialView : public QDialog
{
public:
    explicit PercentualeDialView(TPercentualeDial& logica, QWidget* parent = nullptr);

    QLineEdit* percentuale() const { return percentuale_; }
    QComboBox* arrotondamento() const { return arrotondamento_; }

    void accept() override;
    static bool esegui(TPercentualeDial& logica);

private:
    TPercentualeDial& logica_;
    QLineEdit* percentuale_;
    QComboBox* arrotondamento_;
};

} // namespace clinora::core
