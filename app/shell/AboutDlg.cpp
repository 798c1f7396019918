// The about box's logic.
#include "app/shell/AboutDlg.h"

#include "platform/ui/Dialogs.h"

#include <QCoreApplication>

namespace clinora::shell {

std::string TestoVersione()
{
    const QString versione = QCoreApplication::applicationVersion();
    return "Versione: " + (versione.isEmpty() ? std::string("N/A") : versione.toStdString());
}

void CmAbout(ui::Owner owner)
{
    AboutDlg dialogo(owner);
    (void)ui::dialogs().run(dialogo); // OK is its only button
}

} // namespace clinora::shell
