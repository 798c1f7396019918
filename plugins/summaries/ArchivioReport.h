// The summaries' stored reports: the common store over "riepcont.DB" in the reports folder.
#pragma once

#include "plugins/common/ArchivioReport.h"
#include "plugins/summaries/TabelleReport.h"

namespace clinora::summaries {

class TArchivioReport : public plugins::TArchivioReport
{
public:
    TArchivioReport(engine::Session& sessione, const std::string& cartella)
        : plugins::TArchivioReport(sessione, cartella, kTabellaReport)
    {
    }
};

} // namespace clinora::summaries
