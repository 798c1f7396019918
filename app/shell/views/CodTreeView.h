// The tree window of the price-list work area: a tree with buttons and lines in the system's fixed-pitch
// font (the codes' texts are laid out in fixed columns), showing TCodTreeWin::Voci(), with the window's
// keys, the Enter key as "Modifica" and the pop-up menu of the right button.
#pragma once

#include "app/shell/CodTreeWin.h"

#include <QTreeWidget>

#include <memory>

namespace clinora::shell {

class CodTreeView final : public QTreeWidget, public VistaCodici
{
public:
    explicit CodTreeView(TCodTreeWin& finestra);

    // VistaCodici
    ui::Owner Finestra() const override;
    void Aggiorna() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void aggiungiTasti();

    TCodTreeWin& finestra_;
    bool aggiornando_ = false;
};

// Installs the maker of the price list's window (finestre().vistaCodici).
void InstallaVistaCodici();

} // namespace clinora::shell
