/*
 * Finds the patients whose birthday falls in a period, collects them in a result table and passes
 * that list to the SMS program. `FormShow` loads the stored settings, works out the period and
 * starts `Avvia`, which refills `risultato` through `CercaCompleanni`; changes to the tables,
 * ticks or period run the same search again. An unattended run also records the day it reached and
 * may send by itself. The settings live in the user's registry hive: `FormShow` must run before
 * the destructor, which saves the list, period and options as they then stand in the object.
 */
#include "tools/greetings/Compleanni.h"

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/engine/Statement.h"
#include "platform/ipc/Window.h"
#include "platform/path/Path.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "platform/ui/Ui.h"

#include <chrono>
#include <filesystem>

namespace clinora::greetings {

namespace {

using namespace std::chrono;

// Dates are stored as text in the format of a `MemTable` date field, the one `leggiData` parses,
// so both must keep using the same field type.
std::string testoData(Date d)
{
    return report::MemTable::format(report::FieldDef("d", report::FieldType::Date), d);
}

// A missing value, a text that does not parse and a parsed value that is not a date all give
// nothing, so callers have one case to handle.
std::optional<Date> leggiData(const registry::Registry& r, std::string_view nome)
{
    const auto testo = r.readString(kChiave, nome);
    if (!testo) return std::nullopt;
    const auto v = report::MemTable::parse(report::FieldDef("d", report::FieldType::Date), *testo);
    if (!v || !std::holds_alternative<Date>(*v)) return std::nullopt;
    return std::get<Date>(*v);
}

// An engine day number (1 January of year 1 is day 1) as a date.
std::optional<Date> dataMotore(std::int32_t giorno)
{
    if (giorno < 1) return std::nullopt;
    // Day 1 adds 0 days and gives 1 January of year 1; day 366 adds 365 and gives 1 January of
    // year 2.
    return Date{sys_days(year(1) / January / 1) + days(giorno - 1)};
}

// The sum is made on a day count, so it rolls over months and years: 31 December plus 1 is 1
// January.
Date piu(Date d, int giorni)
{
    return Date{sys_days(d) + days(giorni)};
}

} // namespace

bool Anniversario(Date nascita, Date dal, Date al)
{
    if (!nascita.ok() || !dal.ok() || !al.ok() || al < dal) return false;
    const auto cade = [&](year anno) {
        const Date a{anno, nascita.month(), nascita.day()};
        return a.ok() && dal <= a && a <= al; // 29 February only where the year has it
    };
    // For a period from 30 December 2023 to 2 January 2024 and a birth on 1 January 1980, the
    // first try gives 1 January 2023, before the period, and the second 1 January 2024, inside it.
    return cade(dal.year()) || (al.year() != dal.year() && cade(al.year()));
}

std::optional<Impostazioni> Impostazioni::Leggi()
{
    const registry::Registry r(registry::Hive::CurrentUser);
    if (!r.openKey(kChiave)) return std::nullopt;
    Impostazioni i;
    // the lines of the list are kept in one value, a tab between them (a path holds none)
    const std::string file = r.readString(kChiave, "File").value_or("");
    std::size_t inizio = 0;
    // With "0=a", a tab and "1=b", the first turn takes 0 to 3 and goes on at 4. The last piece
    // has no tab after it, so `fine` becomes the size and `inizio` passes it, which ends the loop.
    // Empty pieces are dropped.
    while (inizio < file.size()) {
        const std::size_t fine = std::min(file.find('\t', inizio), file.size());
        if (fine > inizio) i.file.push_back(file.substr(inizio, fine - inizio));
        inizio = fine + 1;
    }
    i.data1 = leggiData(r, "Data1");
    i.data2 = leggiData(r, "Data2");
    i.ultimoAutomatico = leggiData(r, "Ultimo automatico");
    i.invioAutomatico = r.readInt(kChiave, "Invio automatico").value_or(0) != 0;
    i.idMessaggio = r.readInt(kChiave, "IDMessaggio").value_or(-1);
    return i;
}

// Each result is joined as `write && ok`, with the write first, so one failure does not stop the
// later writes but still makes the result false. A date that is not set is not written, which
// leaves the stored one in place.
bool Impostazioni::Scrivi() const
{
    registry::Registry r(registry::Hive::CurrentUser);
    std::string righe;
    for (const auto& f : file)
        righe += (righe.empty() ? "" : "\t") + f;
    bool ok = r.writeString(kChiave, "File", righe);
    if (data1) ok = r.writeString(kChiave, "Data1", testoData(*data1)) && ok;
    if (data2) ok = r.writeString(kChiave, "Data2", testoData(*data2)) && ok;
    if (ultimoAutomatico)
        ok = r.writeString(kChiave, "Ultimo automatico", testoData(*ultimoAutomatico)) && ok;
    ok = r.writeInt(kChiave, "Invio automatico", invioAutomatico ? 1 : 0) && ok;
    return r.writeInt(kChiave, "IDMessaggio", idMessaggio) && ok;
}

std::vector<report::FieldDef> CampiRisultato()
{
    using report::FieldType;
    return {{"Cognome", FieldType::Text, 30},   {"Nome", FieldType::Text, 30},
            {"Indirizzo", FieldType::Text, 50}, {"Citta", FieldType::Text, 50},
            {"Provincia", FieldType::Text, 2},  {"Cap", FieldType::Text, 5},
            {"Sms", FieldType::Logical},        {"DataNascita", FieldType::Date},
            {"nFile", FieldType::Integer},      {"TelCell", FieldType::Text, 30}};
}

std::string Tabella::percorso() const
{
    // The cut is at the first '=', so a path may itself contain one: "0=/a=b" gives "/a=b". A line
    // without '=' is taken whole as the path.
    const std::size_t uguale = riga.find('=');
    return uguale == std::string::npos ? riga : riga.substr(uguale + 1);
}

int CercaCompleanni(engine::Session& sessione, const std::vector<Tabella>& tabelle, Date dal, Date al,
                    report::MemTable& risultato)
{
    int trovati = 0;
    risultato.DisableControls();
    for (std::size_t i = 0; i < tabelle.size(); ++i) {
        // `i` counts unticked tables too, so `nFile` stays the place in the full list: if the
        // third table alone is ticked, its rows carry 2.
        if (!tabelle[i].spuntata) continue;
        const std::string percorso = tabelle[i].percorso();
        std::error_code ec;
        // a name that would end the quotation is no table of ours
        if (percorso.find('"') != std::string::npos ||
            !std::filesystem::is_regular_file(path::toNative(percorso), ec))
            continue;
        std::unique_ptr<engine::Statement> query;
        if (sessione.prepare("SELECT * FROM \"" + percorso +
                                 "\" a WHERE a.\"Codice Cliente\" > 0 ORDER BY a.Cognome, a.Nome",
                             &query) != 0)
            continue;
        std::unique_ptr<engine::Cursor> righe;
        if (query->execute(&righe) != 0 || !righe) continue;
        engine::Record r = righe->makeRecord();
        const auto campo = [&](const char* nome) { return r.fieldNumber(nome); };
        // Column numbers are looked up per table. Without a birth date column no row could
        // qualify, so the whole table is skipped.
        const int nascita = campo("Data di nascita");
        if (nascita <= 0) continue;
        while (righe->next(&r) == 0) {
            std::int32_t giorno = 0;
            bool vuoto = true;
            if (r.getDate(nascita, &giorno, &vuoto) != 0 || vuoto) continue;
            const auto data = dataMotore(giorno);
            if (!data || !Anniversario(*data, dal, al)) continue;
            risultato.append();
            // Each pair is the source column and the result field; they differ for "CAP" and
            // "Cap". A column the table lacks is passed over, and the row is still added.
            for (const auto& [da, a] : {std::pair{"Cognome", "Cognome"},
                                        {"Nome", "Nome"},
                                        {"Indirizzo", "Indirizzo"},
                                        {"Citta", "Citta"},
                                        {"Provincia", "Provincia"},
                                        {"CAP", "Cap"},
                                        {"TelCell", "TelCell"}}) {
                std::string valore;
                if (const int n = campo(da); n > 0 && r.getString(n, &valore) == 0)
                    risultato.set(a, report::MemTable::parse(risultato.field(risultato.fieldIndex(a)), valore)
                                         .value_or(report::Value{}));
            }
            bool sms = false;
            if (const int n = campo("SMS"); n > 0 && r.getBool(n, &sms) == 0) risultato.set("Sms", sms);
            risultato.set("DataNascita", *data);
            risultato.set("nFile", static_cast<std::int64_t>(i));
            risultato.post();
            ++trovati;
        }
    }
    risultato.EnableControls();
    return trovati;
}

TForm1::TForm1(Ambiente ambiente, bool automatico)
    : risultato(CampiRisultato()), ambiente_(std::move(ambiente)), automatico_(automatico)
{
    // Until settings are read the period is yesterday and today.
    dal = piu(oggi(), -1);
    al = oggi();
}

TForm1::~TForm1()
{
    // Starting from the stored settings keeps `ultimoAutomatico`, which this object does not hold;
    // the other values are replaced by the current ones.
    Impostazioni i = Impostazioni::Leggi().value_or(Impostazioni{});
    i.file.clear();
    for (const auto& t : tabelle)
        i.file.push_back(t.riga);
    i.data1 = dal;
    i.data2 = al;
    i.invioAutomatico = invioAutomatico;
    i.idMessaggio = idMessaggio;
    (void)i.Scrivi();
}

Date TForm1::oggi() const
{
    return ambiente_.oggi ? ambiente_.oggi() : Date{floor<days>(system_clock::now())};
}

void TForm1::avvisa(const std::string& testo)
{
    // nobody is there to close a box in an unattended run
    if (automatico_) {
        if (ambiente_.log) ambiente_.log(testo);
        return;
    }
    ui::messageBox(testo, kTitolo, ui::Icon::Information);
}

bool TForm1::FormShow()
{
    const std::optional<Impostazioni> i = Impostazioni::Leggi();
    impostazioni_ = i.has_value();
    if (i) {
        for (const auto& f : i->file)
            tabelle.push_back({f, true});
        invioAutomatico = i->invioAutomatico;
        idMessaggio = i->idMessaggio;
        // an unattended run goes on from the day after the last unattended run; the window from the
        // day after the period looked at last
        const std::optional<Date> ultimo =
            automatico_ && i->ultimoAutomatico ? i->ultimoAutomatico : i->data2;
        // If the last day covered was today, the day after would be tomorrow; the minimum brings
        // `dal` back to `al`, so the period is today alone and not a reversed one.
        if (ultimo) dal = std::min(piu(*ultimo, 1), al);
        if (i->data1 && i->data2)
            UltimoPeriodo = "Il periodo verificato l'ultima volta va dal " + testoData(*i->data1) + " al " +
                            testoData(*i->data2);
    }
    if (!impostazioni_) return true; // the first run searches nothing, unattended or not
    Avvia();
    if (!automatico_) return true;
    // The day is recorded whether or not rows were found, so the next unattended run does not go
    // over this period again. The destructor reads these settings back and keeps the date.
    Impostazioni fatto = *i;
    fatto.ultimoAutomatico = al;
    for (std::size_t k = 0; k < tabelle.size(); ++k)
        if (k < fatto.file.size()) fatto.file[k] = tabelle[k].riga;
    (void)fatto.Scrivi();
    if (risultato.isEmpty()) return false;
    if (ambiente_.log)
        for (int r = 0; r < risultato.recordCount(); ++r)
            ambiente_.log("Compleanno: " + risultato.textAt(r, 0) + " " + risultato.textAt(r, 1) +
                          ", nato il " + risultato.textAt(r, risultato.fieldIndex("DataNascita")));
    if (invioAutomatico && idMessaggio != -1) {
        InvioAutomatico();
        return false;
    }
    return true; // found, not sent by itself: the window stays for the user
}

void TForm1::Avvia()
{
    // Sending stays off until this search has found rows. The table is emptied first, so repeated
    // searches do not pile up.
    smsAbilitato = false;
    const ui::WaitCursor attesa;
    risultato.emptyTable();
    if (ambiente_.sessione) CercaCompleanni(*ambiente_.sessione, tabelle, dal, al, risultato);
    if (!risultato.isEmpty())
        smsAbilitato = true;
    else
        avvisa("Nessun compleanno tra il " + testoData(dal) + " ed il " + testoData(al));
}

bool TForm1::Sms()
{
    return plugins::InviaListaSms(&risultato, ambiente_.sms);
}

bool TForm1::InvioAutomatico()
{
    if (!invioAutomatico || risultato.isEmpty() || idMessaggio == -1) return false;
    if (!Sms()) return false;
    // The SMS window is looked up after the list has been handed over, and is then told which text
    // belongs to it.
    if (const auto sms = ipc::findWindow(plugins::kClasseSms))
        (void)ipc::postMessage(*sms, kMessaggioTesto, idMessaggio, 1);
    return true;
}

void TForm1::AggiungiTabella(const std::string& percorso)
{
    // The number is the current count, so with two tables the new line starts "2=". `percorso`
    // ignores it.
    tabelle.push_back({std::to_string(tabelle.size()) + "=" + percorso, true});
    Avvia();
}

void TForm1::RimuoviTabella(int indice)
{
    if (indice < 0 || indice >= static_cast<int>(tabelle.size())) return;
    // Later tables move up one place, which makes `nFile` in the existing rows out of date until
    // `Avvia` builds them again.
    tabelle.erase(tabelle.begin() + indice);
    Avvia();
}

void TForm1::Spunta(int indice, bool spuntata)
{
    if (indice < 0 || indice >= static_cast<int>(tabelle.size())) return;
    // The tick is kept in memory alone: the settings store just the line, and `FormShow` ticks
    // each table it loads.
    tabelle[indice].spuntata = spuntata;
    Avvia();
}

// A period with `nuovoAl` before `nuovoDal` is accepted here but matches nobody, since
// `Anniversario` refuses it.
void TForm1::ImpostaPeriodo(Date nuovoDal, Date nuovoAl)
{
    dal = nuovoDal;
    al = nuovoAl;
    Avvia();
}

} // namespace clinora::greetings
