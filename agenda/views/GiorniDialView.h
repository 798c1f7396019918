// The window of the working-days dialog: the group and a check box per weekday.
#pragma once

#include "agenda/GiorniDial.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;

namespace clinora::agenda {

class GiorniDialView : public QDialog
{
public:
    explicit GiorniDialView(TGiorniDial& logica, QWidget* parent = nullptr);

    void accept() override;
    static bool esegui(TGiorniDial& logica);

private:
    void prendi();
    void mostra();

    TGiorniDial& logica_;
    QComboBox* gruppo_;
    std::array<QCheckBox*, 7> giorni_{};
};

} // namespace clinora::agenda
