// The appointment book's settings files and folders (see AgendaIni.h).
#include "agenda/AgendaIni.h"

#include "dbkit/FileIni.h"
#include "dbkit/Preview.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace clinora::agenda {

namespace {

// A single instance, filled by calcola and returned by cartelle(), serves the whole process. The
// four strings are meaningful only while calcolate is true.
struct Cartelle
{
    std::optional<std::string> propriaImposta; // set by AzzeraCartelleAgende
    bool calcolate = false;
    std::string propria;
    std::string condivisa;
    std::string iniLocale;
    std::string iniComune;
};

// A function-local static is built at the first call, so callers do not depend on the order in
// which globals are initialised.
Cartelle& cartelle()
{
    static Cartelle c;
    return c;
}

profile::IniFile ini(const std::string& percorso)
{
    return profile::IniFile(path::toNative(percorso));
}

// The folder of this library's file.
std::string cartellaLibreria()
{
    // dladdr, given the address of a function in this very library, reports the file that holds
    // it. When that lookup fails, the current working directory stands in.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&cartellaLibreria), &info) != 0 && info.dli_fname != nullptr)
        return std::filesystem::path(info.dli_fname).parent_path().string();
    return std::filesystem::current_path().string();
}

// The own folder has to be settled first, because the "ordiva.ini" that may redirect the common
// folder is looked up in it. An explicit override wins over the settings object, which wins over
// the library's folder.
void calcola()
{
    Cartelle& c = cartelle();
    if (c.calcolate) return;
    if (c.propriaImposta)
        c.propria = *c.propriaImposta;
    else if (const dbkit::CFileIni* settings = dbkit::cFileIni())
        c.propria = settings->currentFolder();
    else
        c.propria = cartellaLibreria();
    const profile::IniFile ordiva = ini(path::join(c.propria, kOrdivaIni));
    c.condivisa = c.propria;
    // An absent "Agende" key reads as 0, so both folders coincide and the local and common
    // "agenda.ini" are then the same file.
    if (ordiva.readInt(kSezioneRisorse, "Agende", 0) != 0) {
        const std::string comune = ordiva.readString(kSezioneRisorse, "Common Path");
        if (!comune.empty()) c.condivisa = comune;
    }
    c.iniLocale = path::join(c.propria, kAgendaIni);
    c.iniComune = path::join(c.condivisa, kAgendaIni);
    c.calcolate = true;
}

} // namespace

std::string CartellaAgende(bool condivisa)
{
    calcola();
    return condivisa ? cartelle().condivisa : cartelle().propria;
}

std::string FileAgendaIni(bool comune)
{
    calcola();
    return comune ? cartelle().iniComune : cartelle().iniLocale;
}

std::string FileOrdivaAgende()
{
    return path::join(CartellaAgende(false), kOrdivaIni);
}

bool CentralizzaAgende()
{
    return ini(FileOrdivaAgende()).readInt(kSezioneRisorse, "Centralizza agende", 0) != 0;
}

std::string FileDefinizioniAgende()
{
    return FileAgendaIni(CentralizzaAgende());
}

std::string CartellaTabelleAgende()
{
    return path::join(CartellaAgende(true), kSottocartellaTabelle);
}

std::string PercorsoTabellaAgenda(std::string_view valore)
{
    // Either kind of slash counts as a folder: "visite.db" is looked for among the agenda tables,
    // while "dati\visite.db" comes back unchanged.
    if (valore.find_first_of("\\/") != std::string_view::npos) return std::string(valore);
    return path::join(CartellaTabelleAgende(), valore);
}

void LeggiMarginiStampa(gdi::Size& margine1, gdi::Size& margine2)
{
    dbkit::GetPrintMargin(margine1, margine2, path::toNative(FileAgendaIni(false)));
}

void LeggiColori(std::string_view sezione, std::span<std::uint32_t> tabella)
{
    const profile::IniFile comune = ini(FileAgendaIni(true));
    for (std::size_t i = 0; i < tabella.size(); ++i) {
        const std::string valore = comune.readString(sezione, std::to_string(i));
        // Skipping here lets the caller preload its default colours; "255" under key "3" replaces
        // just tabella[3].
        if (valore.empty()) continue;
        tabella[i] = static_cast<std::uint32_t>(std::strtol(valore.c_str(), nullptr, 10));
    }
}

bool ScriviColori(std::string_view sezione, std::span<const std::uint32_t> tabella)
{
    profile::IniFile comune = ini(FileAgendaIni(true));
    // An empty error means success; the first key that cannot be set ends the loop and hands its
    // error to update.
    return comune.update([&](profile::IniDocument& doc) -> profile::Error {
        for (std::size_t i = 0; i < tabella.size(); ++i)
            if (profile::Error e =
                    doc.set(sezione, std::to_string(i), std::to_string(static_cast<long>(tabella[i]))))
                return e;
        return std::nullopt;
    });
}

void AzzeraCartelleAgende(std::optional<std::string> cartellaPropria)
{
    Cartelle& c = cartelle();
    // The reset must precede the assignment below, since it also wipes an earlier override. Called
    // without a folder, it therefore returns to the normal lookup.
    c = Cartelle{};
    c.propriaImposta = std::move(cartellaPropria);
}

} // namespace clinora::agenda
