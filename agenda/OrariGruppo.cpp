// Working hours and days of a group (see OrariGruppo.h).
#include "agenda/OrariGruppo.h"

#include "agenda/AgendaIni.h"
#include "agenda/Globali.h"
#include "core/AnStruct.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace clinora::agenda {

namespace {

// Reads the hours, slot length and working days of a group from the definitions file and works out
// the slots of its day. No settings are cached: each reading function goes to the file through
// this helper. Times pass through OraValida and lengths through IntervalloValido before they are
// handed out, and GruppiOrdinati builds its list on GruppiDefinizioni.
profile::IniFile ini(const std::string& percorso)
{
    return profile::IniFile(path::toNative(percorso));
}

} // namespace

std::vector<OraMinuto> OrariGruppo::Posti() const
{
    std::vector<OraMinuto> posti;
    // Checked again because Intervallo is a public field: with a step of 0 the loop below would
    // never reach the end.
    const int passo = IntervalloValido(Intervallo);
    const int fine = Fine.Minuti();
    for (int t = Inizio.Minuti(); t < fine; t += passo)
        posti.push_back(OraMinuto::DaMinuti(t));
    // Added apart from the steps, so the last gap may be shorter: 09:00 to 10:00 every 45 minutes
    // gives 09:00, 09:45 and 10:00.
    posti.push_back(Fine);
    return posti;
}

int IntervalloValido(int intervallo)
{
    if (intervallo <= 0) return kIntervalloOrariPredefinito;
    return std::min(intervallo, kIntervalloMassimo);
}

OraMinuto OraValida(std::string_view testo)
{
    OraMinuto t = OraMinuto::DaTesto(testo);
    // A text without ':' is all hours, so "930" reads as hour 930 and ends up as 23:00.
    t.ore = std::clamp(t.ore, 0, 23);
    t.minuti = std::clamp(t.minuti, 0, 59);
    return t;
}

OrariGruppo LeggiOrariGruppo(const std::string& fileIni, std::string_view gruppo,
                             std::string_view fineMancante)
{
    const profile::IniFile f = ini(fileIni);
    const std::string sezione = SezioneGruppo("Orari", gruppo);
    OrariGruppo o;
    o.Inizio = OraValida(f.readString(sezione, "Ora Iniziale", kOraInizialePredefinita));
    o.Fine = OraValida(f.readString(sezione, "Ora Finale", fineMancante));
    o.Intervallo = IntervalloValido(f.readInt(sezione, "Intervallo", kIntervalloOrariPredefinito));
    return o;
}

std::array<bool, 7> LeggiGiorniGruppo(const std::string& fileIni, std::string_view gruppo)
{
    const profile::IniFile f = ini(fileIni);
    const std::string sezione = SezioneGruppo("Giorni", gruppo);
    std::array<bool, 7> giorni{};
    // The keys are "0" to "6", and a number other than 0 means a working day.
    for (int d = 0; d < 7; ++d)
        giorni[static_cast<std::size_t>(d)] = f.readInt(sezione, std::to_string(d), 1) != 0;
    return giorni;
}

std::vector<std::string> GruppiDefinizioni(const std::string& fileIni)
{
    return ini(fileIni).keys(kSezioneGruppi);
}

std::vector<std::string> GruppiOrdinati(const std::string& fileIni)
{
    std::vector<std::string> gruppi;
    for (const std::string& g : GruppiDefinizioni(fileIni))
        gruppi.emplace_back(core::primiCaratteri(g, kLunghezzaGruppo));
    // Runs on the names already cut; those that differ only in case compare equal and keep their
    // file order.
    std::stable_sort(gruppi.begin(), gruppi.end(), [](const std::string& a, const std::string& b) {
        return text::compareNoCase(a, b) < 0;
    });
    return gruppi;
}

std::string TestoOraMinuti(int n)
{
    // Only 0 gets two digits: 5 gives "5".
    return n == 0 ? "00" : std::to_string(n);
}

} // namespace clinora::agenda
