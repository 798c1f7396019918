// The numbering of invoices as the ledger holds it (see NumerazioneFatture.h).
#include "core/NumerazioneFatture.h"

#include "core/CodiciRec.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/Data.h"
#include "platform/text/Text.h"

#include <cstdlib>

namespace clinora::core {

using engine::Result;
namespace rc = engine::rc;
namespace ct = campoContab;

namespace {
// Works out where an invoice sequence stands from the ledger's own rows. LeggiNumeri gathers the
// highest number of one heading, description and year, and tells whether a given number is taken.
// It does so with a query or, failing a usable session or table name, by walking a cloned cursor;
// both paths feed the same counting step. ChiaveProgressivo builds the pair of names that
// identifies a record's sequence.
constexpr std::size_t kNomeProgressivo = 19, kDescrMovRiga = 15;
} // namespace

int AnnoFattura(std::string_view data)
{
    // An empty or unreadable date counts as today, so the result then depends on the day of the
    // call.
    const dbkit::TData d = dbkit::TData::fromText(data);
    return static_cast<int>((d.isValid() ? d : dbkit::TData::today()).year());
}

long NumeroFattura(std::string_view numero)
{
    // atol stops at the first character that is not a digit: "12/A" gives 12, and text without
    // leading digits gives 0.
    return std::atol(std::string(text::trim(numero)).c_str());
}

bool LeggiNumeri(const DatabaseContab& db, std::string_view intestazione, std::string_view descrMov, int anno,
                 long numero, std::uint32_t escluso, NumeriNelLibro& out)
{
    out = {};
    engine::Cursor* legato = db.CursoreLegato();
    engine::Session* sessione = db.Sessione();
    if (!legato) return true; // no ledger, no invoices
    const std::string testa(text::trim(intestazione)), descrizione(text::trim(descrMov));
    const auto conta = [&](const engine::Record& x, int campoAuto, int campoNumero, int campoData) {
        // escluso leaves one row out by its Auto value, so an invoice need not clash with itself;
        // 0 excludes nothing.
        if (escluso != 0 && GetAutoIncField(x, campoAuto) == escluso) return;
        std::int32_t giorno = 0;
        bool vuota = true;
        const bool data = x.getDate(campoData, &giorno, &vuota) == rc::Ok && !vuota;
        const dbkit::TData d = data ? dbkit::TData::fromEngineDate(giorno) : dbkit::TData();
        // A row without a valid date is counted in the current year, the same rule AnnoFattura
        // applies.
        if ((d.isValid() ? static_cast<int>(d.year()) : AnnoFattura({})) != anno) return;
        const long n = NumeroFattura(GetTextField(x, campoNumero));
        // With rows 3, 7 and 5 and numero 5, ultimo ends at 7 and usato is true.
        if (n > out.ultimo) out.ultimo = n;
        if (n == numero) out.usato = true;
    };
    // A query finds the sequence's rows without walking the whole ledger through the cursor.
    const std::string tabella = legato->fileName();
    // A double quote in the name would end the quoted identifier early in the statement below.
    if (sessione && !tabella.empty() && tabella.find('"') == std::string::npos) {
        std::unique_ptr<engine::Cursor> risposta;
        const std::string q = "SELECT Auto, Numero, Data FROM \"" + tabella +
                              "\" o WHERE o.Tipo = 1 AND o.DescrMov = ? AND o.Intestazione = ?";
        if (dbkit::ChkRslt(
                sessione->executeDirect(q, {engine::Value{descrizione}, engine::Value{testa}}, &risposta),
                "Numerazione fatture") != rc::Ok ||
            !risposta)
            return false;
        engine::Record x = risposta->makeRecord();
        Result r = rc::Ok;
        // 1, 2 and 3 are the positions of Auto, Numero and Data in the SELECT list, and must
        // change with it.
        while ((r = risposta->next(&x)) == rc::Ok)
            conta(x, 1, 2, 3);
        return r == rc::EndOfTable || !dbkit::ChkRslt(r, "Numerazione fatture");
    }
    // A table name the statement cannot quote: the whole ledger, row by row.
    Cursore c;
    // Walking a clone leaves the ledger's own cursor where it stands, and lifting the range lets
    // the walk reach every row.
    Result r = legato->clone(&c);
    if (r == rc::Ok) r = c->resetRange();
    if (r == rc::Ok)
        r = c->setFieldMap({ct::Auto, ct::Tipo, ct::Numero, ct::Data, ct::DescrMov, ct::Intestazione});
    if (r == rc::Ok) r = c->setToBegin();
    if (dbkit::ChkRslt(r, "Numerazione fatture")) return false;
    engine::Record x = c->makeRecord();
    while ((r = c->next(&x)) == rc::Ok)
        if (GetShortField(x, ct::Tipo) == DatabaseContab::Fattura &&
            text::equalsNoCase(text::trim(GetTextField(x, ct::DescrMov)), descrizione) &&
            text::equalsNoCase(text::trim(GetTextField(x, ct::Intestazione)), testa))
            conta(x, ct::Auto, ct::Numero, ct::Data);
    return r == rc::EndOfTable || !dbkit::ChkRslt(r, "Numerazione fatture");
}

// The record holds a description cut to 15 characters, while the key allows 19, so the full text
// is looked up first. "Fatture ambulat" finds "Fatture ambulatorio", whose 19 characters all fit.
// The first match wins when two descriptions share their first 15, and without a match the
// record's own text is used.
std::pair<std::string, std::string> ChiaveProgressivo(const TContabRec& rec,
                                                      const std::vector<std::string>& descrizioni)
{
    std::string chiave = rec.DescrMov;
    for (const std::string& d : descrizioni)
        if (TagliaCaratteri(d, kDescrMovRiga) == rec.DescrMov) {
            chiave = d;
            break;
        }
    return {TagliaCaratteri(rec.Intestazione, kNomeProgressivo), TagliaCaratteri(chiave, kNomeProgressivo)};
}

} // namespace clinora::core
