// The pick-list popup over a QMenu.
#include "app/shell/views/SceltaPopupView.h"

#include "app/shell/SceltaPopup.h"
#include "platform/ui/Dialogs.h"

#include <QCursor>
#include <QMenu>

namespace clinora::shell {

// Registers a handler that shows the choices as a menu at the mouse pointer and stores the picked
// one's index.
void InstallaSceltaPopup()
{
    ui::dialogs().add<SceltaPopup>([](SceltaPopup& scelta) {
        QMenu menu;
        QAction* titolo = menu.addAction(QString::fromStdString(scelta.Titolo));
        titolo->setEnabled(false);
        menu.addSeparator();
        for (std::size_t i = 0; i < scelta.Voci.size(); ++i)
            menu.addAction(QString::fromStdString(scelta.Voci[i]))->setData(static_cast<int>(i));
        const QAction* presa = menu.exec(QCursor::pos());
        // Null means the menu was dismissed, and Scelta is left untouched. The title carries no
        // index, and toInt would read it as 0.
        if (!presa || presa == titolo) return false;
        scelta.Scelta = presa->data().toInt();
        return true;
    });
}

} // namespace clinora::shell
