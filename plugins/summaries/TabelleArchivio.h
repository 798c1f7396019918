// What the summaries need to read an archive's tables by SQL: the path of a companion table (the file
// of the archive's name in its "clinica", "cartelle" or "contab" folder), that path quoted for a
// statement so that no character of it can end the quotation, a date as the engine's day number, the
// engine's last error as one text, and the status line's word on the archives a summary had to skip.
#pragma once

#include "platform/engine/Record.h"
#include "platform/engine/Result.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"

#include <cstdint>
#include <optional>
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

// A field of a query's row by its number (0 for a field the row lacks): its value, or 0 and "" when it
// is blank, missing or of another kind.
report::Money DenaroDi(const engine::Record& riga, int campo);
std::string TestoDi(const engine::Record& riga, int campo);
int InteroDi(const engine::Record& riga, int campo);
std::optional<report::Date> DataDi(const engine::Record& riga, int campo);

// `count` characters of the UTF-8 text `s` from character `from` (0 on); "" past its end.
std::string Caratteri(std::string_view s, std::size_t from, std::size_t count = std::string_view::npos);

// A calculated field's value: the amount stored in `campo` of the row, in the display currency of
// `cvt` (the row's currency in its `Valuta`, lire when it has none); blank when the amount is blank.
report::Value ImportoMostrato(const report::RowView& riga, const char* campo,
                              const report::TEuroFieldCvt& cvt);

// Keeps a table's views from hearing of each change while a summary fills it, and lets them hear
// once when it is done, however it ends.
class ControlliSospesi
{
public:
    explicit ControlliSospesi(report::MemTable& tabella) : tabella_(tabella) { tabella_.DisableControls(); }
    ~ControlliSospesi() { tabella_.EnableControls(); }
    ControlliSospesi(const ControlliSospesi&) = delete;
    ControlliSospesi& operator=(const ControlliSospesi&) = delete;

private:
    report::MemTable& tabella_;
};

} // namespace clinora::summaries
