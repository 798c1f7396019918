#include "plugins/summaries/views/Riepiloghi.h"

#include "plugins/summaries/views/DialogViews.h"
#include "plugins/summaries/views/StatTipologieFrmView.h"
#include "plugins/summaries/views/StatisticheContFrmView.h"

namespace clinora::summaries {

TabellaRiepiloghi RiepiloghiDelPlugin()
{
    // the dialogs the summaries open come with them
    RegistraDialoghi();
    TabellaRiepiloghi tabella;
    tabella[TagStat] = Fabbrica<StatisticheContFrmView>();
    tabella[TagStatTipol] = Fabbrica<StatTipologieFrmView>();
    // one line per summary: tabella[TagXxx] = Fabbrica<TXxx>();
    return tabella;
}

} // namespace clinora::summaries
