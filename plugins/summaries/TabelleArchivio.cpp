/*
 * Turns an archive's path into table names a statement can use, and the rows that come back into
 * values a summary can show. A caller derives the companion table's path, quotes it, passes dates
 * as day numbers and reads the result field by field, where a failed read becomes a neutral value
 * instead of an error. Nothing is kept here between calls; only the error text depends on state,
 * which the engine holds.
 */
#include "plugins/summaries/TabelleArchivio.h"

#include <chrono>

namespace clinora::summaries {

namespace {

std::size_t ultimoSeparatore(std::string_view p)
{
    return p.find_last_of("\\/");
}

} // namespace

std::string TabellaCompagna(std::string_view percorsoArchivio, std::string_view sottocartella)
{
    const std::size_t sep = ultimoSeparatore(percorsoArchivio);
    // A bare file name has no separator to copy, so a backslash is used: "ROSSI.db" with "contab"
    // gives "contab\ROSSI.db".
    if (sep == std::string_view::npos)
        return std::string(sottocartella) + "\\" + std::string(percorsoArchivio);
    const char s = percorsoArchivio[sep];
    return std::string(percorsoArchivio.substr(0, sep + 1)) + std::string(sottocartella) + s +
           std::string(percorsoArchivio.substr(sep + 1));
}

std::string NomeSql(std::string_view percorso)
{
    std::string out = "\"";
    for (const char c : percorso) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::int64_t GiornoMotore(report::Date data)
{
    using namespace std::chrono;
    // The difference from the base date is 0 for the base itself, hence the 1 added: 2 January of
    // year 1 gives 2. DataDi takes the same 1 off again, so the two must change together.
    return (sys_days(data) - sys_days(year(1) / January / 1)).count() + 1;
}

std::string ErroreMotore(engine::Result r)
{
    const engine::ErrorInfo& e = engine::lastError();
    // The message of `r` stands in both when no error was recorded and when one was recorded
    // without a text; in the second case its contexts are still appended.
    std::string testo = e.code == engine::rc::Ok || e.text.empty() ? engine::message(r) : e.text;
    if (e.code != engine::rc::Ok)
        for (const auto& c : e.contexts)
            if (!c.empty()) testo += " - " + c;
    return testo;
}

report::Money DenaroDi(const engine::Record& riga, int campo)
{
    double v = 0;
    if (campo <= 0 || riga.getDouble(campo, &v) != engine::rc::Ok) return {};
    return report::Money::fromDouble(v);
}

std::string TestoDi(const engine::Record& riga, int campo)
{
    std::string v;
    if (campo <= 0 || riga.getString(campo, &v) != engine::rc::Ok) return {};
    return v;
}

int InteroDi(const engine::Record& riga, int campo)
{
    std::int32_t v = 0;
    if (campo <= 0 || riga.getInt(campo, &v) != engine::rc::Ok) return 0;
    return v;
}

std::optional<report::Date> DataDi(const engine::Record& riga, int campo)
{
    using namespace std::chrono;
    std::int32_t giorno = 0;
    bool vuoto = true;
    // Day 1 is the earliest date that GiornoMotore's numbering gives, so a smaller number counts
    // as no date, just as a blank field does.
    if (campo <= 0 || riga.getDate(campo, &giorno, &vuoto) != engine::rc::Ok || vuoto || giorno < 1)
        return std::nullopt;
    return report::Date{sys_days(year(1) / January / 1) + days(giorno - 1)};
}

std::string Caratteri(std::string_view s, std::size_t from, std::size_t count)
{
    std::size_t i = 0, n = 0, inizio = s.size();
    for (; i < s.size(); ++i) {
        // UTF-8 continuation bytes (10xxxxxx) are not counted, so a cut never splits a character.
        // For "Nicolò" from 5 with count 1, the start is byte 5, the second byte of "ò" is skipped
        // and both bytes are returned.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (n == from) inizio = i;
        if (count != std::string_view::npos && n == from + count) break;
        ++n;
    }
    if (inizio >= s.size()) return {};
    return std::string(s.substr(inizio, i - inizio));
}

report::Value ImportoMostrato(const report::RowView& riga, const char* campo,
                              const report::TEuroFieldCvt& cvt)
{
    const report::Value v = riga[campo];
    const auto* importo = std::get_if<report::Money>(&v);
    if (!importo) return {};
    const report::Value valuta = riga["Valuta"];
    const auto* sigla = std::get_if<std::string>(&valuta);
    return cvt.ConvertiSingolPrezzo(*importo, sigla && !sigla->empty() ? *sigla : std::string("L"));
}

std::string TestoArchiviSaltati(const std::vector<std::string>& percorsi)
{
    if (percorsi.empty()) return {};
    std::string testo =
        percorsi.size() == 1 ? "Dati parziali: archivio non letto " : "Dati parziali: archivi non letti ";
    for (std::size_t i = 0; i < percorsi.size(); ++i) {
        const std::string_view p = percorsi[i];
        const std::size_t sep = ultimoSeparatore(p);
        testo += (i ? ", " : "") + std::string(sep == std::string_view::npos ? p : p.substr(sep + 1));
    }
    return testo;
}

} // namespace clinora::summaries
