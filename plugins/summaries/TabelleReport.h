// The layouts of the summaries' two report tables, "riepcont.DB" (the stored reports) and
// "IntestRiep.db" (the report headers). The plug-in only opens them; the practice's preparer makes
// them empty, and tests make their fixtures with them.
#pragma once

#include "platform/engine/Types.h"
#include "plugins/common/ArchivioReport.h"

#include <string>

namespace clinora::summaries {

inline constexpr const char* kTabellaReport = "riepcont.DB";
inline constexpr const char* kTabellaIntestazioni = "IntestRiep.db";

// the stored reports have the layout of every plug-in's reports table
using plugins::DescrizioneTabellaReport;

inline engine::TableDesc DescrizioneTabellaIntestazioni(std::string percorso)
{
    engine::TableDesc d;
    d.path = std::move(percorso);
    d.fields = {{0, "Nome", engine::FieldType::Alpha, 40, {}},
                {0, "Intestazione", engine::FieldType::Memo, 1, {}}};
    return d;
}

} // namespace clinora::summaries
