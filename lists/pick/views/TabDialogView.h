// The window of the treatment chronology "Cronologico prestazioni" (dialog 1): a tab bar over three
// grid lists lying in one place (only the current tab's is shown), the four times and the buttons. It
// forwards the tab changes, the selection and the commands to TTabDialog and shows their results.
#pragma once

#include "lists/pick/TabDialog.h"

#include <QDialog>

#include <array>

class QPushButton;
class QTabBar;

namespace clinora::grid {
class TGridListBox;
}

namespace clinora::pick {

class TabDialogView : public QDialog
{
public:
    explicit TabDialogView(TTabDialog& logica, QWidget* parent = nullptr);

    QTabBar* schede() const { return schede_; }
    grid::TGridListBox* lista(int scheda) const { return liste_[static_cast<std::size_t>(scheda)]; }

    // The commands, as their buttons give them.
    void modifica();
    void cambiaScheda(int scheda);

    static bool esegui(TTabDialog& logica);

private:
    TTabDialog& logica_;
    QTabBar* schede_;
    std::array<grid::TGridListBox*, TTabDialog::kSchede> liste_{};
};

} // namespace clinora::pick
