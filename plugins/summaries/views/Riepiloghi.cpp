#include "plugins/summaries/views/Riepiloghi.h"

namespace clinora::summaries {

TabellaRiepiloghi RiepiloghiDelPlugin()
{
    TabellaRiepiloghi tabella;
    // one line per summary: tabella[TagXxx] = Fabbrica<TXxx>();
    return tabella;
}

} // namespace clinora::summaries
