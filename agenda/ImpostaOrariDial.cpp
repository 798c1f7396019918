// The working-hours dialog (see ImpostaOrariDial.h).
#include "agenda/ImpostaOrariDial.h"

#include "agenda/AgendaIni.h"
#include "agenda/Globali.h"
#include "agenda/OrariGruppo.h"
#include "agenda/OrariNonAttivi.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

#include "platform/text/Text.h"

#include <cstdlib>
#include <optional>

namespace clinora::agenda {

namespace {

// Day masks of the old form, one character per slot, say nothing of the time: they hold only against
// the hours they were set under. Before the hours change, those of the group's agendas are rewritten by
// time of day from the hours in force, so the same times stay closed and new slots open.
profile::Error convertiMaschereVecchie(profile::IniDocument& doc, std::string_view gruppo,
                                       const OrariGruppo& vecchi)
{
    // An empty group keeps its agendas in "Agenda", as in the dialog that lists them; the keys of
    // this section are the agenda names used in the day sections.
    const std::string sezioneGruppo = gruppo.empty() ? std::string(kGruppoAgenda) : std::string(gruppo);
    const std::vector<OraMinuto> posti = vecchi.Posti();
    for (const std::string& agenda : doc.keys(sezioneGruppo)) {
        for (int d = 0; d < 7; ++d) {
            const std::string giorno = std::to_string(d);
            const std::optional<std::string> maschera = doc.get(giorno, agenda);
            // Masks already written by time of day do not depend on the slots and are left as they
            // are.
            if (!maschera || text::trim(*maschera).empty() || !OrariNonAttivi::FormaVecchia(*maschera))
                continue;
            // The mask is read against the old slots, the only ones its characters match, and
            // written back as times.
            const std::string testo = OrariNonAttivi::Leggi(*maschera, posti, vecchi.Intervallo).Testo();
            doc.remove(giorno, agenda);
            if (testo.empty()) continue; // every slot works
            if (profile::Error e = doc.set(giorno, agenda, testo)) return e;
        }
    }
    return std::nullopt;
}

} // namespace

// The definitions file is chosen once here, so a later change of the centralised setting does not
// move a dialog already open.
TImpostaOrariDial::TImpostaOrariDial(ui::Owner owner)
    : owner_(owner), fileIni_(FileAgendaIni(CentralizzaAgende()))
{
}

std::string TImpostaOrariDial::TestoOraMinuti(int n)
{
    return agenda::TestoOraMinuti(n);
}

// Rounds the end up to a whole number of steps from the start. From 8:00 to 18:10 by 15 minutes,
// 610 minutes become 615 and the end 18:15. An end not after the start becomes the start.
OraMinuto TImpostaOrariDial::FineArrotondata(OraMinuto inizio, OraMinuto fine, int intervallo)
{
    const int passo = IntervalloValido(intervallo);
    const int da = inizio.Minuti(), a = fine.Minuti();
    if (a <= da) return inizio;
    int t = da + (a - da + passo - 1) / passo * passo;
    // From 8:00 to 23:59 by 30 minutes, rounding up gives 24:00, so the end falls back to 23:30.
    if (t >= 24 * 60) t = da + (24 * 60 - 1 - da) / passo * passo; // the last slot the day holds
    return OraMinuto::DaMinuti(t);
}

// Returns the index of the nearest listed interval. The comparison is strict, so of two equally
// near entries the earlier one is taken.
int TImpostaOrariDial::VoceIntervallo(int minuti)
{
    minuti = IntervalloValido(minuti);
    int migliore = 0;
    for (int i = 0; i < static_cast<int>(kIntervalli.size()); ++i)
        if (std::abs(std::atoi(kIntervalli[static_cast<std::size_t>(i)]) - minuti) <
            std::abs(std::atoi(kIntervalli[static_cast<std::size_t>(migliore)]) - minuti))
            migliore = i;
    return migliore;
}

void TImpostaOrariDial::SetupWindow()
{
    Gruppi = GruppiOrdinati(fileIni_);
    GruppoScelto = 0;
    Gruppo = Gruppi.empty() ? std::string() : Gruppi.front();
    GruppoAttivo = Gruppi.size() > 1;
    carica();
}

void TImpostaOrariDial::carica()
{
    const OrariGruppo o = LeggiOrariGruppo(fileIni_, Gruppo, "18:00");
    Inizio = o.Inizio;
    Fine = o.Fine;
    // The dialog's Intervallo is an index into kIntervalli, while the one in OrariGruppo is in
    // minutes.
    Intervallo = VoceIntervallo(o.Intervallo);
}

bool TImpostaOrariDial::salva()
{
    // An index outside the list falls back to entry 3.
    const int voce = Intervallo >= 0 && Intervallo < static_cast<int>(kIntervalli.size()) ? Intervallo : 3;
    const char* intervallo = kIntervalli[static_cast<std::size_t>(voce)];
    // The rounded end is stored back in the field, so the dialog holds the value that is written.
    Fine = FineArrotondata(Inizio, Fine, std::atoi(intervallo));
    const std::string sezione = SezioneGruppo("Orari", Gruppo);
    // The hours the grid reads now (its own default end), against which old masks were set.
    const OrariGruppo vecchi = LeggiOrariGruppo(fileIni_, Gruppo);
    const OrariGruppo nuovi{Inizio, Fine, std::atoi(intervallo)};
    // Old masks are converted only if the slots or the interval really change.
    const bool cambiati = vecchi.Posti() != nuovi.Posti() || vecchi.Intervallo != nuovi.Intervallo;
    profile::IniFile ini(path::toNative(fileIni_));
    const bool scritto = ini.update([&](profile::IniDocument& doc) -> profile::Error {
        // Conversion and new hours share one update, and the conversion comes first, so an error
        // there returns before the hours are set.
        if (cambiati)
            if (profile::Error e = convertiMaschereVecchie(doc, Gruppo, vecchi)) return e;
        if (profile::Error e = doc.set(sezione, "Intervallo", intervallo)) return e;
        if (profile::Error e = doc.set(sezione, "Ora Iniziale", Inizio.InTesto())) return e;
        return doc.set(sezione, "Ora Finale", Fine.InTesto());
    });
    if (!scritto)
        ui::messageBox("Impossibile scrivere gli orari in " + fileIni_ + ".", "Errore", ui::Icon::Error,
                       ui::Buttons::Ok, owner_);
    return scritto;
}

// Moves the time only; the end is fitted to the start and the interval when salva runs.
void TImpostaOrariDial::EvInizio(bool su)
{
    su ? Inizio.Avanza(kPassoFrecce) : Inizio.Arretra(kPassoFrecce);
}

void TImpostaOrariDial::EvFine(bool su)
{
    su ? Fine.Avanza(kPassoFrecce) : Fine.Arretra(kPassoFrecce);
}

void TImpostaOrariDial::EvGruppo(int indice)
{
    if (indice < 0 || indice >= static_cast<int>(Gruppi.size()) || indice == GruppoScelto) return;
    // Must run while Gruppo still names the old group, because salva takes its section from it.
    // Choosing the group already shown returns above, so edits are not reloaded over.
    salva();
    GruppoScelto = indice;
    Gruppo = Gruppi[static_cast<std::size_t>(indice)];
    carica();
}

bool TImpostaOrariDial::CanClose()
{
    // A failed write is reported by salva and returns false here, so the close is refused.
    return salva();
}

} // namespace clinora::agenda
