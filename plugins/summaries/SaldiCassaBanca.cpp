/*
 * Builds a table of balances for the cash and bank accounts over the chosen period. CaricaSaldi
 * comes first and gives each listed account a row with its opening balance and no movements.
 * Riporti then adds to SIniziale the movements from the opening date to the day before the period,
 * summed in groups by the query, and finally the opening balances. AggiornaSaldo adds the period's
 * own income and outlay. Amounts go through the shared converter before they are added, so that
 * sums are made in one currency.
 */
#include "plugins/summaries/SaldiCassaBanca.h"

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "plugins/common/Contab.h"
#include "plugins/summaries/SaldiIniziali.h"
#include "plugins/summaries/TabelleArchivio.h"
#include "plugins/summaries/TipiMovimento.h"

#include <charconv>

namespace clinora::summaries {

namespace {

using report::FieldDef;
using report::FieldType;

// An account code of a query's row as text, "" when blank.
std::string codice(const engine::Record& riga, int campo)
{
    // A column that was not found, a failed read and a blank value all give "", while a stored 0
    // gives "0" and so remains a code.
    std::int32_t v = 0;
    bool vuoto = true;
    if (campo <= 0 || riga.getInt(campo, &v, &vuoto) != engine::rc::Ok || vuoto) return {};
    return std::to_string(v);
}

report::Date giornoPrima(report::Date d)
{
    // Going through sys_days carries the step over month and year ends: the day before 1 January
    // 2024 is 31 December 2023.
    return report::Date{std::chrono::sys_days(d) - std::chrono::days(1)};
}

} // namespace

std::optional<int> NumeroCassa(std::string_view codice)
{
    // The whole text has to be a number that fits an int: "12" gives 12, while "", "12a", " 12"
    // and a number too large give none. from_chars skips no leading blanks, and the test on `fine`
    // rejects anything left over.
    int v = 0;
    const auto [fine, errore] = std::from_chars(codice.data(), codice.data() + codice.size(), v);
    if (codice.empty() || errore != std::errc() || fine != codice.data() + codice.size()) return std::nullopt;
    return v;
}

std::string FiltroPrimaNota::Testo() const
{
    std::string s;
    if (Clienti) {
        s += "tipo = 0";
        if (Fornitori || MovGenerali) s += " or ";
    }
    if (Fornitori) {
        s += "tipo = 8";
        if (MovGenerali) s += " or ";
    }
    if (MovGenerali) {
        s += "tipo = 3 or tipo = 4";
        if (!EscludiGiroconti) s += " or tipo = 5";
    }
    // The parentheses keep the kinds together, because AND binds tighter than OR in SQL. Clients
    // and general movements without transfers, on one account, give (tipo = 0 or tipo = 3 or tipo
    // = 4) and ("Cassa Banca" = ? or "Banca di giro" = ?). With no kind chosen the text stays
    // empty even if an account is set.
    if (s.empty()) return s;
    s = "(" + s + ")";
    if (!Cassa.empty()) s += " and (\"Cassa Banca\" = ? or \"Banca di giro\" = ?)";
    return s;
}

std::vector<engine::Value> FiltroPrimaNota::Parametri() const
{
    // The number of values must match the placeholders Testo writes: two when an account is set,
    // otherwise none. The same code serves both, so a transfer is found from either of its
    // accounts.
    if (Nessuno() || Cassa.empty()) return {};
    // the codes are numbers in the tables; a code that is none matches no row
    const auto n = NumeroCassa(Cassa);
    const engine::Value v = n ? engine::Value{std::int64_t{*n}} : engine::Value{Cassa};
    return {v, v};
}

bool LeggiGruppiRiporti(engine::Session& sessione, const std::string& tabella, const FiltroPrimaNota& filtro,
                        report::Date dal, report::Date al, std::vector<GruppoRiporti>* gruppi)
{
    // The list is emptied before any return, so the caller can reuse one vector for several
    // archives without keeping the groups of the previous one.
    gruppi->clear();
    if (filtro.Nessuno()) return false;
    // The two days go first because values are bound by position and the BETWEEN stands before the
    // filter's placeholders.
    std::vector<engine::Value> valori{engine::Value{std::int64_t{GiornoMotore(dal)}},
                                      engine::Value{std::int64_t{GiornoMotore(al)}}};
    for (engine::Value& v : filtro.Parametri())
        valori.push_back(std::move(v));
    // COALESCE is needed because a single NULL among the four amounts would make the row's whole
    // sum NULL. An amount of 12.34 becomes 123400 units, and fromUnits turns the total back into
    // money.
    const std::string sql =
        "SELECT a.\"Cassa Banca\", a.Tipo, a.\"Banca di giro\", a.Valuta, "
        // each amount in fixed-point units before it is summed: no float sum over many rows
        "SUM(CAST(ROUND(COALESCE(a.Importo, 0) * 10000) AS INTEGER) + "
        "CAST(ROUND(COALESCE(a.\"Importo Tasse\", 0) * 10000) AS INTEGER) + "
        "CAST(ROUND(COALESCE(a.ImportoIva, 0) * 10000) AS INTEGER) + "
        "CAST(ROUND(COALESCE(a.ImportoRA, 0) * 10000) AS INTEGER)) AS Importo FROM " +
        plugins::TraVirgolette(tabella) + " a WHERE a.Data BETWEEN ? AND ? AND " + filtro.Testo() +
        " GROUP BY a.\"Cassa Banca\", a.Tipo, a.\"Banca di giro\", a.Valuta";
    std::unique_ptr<engine::Cursor> righe;
    if (sessione.executeDirect(sql, valori, &righe) != engine::rc::Ok) return false;
    if (!righe) return true;
    engine::Record r = righe->makeRecord();
    const int cCassa = r.fieldNumber("Cassa Banca"), cTipo = r.fieldNumber("Tipo"),
              cGiro = r.fieldNumber("Banca di giro"), cValuta = r.fieldNumber("Valuta"),
              cImporto = r.fieldNumber("Importo");
    while (righe->next(&r) == engine::rc::Ok) {
        std::int64_t unita = 0;
        (void)r.getInt64(cImporto, &unita);
        gruppi->push_back({codice(r, cCassa), InteroDi(r, cTipo), codice(r, cGiro), TestoDi(r, cValuta),
                           report::Money::fromUnits(unita)});
    }
    return true;
}

TSaldiCassaBanca::TSaldiCassaBanca(engine::Session& sessione, TDatiGenForm& periodo,
                                   const report::TEuroFieldCvt& convertitore)
    : sessione_(sessione), periodo_(periodo), convertitore_(convertitore)
{
    Saldi.addField(FieldDef("CassaBanca", FieldType::Text, 20));
    Saldi.addField(FieldDef("Descrizione", FieldType::Text, 30));
    Saldi.addField(FieldDef("DataI", FieldType::Date));
    Saldi.addField(FieldDef("DataF", FieldType::Date));
    for (const char* campo : {"SInizioAnno", "SIniziale", "Entrate", "Uscite"})
        Saldi.addField(FieldDef(campo, FieldType::Money));
    Saldi.addField(FieldDef("Valuta", FieldType::Text, 1));
    // Both calculated fields follow from the row's other amounts: with SIniziale 100, Entrate 50
    // and Uscite 30, SPeriodo is 20 and STotale 120. SInizioAnno is not part of STotale, which
    // gets it only through SIniziale once SommaSaldiIniziali has run.
    Saldi.addCalculated(FieldDef("SPeriodo", FieldType::Money), [](const report::RowView& r) {
        return report::Value{r.money("Entrate") - r.money("Uscite")};
    });
    Saldi.addCalculated(FieldDef("STotale", FieldType::Money), [](const report::RowView& r) {
        return report::Value{r.money("SIniziale") + r.money("Entrate") - r.money("Uscite")};
    });
}

void TSaldiCassaBanca::CaricaSaldi(const Casse& casse)
{
    // The list is kept because rigaDi looks in it for a description when it has to add a row.
    casse_ = casse;
    Saldi.emptyTable();
    const SaldiMemorizzati memorizzati(periodo_);
    const std::string valuta = memorizzati.Valuta();
    for (const auto& [cb, descrizione] : casse_) {
        // the opening balance is keyed by the description as this table holds it
        const std::string chiave = Caratteri(descrizione, 0, 30);
        Saldi.append();
        Saldi.set("CassaBanca", cb);
        Saldi.set("Descrizione", chiave);
        Saldi.set("DataI", periodo_.Inizio());
        Saldi.set("DataF", periodo_.Fine());
        Saldi.set("SInizioAnno", convertitore_.ConvertiSingolPrezzo(memorizzati.Saldo(chiave), valuta));
        for (const char* campo : {"SIniziale", "Entrate", "Uscite"})
            Saldi.set(campo, report::Money{});
        Saldi.set("Valuta", std::string(1, convertitore_.GetSiglaCurFormat()));
        Saldi.post();
    }
    Saldi.first();
}

std::string TSaldiCassaBanca::Titolo() const
{
    return "Saldi Cassa e Banche dal " + TestoData(periodo_.Inizio()) + " al " + TestoData(periodo_.Fine());
}

void TSaldiCassaBanca::AggiornaSaldo(std::string_view cb, report::Money entrata, report::Money uscita,
                                     std::string_view valuta)
{
    // An account without a row is passed over here, while the carried-forward groups add one
    // through rigaDi.
    const int pos = Saldi.find("CassaBanca", {report::Value{std::string(cb)}});
    if (pos < 0 || !Saldi.moveTo(pos)) return;
    Saldi.edit();
    Saldi.set("Entrate", Saldi.money("Entrate") + convertitore_.ConvertiSingolPrezzo(entrata, valuta));
    Saldi.set("Uscite", Saldi.money("Uscite") + convertitore_.ConvertiSingolPrezzo(uscita, valuta));
    Saldi.post();
}

bool TSaldiCassaBanca::Riporti(const FiltroPrimaNota& filtro)
{
    // Cleared first, so that a refused call does not leave the answer of an earlier one. The
    // amounts are added to what SIniziale already holds, so CaricaSaldi has to reset the rows
    // before this runs again.
    letti_ = false;
    if (filtro.Nessuno()) return false;
    const auto& archivi = periodo_.Archivi();
    bool spuntati = false;
    for (const Archivio& a : archivi)
        spuntati = spuntati || a.spuntato;
    if (!spuntati) return false;
    // One opening date for every archive: the reminder, when due, comes once and before any is read.
    const report::Date dal = DataSaldiIniziali(periodo_, Saldi, convertitore_.GetSiglaCurFormat(), owner);
    // With an opening date of 1 January and a period from 1 March, the movements up to the last
    // day of February are carried forward. When the two dates are equal the range is empty and
    // only the opening balances count.
    if (dal > periodo_.Inizio()) return false;
    std::vector<GruppoRiporti> gruppi;
    for (std::size_t i = 0; i < archivi.size(); ++i) {
        if (!archivi[i].spuntato || !ApriRiporti(static_cast<int>(i), filtro, dal, &gruppi)) continue;
        letti_ = true;
        LeggiRiporti(gruppi);
    }
    // the opening amounts once, whichever archive was read
    if (letti_) SommaSaldiIniziali();
    Saldi.first();
    return letti_;
}

bool TSaldiCassaBanca::ApriRiporti(int archivio, const FiltroPrimaNota& filtro, report::Date dal,
                                   std::vector<GruppoRiporti>* gruppi)
{
    const auto& archivi = periodo_.Archivi();
    if (archivio < 0 || static_cast<std::size_t>(archivio) >= archivi.size()) return false;
    return LeggiGruppiRiporti(sessione_,
                              plugins::TabellaContab(archivi[static_cast<std::size_t>(archivio)].percorso()),
                              filtro, dal, giornoPrima(periodo_.Inizio()), gruppi);
}

void TSaldiCassaBanca::LeggiRiporti(const std::vector<GruppoRiporti>& gruppi)
{
    for (const GruppoRiporti& g : gruppi) {
        // A group that sums to zero changes nothing, and skipping it avoids adding a row for an
        // account missing from the list.
        if (g.importo.isZero()) continue;
        rigaDi(g.cassa);
        // A transfer of 200 from account 1 to account 2 takes 200 from the first row and adds 200
        // to the second. The first row must be posted before rigaDi moves to the other; the post
        // after the branches closes the second.
        if (g.tipo == kGiroconto) {
            // out of one account, into the other
            AggiungiRiporto(-g.importo, g.valuta);
            Saldi.post();
            rigaDi(g.giro);
            AggiungiRiporto(g.importo, g.valuta);
        } else if (g.tipo == kPagamentoCliente || g.tipo == kEntrata) {
            // Client payments and income raise the balance, and the kinds in the last branch lower
            // it. The sign of the sum is kept, so a total of -40 in that branch raises the balance
            // by 40.
            AggiungiRiporto(g.importo, g.valuta);
        } else {
            AggiungiRiporto(-g.importo, g.valuta);
        }
        Saldi.post();
    }
}

void TSaldiCassaBanca::AggiungiRiporto(report::Money importo, std::string_view valuta)
{
    Saldi.set("SIniziale", Saldi.money("SIniziale") + convertitore_.ConvertiSingolPrezzo(importo, valuta));
}

void TSaldiCassaBanca::SommaSaldiIniziali()
{
    // This must run once for each loading, as a second pass would add the opening balances again.
    // Rows added by rigaDi have zero in SInizioAnno and keep their amount.
    for (int i = 0; i < Saldi.recordCount(); ++i) {
        Saldi.moveTo(i);
        Saldi.edit();
        Saldi.set("SIniziale", Saldi.money("SIniziale") + Saldi.money("SInizioAnno"));
        Saldi.post();
    }
}

// Leaves the account's row open, in edit if it was found and in append if it is new; the caller
// sets the amounts and must post it. A blank code is treated like any other, so movements without
// an account gather in one row.
void TSaldiCassaBanca::rigaDi(const std::string& cb)
{
    if (const int pos = Saldi.find("CassaBanca", {report::Value{cb}}); pos >= 0 && Saldi.moveTo(pos)) {
        Saldi.edit();
        return;
    }
    // an account missing from the list gets a row of its own, with no description
    std::string descrizione;
    for (const auto& [codice, testo] : casse_)
        if (codice == cb) {
            descrizione = testo;
            break;
        }
    Saldi.append();
    Saldi.set("CassaBanca", cb);
    Saldi.set("Descrizione", descrizione);
    Saldi.set("DataI", periodo_.Inizio());
    Saldi.set("DataF", periodo_.Fine());
    for (const char* campo : {"SInizioAnno", "SIniziale", "Entrate", "Uscite"})
        Saldi.set(campo, report::Money{});
    Saldi.set("Valuta", std::string(1, convertitore_.GetSiglaCurFormat()));
}

} // namespace clinora::summaries
