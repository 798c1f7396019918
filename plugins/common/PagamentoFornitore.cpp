/*
 * Reads and writes the accounting rows involved in paying a supplier's document. A caller gathers
 * the instalments' state with Rate, passes it to ChiusuraRata and ImportiRata to learn what the
 * payment settles and for how much, fills the new row with PreparaPagamento and hands it to
 * ConfermaPagamento. The first two decisions rest on the same count of open instalments, so they
 * must be given the same StatoRate. Rate, ConfermaPagamento and EliminaRate move the cursor they
 * are given, so a caller cannot count on its earlier position.
 */
#include "plugins/common/PagamentoFornitore.h"

#include "platform/report/MemTable.h"
#include "platform/text/Text.h"

#include <charconv>
#include <chrono>

namespace clinora::plugins {

namespace {

int campo(const engine::Record& r, std::string_view nome)
{
    return r.fieldNumber(nome);
}

// The four fields that make up a row's total; TotaleRiga sums them and PreparaPagamento copies
// them, so both follow a change here.
constexpr std::string_view kImporti[] = {"Importo", "Importo Tasse", "ImportoIva", "ImportoRA"};

// The kind has to be tested as well as the number: a document's own `Numero` may happen to equal
// another document's `Auto`. The -1 keeps a row with a blank kind from matching.
bool rataDi(const engine::Record& r, std::int64_t id)
{
    return InteroCampo(r, "Tipo", -1) == contab::Rata && DocumentoDellaRata(r) == id;
}

} // namespace

std::int64_t InteroCampo(const engine::Record& r, std::string_view nome, std::int64_t altrimenti)
{
    std::int64_t v = 0;
    bool vuoto = false;
    // A failed read and a blank field give the same fallback, so callers pass a value that cannot
    // be a real one, such as -1, when the difference from 0 matters.
    if (r.getInt64(campo(r, nome), &v, &vuoto) != engine::rc::Ok || vuoto) return altrimenti;
    return v;
}

std::string TestoCampo(const engine::Record& r, std::string_view nome)
{
    std::string v;
    if (r.getString(campo(r, nome), &v) != engine::rc::Ok) return {};
    return v;
}

bool LogicoCampo(const engine::Record& r, std::string_view nome)
{
    bool v = false;
    return r.getBool(campo(r, nome), &v) == engine::rc::Ok && v;
}

Money ImportoCampo(const engine::Record& riga, std::string_view nome)
{
    double v = 0;
    bool vuoto = false;
    if (riga.getDouble(campo(riga, nome), &v, &vuoto) != engine::rc::Ok || vuoto) return {};
    return Money::fromDouble(v);
}

Money TotaleRiga(const engine::Record& riga)
{
    Money t;
    for (std::string_view c : kImporti)
        t += ImportoCampo(riga, c);
    return t;
}

engine::Result ScriviImporto(engine::Record& riga, std::string_view nome, Money importo)
{
    return riga.putDouble(campo(riga, nome), importo.toDouble());
}

std::string EtichettaDocumento(const engine::Record& documento)
{
    std::string data;
    std::int32_t giorno = 0;
    bool vuoto = false;
    if (documento.getDate(campo(documento, "Data"), &giorno, &vuoto) == engine::rc::Ok && !vuoto &&
        giorno > 0) {
        using namespace std::chrono;
        // Day 1 is 1 January of year 1, hence the - 1. A blank or non-positive day leaves the date
        // text empty, and the label then ends after "del ".
        const report::Date d{sys_days{year{1} / January / 1} + days{giorno - 1}};
        data = report::MemTable::format(report::FieldDef("Data", report::FieldType::Date), d);
    }
    return TestoCampo(documento, "Numero") + " del " + data;
}

std::optional<std::int64_t> DocumentoDellaRata(const engine::Record& rata)
{
    return NumeroDocumento(TestoCampo(rata, "Numero"));
}

std::optional<std::int64_t> NumeroDocumento(std::string_view testo)
{
    const std::string_view numero = text::trim(testo);
    if (numero.empty()) return std::nullopt;
    std::int64_t id = 0;
    const auto [fine, ec] = std::from_chars(numero.data(), numero.data() + numero.size(), id);
    // The number must take up the whole trimmed text: " 12 " gives 12, while "12a" stops early and
    // gives nothing.
    if (ec != std::errc() || fine != numero.data() + numero.size()) return std::nullopt;
    return id;
}

void PreparaPagamento(const engine::Record& documento, engine::Record& pagamento, std::string_view conto,
                      std::string_view cassa)
{
    (void)pagamento.putInt(campo(pagamento, "Tipo"), contab::Pagamento);
    for (std::string_view c : kImporti)
        (void)ScriviImporto(pagamento, c, ImportoCampo(documento, c));
    const std::string valuta = TestoCampo(documento, "Valuta");
    // An empty currency is written as a blank, which also clears a default the new record may
    // carry.
    if (valuta.empty())
        (void)pagamento.putBlank(campo(pagamento, "Valuta"));
    else
        (void)pagamento.putString(campo(pagamento, "Valuta"), valuta);
    (void)pagamento.putString(campo(pagamento, "Descrizione"),
                              "Pag. fattura " + EtichettaDocumento(documento));
    if (!conto.empty()) (void)pagamento.putString(campo(pagamento, "Conto"), conto);
    const std::string_view c = text::trim(cassa);
    if (!c.empty()) {
        std::int64_t n = 0;
        const auto [fine, ec] = std::from_chars(c.data(), c.data() + c.size(), n);
        if (ec == std::errc() && fine == c.data() + c.size())
            (void)pagamento.putInt(campo(pagamento, "Cassa Banca"), n);
    }
}

StatoRate Rate(engine::Cursor& contab, std::int64_t id)
{
    StatoRate s;
    engine::Record r = contab.makeRecord();
    // When the walk cannot even start, the counts stay 0 and mean nothing; callers have to look at
    // letto before using them.
    if (contab.setToBegin() != engine::rc::Ok) {
        s.letto = false;
        return s;
    }
    engine::Result esito = engine::rc::Ok;
    while ((esito = contab.next(&r)) == engine::rc::Ok) {
        if (!rataDi(r, id)) continue;
        ++s.numero;
        if (LogicoCampo(r, "Pagato")) {
            ++s.pagate;
            s.pagato += TotaleRiga(r);
        }
    }
    // Only reaching the end of the table proves that the counts are complete; a walk stopped by
    // another error leaves partial ones.
    s.letto = esito == engine::rc::EndOfTable;
    (void)contab.setToBegin();
    return s;
}

// The expression counts the instalments left open after this one is paid. With 3 instalments and 1
// paid it is 3 - 1 - 1 = 1, so only the instalment closes; with 2 paid it is 0 and the document
// closes. Without instalments it is -1, which also closes the document.
Chiusura ChiusuraRata(const StatoRate& rate)
{
    return rate.numero == 1 || rate.numero - rate.pagate - 1 <= 0 ? Chiusura::Documento
                                                                  : Chiusura::RataAperta;
}

// Uses the same count as ChiusuraRata, so the amounts agree with what is settled; the two tests
// must change together.
Importi ImportiRata(const engine::Record& documento, Money importoRata, const StatoRate& rate)
{
    Importi i{ImportoCampo(documento, "Importo"), ImportoCampo(documento, "Importo Tasse"),
              ImportoCampo(documento, "ImportoIva"), ImportoCampo(documento, "ImportoRA")};
    if (rate.numero == 1) return i;
    // The document's tax, IVA and RA amounts are held back until the last payment, so a part
    // payment carries none of them.
    if (rate.numero - rate.pagate - 1 > 0) return {importoRata, {}, {}, {}};
    // the last open one: what the document still owes
    i.importo = TotaleRiga(documento) - rate.pagato - i.tasse - i.iva - i.ra;
    return i;
}

namespace {

// Deletes the instalments of `id` inside the caller's transaction.
engine::Result eliminaRate(engine::Cursor& contab, std::int64_t id, int* eliminate)
{
    int n = 0;
    engine::Record r = contab.makeRecord();
    engine::Result esito = contab.setToBegin();
    while (esito == engine::rc::Ok && (esito = contab.next(&r)) == engine::rc::Ok) {
        if (!rataDi(r, id)) continue;
        // An early return leaves `eliminate` unset, so the count is valid only when the result is
        // Ok.
        if ((esito = contab.remove()) != engine::rc::Ok) return esito;
        ++n;
    }
    if (eliminate) *eliminate = n;
    // The end of the table is the normal way out of the loop and becomes Ok; other codes pass
    // through.
    return esito == engine::rc::EndOfTable ? engine::rc::Ok : esito;
}

} // namespace

engine::Result ConfermaPagamento(engine::Session& sessione, engine::Cursor& contab,
                                 const engine::Record& pagamento, std::int64_t idDocumento, Chiusura chiusura,
                                 std::optional<engine::Bookmark> rata)
{
    // Each return before commit() leaves the transaction uncommitted, so the payment inserted
    // below is undone with the rest.
    engine::Transaction t(sessione, {&contab});
    if (t.result() != engine::rc::Ok) return t.result();
    if (const engine::Result e = contab.insert(pagamento); e != engine::rc::Ok) return e;

    if (chiusura == Chiusura::RataAperta) {
        if (!rata) return engine::fail(engine::rc::InvalidParameter, "rata");
        engine::Record r = contab.makeRecord();
        // The row is read again from the table, not taken from the caller, so that the checks
        // below see its present state.
        engine::Result e = contab.setToBookmark(*rata);
        if (e == engine::rc::Ok) e = contab.getRecord(&r);
        // paid meanwhile (another workstation) or no instalment of this document: not paid twice
        if (e == engine::rc::Ok && (!rataDi(r, idDocumento) || LogicoCampo(r, "Pagato")))
            return engine::fail(engine::rc::RecordNotFound, "rata");
        if (e == engine::rc::Ok) e = r.putBool(campo(r, "Pagato"), true);
        if (e == engine::rc::Ok) e = contab.modify(r);
        if (e != engine::rc::Ok) return e;
        return t.commit();
    }

    // the document, still to pay, becomes paid
    engine::Record r = contab.makeRecord();
    engine::Result e = contab.setToBegin();
    bool trovato = false;
    while (e == engine::rc::Ok && (e = contab.next(&r)) == engine::rc::Ok) {
        if (InteroCampo(r, "Auto", -1) != idDocumento) continue;
        // A row with the right `Auto` but another kind, such as 7 for one already paid, stops the
        // payment here.
        if (InteroCampo(r, "Tipo", -1) != contab::DaPagare)
            return engine::fail(engine::rc::RecordNotFound, "documento");
        trovato = true;
        break;
    }
    // Running out of rows means that the document is gone; any other code is an engine error and
    // is returned as it is.
    if (!trovato)
        return e == engine::rc::EndOfTable ? engine::fail(engine::rc::RecordNotFound, "documento") : e;
    if ((e = r.putInt(campo(r, "Tipo"), contab::Pagata)) != engine::rc::Ok) return e;
    if ((e = r.putBool(campo(r, "InScadenza"), false)) != engine::rc::Ok) return e;
    // The change must be written before the instalments go, because eliminaRate moves the same
    // cursor back to the start and off this row.
    if ((e = contab.modify(r)) != engine::rc::Ok) return e;
    if ((e = eliminaRate(contab, idDocumento, nullptr)) != engine::rc::Ok) return e;
    return t.commit();
}

engine::Result EliminaRate(engine::Session& sessione, engine::Cursor& contab, std::int64_t id, int* eliminate)
{
    // inside the caller's transaction, a part of it
    if (sessione.inTransaction()) return eliminaRate(contab, id, eliminate);
    engine::Transaction t(sessione, {&contab});
    if (t.result() != engine::rc::Ok) return t.result();
    // A failure returns before the commit, so instalments already deleted in this walk come back.
    if (const engine::Result e = eliminaRate(contab, id, eliminate); e != engine::rc::Ok) return e;
    return t.commit();
}

} // namespace clinora::plugins
