// The registry settings editor's window: a group per setting with its read-only field and buttons,
// "Esci" and "Crea Icona d'avvio", a status bar of one panel. It only lays out and forwards.
#pragma once

#include "tools/regedit/MainForm.h"

#include <QMainWindow>

class QLabel;
class QLineEdit;

namespace clinora::regedit {

class MainFormView : public QMainWindow
{
public:
    explicit MainFormView(TMainForm& form, QWidget* parent = nullptr);

    // Shows the window centred on the screen and reads the registry into it.
    void Mostra();

private:
    void aggiorna();

    TMainForm& form_;
    QLineEdit* cfg_ = nullptr;
    std::array<QLineEdit*, 3> app_{};
    QLabel* status_ = nullptr;
};

} // namespace clinora::regedit
