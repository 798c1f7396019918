// Preparing the default working folder.
#include "app/shell/PreparaDati.h"

#include "core/FileDB.h"
#include "dbkit/CreaTabelle.h"
#include "dbkit/FileIni.h"
#include "dbkit/MotoreDB.h"
#include "platform/path/Path.h"

#include <fstream>

namespace clinora::shell {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIniIniziale = "[Rete]\n"
                                     "Attiva=0\n"
                                     "\n"
                                     "[File]\n"
                                     "0=PAZIENTI.db\n"
                                     "\n"
                                     "[Codici]\n"
                                     "File=STANDARD.db\n";

bool cartellaEsiste(const std::string& c)
{
    std::error_code ec;
    return !c.empty() && fs::is_directory(path::toNative(c), ec);
}

} // namespace

EsitoPreparazione PreparaCartellaDati(const fs::path& cartellaData)
{
    EsitoPreparazione esito;
    std::error_code ec;
    const fs::path cartella = fs::absolute(cartellaData, ec);
    const fs::path ini = cartella / std::string(dbkit::kOrdivaIni);
    // A folder with its settings is a workstation's own (perhaps copied from an old one, with names
    // in upper case): its data folders and tables are what its settings name, so only the lock
    // folder is added. The settings are written last, so a first use that failed is tried again.
    const bool primoUso = !fs::exists(path::toNative(ini.string()), ec);
    std::vector<const char*> sottocartelle{"", kCartellaLock};
    if (primoUso)
        sottocartelle.insert(sottocartelle.end(),
                             {"dati/cartelle", "dati/clinica", "dati/contab", "codici", "agenda"});
    for (const char* sotto : sottocartelle) {
        const fs::path c = path::toNative((cartella / sotto).string());
        if (fs::is_directory(c, ec)) continue;
        if (!fs::create_directories(c, ec) && !fs::is_directory(c)) {
            esito.errore = "Impossibile creare la cartella " + c.string() + ": " + ec.message();
            return esito;
        }
        if (*sotto) esito.creati.push_back(sotto);
    }
    if (!cartellaEsiste(dbkit::LeggiNetDirMotore()))
        dbkit::ScriviNetDirMotore(path::toNative((cartella / kCartellaLock).string()).string());
    if (!primoUso) {
        esito.ok = true;
        return esito;
    }

    const fs::path archivio = cartella / "dati" / kArchivioIniziale;
    const fs::path listino = cartella / "codici" / kListinoIniziale;
    if (!fs::exists(archivio, ec) || !fs::exists(listino, ec)) {
        dbkit::dropFileIni();
        dbkit::IniziaFileIni(cartella.string());
        if (!dbkit::ApriMotoreDB(false)) {
            esito.errore = "Impossibile aprire l'ambiente database";
        } else {
            engine::Session* db = *dbkit::GetphDb();
            if (!fs::exists(archivio, ec)) {
                if (core::CreaFileDB(archivio.string(), db))
                    esito.creati.push_back("dati/" + std::string(kArchivioIniziale));
                else
                    esito.errore = "Impossibile creare l'archivio " + archivio.string();
            }
            if (esito.errore.empty() && !fs::exists(listino, ec)) {
                if (dbkit::CreaCodici(listino.string(), db))
                    esito.creati.push_back("codici/" + std::string(kListinoIniziale));
                else
                    esito.errore = "Impossibile creare il listino " + listino.string();
            }
        }
        dbkit::DestroyMotoreDB();
        dbkit::dropFileIni();
        if (!esito.errore.empty()) return esito;
    }

    std::ofstream out(ini, std::ios::binary);
    out << kIniIniziale;
    if (!out.flush()) {
        esito.errore = "Impossibile scrivere " + ini.string();
        return esito;
    }
    esito.creati.push_back(std::string(dbkit::kOrdivaIni));
    esito.ok = true;
    return esito;
}

} // namespace clinora::shell
