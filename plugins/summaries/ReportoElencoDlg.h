// "Elenco report" of the summaries. A type of the plug-in's own, so that its view is registered and
// taken away by this plug-in alone: the suppliers' plug-in, loaded beside it, has its own.
#pragma once

#include "plugins/common/ReportoElencoDlg.h"

namespace clinora::summaries {

class TReportoElencoDlg : public plugins::TReportoElencoDlg
{
public:
    using plugins::TReportoElencoDlg::TReportoElencoDlg;
};

} // namespace clinora::summaries
