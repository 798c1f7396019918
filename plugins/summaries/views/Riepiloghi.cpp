#include "plugins/summaries/views/Riepiloghi.h"

#include "plugins/summaries/views/DialogViews.h"
#include "plugins/summaries/views/FattureForm.h"
#include "plugins/summaries/views/RegMovimentiFrm.h"

namespace clinora::summaries {

TabellaRiepiloghi RiepiloghiDelPlugin()
{
    // The summaries' dialogs are shown by the views of this library.
    RegistraDialoghi();
    TabellaRiepiloghi tabella;
    // one line per summary: tabella[TagXxx] = Fabbrica<TXxx>();
    tabella[TagFatture] = Fabbrica<TFattureForm>();
    tabella[TagRegMov] = Fabbrica<TRegMovimentiFrm>();
    return tabella;
}

} // namespace clinora::summaries
