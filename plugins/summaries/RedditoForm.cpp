/*
 * Computes one calendar year's professional income from the accounting tables of the ticked
 * archives. Avvia empties the lists and has accumulaArchivio group and convert the rows of one
 * archive after another into ListaCosti, ListaRicavi and a running Somme; chiudiReddito then adds
 * the extra rows and writes the totals. The account tables loaded by the constructor decide
 * whether an amount is a cost, a revenue or unknown. Dettaglio and the "Reddito" report value read
 * what the last run left, so Avvia has to come first.
 */
#include "plugins/summaries/RedditoForm.h"

#include "platform/registry/Registry.h"
#include "platform/ui/Dialogs.h"
#include "plugins/summaries/DetContoDlg.h"
#include "plugins/summaries/StatTipologieFrm.h"
#include "plugins/summaries/TabelleArchivio.h"

#include <chrono>
#include <memory>

namespace clinora::summaries {

using report::Money;

namespace {

std::vector<report::FieldDef> campiLista()
{
    return {{"Sigla", report::FieldType::Text, 10},
            {"Importo", report::FieldType::Money},
            {"Descrizione", report::FieldType::Text, 60},
            {"Dettaglio", report::FieldType::Integer},
            {"Valuta", report::FieldType::Text, 1}};
}

std::vector<report::FieldDef> campiConti()
{
    return {{"Sigla", report::FieldType::Text, 10}, {"Descrizione", report::FieldType::Text, 60}};
}

void leggiConti(report::MemTable& conti, const profile::IniFile& file, const char* sezione)
{
    for (const auto& [chiave, valore] : file.entries(sezione)) {
        // The key is what the grouped archive rows are matched on, so an entry without one could
        // never be used.
        if (chiave.empty()) continue;
        conti.append();
        conti.set("Sigla", chiave);
        conti.set("Descrizione", valore);
        conti.post();
    }
}

// The description of `sigla` in `conti`, when it is one of them.
std::optional<std::string> descrizioneDi(const report::MemTable& conti, const std::string& sigla)
{
    // The Sigla column is 10 characters wide, so the code sought is cut to the same length; uncut,
    // a longer account code would find no row.
    const int at = conti.find("Sigla", {report::Value{Caratteri(sigla, 0, 10)}});
    if (at < 0) return std::nullopt;
    return conti.textAt(at, conti.fieldIndex("Descrizione"));
}

// One grouped row of an archive.
struct Gruppo
{
    std::string conto, valuta;
    Money totale, iva, ra, bolli;
};

} // namespace

TRedditoForm::TRedditoForm(const plugins::TClIniSetup& ini, const report::TEuroFieldCvt& convertitore,
                           int annoCorrente)
    : ListaCosti(campiLista()), ListaRicavi(campiLista()),
      FuoriReddito({{"Sigla", report::FieldType::Text, 10},
                    {"Incassi", report::FieldType::Money},
                    {"Descrizione", report::FieldType::Text, 60},
                    {"Dettaglio", report::FieldType::Integer},
                    {"Pagamenti", report::FieldType::Money},
                    {"Valuta", report::FieldType::Text, 1}}),
      dxMemData1({{"Costi", report::FieldType::Money},
                  {"Ricavi", report::FieldType::Money},
                  {"Valuta", report::FieldType::Text, 1}}),
      ContiCosto(campiConti()), ContiRicavo(campiConti()), convertitore_(convertitore)
{
    // Derived from the other two columns, so chiudiReddito sets only Costi and Ricavi: revenues of
    // 1000 and costs of 300 give 700, and costs above the revenues give a negative income.
    dxMemData1.addCalculated({"Reddito", report::FieldType::Money}, [](const report::RowView& r) {
        return report::Value{r.money("Ricavi") - r.money("Costi")};
    });
    // With annoCorrente 2024 the entries run from 2024 down to 2019. The first is the starting
    // choice, and CambiaAnno hands it to AnnoScritto, so the current year must stay in front.
    for (int i = 0; i < 6; ++i)
        VociAnno.push_back(std::to_string(annoCorrente - i));
    TestoAnno = VociAnno.front();
    const profile::IniFile& file = ini.FilePer("Fatture");
    leggiConti(ContiRicavo, file, "Conti ricavo");
    leggiConti(ContiCosto, file, "Conti Costo");
}

bool TRedditoForm::CambiaAnno(const std::string& testo)
{
    // The text is kept before it is judged, so Periodo and Avvia can meet one that is no year;
    // both have a branch for that.
    TestoAnno = testo;
    return AnnoScritto(testo, VociAnno.front());
}

// These must stay the same two days accumulaArchivio sums between: Dettaglio passes them to the
// detail dialog, whose rows would otherwise cover other days than the amount in the list.
std::optional<std::pair<report::Date, report::Date>> TRedditoForm::Periodo() const
{
    using namespace std::chrono;
    const std::optional<int> anno = LeggiAnno(TestoAnno);
    if (!anno) return std::nullopt;
    return std::pair{report::Date{year(*anno) / January / 1}, report::Date{year(*anno) / December / 31}};
}

TRedditoForm::Opzioni TRedditoForm::LeggiOpzioni()
{
    const registry::Registry utente(registry::Hive::CurrentUser);
    // A value absent from the registry counts as 0, so an option is off until a non-zero integer
    // is stored for it.
    const auto vero = [&](const char* nome) {
        return utente.readInt(kChiaveRiepiloghi, nome).value_or(0) != 0;
    };
    return {vero("sommaBolliClie"), vero("sommaRAClie"), vero("SommaRAForn")};
}

// Keeps one row per Sigla in a list: a code already there only has its amount raised, while its
// description and Dettaglio stay as first written. An account with 100 in one archive and 50 in
// the next ends as a single row of 150. The amount must already be in the converter's currency,
// because the row is labelled with that one.
void TRedditoForm::aggiungi(report::MemTable& lista, const std::string& sigla, const std::string& descrizione,
                            Money importo, int dettaglio)
{
    if (lista.locate("Sigla", {report::Value{Caratteri(sigla, 0, 10)}})) {
        const Money prima = lista.money("Importo");
        lista.edit();
        lista.set("Importo", prima + importo);
        lista.post();
        return;
    }
    lista.append();
    lista.set("Sigla", sigla);
    lista.set("Descrizione", descrizione);
    lista.set("Valuta", std::string(1, convertitore_.GetSiglaCurFormat()));
    lista.set("Dettaglio", std::int64_t{dettaglio});
    lista.set("Importo", importo);
    lista.post();
}

bool TRedditoForm::accumulaArchivio(engine::Session& sessione, const std::string& percorso, int anno,
                                    Somme& somme, std::set<std::string>& ignoti)
{
    using namespace std::chrono;
    // Grouping by currency as well as account lets each sum be converted whole, with one currency
    // code. BETWEEN takes in both end days, and rows with no account are left out here, so they
    // never reach the unknown accounts.
    const std::string sql =
        "SELECT Conto, Valuta, SUM(Importo) AS Totale, SUM(ImportoRA) AS Iva, "
        "SUM(ImportoIva) AS RA, SUM(\"Importo Tasse\") AS Bolli FROM " +
        NomeSql(TabellaCompagna(percorso, "contab")) +
        " WHERE Conto IS NOT NULL AND Conto <> '' AND Data BETWEEN ? AND ? GROUP BY Conto, Valuta";
    std::unique_ptr<engine::Cursor> righe;
    if (sessione.executeDirect(sql,
                               {engine::Value{GiornoMotore(year(anno) / January / 1)},
                                engine::Value{GiornoMotore(year(anno) / December / 31)}},
                               &righe) != engine::rc::Ok ||
        !righe)
        return false;
    engine::Record r = righe->makeRecord();
    const int cConto = r.fieldNumber("Conto"), cValuta = r.fieldNumber("Valuta"),
              cTotale = r.fieldNumber("Totale"), cIva = r.fieldNumber("Iva"), cRA = r.fieldNumber("RA"),
              cBolli = r.fieldNumber("Bolli");
    // The groups wait here until the cursor has reached its end. A read that breaks off halfway
    // thus leaves the lists and sums untouched, and Avvia can report the archive as skipped
    // without part of it being counted.
    std::vector<Gruppo> gruppi;
    engine::Result esito;
    while ((esito = righe->next(&r)) == engine::rc::Ok) {
        const std::string valuta = TestoDi(r, cValuta);
        const auto conv = [&](int campo) {
            // Converted before anything is added up: an account with rows in two currencies comes
            // back as two groups, which aggiungi can merge only once both are in the same
            // currency.
            return convertitore_.ConvertiSingolPrezzo(DenaroDi(r, campo), valuta);
        };
        gruppi.push_back({TestoDi(r, cConto), valuta, conv(cTotale), conv(cIva), conv(cRA), conv(cBolli)});
    }
    // The loop also stops on a read error; only the end of the table means that the groups are
    // complete.
    if (esito != engine::rc::EndOfTable) return false;
    for (const Gruppo& g : gruppi) {
        // Costs are looked up first, so a code present in both sections of the settings counts as
        // a cost only. A code in neither adds nothing to the income and is just remembered for the
        // message.
        if (const auto costo = descrizioneDi(ContiCosto, g.conto)) {
            somme.costi += g.totale;
            somme.raCosti += g.ra;
            somme.ivaCosti += g.iva;
            aggiungi(ListaCosti, g.conto, *costo, g.totale, 1);
        } else if (const auto ricavo = descrizioneDi(ContiRicavo, g.conto)) {
            somme.ricavi += g.totale;
            somme.raRicavi += g.ra;
            somme.bolliRicavi += g.bolli;
            aggiungi(ListaRicavi, g.conto, *ricavo, g.totale, 1);
        } else
            ignoti.insert(g.conto);
    }
    return true;
}

// Settles the sums that are not accounts, then writes the single totals row. It works on a copy of
// the sums because the amounts brought in raise costs or revenues, and that has to happen before
// the totals are written. Rows added here carry Dettaglio 0, which is how Dettaglio knows there is
// nothing to open.
void TRedditoForm::chiudiReddito(const Somme& s, const Opzioni& opzioni)
{
    Somme somme = s;
    const std::string valuta(1, convertitore_.GetSiglaCurFormat());
    if (!somme.ivaCosti.isZero()) {
        aggiungi(ListaCosti, kIvaInd, "Costo Iva Indetraibile", somme.ivaCosti, 0);
        somme.costi += somme.ivaCosti;
    }
    ControlliSospesi sospesi(FuoriReddito);
    FuoriReddito.emptyTable();
    // `campo` names the one amount column to fill, "Incassi" or "Pagamenti"; the other is not set
    // for that row.
    const auto fuori = [&](const char* sigla, const char* descrizione, const char* campo, Money importo) {
        FuoriReddito.append();
        FuoriReddito.set("Sigla", std::string(sigla));
        FuoriReddito.set("Descrizione", std::string(descrizione));
        FuoriReddito.set(campo, importo);
        FuoriReddito.set("Dettaglio", std::int64_t{0});
        FuoriReddito.set("Valuta", valuta);
        FuoriReddito.post();
    };
    // With revenues of 1000 and stamp duty of 2, the option off leaves 1000 and lists the 2 under
    // Incassi outside the income; the option on adds a row of 2 to the revenues and makes them
    // 1002. A zero sum makes no row in either place.
    if (!somme.bolliRicavi.isZero()) {
        if (!opzioni.sommaBolliClie)
            fuori(kBolli, "Bolli su fatture clienti", "Incassi", somme.bolliRicavi);
        else {
            aggiungi(ListaRicavi, kBolli, "Bolli su fatture clienti", somme.bolliRicavi, 0);
            somme.ricavi += somme.bolliRicavi;
        }
    }
    if (!somme.raRicavi.isZero()) {
        if (!opzioni.sommaRAClie)
            fuori(kRitenuteClienti, "Ritenute subite", "Incassi",
                  somme.raRicavi.isNegative() ? -somme.raRicavi : somme.raRicavi);
        else {
            aggiungi(ListaRicavi, kRitenuteClienti, "Ritenute subite", somme.raRicavi, 0);
            somme.ricavi += somme.raRicavi;
        }
    }
    if (!somme.raCosti.isZero()) {
        if (!opzioni.SommaRAForn)
            fuori(kRitenuteProfessionisti, "Ritenute professionisti", "Pagamenti", somme.raCosti);
        else {
            aggiungi(ListaCosti, kRitenuteProfessionisti, "Ritenute professionisti", somme.raCosti, 0);
            somme.costi += somme.raCosti;
        }
    }
    ListaCosti.first();
    ListaRicavi.first();
    FuoriReddito.first();
    // Emptied first so that the table holds exactly one row after each run; ValoreReport reads row
    // 0.
    dxMemData1.emptyTable();
    dxMemData1.append();
    dxMemData1.set("Costi", somme.costi);
    dxMemData1.set("Ricavi", somme.ricavi);
    dxMemData1.set("Valuta", valuta);
    dxMemData1.post();
}

void TRedditoForm::Avvia(engine::Session& sessione, const std::vector<Archivio>& archivi,
                         const Opzioni& opzioni)
{
    Somme somme;
    std::set<std::string> ignoti;
    {
        // The wait cursor and the guards on the tables live only in this block, so they are gone
        // before the message box further down opens.
        ui::WaitCursor attesa;
        ControlliSospesi costi(ListaCosti), ricavi(ListaRicavi), totali(dxMemData1);
        ListaCosti.emptyTable();
        ListaRicavi.emptyTable();
        Saltati.clear();
        TestoStato.clear();
        const std::optional<int> anno = LeggiAnno(TestoAnno);
        if (anno) {
            // An archive that cannot be read does not stop the others; its path goes to Saltati
            // and from there into the status text.
            for (const Archivio& a : archivi)
                if (a.spuntato && !accumulaArchivio(sessione, a.percorso(), *anno, somme, ignoti))
                    Saltati.push_back(a.percorso());
            TestoStato = TestoArchiviSaltati(Saltati);
        } else
            TestoStato = "Reddito non calcolato: \"" + TestoAnno + "\" non è un anno";
        // Runs even when the year is not valid: the sums are then all zero, and the totals and the
        // list of what stays outside are rewritten instead of keeping the figures of the previous
        // year.
        chiudiReddito(somme, opzioni);
    }
    // one word for every account the settings do not know, once the figures are there
    if (!ignoti.empty()) {
        // The set has already dropped repeats across archives and currencies and sorted the codes,
        // so each is named once.
        std::string elenco;
        for (const std::string& c : ignoti)
            elenco += (elenco.empty() ? "" : ", ") + c;
        ui::messageBox(ignoti.size() == 1 ? "Voce " + elenco + " non trovato nell'elenco dei conti"
                                          : "Voci " + elenco + " non trovate nell'elenco dei conti",
                       "Attenzione", ui::Icon::Warning);
    }
}

std::optional<std::string> TRedditoForm::ValoreReport(const std::string& nome) const
{
    if (nome == "Anno") return TestoAnno;
    if (nome == "Reddito" && dxMemData1.recordCount() > 0) {
        // Read by position, which leaves the table's current row alone. Before the first run there
        // is no row, and the name gets nullopt like an unknown one.
        const report::Value v = dxMemData1.valueAt(0, dxMemData1.fieldIndex("Reddito"));
        const auto* m = std::get_if<Money>(&v);
        return (m ? *m : Money{}).toPlainText(2);
    }
    return std::nullopt;
}

void TRedditoForm::Dettaglio(bool costi, int riga, engine::Session& sessione,
                             const std::vector<Archivio>& archivi, ui::Owner owner)
{
    report::MemTable& lista = costi ? ListaCosti : ListaRicavi;
    // Besides refusing a row that does not exist, this makes `riga` the current row, which the
    // reads of Dettaglio, Sigla, Descrizione and Valuta below depend on.
    if (!lista.moveTo(riga)) return;
    const report::Value dettaglio = lista.value("Dettaglio");
    const auto* d = std::get_if<std::int64_t>(&dettaglio);
    const auto periodo = Periodo();
    if (!d || *d == 0 || !periodo) {
        ui::messageBox("Conto di cui non è possibile avere il dettaglio", "Attenzione", ui::Icon::Information,
                       ui::Buttons::Ok, owner);
        return;
    }
    TDetContoDlg dlg;
    dlg.ImpostaOwner(owner);
    dlg.Dal = periodo->first;
    dlg.Al = periodo->second;
    dlg.Sigla = lista.text("Sigla");
    dlg.Descrizione = lista.text("Descrizione");
    // The dialog has a converter of its own; giving it the same rate and state makes its amounts
    // comparable with the list's. All of this, like the period and the account, is set before
    // CaricaDettaglio.
    dlg.EuroFieldCvt1.SetRate(convertitore_.Rate());
    dlg.EuroFieldCvt1.SetActive(convertitore_.Active());
    dlg.ImpostaValuta(lista.text("Valuta"));
    dlg.CaricaDettaglio(sessione, archivi);
    ui::dialogs().run(dlg);
}

void TRedditoForm::ContiFuoriReddito(ui::Owner owner)
{
    // The dialog refers to FuoriReddito itself, not to a copy, so the form has to outlive it.
    TContiFuoriRedditoDlg dlg{FuoriReddito, owner};
    ui::dialogs().run(dlg);
}

} // namespace clinora::summaries
