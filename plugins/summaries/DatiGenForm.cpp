/*
 * Keeps the period, archive list and currency settings that summaries read, and tells listeners
 * when they change. Construction runs in a fixed order: ini settings and base folder, today's
 * date, registry values, the period derived from them, then archives and report tables. Afterwards
 * the setters change the state and call the matching callback, if one is set. Conversion settings
 * and the start-up choice go to the registry at once, while the dates are written only on
 * destruction.
 */
#include "plugins/summaries/DatiGenForm.h"

#include "platform/path/Path.h"
#include "platform/registry/Registry.h"
#include "platform/report/Money.h"
#include "platform/text/Text.h"
#include "platform/ui/Ui.h"
#include "plugins/common/ElencoArchivi.h"

#include <chrono>

namespace clinora::summaries {

namespace {

using namespace std::chrono;

Date primo(int anno, unsigned mese)
{
    return Date{year(anno), month(mese), day(1)};
}

// The calendar type finds the month's length, leap years included: February 2024 gives the 29th,
// February 2023 the 28th.
Date ultimo(int anno, unsigned mese)
{
    return Date{year_month_day_last(year(anno), month_day_last(month(mese)))};
}

// Going through a day count lets the result cross month and year ends: 01/03/2023 minus 1 day is
// 28/02/2023.
Date piu(Date d, int giorni)
{
    return Date{sys_days(d) + days(giorni)};
}

// The Monday of the week of `d` (the week ends on Sunday).
Date lunedi(Date d)
{
    const unsigned wd = weekday(sys_days(d)).c_encoding(); // 0 Sunday
    // Sunday (0) goes back 6 days to the Monday before it; Wednesday (3) goes back 2, Monday (1)
    // none.
    return piu(d, wd == 0 ? -6 : -static_cast<int>(wd - 1));
}

std::optional<Date> leggiData(std::string_view testo)
{
    // A throwaway field definition lends the table's own date parser, the counterpart of the
    // formatter TestoData uses, so the dates saved in the registry are read by the same rules that
    // wrote them.
    report::FieldDef campo("Data", report::FieldType::Date);
    const auto v = report::MemTable::parse(campo, testo);
    if (!v) return std::nullopt;
    if (const auto* d = std::get_if<Date>(&*v)) return *d;
    return std::nullopt;
}

} // namespace

std::string TestoData(Date data)
{
    return report::MemTable::format(report::FieldDef("Data", report::FieldType::Date), data);
}

std::string Archivio::percorso() const
{
    return plugins::PercorsoArchivio(testo);
}

const std::vector<std::string>& TDatiGenForm::Predefiniti()
{
    // The order is a contract with Predefinito, which takes the position in this list: 0 to 11 are
    // the months, 12 to 17 the other periods.
    static const std::vector<std::string> voci{"Gennaio",         "Febbraio",
                                               "Marzo",           "Aprile",
                                               "Maggio",          "Giugno",
                                               "Luglio",          "Agosto",
                                               "Settembre",       "Ottobre",
                                               "Novembre",        "Dicembre",
                                               "Giorno Corrente", "Settimana Corrente",
                                               "Mese Corrente",   "Anno Corrente",
                                               "I Semestre",      "II Semestre"};
    return voci;
}

const std::vector<std::string>& TDatiGenForm::Criteri()
{
    // The positions match the Criterio enum, and the same number is stored as "IPeriodo";
    // reordering would change the meaning of values already saved.
    static const std::vector<std::string> voci{"Giorno corrente", "Settimana Corrente", "Mese Corrente",
                                               "Anno corrente", "Ultimo periodo scelto"};
    return voci;
}

TDatiGenForm::TDatiGenForm(bool ospitato) : TDatiGenForm(ospitato, Ambiente{}) {}

// IniSetup is declared before ambiente_, so it is initialised first and reads `ambiente` before it
// is moved from. Swapping the two declarations would hand it an emptied object.
TDatiGenForm::TDatiGenForm(bool ospitato, Ambiente ambiente)
    : IniSetup(ospitato, ambiente.cartelle.programma.empty()
                             ? plugins::TClIniSetup::Cartelle::diQuestoProgramma()
                             : ambiente.cartelle),
      ambiente_(std::move(ambiente)), inizio_(primo(2001, 1))
{
    // The same fallback as for IniSetup, repeated on the kept copy because CartellaArchivi and
    // CaricaArchivi read the program folder from there.
    if (ambiente_.cartelle.programma.empty())
        ambiente_.cartelle = plugins::TClIniSetup::Cartelle::diQuestoProgramma();
    base_ = plugins::TagliaReport(IniSetup.RootDir);
    const Date d = oggi();
    Anno = static_cast<int>(d.year());
    Mese = static_cast<int>(static_cast<unsigned>(d.month()));
    Giorno = static_cast<int>(static_cast<unsigned>(d.day()));
    fine_ = d;
    // The registry comes first: applicaCriterio needs the start-up choice and the flag telling
    // whether saved dates were found.
    leggiRegistro();
    applicaCriterio();

    // the archives: [File] of the local file, or of the common one when they are centralised
    for (const auto& [chiave, valore] : IniSetup.FilePer("Centralizza file").entries("File"))
        archivi_.push_back(
            {chiave + "=" +
                 (plugins::HaCartella(valore) ? valore : path::join(path::join(base_, "dati"), valore)),
             true});

    // the report tables: the window works without them, once the user is told
    const auto cerca = [](const std::string& cartella, std::string_view tabella, std::string_view cosa) {
        // The lookup ignores case, so a table stored as "RIEPCONT.db" is still found on a file
        // system that distinguishes case.
        if (path::findNoCase(path::toNative(cartella), tabella)) return true;
        ui::messageBox("La tabella " + std::string(tabella) + std::string(cosa) + cartella, "Attenzione",
                       ui::Icon::Warning);
        return false;
    };
    DirReport = cartellaTabelle("Report");
    DirIntest = cartellaTabelle("Intestazioni");
    TabellaReport = cerca(DirReport, "riepcont.DB",
                          " con i report dei riepiloghi o statistiche non è stata trovato nella cartella ");
    TabellaIntest =
        cerca(DirIntest, "IntestRiep.db",
              " con i le intestazione dei riepiloghi e statistiche non è stata trovato nella cartella ");

    // The ini value runs opposite to valuta_: 1, also the default when the key is absent, gives 0
    // (lire), while 0 gives 1 (euro).
    valuta_ = IniSetup.FilePer("Fatture").readInt("Valuta", "lire", 1) > 0 ? 0 : 1;
}

TDatiGenForm::~TDatiGenForm()
{
    // With any other choice the dates are worked out again at the next start, so there is nothing
    // to keep. The dates written are those in force when the window ends, and a failed write is
    // ignored.
    if (criterio_ != UltimoPeriodo) return;
    registry::Registry utente(registry::Hive::CurrentUser);
    (void)utente.writeString(kChiaveRiepiloghi, "D1", TestoData(inizio_));
    (void)utente.writeString(kChiaveRiepiloghi, "D2", TestoData(fine_));
}

Date TDatiGenForm::oggi() const
{
    if (ambiente_.oggi) return ambiente_.oggi();
    return Date{floor<days>(system_clock::now())};
}

std::string TDatiGenForm::cartellaTabelle(std::string_view flag) const
{
    std::string cartella = base_;
    // The shared folder is used only when its flag is not 0 and "Common Path" is not blank;
    // otherwise the tables are looked for under the base folder.
    if (IniSetup.IniLocale.readInt("Risorse comuni", flag, 0) != 0) {
        const std::string comune(text::trim(IniSetup.IniLocale.readString("Risorse comuni", "Common Path")));
        if (!comune.empty()) cartella = comune;
    }
    // Drops one trailing separator before joining; a path that is only "/" is left whole.
    if (cartella.size() > 1 && (cartella.back() == '\\' || cartella.back() == '/')) cartella.pop_back();
    return path::join(cartella, "report");
}

void TDatiGenForm::leggiRegistro()
{
    const registry::Registry utente(registry::Hive::CurrentUser);
    // Without the key the defaults stand: rate "1936,27", conversion on, current year.
    if (!utente.openKey(kChiaveRiepiloghi)) return;
    // a value of the wrong kind ends the reading; what was read stays
    using registry::ValueKind;
    // Tells a missing value, which keeps its default and lets the reading go on, from one of the
    // wrong kind, which stops it.
    const auto presente = [&](std::string_view nome) {
        return utente.valueKind(kChiaveRiepiloghi, nome) != ValueKind::Missing;
    };
    if (presente("Euro Cvt")) {
        const auto v = utente.readString(kChiaveRiepiloghi, "Euro Cvt");
        if (!v) return;
        cambio_ = *v;
    }
    if (presente("No Cvt")) {
        const auto v = utente.readInt(kChiaveRiepiloghi, "No Cvt");
        if (!v) return;
        noCvt_ = *v != 0;
    }
    if (presente("IPeriodo")) {
        const auto v = utente.readInt(kChiaveRiepiloghi, "IPeriodo");
        if (!v) return;
        // A number outside the enum, such as 7, is ignored and the current year stays the choice.
        if (*v >= 0 && *v <= UltimoPeriodo) criterio_ = *v;
    }
    if (criterio_ == UltimoPeriodo) {
        const auto d1 = leggiData(utente.readString(kChiaveRiepiloghi, "D1").value_or(""));
        const auto d2 = leggiData(utente.readString(kChiaveRiepiloghi, "D2").value_or(""));
        // Both dates or neither: one unreadable date discards the pair, so a saved start is never
        // combined with an unrelated end.
        if (d1 && d2) {
            inizio_ = *d1;
            fine_ = *d2;
            d1d2_ = true;
        }
    }
}

void TDatiGenForm::applicaCriterio()
{
    const Date d = oggi();
    // Each current period ends today, not at its calendar end: on 15/05/2024 the current year runs
    // from 01/01/2024 to 15/05/2024.
    switch (criterio_) {
    case GiornoCorrente:
        inizio_ = fine_ = d;
        break;
    case SettimanaCorrente:
        fine_ = d;
        inizio_ = lunedi(d);
        break;
    case MeseCorrente:
        fine_ = d;
        inizio_ = primo(static_cast<int>(d.year()), static_cast<unsigned>(d.month()));
        break;
    case AnnoCorrente:
        fine_ = d;
        inizio_ = primo(static_cast<int>(d.year()), 1);
        break;
    case UltimoPeriodo:
        // Without saved dates the start stays at the constructor's 01/01/2001 and the period
        // reaches today; with them, both dates are left as read.
        if (!d1d2_) fine_ = d;
        break;
    }
}

void TDatiGenForm::cambio()
{
    if (onCambio) onCambio();
}

void TDatiGenForm::ImpostaPeriodo(Date inizio, Date fine)
{
    // An invalid date leaves its side of the period as it was; the handler runs in either case.
    if (inizio.ok()) inizio_ = inizio;
    if (fine.ok()) fine_ = fine;
    cambio();
}

std::string TDatiGenForm::TestoStato() const
{
    return "Periodo corrente per le ricerche: dal " + TestoData(inizio_) + " al " + TestoData(fine_);
}

void TDatiGenForm::Predefinito(int indice)
{
    // Today is asked for again at each call, so a window left open past midnight uses the new day,
    // unlike Anno, Mese and Giorno, which stay as at creation.
    const Date d = oggi();
    const int anno = static_cast<int>(d.year());
    // Month presets cover the whole month of this year, even ahead of today: index 1 in 2024 gives
    // 01/02/2024 to 29/02/2024.
    if (indice >= 0 && indice < 12) {
        inizio_ = primo(anno, static_cast<unsigned>(indice + 1));
        fine_ = ultimo(anno, static_cast<unsigned>(indice + 1));
    } else {
        switch (indice) {
        case 12:
            inizio_ = fine_ = d;
            break;
        case 13:
            fine_ = d;
            inizio_ = lunedi(d);
            break;
        case 14:
            fine_ = d;
            inizio_ = primo(anno, static_cast<unsigned>(d.month()));
            break;
        // Here the year runs to 31 December, whereas the start-up choice of the same name stops at
        // today.
        case 15:
            inizio_ = primo(anno, 1);
            fine_ = ultimo(anno, 12);
            break;
        case 16:
            inizio_ = primo(anno, 1);
            fine_ = ultimo(anno, 6);
            break;
        case 17:
            inizio_ = primo(anno, 7);
            fine_ = ultimo(anno, 12);
            break;
        default:
            // An unknown index changes nothing and skips the handler.
            return;
        }
    }
    cambio();
}

void TDatiGenForm::ImpostaCriterio(int criterio)
{
    if (criterio < 0 || criterio > UltimoPeriodo) return;
    // The destructor looks at this value too, so choosing the last period now is what makes the
    // dates be saved later.
    criterio_ = criterio;
    (void)registry::Registry(registry::Hive::CurrentUser).writeInt(kChiaveRiepiloghi, "IPeriodo", criterio);
}

void TDatiGenForm::Spunta(int indice, bool spuntato)
{
    if (indice < 0 || indice >= static_cast<int>(archivi_.size())) return;
    archivi_[indice].spuntato = spuntato;
    cambio();
}

void TDatiGenForm::AggiungiArchivio(const std::string& percorso)
{
    archivi_.push_back({std::to_string(archivi_.size()) + "=" + percorso, true});
    cambio();
}

void TDatiGenForm::RimuoviArchivio(int indice)
{
    if (indice < 0 || indice >= static_cast<int>(archivi_.size())) return;
    // Later archives move down one position, so an index held from before the removal may now
    // point to another one.
    archivi_.erase(archivi_.begin() + indice);
    cambio();
}

std::string TDatiGenForm::CartellaArchivi() const
{
    return path::join(plugins::TagliaReport(ambiente_.cartelle.programma.string()), "dati");
}

void TDatiGenForm::CaricaArchivi(std::string_view elenco)
{
    // The old list is dropped, ticks included, before the new lines are read.
    archivi_.clear();
    for (std::string& riga :
         plugins::RigheArchivi(elenco, plugins::TagliaReport(ambiente_.cartelle.programma.string())))
        archivi_.push_back({std::move(riga), true});
}

void TDatiGenForm::ImpostaValuta(int valuta)
{
    // Any value other than 0 counts as euro, so listeners receive only 0 or 1.
    valuta_ = valuta == 0 ? 0 : 1;
    if (onValuta) onValuta(valuta_);
}

bool TDatiGenForm::LasciaCambio(const std::string& testo)
{
    // Parsing serves only as a check; what is kept is the trimmed text as typed, not a reformatted
    // number.
    const auto tasso = report::Money::parse(testo);
    if (!tasso || tasso->units() <= 0) {
        ui::messageBox("Il fattore di conversione \"" + testo + "\" non è un numero valido", "Attenzione",
                       ui::Icon::Warning);
        return false;
    }
    cambio_ = text::trimmed(testo);
    (void)registry::Registry(registry::Hive::CurrentUser).writeString(kChiaveRiepiloghi, "Euro Cvt", cambio_);
    if (onCambioValuta) onCambioValuta(cambio_);
    return true;
}

void TDatiGenForm::ImpostaNoCvt(bool disabilitata)
{
    noCvt_ = disabilitata;
    (void)registry::Registry(registry::Hive::CurrentUser)
        .writeInt(kChiaveRiepiloghi, "No Cvt", disabilitata ? 1 : 0);
    // The stored setting says "disabled" and the callback says "enabled", hence the negation: true
    // writes 1 and tells listeners false.
    if (onAttivaConversione) onAttivaConversione(!disabilitata);
}

} // namespace clinora::summaries
