// What the plug-ins share about an archive's accounting table ("contab"): where it lies beside the
// archive's patients table, its name in a statement, the engine's day numbers, finding a row by its key
// or by its Auto number, and the engine's error as a line for a box.
#pragma once

#include "platform/engine/Session.h"
#include "platform/report/MemTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace clinora::plugins {

// Engine day numbers (1 January of year 1 is day 1) and the summaries' dates.
std::int32_t GiornoMotore(report::Date data);
report::Date DataMotore(std::int32_t giorno);

// The archive's accounting table: the file of the archive's name in the sub-folder "contab" of the
// folder of its patients table (stored texts, either separator).
std::string TabellaContab(std::string_view archivio);
// `percorso` between double quotes for a statement, any quote inside doubled.
std::string TraVirgolette(std::string_view percorso);

// The condition on the kinds of general movement, for a statement.
inline constexpr const char* kSoloGenerici = "Tipo IN (3, 4, 5, 11)";

// Puts `tabella` on the row whose key is (Codice Cliente, Numero Cartella, Auto). RecordNotFound when it
// is not there.
engine::Result CercaRiga(engine::Cursor& tabella, int codiceCliente, int numeroCartella, std::int32_t id);
// The key (Codice Cliente, Numero Cartella) of the row of `tabella` whose Auto is `id` and which meets
// `condizione` (a statement's condition, empty for none), found through a query; nullopt when none.
std::optional<std::pair<int, int>> ChiaveDi(engine::Session& sessione, const std::string& tabella,
                                            std::int32_t id, std::string_view condizione = {});

// The engine's last error as a line for a box ("text" and its contexts).
std::string ErroreMotore(engine::Result r);

} // namespace clinora::plugins
