// The window of the inactive-slots dialog: the agenda's name, a button per working weekday and a check
// box per slot of the day (checked: the agenda does not work then).
#pragma once

#include "agenda/GeneraOrariDial.h"

#include <QDialog>

#include <array>
#include <vector>

class QCheckBox;
class QRadioButton;

namespace clinora::agenda {

class GeneraOrariDialView : public QDialog
{
public:
    explicit GeneraOrariDialView(TGeneraOrariDial& logica, QWidget* parent = nullptr);

    void accept() override;
    static bool esegui(TGeneraOrariDial& logica);

private:
    void prendi();
    void mostra();

    TGeneraOrariDial& logica_;
    std::array<QRadioButton*, 7> giorni_{};
    std::vector<QCheckBox*> posti_;
};

} // namespace clinora::agenda
