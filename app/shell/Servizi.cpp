// The neighbours' sides as installed, and the least the program does without them.
#include "app/shell/Servizi.h"

#include "app/shell/ComandoDDE.h"
#include "app/shell/LanciaProgramma.h"
#include "app/shell/Messaggi.h"
#include "app/shell/Programma.h"
#include "dbkit/MotoreDB.h"
#include "dbkit/OpenCursor.h"
#include "platform/path/Path.h"

#include <filesystem>

namespace clinora::shell {

namespace {

// Holds what the neighbours have installed in function-local statics, one slot each for the book,
// the maintenance and the maker of links, built at first use so that installing works even during
// static initialization. The book functions choose by `agendaAlternativa` between another program,
// reached through its window, and the callbacks of this process. The fallbacks for maintenance and
// links stand in until something is installed.
ServizioAgenda& agenda()
{
    static ServizioAgenda s;
    return s;
}

ServizioManutenzione& manutenzione()
{
    // The rebuild has a working default from the start, while ManutWindow stays empty until
    // installed: test it before calling.
    static ServizioManutenzione s{RistrutturaFileMinimo, {}};
    return s;
}

CreaCollegamenti& creaCollegamenti()
{
    static CreaCollegamenti c;
    return c;
}

bool esiste(const std::string& percorso)
{
    std::error_code ec;
    // With an error code, a path that cannot be examined counts as not existing instead of
    // throwing.
    return std::filesystem::exists(path::toNative(percorso), ec);
}

// Packs one table and writes its path and the outcome into the list.
bool ristruttura(const std::string& percorso, core::TListBox* stato)
{
    if (stato) stato->AddString(percorso);
    const bool ok = dbkit::restructure(percorso, *dbkit::GetphDb());
    if (stato)
        stato->AddString(ok ? "Ristrutturazione effettuata con successo"
                            : "Ristrutturazione non terminata con successo.");
    return ok;
}

} // namespace

ServizioAgenda InstallaServizioAgenda(ServizioAgenda servizio)
{
    // After the swap the parameter holds the former service, which is returned. Empty members
    // replace full ones here, unlike in InstallaServizioManutenzione.
    std::swap(agenda(), servizio);
    return servizio;
}

const ServizioAgenda& servizioAgenda()
{
    return agenda();
}

bool MostraAgenda(ui::Owner owner, bool chiudi, std::optional<ipc::Window>* finestra)
{
    StatoProgramma& p = programma();
    std::optional<ipc::Window> trovata = ipc::findWindow(p.classeAgenda);
    if (chiudi) {
        // The book of this process closes at once (its tables and frame go before the program's end);
        // another program's book, or one that is still there, is asked to close.
        if (!p.agendaAlternativa && agenda().GetAgenda) {
            agenda().GetAgenda(owner, dbkit::GetphDb(), p.stampante.get(), true);
            // Searched again because the call may have destroyed the frame found above; the
            // earlier handle must not be used after it.
            trovata = ipc::findWindow(p.classeAgenda);
        }
        if (trovata) ipc::requestClose(*trovata);
        return true;
    }
    if (trovata) {
        ipc::bringToFront(*trovata);
        if (finestra) *finestra = trovata;
        return true;
    }
    {
        // The inner block ends the wait cursor before the last search for the frame.
        const ui::WaitCursor attesa;
        if (p.agendaAlternativa)
            // In its own folder, where its companions are, not in whatever folder is current now.
            LanciaProgramma(p.programmaAgenda,
                            p.cartellaAgenda.empty() ? std::nullopt
                                                     : std::optional<std::string>(p.cartellaAgenda),
                            true, process::Show::Normal, owner);
        else if (agenda().GetAgenda)
            agenda().GetAgenda(owner, dbkit::GetphDb(), p.stampante.get(), false);
    }
    // The search is made once, without waiting, so a program still starting up may give none here.
    if (finestra) *finestra = ipc::findWindow(p.classeAgenda);
    return false;
}

bool InviaSelectAgenda(std::string_view codice, const std::optional<ipc::Window>& finestra)
{
    if (programma().agendaAlternativa) {
        if (!finestra) return false;
        const auto carattere = [&](std::size_t i) -> std::int64_t {
            // Without the cast to unsigned char, a byte above 127 could turn negative and its sign
            // bits would spoil the other half. "AB" is packed as 0x00420041; a missing character
            // counts as 0.
            return i < codice.size() ? static_cast<unsigned char>(codice[i]) : 0;
        };
        return ipc::postMessage(*finestra, kSelectAgenda, 0, carattere(0) | (carattere(1) << 16));
    }
    // Calling an empty std::function would throw, so an uninstalled book answers false.
    if (!agenda().SelectAgenda) return false;
    agenda().SelectAgenda(codice.substr(0, 2));
    return true;
}

bool InviaCercaAppuntPaziente()
{
    return ipc::sendMessage(ipc::Target(programma().classeAgenda), kCercaAppuntPaziente, 0, 0).has_value();
}

ServizioManutenzione InstallaServizioManutenzione(ServizioManutenzione servizio)
{
    // A copy, not a swap, since the members the new service leaves empty must stay in place.
    ServizioManutenzione precedente = manutenzione();
    if (servizio.RistrutturaFile) manutenzione().RistrutturaFile = std::move(servizio.RistrutturaFile);
    if (servizio.ManutWindow) manutenzione().ManutWindow = std::move(servizio.ManutWindow);
    return precedente;
}

const ServizioManutenzione& servizioManutenzione()
{
    return manutenzione();
}

bool RistrutturaFileMinimo(const std::string& percorso, bool soloQuesto, ui::Owner, core::TListBox* stato)
{
    // When the main table is missing, the sub-folders are not visited either.
    if (!esiste(percorso)) return true;
    bool ok = ristruttura(percorso, stato);
    if (soloQuesto) return ok;
    for (std::string_view sotto : {"cartelle", "clinica", "contab"}) {
        // A failure in "cartelle" leaves "clinica" and "contab" untouched.
        if (!ok) break;
        ok = ristruttura(PercorsoInSottocartella(percorso, sotto), stato);
    }
    return ok;
}

CreaCollegamenti InstallaCreaCollegamenti(CreaCollegamenti crea)
{
    std::swap(creaCollegamenti(), crea);
    return crea;
}

Collegamenti NuoviCollegamenti(const std::string& fileIniLocale)
{
    Collegamenti c;
    if (creaCollegamenti()) c = creaCollegamenti()(fileIniLocale);
    // From here on none of the four pointers is null, so callers can use each link without a test.
    for (auto* l : {&c.VistelDDE, &c.FotoDDE, &c.GenericDDE, &c.DocumentiDDE})
        if (!*l) *l = std::make_unique<CollegamentoEsterno>();
    return c;
}

} // namespace clinora::shell
