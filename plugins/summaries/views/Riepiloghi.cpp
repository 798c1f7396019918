/*
 * Links each summary action's Tag to a factory for its window. The table holds factories and not
 * windows, so filling it constructs no form; a window is built when its entry is called with the
 * environment, and each call gives a new one owned by the caller.
 */
#include "plugins/summaries/views/Riepiloghi.h"

#include "plugins/summaries/views/BilancioMediciFrmView.h"
#include "plugins/summaries/views/DialogViews.h"
#include "plugins/summaries/views/EstrattoContoFrm.h"
#include "plugins/summaries/views/FattureForm.h"
#include "plugins/summaries/views/FatturePagamentiFormView.h"
#include "plugins/summaries/views/PrevisioniFrmView.h"
#include "plugins/summaries/views/PrimaNotaFrm.h"
#include "plugins/summaries/views/RedditoFormView.h"
#include "plugins/summaries/views/RegMovimentiFrm.h"
#include "plugins/summaries/views/ScadenziarioForm.h"
#include "plugins/summaries/views/SospesiFrmView.h"
#include "plugins/summaries/views/StatTipologieFrmView.h"
#include "plugins/summaries/views/StatisticheContFrmView.h"

namespace clinora::summaries {

// The key must be the Tag of the action that opens the summary. Assigning through `operator[]`
// means a second line with the same Tag would silently replace the first.
TabellaRiepiloghi RiepiloghiDelPlugin()
{
    // the dialogs the summaries open come with them
    RegistraDialoghi();
    TabellaRiepiloghi tabella;
    // `Fabbrica` needs a class derived from TRiepForm that can be constructed from the environment
    // alone; further constructor parameters must have defaults.
    tabella[TagReddito] = Fabbrica<RedditoFormView>();
    tabella[TagBilancioMedico] = Fabbrica<BilancioMediciFrmView>();
    tabella[TagStat] = Fabbrica<StatisticheContFrmView>();
    tabella[TagRiepAnag] = Fabbrica<FatturePagamentiFormView>();
    tabella[TagStatTipol] = Fabbrica<StatTipologieFrmView>();
    // one line per summary: tabella[TagXxx] = Fabbrica<TXxx>();
    tabella[TagSospesiPag] = Fabbrica<SospesiFrmView>();
    tabella[TagPrevisioni] = Fabbrica<PrevisioniFrmView>();
    tabella[TagEstrattoConto] = Fabbrica<TEstrattoContoFrm>();
    tabella[TagPrimaNota] = Fabbrica<TFormPrimaNota>();
    tabella[TagScadenziario] = Fabbrica<TScadenziarioForm>();
    tabella[TagFatture] = Fabbrica<TFattureForm>();
    tabella[TagRegMov] = Fabbrica<TRegMovimentiFrm>();
    return tabella;
}

} // namespace clinora::summaries
