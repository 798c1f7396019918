// The payer page of the registry sheet: one box per field of TDatiFiscDial's controls.
#pragma once

#include "core/DatiFiscDial.h"

#include <QWidget>

#include <map>

class QLineEdit;

namespace clinora::core {

class DatiFiscDialView : public QWidget
{
public:
    // Runs SetupWindow on the logic.
    explicit DatiFiscDialView(TDatiFiscDial& logica, QWidget* parent = nullptr);

    QLineEdit* casella(int id) const;
    TDatiFiscDial& logica() const { return logica_; }

private:
    TDatiFiscDial& logica_;
    std::map<int, QLineEdit*> caselle_;
};

} // namespace clinora::core
