// The summaries' "Elenco report" shows in the plug-ins' common view.
#pragma once

#include "plugins/common/views/ReportoElencoDlgView.h"
#include "plugins/summaries/ReportoElencoDlg.h"

namespace clinora::summaries {

using plugins::ReportoElencoDlgView;

} // namespace clinora::summaries
