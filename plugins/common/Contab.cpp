/*
 * Turns engine day numbers into calendar dates and back, derives the path and the quoted name of
 * an accounting table, and finds a row in it. CercaRiga positions a cursor the caller already has,
 * by the full three-part key; ChiaveDi starts from the Auto number alone and runs a query to get
 * the other two parts, so its result can feed CercaRiga. The functions keep no state of their own,
 * though ErroreMotore reads the engine's last error.
 */
#include "plugins/common/Contab.h"

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/path/Path.h"

#include <chrono>

namespace clinora::plugins {

namespace {

using namespace std::chrono;

const sys_days kGiornoUno = sys_days(year(1) / January / 1);

} // namespace

// The + 1 makes the count start at one: 1 January of year 1 is 0 days from the base and gives 1.
std::int32_t GiornoMotore(report::Date data)
{
    return static_cast<std::int32_t>((sys_days(data) - kGiornoUno).count() + 1);
}

// Undoes GiornoMotore by taking the 1 off again: day 32 is the base plus 31 days, 1 February of
// year 1.
report::Date DataMotore(std::int32_t giorno)
{
    return report::Date{kGiornoUno + days(giorno - 1)};
}

std::string TabellaContab(std::string_view archivio)
{
    const std::size_t sep = archivio.find_last_of("\\/");
    const std::string_view cartella =
        sep == std::string_view::npos ? std::string_view{} : archivio.substr(0, sep);
    // For "C:\Dati\arc.db" the folder is "C:\Dati" and the name "arc.db", so "contab" goes between
    // them.
    const std::string_view nome = sep == std::string_view::npos ? archivio : archivio.substr(sep + 1);
    if (cartella.empty()) return path::join("contab", nome);
    return path::join(path::join(cartella, "contab"), nome);
}

std::string TraVirgolette(std::string_view percorso)
{
    std::string out = "\"";
    for (const char c : percorso) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string ErroreMotore(engine::Result r)
{
    // The last error is used only when its code is r; otherwise its text could describe a
    // different failure, and the general message for r stands alone.
    const engine::ErrorInfo& e = engine::lastError();
    std::string testo = e.code == r && !e.text.empty() ? e.text : engine::message(r);
    if (e.code == r)
        for (const std::string& c : e.contexts)
            if (!c.empty()) testo += "\n" + c;
    return testo;
}

engine::Result CercaRiga(engine::Cursor& tabella, int codiceCliente, int numeroCartella, std::int32_t id)
{
    engine::Record chiave = tabella.makeRecord();
    const int cc = chiave.fieldNumber("Codice Cliente"), nc = chiave.fieldNumber("Numero Cartella"),
              au = chiave.fieldNumber("Auto");
    if (cc <= 0 || nc <= 0 || au <= 0) return engine::rc::NoSuchField;
    if (engine::Result r = chiave.putInt(cc, codiceCliente)) return r;
    if (engine::Result r = chiave.putInt(nc, numeroCartella)) return r;
    if (engine::Result r = chiave.putInt(au, id)) return r;
    if (engine::Result r = tabella.setToKey(engine::KeySearch::Exact, 3, chiave)) return r;
    // The positioning leaves the cursor before the matching row, so this step makes it current.
    return tabella.next();
}

std::optional<std::pair<int, int>> ChiaveDi(engine::Session& sessione, const std::string& tabella,
                                            std::int32_t id, std::string_view condizione)
{
    std::unique_ptr<engine::Cursor> righe;
    // The condition goes in parentheses so that an OR inside it cannot bypass the test on Auto.
    if (sessione.executeDirect(
            "SELECT \"Codice Cliente\", \"Numero Cartella\" FROM " + TraVirgolette(tabella) +
                " WHERE Auto = ?" +
                (condizione.empty() ? std::string() : " AND (" + std::string(condizione) + ")"),
            {engine::Value{std::int64_t{id}}}, &righe) != 0 ||
        !righe)
        return std::nullopt;
    engine::Record r = righe->makeRecord();
    if (righe->next(&r) != 0) return std::nullopt;
    std::int32_t cc = 0, nc = 0;
    if (r.getInt(1, &cc) != 0 || r.getInt(2, &nc) != 0) return std::nullopt;
    return std::pair{static_cast<int>(cc), static_cast<int>(nc)};
}

} // namespace clinora::plugins
