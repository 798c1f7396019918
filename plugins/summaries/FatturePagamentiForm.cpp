/*
 * Lists invoices and payments of clients or of suppliers, with what each row adds to the open
 * balance. Avvia empties the table and calls caricaDocumenti for each ticked archive, which
 * appends its rows only after reading them all, so an archive that fails midway adds none and is
 * named in Saltati. Stored amounts keep their own currency; the calculated columns convert them
 * through convertitore_. Fornitori selects the side and must be set before Avvia.
 */
#include "plugins/summaries/FatturePagamentiForm.h"

#include "platform/ui/Ui.h"
#include "plugins/common/PagamentoFornitore.h"
#include "plugins/summaries/TabelleArchivio.h"

#include <memory>

namespace clinora::summaries {

using report::Money;

namespace {

// One row of the list, read whole before the archive's rows are added.
struct Documento
{
    report::Date data;
    std::string numero;
    // Decides the column of the amount: "Importo" for a payment, "Fatturato" for an invoice.
    bool pagamento = false;
    Money importo;
    bool pagata = false;
    std::string nome;
    std::int64_t id = 0;
    std::string valuta;
};

} // namespace

// Judges the footer by its text, not by an amount: only an empty text and exactly "Saldo = 0" give
// false, so the wording here must match what the footer prints.
bool TFatturePagamentiForm::SegnaSaldo(std::string_view testoPiede)
{
    return !testoPiede.empty() && testoPiede != "Saldo = 0";
}

TFatturePagamentiForm::TFatturePagamentiForm(const report::TEuroFieldCvt& convertitore)
    : dxMemData1({{"Data", report::FieldType::Date},
                  {"Numero", report::FieldType::Text, 20},
                  {"Fatturato", report::FieldType::Money},
                  {"Importo", report::FieldType::Money},
                  {"Pagata", report::FieldType::Logical},
                  {"Cognome", report::FieldType::Text, 60},
                  {"ID", report::FieldType::Integer},
                  {"nFile", report::FieldType::Integer},
                  {"Valuta", report::FieldType::Text, 1},
                  {"Indirizzo", report::FieldType::Text, 50},
                  {"CF", report::FieldType::Text, 16}}),
      convertitore_(convertitore)
{
    // The calculated columns capture this, so the object has to stay where it was built for as
    // long as the table is used.
    dxMemData1.addCalculated({"FatturatoVis", report::FieldType::Money}, [this](const report::RowView& r) {
        return ImportoMostrato(r, "Fatturato", convertitore_);
    });
    dxMemData1.addCalculated({"PagatoVis", report::FieldType::Money}, [this](const report::RowView& r) {
        return ImportoMostrato(r, "Importo", convertitore_);
    });
    // Invoiced minus paid for the single row, a blank side counting as zero: an invoice of 100
    // gives 100 and a payment of 60 gives -60, which together leave 40 open.
    dxMemData1.addCalculated({"Saldo", report::FieldType::Money}, [this](const report::RowView& r) {
        const auto parte = [&](const char* campo) {
            const report::Value v = ImportoMostrato(r, campo, convertitore_);
            const auto* m = std::get_if<Money>(&v);
            return m ? *m : Money{};
        };
        return report::Value{parte("Fatturato") - parte("Importo")};
    });
}

bool TFatturePagamentiForm::caricaDocumenti(engine::Session& sessione, int nFile, const std::string& percorso,
                                            report::Date dal, report::Date al)
{
    // The inner join leaves out movements whose code has no registry row, and both end days belong
    // to the period. The tax columns are not looked up by name below; they are in the record
    // handed to TotaleRiga.
    const std::string sql = "SELECT a.Data, a.Numero, a.Tipo, a.Importo, a.\"Importo Tasse\", a.ImportoIva, "
                            "a.ImportoRA, a.Pagato, "
                            "a.\"Codice Cliente\", a.Auto, a.Valuta, a.Cognome, a.Nome, o.Cognome AS "
                            "Cognome_1, o.Nome AS Nome_1 FROM " +
                            NomeSql(TabellaCompagna(percorso, "contab")) + " a INNER JOIN " +
                            NomeSql(percorso) +
                            " o ON a.\"Codice Cliente\" = o.\"Codice Cliente\" WHERE a.Data BETWEEN ? AND ? "
                            "AND a.Tipo IN (0, 1, 8, 7, 9) "
                            "ORDER BY a.Data, a.Numero";
    std::unique_ptr<engine::Cursor> righe;
    if (sessione.executeDirect(sql, {engine::Value{GiornoMotore(dal)}, engine::Value{GiornoMotore(al)}},
                               &righe) != engine::rc::Ok ||
        !righe)
        return false;
    engine::Record r = righe->makeRecord();
    const auto campo = [&](const char* nome) { return r.fieldNumber(nome); };
    const int cData = campo("Data"), cNumero = campo("Numero"), cTipo = campo("Tipo"),
              cPagato = campo("Pagato"), cCodice = campo("Codice Cliente"), cAuto = campo("Auto"),
              cValuta = campo("Valuta"), cCognome = campo("Cognome"), cNome = campo("Nome"),
              cCognome1 = campo("Cognome_1"), cNome1 = campo("Nome_1");
    std::vector<Documento> documenti;
    engine::Result esito;
    while ((esito = righe->next(&r)) == engine::rc::Ok) {
        const int codice = InteroDi(r, cCodice);
        // The sign of the code tells the sides apart: -5 is dropped from the clients' list and 5
        // from the suppliers'. Code 0 passes both tests.
        if ((!Fornitori && codice < 0) || (Fornitori && codice > 0)) continue;
        Documento d;
        // A date that cannot be read falls back to the first day of the period, so the row is
        // still listed.
        d.data = DataDi(r, cData).value_or(dal);
        d.numero = TestoDi(r, cNumero);
        const int tipo = InteroDi(r, cTipo);
        // Of the kinds the query admits, 0 and 8 are payments and 1, 7 and 9 invoices.
        d.pagamento = tipo == 0 || tipo == 8;
        d.importo = plugins::TotaleRiga(r);
        const std::string cognome1 = TestoDi(r, cCognome1);
        // The registry's name wins; the one stored on the movement serves only when the registry
        // has no surname.
        d.nome = !cognome1.empty() ? cognome1 + " " + TestoDi(r, cNome1)
                                   : TestoDi(r, cCognome) + " " + TestoDi(r, cNome);
        bool pagato = false;
        if (cPagato > 0) (void)r.getBool(cPagato, &pagato); // blank reads as not paid
        // For negative codes the kind itself says whether it is paid, so 7 gives true and 9 or 8
        // false; the "Pagato" field counts for the others only.
        d.pagata = codice < 0 ? tipo == 7 : pagato;
        d.id = InteroDi(r, cAuto);
        d.valuta = TestoDi(r, cValuta);
        if (d.valuta.empty()) d.valuta = "L";
        documenti.push_back(std::move(d));
    }
    // The loop also ends on a read error, and only the end of the table proves the rows complete.
    // Leaving here, before the first append, keeps half an archive out of the list.
    if (esito != engine::rc::EndOfTable) return false;
    for (const Documento& d : documenti) {
        dxMemData1.append();
        // Together with ID it leads from a row back to its archive and movement.
        dxMemData1.set("nFile", std::int64_t{nFile});
        dxMemData1.set("ID", d.id);
        dxMemData1.set("Data", d.data);
        dxMemData1.set("Numero", d.numero);
        dxMemData1.set("Valuta", d.valuta);
        // Only one of the two columns is set and the other stays blank, which the calculated
        // balance relies on.
        dxMemData1.set(d.pagamento ? "Importo" : "Fatturato", d.importo);
        dxMemData1.set("Cognome", d.nome);
        dxMemData1.set("Pagata", d.pagata);
        dxMemData1.post();
    }
    return true;
}

void TFatturePagamentiForm::Avvia(engine::Session& sessione, const std::vector<Archivio>& archivi,
                                  report::Date dal, report::Date al)
{
    ui::WaitCursor attesa;
    ControlliSospesi sospesi(dxMemData1);
    dxMemData1.emptyTable();
    Saltati.clear();
    // The index counts unticked archives too, so nFile remains a position in archivi: with the
    // first unticked, rows of the second carry 1. Unticked archives are neither read nor reported
    // as skipped.
    for (std::size_t i = 0; i < archivi.size(); ++i)
        if (archivi[i].spuntato &&
            !caricaDocumenti(sessione, static_cast<int>(i), archivi[i].percorso(), dal, al))
            Saltati.push_back(archivi[i].percorso());
    dxMemData1.first();
    TestoStato = TestoArchiviSaltati(Saltati);
}

} // namespace clinora::summaries
