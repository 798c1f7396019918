/*
 * Builds a twelve-month comparison of clients against suppliers, or of receipts against payments,
 * for one year. The choice in ComboBox1 fixes both the kinds of accounting row read (TipiLetti)
 * and the column each goes to (LatiDi), so the two must agree. Avvia calls sommaArchivio for each
 * ticked archive with sums of its own and adds them to the total when the whole year was read.
 * Saldo then works on the finished table.
 */
#include "plugins/summaries/StatisticheContFrm.h"

#include "platform/ui/Ui.h"
#include "plugins/common/PagamentoFornitore.h"
#include "plugins/summaries/TabelleArchivio.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace clinora::summaries {

using report::Money;

const std::vector<std::string>& TStatisticheContFrm::Scelte()
{
    static const std::vector<std::string> voci{"Fatture", "Incassi e pagamenti (escl. g/conti)",
                                               "Incassi e pagamenti (incl. g/conti)"};
    return voci;
}

const std::vector<std::string>& TStatisticheContFrm::Mesi()
{
    static const std::vector<std::string> mesi{"Gennaio",   "Febbraio", "Marzo",    "Aprile",
                                               "Maggio",    "Giugno",   "Luglio",   "Agosto",
                                               "Settembre", "Ottobre",  "Novembre", "Dicembre"};
    return mesi;
}

// A kind listed here needs a side in LatiDi for the same choice, otherwise its rows are read,
// converted and then left out of both columns. The number of kinds also sets the number of
// placeholders in the query.
std::vector<int> TStatisticheContFrm::TipiLetti(int scelta)
{
    switch (scelta) {
    case Fatture:
        return {1, 7, 9};
    case MovimentiEsclusiGiro:
        return {0, 8, 3, 4};
    default:
        return {0, 8, 3, 4, 5};
    }
}

// Says which columns an amount is added to. Kind 5 goes to both when transfers are included: one
// of 100 raises receipts and payments by 100 each and leaves their difference unchanged.
TStatisticheContFrm::Lati TStatisticheContFrm::LatiDi(int scelta, int tipo)
{
    if (scelta == Fatture) return {tipo == 1, tipo == 7 || tipo == 9};
    const bool giro = scelta == MovimentiConGiro && tipo == 5;
    return {tipo == 0 || tipo == 4 || giro, tipo == 8 || tipo == 3 || giro};
}

// First and last day of the month, both included; `mese` runs from 1 to 12. The calendar supplies
// the last day, so February 2024 ends on the 29th and February 2023 on the 28th.
std::pair<report::Date, report::Date> TStatisticheContFrm::Mese(int anno, int mese)
{
    using namespace std::chrono;
    const year_month primo = year(anno) / month(static_cast<unsigned>(mese));
    return {report::Date{primo / 1}, report::Date{(primo / last)}};
}

TStatisticheContFrm::TStatisticheContFrm(int annoCorrente)
    : dxMemDataFatt({{"Mese", report::FieldType::Text, 15},
                     {"Clienti", report::FieldType::Money},
                     {"Fornitori", report::FieldType::Money},
                     {"Valuta", report::FieldType::Text, 1}})
{
    // Newest first, so index 0 of the combo is the current year.
    for (int i = 0; i < 6; ++i)
        VociAnno.push_back(std::to_string(annoCorrente - i));
}

// Reads the given row by position, without moving the table's current row. A cell that holds no
// amount counts as zero, and a negative result means that the second column is the larger.
Money TStatisticheContFrm::Saldo(int riga) const
{
    const int cClienti = dxMemDataFatt.fieldIndex("Clienti"),
              cFornitori = dxMemDataFatt.fieldIndex("Fornitori");
    const auto denaro = [&](int campo) {
        const report::Value v = dxMemDataFatt.valueAt(riga, campo);
        const auto* m = std::get_if<Money>(&v);
        return m ? *m : Money{};
    };
    return denaro(cClienti) - denaro(cFornitori);
}

// Adds one archive's year to `somme`, month by month. On false the months already read may be in
// there, so the caller must pass fresh sums and throw them away.
bool TStatisticheContFrm::sommaArchivio(engine::Session& sessione, const std::string& percorso, int anno,
                                        const report::TEuroFieldCvt& convertitore, Somme& somme) const
{
    const std::vector<int> tipi = TipiLetti(ComboBox1);
    std::string elenco;
    // One question mark for each kind: three kinds give "?, ?, ?".
    for (std::size_t i = 0; i < tipi.size(); ++i)
        elenco += i ? ", ?" : "?";
    // The sums keep the names of the columns they come from, so that a grouped row can be handed
    // to TotaleRiga like a single accounting row. Grouping by currency as well keeps unlike
    // amounts apart until they are converted.
    const std::string sql = "SELECT SUM(Importo) AS Importo, SUM(\"Importo Tasse\") AS \"Importo Tasse\", "
                            "SUM(ImportoIva) AS ImportoIva, SUM(ImportoRA) AS ImportoRA, Tipo, Valuta FROM " +
                            NomeSql(TabellaCompagna(percorso, "contab")) +
                            " WHERE Data BETWEEN ? AND ? AND Tipo IN (" + elenco + ") GROUP BY Tipo, Valuta";
    std::unique_ptr<engine::Statement> query;
    // Prepared once and run twelve times; between runs the dates change while the kinds stay the
    // same.
    if (sessione.prepare(sql, &query) != engine::rc::Ok || !query) return false;
    for (int m = 1; m <= 12; ++m) {
        const auto [inizio, fine] = Mese(anno, m);
        // The values must follow the order of the placeholders: first day, last day, then the
        // kinds. Binding positions start at 1, hence the + 1 below.
        std::vector<engine::Value> parametri{engine::Value{GiornoMotore(inizio)},
                                             engine::Value{GiornoMotore(fine)}};
        for (const int t : tipi)
            parametri.emplace_back(std::int64_t{t});
        for (std::size_t i = 0; i < parametri.size(); ++i)
            if (query->bind(static_cast<int>(i) + 1, parametri[i]) != engine::rc::Ok) return false;
        std::unique_ptr<engine::Cursor> righe;
        if (query->execute(&righe) != engine::rc::Ok || !righe) return false;
        engine::Record r = righe->makeRecord();
        const int cTipo = r.fieldNumber("Tipo"), cValuta = r.fieldNumber("Valuta");
        engine::Result esito;
        while ((esito = righe->next(&r)) == engine::rc::Ok) {
            Money importo = plugins::TotaleRiga(r);
            std::int32_t tipo = -1;
            std::string valuta;
            if (r.getInt(cTipo, &tipo) != engine::rc::Ok) return false;
            // Where the result has no Valuta field the currency stays empty, and the converter
            // receives it so.
            if (cValuta > 0 && r.getString(cValuta, &valuta) != engine::rc::Ok) return false;
            importo = convertitore.ConvertiSingolPrezzo(importo, valuta);
            // Months count from 1 here and the arrays from 0. An amount with both sides set is
            // added twice, once to each column.
            const Lati lati = LatiDi(ComboBox1, tipo);
            if (lati.clienti) somme.clienti[m - 1] += importo;
            if (lati.fornitori) somme.fornitori[m - 1] += importo;
        }
        // A read that stops before the end of the rows fails the archive, so a partly read month
        // cannot pass for a complete one.
        if (esito != engine::rc::EndOfTable) return false;
    }
    return true;
}

void TStatisticheContFrm::Avvia(engine::Session& sessione, const std::vector<Archivio>& archivi,
                                const report::TEuroFieldCvt& convertitore)
{
    ui::WaitCursor attesa;
    if (ComboBox1 == Fatture) {
        TitoloClienti = "Clienti";
        TitoloFornitori = "Fornitori";
        Titolo = "Riepilogo mensile fatture clienti e fornitori";
    } else {
        TitoloClienti = "Incassi";
        TitoloFornitori = "Pagamenti";
        Titolo = "Riepilogo mensile incassi e pagamenti";
    }
    Saltati.clear();
    ControlliSospesi sospesi(dxMemDataFatt);
    dxMemDataFatt.emptyTable();
    const std::string valuta(1, convertitore.GetSiglaCurFormat());
    // An index outside the list is brought to the nearest entry; -1, for instance, selects the
    // current year.
    const int anno = std::stoi(VociAnno[static_cast<std::size_t>(
        std::clamp(ComboBoxAnno, 0, static_cast<int>(VociAnno.size()) - 1))]);
    Somme totale;
    for (const Archivio& a : archivi) {
        if (!a.spuntato) continue;
        // Separate sums for each archive: if December cannot be read, the eleven months before it
        // are dropped too, and the archive is listed in Saltati.
        Somme s;
        if (!sommaArchivio(sessione, a.percorso(), anno, convertitore, s)) {
            Saltati.push_back(a.percorso());
            continue;
        }
        for (int m = 0; m < 12; ++m) {
            totale.clienti[m] += s.clienti[m];
            totale.fornitori[m] += s.fornitori[m];
        }
    }
    // All twelve months get a row, in calendar order, even without amounts or when every archive
    // was skipped, so row 0 is January.
    for (int m = 0; m < 12; ++m) {
        dxMemDataFatt.append();
        dxMemDataFatt.set("Mese", Mesi()[static_cast<std::size_t>(m)]);
        dxMemDataFatt.set("Clienti", totale.clienti[m]);
        dxMemDataFatt.set("Fornitori", totale.fornitori[m]);
        dxMemDataFatt.set("Valuta", valuta);
        dxMemDataFatt.post();
    }
    dxMemDataFatt.first();
    TestoStato = TestoArchiviSaltati(Saltati);
}

} // namespace clinora::summaries
