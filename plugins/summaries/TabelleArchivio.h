// What the summaries need to read an archive's tables by SQL: the path of a companion table (the file
// of the archive's name in its "clinica", "cartelle" or "contab" folder), that path quoted for a
// statement so that no character of it can end the quotation, a date as the engine's day number, the
// engine's last error as one text, and the status line's word on the archives a summary had to skip.
#pragma once

#include "platform/engine/Result.h"
#include "platform/report/MemTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::summaries {

// "C:\Dati\ROSSI.db" with "clinica" gives "C:\Dati\clinica\ROSSI.db" (the separator the path uses).
std::string TabellaCompagna(std::string_view percorsoArchivio, std::string_view sottocartella);

// The table path between double quotes, a quote inside it doubled, as statements name tables.
std::string NomeSql(std::string_view percorso);

// The engine's value of a date field: 1 January of year 1 is day 1.
std::int64_t GiornoMotore(report::Date data);

// The engine's text of the last failure (`r` when it recorded none), with its contexts.
std::string ErroreMotore(engine::Result r);

// "" when nothing was skipped; otherwise the status line's text naming each archive (its file name)
// whose tables could not be read, so that a partial figure is never taken for the whole.
std::string TestoArchiviSaltati(const std::vector<std::string>& percorsi);

} // namespace clinora::summaries
