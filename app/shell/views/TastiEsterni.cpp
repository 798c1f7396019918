// Window-wide actions for the keys of the outside programs' commands.
#include "app/shell/views/TastiEsterni.h"

#include "app/shell/ProgrammiEsterni.h"
#include "app/shell/SDIDecFrame.h"

#include <QAction>
#include <QWidget>

namespace clinora::shell {

// Turns each entry of kVoci into an action of the window whose shortcut executes the entry's
// command number in the frame's table.
void AggiungiTastiEsterni(QWidget& finestra, SDIDecFrame& frame)
{
    for (const VoceEsterna& v : ProgrammiEsterni::kVoci) {
        auto* a = new QAction(&finestra);
        a->setObjectName(QStringLiteral("Tasto%1").arg(v.id));
        a->setShortcut(
            QKeySequence(QString::fromLatin1(v.tasto.data(), static_cast<qsizetype>(v.tasto.size()))));
        a->setShortcutContext(Qt::WindowShortcut);
        a->setData(v.id);
        // The number is copied but the frame is held by reference, so it must outlive the window
        // that owns the actions.
        QObject::connect(a, &QAction::triggered, &finestra,
                         [&frame, id = v.id] { frame.Comandi().execute(id); });
        finestra.addAction(a);
    }
}

} // namespace clinora::shell
