/*
 * Lists the movements of one account over a range of days, gathered from the ticked archives into
 * a memory table with separate receipt and payment columns. CaricaDettaglio empties the table and
 * calls leggiDettaglio for each ticked archive, which joins that archive's "contab" table with its
 * patients. An archive adds either all its rows or none, and those that could not be read are
 * listed in Saltati. Dal, Al and Sigla must be set before loading, since the query takes its
 * limits from them.
 */
#include "plugins/summaries/DetContoDlg.h"

#include "plugins/summaries/TabelleArchivio.h"

#include <memory>

namespace clinora::summaries {

using report::Money;

TDetContoDlg::TDetContoDlg()
    : Dal(std::chrono::year(2001) / 1 / 1), Al(Dal), dxMemData1({{"Data", report::FieldType::Date},
                                                                 {"Descrizione", report::FieldType::Text, 60},
                                                                 {"CB", report::FieldType::Text, 20},
                                                                 {"Conto", report::FieldType::Text, 30},
                                                                 {"Cognome", report::FieldType::Text, 30},
                                                                 {"Nome", report::FieldType::Text, 30},
                                                                 {"nFile", report::FieldType::Integer},
                                                                 {"ID", report::FieldType::Integer},
                                                                 {"Entrata", report::FieldType::Money},
                                                                 {"Uscita", report::FieldType::Money},
                                                                 {"Valuta", report::FieldType::Text, 1}})
{
    // The visible amounts are calculated columns that pass through EuroFieldCvt1, so the stored
    // Entrata and Uscita keep the amounts as read. The functions capture `this` and therefore
    // depend on this dialog object.
    dxMemData1.addCalculated({"EntrataVis", report::FieldType::Money}, [this](const report::RowView& r) {
        return ImportoMostrato(r, "Entrata", EuroFieldCvt1);
    });
    dxMemData1.addCalculated({"UscitaVis", report::FieldType::Money}, [this](const report::RowView& r) {
        return ImportoMostrato(r, "Uscita", EuroFieldCvt1);
    });
    // Each query is ordered only within its own archive; this sort puts the rows of all archives
    // in one date order.
    dxMemData1.sortBy("Data");
}

void TDetContoDlg::ImpostaValuta(const std::string& valuta)
{
    // Only exactly "E" selects euro; any other text, an empty one included, shows lire.
    EuroFieldCvt1.SetCurrentFormat(valuta == "E" ? report::TEuroFieldCvt::Valuta::Euro
                                                 : report::TEuroFieldCvt::Valuta::Lire);
}

std::string TDetContoDlg::Caption() const
{
    return std::string(kCaption) + " " + Sigla + " - " + Descrizione;
}

bool TDetContoDlg::leggiDettaglio(engine::Session& sessione, int nFile, const std::string& percorso)
{
    // The left join keeps movements that have no matching patient, with the name columns null.
    // Those columns get aliases because the lookups below find fields by name.
    const std::string sql =
        "SELECT a.Data, a.Descrizione, a.\"Cassa Banca\", a.Conto, a.Auto, a.Importo, a.Tipo, a.Valuta, "
        "o.Cognome AS Cognome_1, o.Nome AS Nome_1 FROM " +
        NomeSql(TabellaCompagna(percorso, "contab")) + " a LEFT JOIN " + NomeSql(percorso) +
        " o ON a.\"Codice Cliente\" = o.\"Codice Cliente\" WHERE a.Data BETWEEN ? AND ? AND a.Conto = ? "
        "ORDER BY a.Data";
    std::unique_ptr<engine::Cursor> righe;
    if (sessione.executeDirect(
            sql, {engine::Value{GiornoMotore(Dal)}, engine::Value{GiornoMotore(Al)}, engine::Value{Sigla}},
            &righe) != engine::rc::Ok ||
        !righe)
        return false;
    // Field numbers are resolved once, before the loop, rather than by name for every row.
    engine::Record r = righe->makeRecord();
    const auto campo = [&](const char* nome) { return r.fieldNumber(nome); };
    const int cData = campo("Data"), cDescrizione = campo("Descrizione"), cCassa = campo("Cassa Banca"),
              cConto = campo("Conto"), cAuto = campo("Auto"), cImporto = campo("Importo"),
              cTipo = campo("Tipo"), cValuta = campo("Valuta"), cCognome = campo("Cognome_1"),
              cNome = campo("Nome_1");
    struct Riga
    {
        report::Date data;
        std::string descrizione, cb, conto, cognome, nome, valuta;
        std::int64_t id = 0;
        bool entrata = true;
        Money importo;
    };
    // Rows wait here until the archive has been read to its end, so an error halfway leaves
    // nothing of it in the visible table.
    std::vector<Riga> lette;
    engine::Result esito;
    // Any result other than Ok ends the loop, so the reason for stopping still has to be checked
    // afterwards.
    while ((esito = righe->next(&r)) == engine::rc::Ok) {
        const int tipo = InteroDi(r, cTipo);
        if (tipo == 5) continue; // a transfer moves money between accounts, it is no receipt or payment
        Riga d;
        // A row whose date cannot be obtained takes the first day of the range.
        d.data = DataDi(r, cData).value_or(Dal);
        d.descrizione = TestoDi(r, cDescrizione);
        d.cb = TestoDi(r, cCassa);
        d.conto = TestoDi(r, cConto);
        d.cognome = TestoDi(r, cCognome);
        d.nome = TestoDi(r, cNome);
        d.valuta = TestoDi(r, cValuta);
        d.id = InteroDi(r, cAuto);
        const Money importo = DenaroDi(r, cImporto);
        // Types 0 and 4 count as receipts, the remaining ones as payments.
        const bool incasso = tipo == 0 || tipo == 4;
        const bool positivo = importo > Money{};
        // A negative amount swaps the column and is shown without its sign: type 0 with 50 is a
        // receipt of 50, type 0 with -50 a payment of 50, and type 1 with -50 a receipt of 50.
        d.entrata = incasso == positivo;
        d.importo = positivo ? importo : -importo;
        lette.push_back(std::move(d));
    }
    // Only the end of the table means the list is complete; any other result rejects the whole
    // archive.
    if (esito != engine::rc::EndOfTable) return false;
    for (const Riga& d : lette) {
        dxMemData1.append();
        dxMemData1.set("Cognome", d.cognome);
        dxMemData1.set("Nome", d.nome);
        dxMemData1.set("Data", d.data);
        dxMemData1.set("Conto", d.conto);
        dxMemData1.set("Descrizione", d.descrizione);
        // The archive's position together with ID tells which archive and which record a row came
        // from, as IDs are read separately from each archive.
        dxMemData1.set("nFile", std::int64_t{nFile});
        dxMemData1.set("ID", d.id);
        dxMemData1.set("Valuta", d.valuta);
        dxMemData1.set("CB", d.cb);
        // Only one of the two columns is set on a row; the other is left untouched.
        dxMemData1.set(d.entrata ? "Entrata" : "Uscita", d.importo);
        dxMemData1.post();
    }
    return true;
}

void TDetContoDlg::CaricaDettaglio(engine::Session& sessione, const std::vector<Archivio>& archivi)
{
    ui::WaitCursor attesa;
    ControlliSospesi sospesi(dxMemData1);
    // Rows and skipped archives of the previous load go first, so loading again does not add to
    // them.
    dxMemData1.emptyTable();
    Saltati.clear();
    // The index counts unticked archives too, so nFile is a position in the full list: with only
    // the third ticked, its rows carry 2.
    for (std::size_t i = 0; i < archivi.size(); ++i)
        if (archivi[i].spuntato && !leggiDettaglio(sessione, static_cast<int>(i), archivi[i].percorso()))
            Saltati.push_back(archivi[i].percorso());
    dxMemData1.first();
}

} // namespace clinora::summaries
