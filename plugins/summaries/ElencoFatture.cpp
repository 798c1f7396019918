/*
 * Fills a client list and a supplier list with the documents of a period, each headed by a
 * carried-forward row, and keeps a totals table with clients on row 0 and suppliers on row 1.
 * Avvia first sums what precedes the period in all ticked archives, then writes the carried rows
 * from those sums, then reads the period itself. Lists hold amounts in each document's currency,
 * while totals are converted to the display currency. Editing a document goes through Avvia again,
 * whereas paying a supplier only marks the current row. Each row's nFile and ID lead back to its
 * archive and record.
 */
#include "plugins/summaries/ElencoFatture.h"

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/ui/Dialogs.h"
#include "plugins/summaries/MettiInPagamento.h"
#include "plugins/summaries/ModFatturaDlg.h"
#include "plugins/summaries/RegPagDlg.h"
#include "plugins/summaries/TotaliCliFor.h"

#include <algorithm>
#include <charconv>

namespace clinora::summaries {

namespace {

using report::FieldDef;
using report::FieldType;
using report::MemTable;

// Clients' numbers are integers so that they sort by value and can be checked for gaps; suppliers'
// numbers are free text. Everything else is the same for both lists, which lets leggiPeriodo fill
// either one with the same code.
void campiDocumento(MemTable& t, bool clienti)
{
    t.addField(FieldDef("Data", FieldType::Date));
    t.addField(clienti ? FieldDef("Numero", FieldType::Integer) : FieldDef("Numero", FieldType::Text, 20));
    for (const char* campo : {"Importo", "Bollo", "Iva", "RA"})
        t.addField(FieldDef(campo, FieldType::Money));
    // Worked out from the four amounts and never set directly. All four are added with the sign
    // they are stored with.
    t.addCalculated(FieldDef("Totale", FieldType::Money), [](const report::RowView& r) {
        return report::Value{r.money("Importo") + r.money("Bollo") + r.money("RA") + r.money("Iva")};
    });
    t.addField(FieldDef("Pagata", FieldType::Logical));
    for (const auto& [campo, larghezza] : {std::pair{"Cognome", 30},
                                           {"Nome", 30},
                                           {"Indirizzo", 50},
                                           {"Citta", 30},
                                           {"Provincia", 2},
                                           {"CAP", 5},
                                           {"CF", 16}})
        t.addField(FieldDef(campo, FieldType::Text, larghezza));
    t.addField(FieldDef("ID", FieldType::Integer));
    t.addField(FieldDef("nFile", FieldType::Integer));
    t.addField(FieldDef("Valuta", FieldType::Text, 1));
    t.addField(FieldDef("Codice", FieldType::Integer));
    t.addField(FieldDef("Conto", FieldType::Text, 4));
    t.addField(FieldDef("Grafico", FieldType::Text, 4));
}

// The condition of the payment filter on the columns of `alias` ("a." or ""), its values bound.
std::string condizioneFiltro(TElencoFatture::Filtro filtro, const std::string& alias,
                             std::vector<engine::Value>& valori)
{
    if (filtro == TElencoFatture::Pagate) {
        // Values are appended after the two dates already bound, so this text must follow the date
        // condition in the query. Kind 7 counts as paid whatever its Pagato says.
        valori.insert(valori.end(), {engine::Value{std::int64_t{1}}, engine::Value{std::int64_t{7}}});
        return " AND (COALESCE(" + alias + "Pagato, 0) = ? OR " + alias + "Tipo = ?)";
    }
    if (filtro == TElencoFatture::NonPagate) {
        // Bound in the order of the marks: 9, then 7, then 0. Kind 9 always passes and kind 7
        // never does; a kind 1 document passes when Pagato is 0 or blank, since COALESCE turns a
        // blank into 0.
        valori.insert(valori.end(), {engine::Value{std::int64_t{9}}, engine::Value{std::int64_t{7}},
                                     engine::Value{std::int64_t{0}}});
        return " AND (" + alias + "Tipo = ? OR (" + alias + "Tipo <> ? AND COALESCE(" + alias +
               "Pagato, 0) = ?))";
    }
    return {};
}

// A column that is absent (number 0 or less) or cannot be read counts as zero, so sums can go on
// without a check.
Money importoDi(const engine::Record& r, int n)
{
    double v = 0;
    return n > 0 && r.getDouble(n, &v) == 0 ? Money::fromDouble(v) : Money{};
}

std::string testoDi(const engine::Record& r, const char* campo)
{
    std::string v;
    if (const int n = r.fieldNumber(campo); n > 0) (void)r.getString(n, &v); // no text reads empty
    return v;
}

// A client's invoice number: its digits as a 32-bit number, 0 for any other text.
std::int64_t numeroFattura(const std::string& testo)
{
    // "0045" gives 45. "12/A" stops at the slash before the end and gives 0, and 3000000000 does
    // not fit in 32 bits and gives 0 too. VerificaNumerazione passes over zeros, so such numbers
    // raise no false gap.
    std::int32_t n = 0;
    const char* fine = testo.data() + testo.size();
    const auto [dove, errore] = std::from_chars(testo.data(), fine, n);
    return errore == std::errc() && dove == fine ? n : 0;
}

// The table must already be in edit on the wanted row; the callers move and post.
void aggiungi(MemTable& t, const char* campo, Money importo)
{
    t.set(campo, t.money(campo) + importo);
}

void dici(const std::string& testo, ui::Owner owner)
{
    ui::messageBox(testo, "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
}

} // namespace

// Sorting puts equal numbers side by side and zeros before the positive ones. For 0, 3, 3, 6 the
// result is 3 repeated, then 4 and 5 missing. Nothing is reported before the first number, so a
// list starting at 3 does not miss 1 and 2.
std::vector<std::string> VerificaNumerazione(std::vector<std::int64_t> numeri)
{
    std::sort(numeri.begin(), numeri.end());
    std::vector<std::string> righe;
    std::int64_t precedente = 0;
    for (const std::int64_t n : numeri) {
        // Zero stands for a row without a usable number, so a comparison with it on either side is
        // skipped.
        if (precedente != 0 && n != 0) {
            if (n == precedente)
                righe.push_back("Numero ripetuto: " + std::to_string(n));
            else
                for (std::int64_t k = precedente + 1; k < n; ++k)
                    righe.push_back("Numero mancante: " + std::to_string(k));
        }
        precedente = n;
    }
    return righe;
}

// Totali keeps Riporto and Periodo apart, with the same four parts for each, so that the carried
// row can be built from the carried parts alone.
TElencoFatture::TElencoFatture(engine::Session& sessione, const TDatiGenForm& periodo,
                               const report::TEuroFieldCvt& convertitore)
    : sessione_(sessione), periodo_(periodo), convertitore_(convertitore)
{
    campiDocumento(Clienti, true);
    campiDocumento(Fornitori, false);
    Totali.addField(FieldDef("CliFor", FieldType::Text, 10));
    Totali.addField(FieldDef("Riporto", FieldType::Money));
    Totali.addField(FieldDef("Periodo", FieldType::Money));
    Totali.addCalculated(FieldDef("Totale", FieldType::Money), [](const report::RowView& r) {
        return report::Value{r.money("Riporto") + r.money("Periodo")};
    });
    for (const char* campo : {"TotaleImponibile", "TotaleBolli", "TotaleIva", "TotaleRa", "PeriodoImponibile",
                              "PeriodoBolli", "PeriodoIva", "PeriodoRA"})
        Totali.addField(FieldDef(campo, FieldType::Money));
    Totali.addField(FieldDef("Valuta", FieldType::Text, 1));
}

// Stops at the first archive that cannot be read and returns false, leaving in the lists what was
// read so far. Sorting and EnableControls still run in that case, so each DisableControls is
// matched.
bool TElencoFatture::Avvia()
{
    ui::WaitCursor attesa;
    Clienti.DisableControls();
    Fornitori.DisableControls();
    TitoloTotali = TitoloTotaliPeriodo(periodo_);
    Clienti.emptyTable();
    Fornitori.emptyTable();
    AzzeraTotaliCliFor(Totali,
                       {"Riporto", "Periodo", "TotaleImponibile", "TotaleBolli", "TotaleIva", "TotaleRa",
                        "PeriodoImponibile", "PeriodoBolli", "PeriodoIva", "PeriodoRA"},
                       convertitore_.GetSiglaCurFormat());
    bool ok = true;
    const auto& archivi = periodo_.Archivi();
    // This loop must end before the carried rows are written, since they hold the sums over all
    // ticked archives.
    for (std::size_t i = 0; ok && i < archivi.size(); ++i)
        if (archivi[i].spuntato) ok = leggiRiporto(static_cast<int>(i));
    if (ok) {
        aggiungiRiporto(Clienti, 0);
        aggiungiRiporto(Fornitori, 1);
    }
    for (std::size_t i = 0; ok && i < archivi.size(); ++i)
        if (archivi[i].spuntato) ok = leggiPeriodo(static_cast<int>(i));
    // What each list was sorted on, the carried-forward rows (no number, no date) first.
    Clienti.clearSort();
    // Clients go by number and suppliers by date.
    Clienti.sortBy("Numero");
    Clienti.first();
    Fornitori.clearSort();
    Fornitori.sortBy("Data");
    Fornitori.first();
    Clienti.EnableControls();
    Fornitori.EnableControls();
    return ok;
}

// The amounts come from the totals row and are already converted, so the row carries the display
// currency's letter. ID and nFile stay unset because no single record stands behind it;
// ModificaFattura turns such a row down, and Pagata being true rules out a payment.
void TElencoFatture::aggiungiRiporto(MemTable& lista, int rigaTotali)
{
    Totali.moveTo(rigaTotali);
    lista.append();
    lista.set("Cognome", std::string(kRiporto));
    lista.set("Pagata", true);
    lista.set("Importo", Totali.money("TotaleImponibile"));
    lista.set("Bollo", Totali.money("TotaleBolli"));
    lista.set("RA", Totali.money("TotaleRa"));
    lista.set("Iva", Totali.money("TotaleIva"));
    lista.set("Valuta", std::string(1, convertitore_.GetSiglaCurFormat()));
    lista.post();
}

// Adds one archive's sums from 1 January up to the day before the period. A period that starts on
// 1 January gives a range ending before it begins, which matches no rows and leaves the carried
// sums as they were.
bool TElencoFatture::leggiRiporto(int indice)
{
    const std::string archivio = periodo_.Archivi()[static_cast<std::size_t>(indice)].percorso();
    const std::string tabella = TabellaContab(archivio);
    const report::Date inizio = periodo_.Inizio();
    // What came before the period in the period's own year.
    const report::Date primoGennaio{inizio.year(), std::chrono::January, std::chrono::day(1)};
    std::vector<engine::Value> valori{engine::Value{std::int64_t{GiornoMotore(primoGennaio)}},
                                      engine::Value{std::int64_t{GiornoMotore(inizio) - 1}}};
    std::string sql =
        "SELECT Tipo, Valuta, SUM(Importo), SUM(\"Importo Tasse\"), SUM(ImportoRA), SUM(ImportoIva) "
        "FROM " +
        TraVirgolette(tabella) + " WHERE Data BETWEEN ? AND ? AND Tipo IN (1, 7, 9)";
    // Grouping by currency is needed because each sum is converted as a whole. One kind can return
    // several groups, so the loop adds to the totals instead of setting them.
    sql += condizioneFiltro(filtro, "", valori) + " GROUP BY Tipo, Pagato, Valuta";
    std::unique_ptr<engine::Cursor> righe;
    engine::Result r = sessione_.executeDirect(sql, valori, &righe);
    if (r != 0) {
        dici("Impossibile leggere le fatture di " + tabella + "\n" + ErroreMotore(r), owner);
        return false;
    }
    if (righe) {
        engine::Record rec = righe->makeRecord();
        while (righe->next(&rec) == 0) {
            std::int32_t tipo = 0;
            (void)rec.getInt(1, &tipo); // the group of a blank kind cannot be: the condition names them
            std::string v;
            (void)rec.getString(2, &v); // a blank currency is lire
            // Kind 1 goes to the clients' row, 7 and 9 to the suppliers'. The grouped rows have no
            // client code to tell them apart by.
            Totali.moveTo(tipo == 1 ? 0 : 1);
            Totali.edit();
            Money somma;
            const char* campi[] = {"TotaleImponibile", "TotaleBolli", "TotaleIva", "TotaleRa"};
            for (int k = 0; k < 4; ++k) {
                // Result columns count from 1 and the sums start at the third, so k from 0 to 3
                // reads columns 3 to 6. The names in campi must keep the order of the SELECT:
                // ImportoRA feeds TotaleIva and ImportoIva feeds TotaleRa, the same pairing
                // leggiPeriodo uses.
                const Money m = convertitore_.ConvertiSingolPrezzo(importoDi(rec, 3 + k), v);
                aggiungi(Totali, campi[k], m);
                somma += m;
            }
            aggiungi(Totali, "Riporto", somma);
            Totali.post();
        }
    }
    return true;
}

// Adds one archive's documents to the lists and to the Periodo columns. It returns false, after a
// message, only when the query itself fails.
bool TElencoFatture::leggiPeriodo(int indice)
{
    const std::string archivio = periodo_.Archivi()[static_cast<std::size_t>(indice)].percorso();
    const std::string tabella = TabellaContab(archivio);
    // The period's documents with their registry's name and address.
    std::vector<engine::Value> valori{engine::Value{std::int64_t{GiornoMotore(periodo_.Inizio())}},
                                      engine::Value{std::int64_t{GiornoMotore(periodo_.Fine())}}};
    // The left join keeps documents whose code has no registry entry. The registry's columns get
    // the suffix _1 because a.* already brings columns such as Cognome and Nome.
    std::string sql = "SELECT a.*, o.Cognome AS Cognome_1, o.Nome AS Nome_1, o.Indirizzo AS Indirizzo_1, "
                      "o.Citta AS Citta_1, "
                      "o.CAP AS Cap_1, o.Provincia AS Provincia_1, o.CF AS CF_1, o.Conto AS Conto_1, "
                      "o.Grafico AS Grafico_1 "
                      "FROM " +
                      TraVirgolette(tabella) + " a LEFT JOIN " + TraVirgolette(archivio) +
                      " o ON a.\"Codice Cliente\" = o.\"Codice Cliente\" WHERE a.Data BETWEEN ? AND ? AND "
                      "a.Tipo IN (1, 7, 9)";
    sql += condizioneFiltro(filtro, "a.", valori) + " ORDER BY a.Data, a.Numero";
    std::unique_ptr<engine::Cursor> righe;
    const engine::Result r = sessione_.executeDirect(sql, valori, &righe);
    if (r != 0) {
        dici("Impossibile leggere le fatture di " + tabella + "\n" + ErroreMotore(r), owner);
        return false;
    }
    if (!righe) return true;
    engine::Record rec = righe->makeRecord();
    while (righe->next(&rec) == 0) {
        const Movimento m = LeggiMovimento(rec);
        // A negative code marks a supplier, and this one test picks the list, the type of Numero,
        // the source of Pagata and the totals row.
        const bool fornitore = m.CodiceCliente < 0;
        MemTable& lista = fornitore ? Fornitori : Clienti;
        lista.append();
        lista.set("Data", m.Data ? report::Value{*m.Data} : report::Value{});
        const std::string numero = testoDi(rec, "Numero");
        if (fornitore)
            lista.set("Numero", numero);
        else
            lista.set("Numero", numeroFattura(numero));
        lista.set("Importo", m.Importo.value_or(Money{}));
        lista.set("Bollo", m.ImportoTasse.value_or(Money{}));
        lista.set("Iva", m.ImportoRA.value_or(Money{}));
        lista.set("RA", m.ImportoIva.value_or(Money{}));
        bool pagato = false;
        if (const int n = rec.fieldNumber("Pagato"); n > 0) (void)rec.getBool(n, &pagato); // blank: unpaid
        // A supplier's document is paid when its kind is 7; a client's follows the Pagato column.
        lista.set("Pagata", fornitore ? m.Tipo == 7 : pagato);
        // The registry's name when it has one, else the one written on the document.
        const bool anagrafica = !testoDi(rec, "Cognome_1").empty();
        // All seven fields come from the same side. A registry entry with a surname but no address
        // shows an empty address, even if the document has one.
        for (const auto& [campo, registro] : {std::pair{"Cognome", "Cognome_1"},
                                              {"Nome", "Nome_1"},
                                              {"Indirizzo", "Indirizzo_1"},
                                              {"Citta", "Citta_1"},
                                              {"Provincia", "Provincia_1"},
                                              {"CAP", "Cap_1"},
                                              {"CF", "CF_1"}})
            lista.set(campo, testoDi(rec, anagrafica ? registro : campo));
        lista.set("ID", std::int64_t{m.Auto});
        // The position among all archives, ticked or not, so that ModificaFattura and
        // MettiInPagamento can find the path again.
        lista.set("nFile", std::int64_t{indice});
        lista.set("Valuta", m.Valuta);
        lista.set("Codice", std::int64_t{m.CodiceCliente});
        lista.set("Conto", testoDi(rec, "Conto_1"));
        lista.set("Grafico", testoDi(rec, "Grafico_1"));
        lista.post();

        Totali.moveTo(fornitore ? 1 : 0);
        Totali.edit();
        const auto converti = [&](Money importo) {
            return convertitore_.ConvertiSingolPrezzo(importo, m.Valuta);
        };
        aggiungi(Totali, "Periodo", converti(m.Totale()));
        aggiungi(Totali, "PeriodoImponibile", converti(m.Importo.value_or(Money{})));
        aggiungi(Totali, "PeriodoBolli", converti(m.ImportoTasse.value_or(Money{})));
        aggiungi(Totali, "PeriodoIva", converti(m.ImportoRA.value_or(Money{})));
        aggiungi(Totali, "PeriodoRA", converti(m.ImportoIva.value_or(Money{})));
        Totali.post();
    }
    return true;
}

// Leaves the client list sorted by number and on its first row. The carried row has no number and
// goes in as 0, which the check ignores. The call needs its namespace because this method hides
// the free function of the same name.
std::vector<std::string> TElencoFatture::VerificaNumerazione()
{
    Clienti.clearSort();
    Clienti.sortBy("Numero");
    std::vector<std::int64_t> numeri;
    const int campo = Clienti.fieldIndex("Numero");
    for (int i = 0; i < Clienti.recordCount(); ++i) {
        const report::Value v = Clienti.valueAt(i, campo);
        const auto* n = std::get_if<std::int64_t>(&v);
        numeri.push_back(n ? *n : 0);
    }
    Clienti.first();
    return summaries::VerificaNumerazione(std::move(numeri));
}

void TElencoFatture::MostraVerificaNumerazione()
{
    std::vector<std::string> righe = VerificaNumerazione();
    if (righe.empty()) {
        ui::messageBox("Numerazione fatture corretta", "Verica numerazione fatture", ui::Icon::None,
                       ui::Buttons::Ok, owner);
        return;
    }
    TNumFattureDlg dlg(std::move(righe), owner);
    ui::dialogs().run(dlg);
}

// Returns true only when the change was registered. A cancelled dialog and a failed Registra both
// end in Annulla, and the list is then left as it was.
bool TElencoFatture::ModificaFattura(bool clienti)
{
    MemTable& lista = clienti ? Clienti : Fornitori;
    if (lista.isEmpty()) return false;
    const report::Value vId = lista.value("ID"), vFile = lista.value("nFile");
    const auto* id = std::get_if<std::int64_t>(&vId);
    const auto* nFile = std::get_if<std::int64_t>(&vFile);
    const auto& archivi = periodo_.Archivi();
    // Turns down the carried row, which has no ID, and an index outside the archive list.
    if (!id || !nFile || *nFile < 0 || static_cast<std::size_t>(*nFile) >= archivi.size()) return false;
    TModFatturaDlg dlg(sessione_, clienti);
    dlg.setOwner(owner);
    if (!dlg.Apri(archivi[static_cast<std::size_t>(*nFile)].percorso(), static_cast<std::int32_t>(*id)))
        return false;
    if (!ui::dialogs().run(dlg) || !dlg.Registra()) {
        dlg.Annulla();
        return false;
    }
    // The ID is taken before the reload, which empties the list and returns to the first row; the
    // search then brings the user back to the document. If the payment filter or the period now
    // leaves it out, there is nothing to find.
    const std::int64_t scelta = *id;
    Avvia();
    lista.locate("ID", {report::Value{scelta}});
    return true;
}

// A blank Pagata counts as unpaid. The row must have an ID, since the payment is made on that
// record.
bool TElencoFatture::PagamentoPossibile() const
{
    if (Fornitori.isEmpty()) return false;
    const report::Value id = Fornitori.value("ID"), pagata = Fornitori.value("Pagata");
    const auto* p = std::get_if<bool>(&pagata);
    return std::holds_alternative<std::int64_t>(id) && !(p && *p);
}

// True only when the payment went through; a row that cannot be paid or an index out of range ends
// it before anything starts.
bool TElencoFatture::MettiInPagamento(report::Date oggi)
{
    if (!PagamentoPossibile()) return false;
    const auto intero = [this](const char* campo) { return InteroCorrente(Fornitori, campo); };
    const std::int64_t id = intero("ID"), nFile = intero("nFile");
    const auto& archivi = periodo_.Archivi();
    if (nFile < 0 || static_cast<std::size_t>(nFile) >= archivi.size()) return false;
    TMettiInPagamento pagamento(sessione_,
                                {archivi[static_cast<std::size_t>(nFile)].percorso(),
                                 static_cast<std::int32_t>(id), static_cast<int>(intero("Codice")),
                                 Fornitori.text("Conto"), Fornitori.text("Grafico")},
                                owner);
    // SiglaCorrente takes the code of the current row, so this makes the first cash entry the one
    // proposed each time, while Conti stays on the row it was on.
    Sigle.Casse.first();
    const bool pagata = pagamento.Paga(oggi, SiglaCorrente(&Sigle.Conti), SiglaCorrente(&Sigle.Casse),
                                       ConfermaSuRegPagDlg(Sigle, owner));
    if (!pagata) return false;
    // Only the flag changes, without a reload, so under the unpaid filter the row stays in view
    // until the next Avvia. The totals are not touched.
    if (Fornitori.locate("ID", {report::Value{id}})) {
        Fornitori.edit();
        Fornitori.set("Pagata", true);
        Fornitori.post();
    }
    return true;
}

} // namespace clinora::summaries
