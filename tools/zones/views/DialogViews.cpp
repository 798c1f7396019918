// The editor's dialog views, registered in this one place. The library is static, so the program
// calls the registration itself rather than counting on a static initialiser being linked in.
#include "tools/zones/views/DialogViews.h"

#include "platform/ui/Dialogs.h"
#include "tools/zones/views/MainZonePubView.h"
#include "tools/zones/views/NomiZoneView.h"
#include "tools/zones/views/ProprietaZonaView.h"

namespace clinora::zones {

void RegistraDialoghi()
{
    ui::dialogs().add<TOKBottomDlg>(&ProprietaZonaView::esegui);
    ui::dialogs().add<TOKBottomDlg1>(&NomiZoneView::esegui);
    ui::dialogs().add<TMainZonePubDlg>(&MainZonePubView::esegui);
}

} // namespace clinora::zones
