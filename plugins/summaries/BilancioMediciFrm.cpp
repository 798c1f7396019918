/*
 * Computes the balance per operator: it reads the cash movements of the ticked archives into
 * dxMemData1 and condenses them into one row per operator in dxMemData2. The constructor defines
 * the tables and loads the operators and their percentages, which both later stages look up in
 * dxMemOp. Avvia then drives a run: empty, load archive by archive, sort by date, summarise,
 * report the skipped archives. The check boxes and ComboBoxOp are read only while loading, so a
 * change to them shows after the next Avvia.
 */
#include "plugins/summaries/BilancioMediciFrm.h"

#include "platform/ui/Ui.h"
#include "plugins/common/PagamentoFornitore.h"
#include "plugins/summaries/TabelleArchivio.h"

#include <memory>
#include <optional>

namespace clinora::summaries {

using report::Money;

namespace {

// A value that holds no Money, such as an unset field, counts as zero, so sums and balances need
// no test of their own.
Money denaro(const report::Value& v)
{
    const auto* m = std::get_if<Money>(&v);
    return m ? *m : Money{};
}

// One movement held back until its whole archive has been read. At most one of the two amounts is
// set, and the other column stays unset in the table.
struct Movimento
{
    report::Date data;
    std::string descrizione, cb, medico, cognome, nome, valuta;
    std::int64_t id = 0;
    std::optional<Money> entrata, uscita;
};

} // namespace

Money QuotaOperatore(Money importo, int perc)
{
    // Multiplies before dividing, so rounding happens once, at the end: 80 at 40 percent is 3200 /
    // 100 = 32.
    return importo.times(Money::whole(perc)).dividedBy(Money::whole(100)).value_or(Money{});
}

TBilancioMediciFrm::TBilancioMediciFrm(const plugins::TClIniSetup& ini,
                                       const report::TEuroFieldCvt& convertitore)
    : dxMemData1({{"Data", report::FieldType::Date},
                  {"Descrizione", report::FieldType::Text, 60},
                  {"Entrata", report::FieldType::Money},
                  {"Uscita", report::FieldType::Money},
                  {"CB", report::FieldType::Text, 20},
                  {"Medico", report::FieldType::Text, 20},
                  {"Cognome", report::FieldType::Text, 30},
                  {"Nome", report::FieldType::Text, 30},
                  {"nFile", report::FieldType::Integer},
                  {"ID", report::FieldType::Integer},
                  {"Valuta", report::FieldType::Text, 1},
                  {"Conto", report::FieldType::Text, 30}}),
      dxMemOp({{"Sigla", report::FieldType::Text, 5},
               {"Descrizione", report::FieldType::Text, 20},
               {"Perc", report::FieldType::Integer}}),
      dxMemData2({{"Medico", report::FieldType::Text, 20},
                  {"Descrizione", report::FieldType::Text, 20},
                  {"Perc", report::FieldType::Integer},
                  {"Entrate", report::FieldType::Money},
                  {"Uscite", report::FieldType::Money},
                  {"DataI", report::FieldType::Date},
                  {"DataF", report::FieldType::Date},
                  {"Valuta", report::FieldType::Text, 1}}),
      convertitore_(convertitore)
{
    // The calculated fields capture this and use convertitore_, so they stay valid only while this
    // object stays in place; its copying is deleted.
    dxMemData1.addCalculated({"EntrataVis", report::FieldType::Money}, [this](const report::RowView& r) {
        return ImportoMostrato(r, "Entrata", convertitore_);
    });
    dxMemData1.addCalculated({"UscitaVis", report::FieldType::Money}, [this](const report::RowView& r) {
        return ImportoMostrato(r, "Uscita", convertitore_);
    });
    dxMemData2.addCalculated({"Saldo", report::FieldType::Money}, [](const report::RowView& r) {
        return report::Value{denaro(r["Entrate"]) - denaro(r["Uscite"])};
    });

    // Entry 0 stands for all operators, so a ComboBoxOp above 0 is also the index of its operator
    // in this list.
    VociOperatori.emplace_back(kTuttiGliOperatori);
    const profile::IniFile& file = ini.FilePer("Operatori");
    for (const auto& [chiave, valore] : file.entries("Operatori")) {
        VociOperatori.push_back(chiave + "=" + valore);
        // "00 - Medico 1": the code, a separator of three characters, the name
        const std::string sigla = Caratteri(valore, 0, 2);
        dxMemOp.append();
        dxMemOp.set("Sigla", sigla);
        // Counted from 0, the name starts at character 5: "00 - Medico 1" gives "Medico 1".
        dxMemOp.set("Descrizione", Caratteri(valore, 5));
        // An operator without a percentage gets 0, which the loading step takes as "no reduction",
        // not as a share of nothing.
        dxMemOp.set("Perc", std::int64_t{file.readInt("Perc Operatori", sigla, 0)});
        dxMemOp.post();
    }
}

// Appends one archive's movements to dxMemData1, or returns false and leaves the table untouched,
// so a failed archive never contributes part of its rows.
bool TBilancioMediciFrm::caricaMovimenti(engine::Session& sessione, int nFile, const std::string& percorso,
                                         report::Date dal, report::Date al)
{
    std::string tipi;
    // Types 3 and 8 are payments, 0, 4 and 10 receipts; the split between Uscita and Entrata below
    // must agree with these lists. The last branch assumes that CheckBoxR is set, which Avvia
    // ensures by not loading when both boxes are off.
    if (CheckBoxR && CheckBoxP)
        tipi = "0, 3, 4, 8, 10";
    else if (CheckBoxP)
        tipi = "3, 8";
    else
        tipi = "0, 4, 10";
    // The values are bound by position: the two dates first, then the operator, whose condition
    // therefore has to follow BETWEEN in the statement.
    std::vector<engine::Value> parametri{engine::Value{GiornoMotore(dal)}, engine::Value{GiornoMotore(al)}};
    std::string filtro;
    // Entry 0 or an index outside the list means no filter.
    if (ComboBoxOp > 0 && ComboBoxOp < static_cast<int>(VociOperatori.size())) {
        const std::string& voce = VociOperatori[static_cast<std::size_t>(ComboBoxOp)];
        filtro = " AND a.Dottore = ?";
        // From "1=00 - Medico 1" this takes what follows the equals sign and keeps its first two
        // characters, "00".
        parametri.emplace_back(Caratteri(voce.substr(voce.find('=') + 1), 0, 2));
    }
    // Table names can't be bound as parameters, so they go into the text through NomeSql. The LEFT
    // JOIN keeps movements whose client code has no match; an inner join would drop them from the
    // sums.
    const std::string sql =
        "SELECT a.Data, a.Descrizione, a.Tipo, a.Importo, a.\"Importo Tasse\", a.ImportoIva, a.ImportoRA, "
        "a.\"Cassa Banca\", a.Dottore, a.Auto, a.Valuta, o.Cognome AS Cognome_1, o.Nome AS Nome_1 FROM " +
        NomeSql(TabellaCompagna(percorso, "contab")) + " a LEFT JOIN " + NomeSql(percorso) +
        " o ON a.\"Codice Cliente\" = o.\"Codice Cliente\" WHERE a.Data BETWEEN ? AND ? AND a.Tipo IN (" +
        tipi + ") AND a.Dottore IS NOT NULL AND a.Dottore <> ''" + filtro + " ORDER BY a.Data";
    std::unique_ptr<engine::Cursor> righe;
    if (sessione.executeDirect(sql, parametri, &righe) != engine::rc::Ok || !righe) return false;
    engine::Record r = righe->makeRecord();
    const auto campo = [&](const char* nome) { return r.fieldNumber(nome); };
    const int cData = campo("Data"), cDescrizione = campo("Descrizione"), cTipo = campo("Tipo"),
              cCassa = campo("Cassa Banca"), cDottore = campo("Dottore"), cAuto = campo("Auto"),
              cValuta = campo("Valuta"), cCognome = campo("Cognome_1"), cNome = campo("Nome_1");
    std::vector<Movimento> movimenti;
    engine::Result esito;
    while ((esito = righe->next(&r)) == engine::rc::Ok) {
        const int tipo = InteroDi(r, cTipo);
        // Type 10 is always among the receipts fetched and is dropped here when its box is off.
        if (!CheckBoxComp && tipo == 10) continue;
        Movimento m;
        m.data = DataDi(r, cData).value_or(dal);
        m.descrizione = TestoDi(r, cDescrizione);
        m.cb = TestoDi(r, cCassa);
        m.medico = TestoDi(r, cDottore);
        m.cognome = TestoDi(r, cCognome);
        m.nome = TestoDi(r, cNome);
        m.id = InteroDi(r, cAuto);
        m.valuta = TestoDi(r, cValuta);
        // A row without a currency counts as "L", which later decides how its amount is converted.
        if (m.valuta.empty()) m.valuta = "L";
        const Money importo = plugins::TotaleRiga(r);
        if (tipo == 0 || tipo == 4 || tipo == 10) {
            int perc = 0;
            // Only type 0 is reduced to the operator's share; types 4 and 10 stay whole. An
            // operator missing from dxMemOp or with 0 percent keeps the full amount: 80 stays 80,
            // while at 40 percent it becomes 32.
            if (CheckBoxPerc && tipo == 0)
                if (const int at = dxMemOp.find("Sigla", {report::Value{m.medico}}); at >= 0) {
                    const report::Value v = dxMemOp.valueAt(at, dxMemOp.fieldIndex("Perc"));
                    if (const auto* p = std::get_if<std::int64_t>(&v)) perc = static_cast<int>(*p);
                }
            m.entrata = perc != 0 ? QuotaOperatore(importo, perc) : importo;
        } else
            m.uscita = importo;
        movimenti.push_back(std::move(m));
    }
    // The loop stops on any result other than Ok, and only EndOfTable means that all rows were
    // read.
    if (esito != engine::rc::EndOfTable) return false;
    for (const Movimento& m : movimenti) {
        dxMemData1.append();
        dxMemData1.set("Cognome", m.cognome);
        dxMemData1.set("Nome", m.nome);
        dxMemData1.set("Data", m.data);
        dxMemData1.set("Medico", m.medico);
        dxMemData1.set("Descrizione", m.descrizione);
        dxMemData1.set("nFile", std::int64_t{nFile});
        dxMemData1.set("ID", m.id);
        dxMemData1.set("CB", m.cb);
        dxMemData1.set("Valuta", m.valuta);
        if (m.entrata) dxMemData1.set("Entrata", *m.entrata);
        if (m.uscita) dxMemData1.set("Uscita", *m.uscita);
        dxMemData1.post();
    }
    return true;
}

// Groups the movements by operator, using the current row of dxMemData2 as the running total. Rows
// appear in the order in which operators first occur in dxMemData1.
void TBilancioMediciFrm::riepilogoOperatori(report::Date dal, report::Date al)
{
    ControlliSospesi sospesi(dxMemData2);
    dxMemData2.emptyTable();
    const std::string valuta(1, convertitore_.GetSiglaCurFormat());
    const int cMedico = dxMemData1.fieldIndex("Medico"), cEntrata = dxMemData1.fieldIndex("Entrata"),
              cUscita = dxMemData1.fieldIndex("Uscita"), cValuta = dxMemData1.fieldIndex("Valuta");
    for (int i = 0; i < dxMemData1.recordCount(); ++i) {
        const report::Value medico = dxMemData1.valueAt(i, cMedico);
        const report::Value v = dxMemData1.valueAt(i, cValuta);
        const std::string* sigla = std::get_if<std::string>(&v);
        const std::string valutaRiga = sigla ? *sigla : "L";
        if (!dxMemData2.locate("Medico", {medico})) {
            dxMemData2.append();
            dxMemData2.set("DataI", dal);
            dxMemData2.set("DataF", al);
            dxMemData2.set("Medico", medico);
            // An operator found in the movements but not in the settings still gets a row, with
            // Descrizione and Perc unset.
            if (const int at = dxMemOp.find("Sigla", {medico}); at >= 0) {
                dxMemData2.set("Descrizione", dxMemOp.valueAt(at, dxMemOp.fieldIndex("Descrizione")));
                dxMemData2.set("Perc", dxMemOp.valueAt(at, dxMemOp.fieldIndex("Perc")));
            }
            dxMemData2.set("Valuta", valuta);
            dxMemData2.post();
        }
        // Whether located or just posted, the current row is now this operator's. Each amount is
        // converted before it is added, because movements of one operator may be in different
        // currencies.
        const Money entrate = dxMemData2.money("Entrate"), uscite = dxMemData2.money("Uscite");
        dxMemData2.edit();
        dxMemData2.set("Entrate", entrate + convertitore_.ConvertiSingolPrezzo(
                                                denaro(dxMemData1.valueAt(i, cEntrata)), valutaRiga));
        dxMemData2.set("Uscite", uscite + convertitore_.ConvertiSingolPrezzo(
                                              denaro(dxMemData1.valueAt(i, cUscita)), valutaRiga));
        dxMemData2.set("Valuta", valuta);
        dxMemData2.post();
    }
    dxMemData2.first();
}

void TBilancioMediciFrm::Avvia(engine::Session& sessione, const std::vector<Archivio>& archivi,
                               report::Date dal, report::Date al)
{
    ui::WaitCursor attesa;
    {
        ControlliSospesi sospesi(dxMemData1);
        // The old sort is cleared before the table is refilled; the new one is applied once all
        // archives are in, since each query orders only its own rows.
        dxMemData1.clearSort();
        dxMemData1.emptyTable();
        Saltati.clear();
        // neither receipts nor payments: nothing to list
        if (CheckBoxR || CheckBoxP)
            for (std::size_t i = 0; i < archivi.size(); ++i)
                if (archivi[i].spuntato &&
                    !caricaMovimenti(sessione, static_cast<int>(i), archivi[i].percorso(), dal, al))
                    Saltati.push_back(archivi[i].percorso());
        dxMemData1.sortBy("Data");
        dxMemData1.first();
    }
    // Has to come after loading, because it reads only dxMemData1; skipped archives are missing
    // from the totals and are named in the status text.
    riepilogoOperatori(dal, al);
    TestoStato = TestoArchiviSaltati(Saltati);
}

} // namespace clinora::summaries
