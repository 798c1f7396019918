/*
 * Works out which folder holds the suite's settings and opens the ordiva.ini files found from it.
 * Both constructors that do the work follow the same order: settle a base folder, open the local
 * file there, read its network switch, and only then move RootDir to the common folder and open
 * the second file. They differ in where the base comes from and in what an empty common path
 * means. FilePer afterwards picks one of the two files for a kind of data.
 */
#include "plugins/common/IniSetup.h"

#include "platform/module/Module.h"
#include "platform/path/Path.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#include <system_error>

namespace clinora::plugins {

namespace {

constexpr std::string_view kChiaveRisorse = "\\Software\\morvane software\\Common Resources\\";

std::string senzaSeparatoreFinale(std::string cartella)
{
    // a drive's root keeps its separator ("C:\", "/")
    while (cartella.size() > 1 && (cartella.back() == '\\' || cartella.back() == '/') &&
           !(cartella.size() == 3 && cartella[1] == ':'))
        cartella.pop_back();
    return cartella;
}

} // namespace

// Tests each component that follows a separator, so a leading "report" with nothing before it is
// not cut. In "C:\Suite\report\old" the separator at 8 precedes "report", and the first 8
// characters, "C:\Suite", are returned.
std::string TagliaReport(std::string_view cartella)
{
    std::size_t inizio = 0;
    while (inizio < cartella.size()) {
        const std::size_t sep = cartella.find_first_of("\\/", inizio);
        if (sep == std::string_view::npos) break;
        // The min covers the last component, where the search finds no further separator.
        const std::size_t fine = std::min(cartella.find_first_of("\\/", sep + 1), cartella.size());
        if (text::equalsNoCase(cartella.substr(sep + 1, fine - sep - 1), "report"))
            return std::string(cartella.substr(0, sep));
        inizio = sep + 1;
    }
    return std::string(cartella);
}

std::filesystem::path OrdivaIn(std::string_view cartella)
{
    return path::toNative(path::join(cartella, "ordiva.ini"));
}

TClIniSetup::Cartelle TClIniSetup::Cartelle::diQuestoProgramma()
{
    std::error_code ec;
    // With the error code a failure gives an empty path instead of an exception, which is why
    // corrente is tested for empty below.
    const std::filesystem::path corrente = std::filesystem::current_path(ec);
    std::filesystem::path programma = module::programFolder();
    // The host keeps its local settings in the folder it runs in; installed as the old suite was, that
    // is its own folder, but a program started from a build beside its working folder runs there.
    if (!path::findNoCase(programma, "ordiva.ini") && !corrente.empty() &&
        path::findNoCase(corrente, "ordiva.ini"))
        programma = corrente;
    return {programma, corrente};
}

TClIniSetup::TClIniSetup(bool ospitato) : TClIniSetup(ospitato, Cartelle::diQuestoProgramma()) {}

TClIniSetup::TClIniSetup(bool ospitato, Cartelle cartelle)
    : IniLocale(std::filesystem::path()), IniComune(std::filesystem::path())
{
    const std::string riserva =
        senzaSeparatoreFinale(ospitato ? cartelle.programma.string() : cartelle.corrente.string());
    if (ospitato) {
        RootDir = riserva;
    } else {
        const registry::Registry utente(registry::Hive::CurrentUser);
        RootDir = utente.readString(kChiaveRisorse, "RootDir").value_or(riserva);
        // A value that exists but is empty gets past value_or, so it is replaced here.
        if (RootDir.empty()) RootDir = riserva;
    }
    RootDir = TagliaReport(RootDir);
    // The local file must be opened before RootDir can change, since it holds both the network
    // switch and the common path.
    IniLocale = profile::IniFile(OrdivaIn(RootDir));
    rete_ = IniLocale.readInt("Rete", "Attiva", 0) != 0;
    if (rete_) {
        RootDir = senzaSeparatoreFinale(
            std::string(text::trim(IniLocale.readString("Risorse comuni", "Common Path"))));
        if (RootDir.empty()) RootDir = riserva;
        IniComune = profile::IniFile(OrdivaIn(RootDir));
    }
}

TClIniSetup::TClIniSetup(Fornitori, const std::filesystem::path& cartellaOspite)
    : IniLocale(std::filesystem::path()), IniComune(std::filesystem::path())
{
    RootDir = senzaSeparatoreFinale(cartellaOspite.string());
    IniLocale = profile::IniFile(OrdivaIn(RootDir));
    rete_ = IniLocale.readInt("Rete", "Attiva", 0) != 0;
    if (!rete_) return;
    const std::string comune =
        senzaSeparatoreFinale(std::string(text::trim(IniLocale.readString("Risorse comuni", "Common Path"))));
    // Returning here leaves RootDir on the host's folder and IniComune without a name, while
    // Rete() still answers true.
    if (comune.empty()) return;
    RootDir = comune;
    IniComune = profile::IniFile(OrdivaIn(RootDir));
}

// The flag is read from the local file at each call, so a changed setting counts at once. Outside
// network mode a non-zero flag still selects IniComune, the file without a name.
const profile::IniFile& TClIniSetup::FilePer(std::string_view flag) const
{
    return IniLocale.readInt("Risorse comuni", flag, 0) != 0 ? IniComune : IniLocale;
}

profile::IniFile& TClIniSetup::FilePer(std::string_view flag)
{
    return IniLocale.readInt("Risorse comuni", flag, 0) != 0 ? IniComune : IniLocale;
}

} // namespace clinora::plugins
