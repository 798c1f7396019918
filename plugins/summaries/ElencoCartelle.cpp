/*
 * Loads one list row for each patient and folder pair the query joins, lets the derived window
 * complete and accept it, and adds the accepted amounts to a single totals row. Avvia clears both
 * tables, creates the zeroed totals row and runs caricaArchivio on each ticked archive; there
 * Condizioni narrows the query and Carica decides on the row. The list keeps amounts in the
 * folder's currency, and they are converted just before being summed. Verifica works on the loaded
 * list, so it comes after Avvia, and AppVerificati records whether that list has been trimmed
 * since it was loaded.
 */
#include "plugins/summaries/ElencoCartelle.h"

#include "platform/ui/Dialogs.h"
#include "plugins/common/Contab.h"
#include "plugins/summaries/ImportiCartella.h"
#include "plugins/summaries/ProvaAppDlg.h"
#include "plugins/summaries/TabelleArchivio.h"

#include <memory>

namespace clinora::summaries {

using report::FieldType;
using report::Money;

namespace {

// The balance column gets its name from the window, and the window's own fields go after the
// common ones. The common fields must keep their names, because caricaArchivio fills them by name.
std::vector<report::FieldDef> campiLista(const char* saldo, std::vector<report::FieldDef> propri)
{
    std::vector<report::FieldDef> campi{
        {"Cognome", FieldType::Text, 30},    {"Nome", FieldType::Text, 30},
        {"Preventivo", FieldType::Money},    {"Maturato", FieldType::Money},
        {"Acconti", FieldType::Money},       {saldo, FieldType::Money},
        {"Data", FieldType::Date},           {"nFile", FieldType::Integer},
        {"App", FieldType::Text, 100},       {"Indirizzo", FieldType::Text, 60},
        {"Citta", FieldType::Text, 50},      {"Cap", FieldType::Text, 5},
        {"Provincia", FieldType::Text, 2},   {"Telefono", FieldType::Text, 30},
        {"TelUfficio", FieldType::Text, 30}, {"Fax", FieldType::Text, 30},
        {"TelCell", FieldType::Text, 30},    {"Valuta", FieldType::Text, 1},
        {"Sms", FieldType::Logical}};
    for (auto& c : propri)
        campi.push_back(std::move(c));
    return campi;
}

} // namespace

// saldo_ keeps the pointer and convertitore_ a reference, so the field name and the converter must
// outlive this object; a string literal does. Both tables get the same balance field name, which
// lets totalizza add any amount from one to the other by name alone.
TElencoCartelle::TElencoCartelle(const plugins::TClIniSetup& ini, const report::TEuroFieldCvt& convertitore,
                                 const char* campoSaldo, std::vector<report::FieldDef> campiPropri)
    : Calcolo(ini.FilePer("Fatture").readInt("Cure Fatte", "Calcolo", 0)),
      dxMemData1(campiLista(campoSaldo, std::move(campiPropri))),
      dxMemData2({{"Preventivo", FieldType::Money},
                  {"Maturato", FieldType::Money},
                  {"Acconti", FieldType::Money},
                  {campoSaldo, FieldType::Money},
                  {"Valuta", FieldType::Text, 1}}),
      convertitore_(convertitore), saldo_(campoSaldo)
{
    // With every part full the line would reach 221 characters (200 of data, 21 of labels), hence
    // the cut to the field's 120. A blank part counts as empty text, but its label stays.
    dxMemData1.addCalculated({"TotIndirizzo", FieldType::Text, 120}, [](const report::RowView& r) {
        const auto t = [&](const char* campo) {
            const report::Value v = r[campo];
            const auto* s = std::get_if<std::string>(&v);
            return s ? *s : std::string();
        };
        return report::Value{Caratteri(t("Indirizzo") + " " + t("Citta") + " - T.Ab " + t("Telefono") +
                                           " T.Uf " + t("TelUfficio") + " Cell " + t("TelCell"),
                                       0, 120)};
    });
}

TElencoCartelle::~TElencoCartelle() = default;

// The two values go in the order of the two question marks, first day then last, and both days are
// included. An override that adds conditions must append its values in the order of its own marks.
std::string TElencoCartelle::Condizioni(std::vector<engine::Value>& valori, report::Date dal,
                                        report::Date al) const
{
    if (ComboBoxTempo != 1) return {};
    valori.emplace_back(std::in_place_type<std::int64_t>, GiornoMotore(dal));
    valori.emplace_back(std::in_place_type<std::int64_t>, GiornoMotore(al));
    return " AND o.\"Data apertura\" BETWEEN ? AND ?";
}

std::string TElencoCartelle::Condizione(report::Date dal, report::Date al) const
{
    const std::string tempo = ComboBoxTempo == 0
                                  ? std::string(kVociTempo[0])
                                  : "Cartelle aperte dal " + TestoData(dal) + " al " + TestoData(al);
    return tempo + " - " + Scelte();
}

// Needs the totals row in edit and the list's current row to be the one being counted. Each amount
// is converted from its own row's currency before the sum, since folders in one archive may differ
// in currency.
void TElencoCartelle::totalizza(const char* campo)
{
    dxMemData2.set(campo, dxMemData2.money(campo) + convertitore_.ConvertiSingolPrezzo(
                                                        dxMemData1.money(campo), dxMemData1.text("Valuta")));
}

// A patient with three folders gives three rows, and one with no folder gives none, because the
// join is an inner one. False means the query or a later read failed; rows already posted then
// stay in the list and in the totals.
bool TElencoCartelle::caricaArchivio(engine::Session& sessione, int nFile, const std::string& percorso,
                                     report::Date dal, report::Date al)
{
    std::vector<engine::Value> valori;
    const std::string condizioni = Condizioni(valori, dal, al);
    const std::string sql =
        "SELECT a.Cognome, a.Nome, a.\"Codice Cliente\", a.Indirizzo, a.Citta, a.CAP, a.Provincia, "
        "a.Telefono, "
        "a.TelUfficio, a.Fax, a.TelCell, a.Altro, a.SMS, o.\"Numero Cartella\", o.\"Data apertura\", "
        "o.\"Data chiusura\", o.Disattiva, o.Preventivo, o.Acconti, o.CureFatte, o.Sconto, o.ScontoImporto, "
        "o.Clin_Scad, o.Valuta FROM " +
        NomeSql(percorso) + " a INNER JOIN " + NomeSql(TabellaCompagna(percorso, "cartelle")) +
        " o ON a.\"Codice Cliente\" = o.\"Codice Cliente\" WHERE a.\"Codice Cliente\" > 0" + condizioni +
        " ORDER BY a.Cognome, a.Nome";
    std::unique_ptr<engine::Cursor> righe;
    if (sessione.executeDirect(sql, valori, &righe) != engine::rc::Ok || !righe) return false;
    engine::Record r = righe->makeRecord();
    const auto n = [&](const char* nome) { return r.fieldNumber(nome); };
    const int cCognome = n("Cognome"), cNome = n("Nome"), cIndirizzo = n("Indirizzo"), cCitta = n("Citta"),
              cCap = n("CAP"), cProvincia = n("Provincia"), cTelefono = n("Telefono"),
              cTelUfficio = n("TelUfficio"), cFax = n("Fax"), cTelCell = n("TelCell"), cSms = n("SMS"),
              cApertura = n("Data apertura"), cAcconti = n("Acconti"), cValuta = n("Valuta");
    // Kept outside the loop so that the end of the rows can be told from a read error afterwards.
    engine::Result esito;
    while ((esito = righe->next(&r)) == engine::rc::Ok) {
        dxMemData1.append();
        dxMemData1.set("Cognome", TestoDi(r, cCognome));
        dxMemData1.set("Nome", TestoDi(r, cNome));
        dxMemData1.set("Indirizzo", TestoDi(r, cIndirizzo));
        dxMemData1.set("Citta", TestoDi(r, cCitta));
        dxMemData1.set("Cap", TestoDi(r, cCap));
        dxMemData1.set("Provincia", TestoDi(r, cProvincia));
        dxMemData1.set("Telefono", TestoDi(r, cTelefono));
        dxMemData1.set("TelUfficio", TestoDi(r, cTelUfficio));
        dxMemData1.set("Fax", TestoDi(r, cFax));
        dxMemData1.set("TelCell", TestoDi(r, cTelCell));
        bool sms = false;
        if (cSms > 0) (void)r.getBool(cSms, &sms); // blank: no messages
        dxMemData1.set("Sms", sms);
        if (const auto aperta = DataDi(r, cApertura)) dxMemData1.set("Data", *aperta);
        dxMemData1.set("nFile", std::int64_t{nFile});
        const ImportiCartella importi = LeggiImportiCartella(r);
        dxMemData1.set("Preventivo", PrezzoFinale(importi));
        dxMemData1.set("Maturato", CureMaturate(importi, Calcolo));
        dxMemData1.set("Acconti", DenaroDi(r, cAcconti));
        const std::string valuta = TestoDi(r, cValuta);
        dxMemData1.set("Valuta", valuta.empty() ? std::string("L") : valuta);
        // The common fields are set first so that Carica can build on them. The balance field is
        // not among them, so Carica has to fill it before the totals read it. A refused row is
        // cancelled before any total is touched.
        if (!Carica(sessione, r, percorso)) {
            dxMemData1.cancel();
            continue;
        }
        dxMemData1.post();
        dxMemData2.edit();
        for (const char* campo : {"Preventivo", "Maturato", "Acconti", saldo_})
            totalizza(campo);
        dxMemData2.post();
    }
    return esito == engine::rc::EndOfTable;
}

// The totals row has to exist, with zero amounts and the display currency's letter, before the
// first archive is read, because caricaArchivio only edits it. An archive that fails is noted in
// Saltati and the next one is still read.
void TElencoCartelle::Avvia(engine::Session& sessione, const std::vector<Archivio>& archivi, report::Date dal,
                            report::Date al)
{
    ui::WaitCursor attesa;
    AppVerificati = false;
    ControlliSospesi sospesi(dxMemData1);
    ControlliSospesi sospesiTotali(dxMemData2);
    dxMemData1.clearSort();
    dxMemData1.emptyTable();
    dxMemData2.emptyTable();
    dxMemData2.append();
    dxMemData2.set("Valuta", std::string(1, convertitore_.GetSiglaCurFormat()));
    for (const char* campo : {"Preventivo", "Maturato", "Acconti", saldo_})
        dxMemData2.set(campo, Money{});
    dxMemData2.post();
    Saltati.clear();
    // The index counts unticked archives too, so nFile points into the same vector: with the first
    // and third ticked, rows carry 0 and 2.
    for (std::size_t i = 0; i < archivi.size(); ++i)
        if (archivi[i].spuntato &&
            !caricaArchivio(sessione, static_cast<int>(i), archivi[i].percorso(), dal, al))
            Saltati.push_back(archivi[i].percorso());
    dxMemData1.sortBy("Cognome");
    dxMemData1.first();
    TestoStato = TestoArchiviSaltati(Saltati);
}

std::optional<int> TElencoCartelle::Verifica(engine::Session& sessione, const plugins::TClIniSetup& ini,
                                             report::Date oggi, const std::function<void()>& ricostruisci,
                                             ui::Owner owner)
{
    // A trimmed list lacks rows that another choice might keep, so it is rebuilt before a new
    // check. The flag is cleared before the dialog and set again only after a completed check, so
    // a cancelled dialog leaves it false.
    if (AppVerificati && ricostruisci) ricostruisci();
    AppVerificati = false;
    TProvaAppDlg dlg(ini, oggi);
    dlg.ImpostaOwner(owner);
    if (!ui::dialogs().run(dlg)) return std::nullopt;
    if (!VerificaAppuntamenti(sessione, dxMemData1, dlg, owner)) return std::nullopt;
    AppVerificati = true;
    return dlg.RadioGroup1;
}

} // namespace clinora::summaries
