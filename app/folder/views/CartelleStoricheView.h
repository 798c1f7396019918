// The historical folders frame "Cartelle Storiche" (`TCartelle`): a small tool window with the folder
// list's bar (new, modify, delete, merge, reorder, duplicate, password) over the list of the patient's
// folders (`TCartelleWin`): a click makes a folder current, a double click modifies it, the right
// button opens the commands, Delete and Insert delete and add. It opens where it was last left ([Setup]
// "Pos Cartelle") and writes its place back when it goes.
#pragma once

#include "app/folder/CartelleWin.h"

#include <QWidget>

class QListWidget;
class QMenu;
class QToolBar;

namespace clinora::folder {

class TCartelle final : public QWidget
{
public:
    static constexpr const char* kTitolo = "Cartelle Storiche";

    TCartelle(TCartelleWin& elenco, QWidget* parent);
    ~TCartelle() override;

    // The list shows the folders again (after any change of the folder list).
    void Aggiorna();
    QListWidget* lista() const { return lista_; }
    QToolBar* barra() const { return barra_; }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void esegui(int comando);
    void abilita();

    TCartelleWin& elenco_;
    QListWidget* lista_;
    QToolBar* barra_;
    QMenu* menu_;
};

} // namespace clinora::folder
