// Preparing the default working folder.
#include "app/shell/PreparaDati.h"

#include "agenda/TabellaAgenda.h"
#include "app/shell/ListinoIniziale.h"
#include "app/shell/SfondoGrafico.h"
#include "core/Casse.h"
#include "core/FileDB.h"
#include "core/FileDBCod.h"
#include "dbkit/CreaTabelle.h"
#include "dbkit/FileIni.h"
#include "dbkit/MotoreDB.h"
#include "platform/gdi/Picture.h"
#include "platform/path/Path.h"
#include "plugins/common/ArchivioReport.h"
#include "plugins/summaries/TabelleReport.h"

#include <fstream>

namespace clinora::shell {

namespace fs = std::filesystem;

namespace {

// The settings of a practice of today: one workstation, euro, one operator, the treatment kinds, the
// letterhead and the pictures; `sfondoDesktop` is the desktop picture's full path.
std::string testoIni(const std::string& sfondoDesktop)
{
    std::string t = "[Rete]\n"
                    "Attiva=0\n"
                    "\n"
                    "[File]\n"
                    "0=PAZIENTI.db\n"
                    "\n"
                    "[Codici]\n"
                    "File=STANDARD.db\n"
                    "\n"
                    "[Valuta]\n"
                    "euro=1\n"
                    "lire=0\n"
                    "Convert=1936,27\n"
                    "\n"
                    "[Operatori]\n"
                    "0=00 - Medico 1\n"
                    "\n"
                    "[Colore Operatori]\n"
                    "0=0\n"
                    "\n"
                    "[Tipologie]\n";
    for (const auto& [codice, descrizione] : TipologieIniziali())
        t += codice + "=" + descrizione + "\n";
    t += "\n"
         "[Intestazioni]\n"
         "intest=\n"
         "\n"
         "[Intestazione default]\n"
         "File=intest\n"
         "\n"
         "[DeskTop]\n"
         "Grafico clinica=sc1.bmp\n"
         "Operatore Corrente=00\n"
         "Sfondo=" +
         sfondoDesktop +
         "\n"
         "\n"
         "[Cure Fatte]\n"
         "Calcolo=0\n"
         "ArrotondamentoE=0\n"
         "\n"
         "[Fattura]\n"
         "Fine cura=1\n"
         "Stampa Euro=0\n"
         "BolloE=2,00\n"
         "Importo mininoE=77,47\n"
         "IVA=22\n";
    // the tills and the accounts, as the core library keeps them, so that the suppliers' and the
    // summaries' lists are there from the first day
    const std::pair<std::string_view, const std::vector<std::pair<std::string, std::string>>*> liste[] = {
        {core::kSezioneCasse, &core::CassePredefinite()},
        {core::kSezioneContiCosto, &core::ContiCostoPredefiniti()},
        {core::kSezioneContiRicavo, &core::ContiRicavoPredefiniti()}};
    for (const auto& [sezione, voci] : liste) {
        t += "\n[" + std::string(sezione) + "]\n";
        for (const auto& [chiave, valore] : *voci)
            t += chiave + "=" + valore + "\n";
    }
    return t;
}

// The letterhead "intest": alignment left, the practice's data to fill in.
constexpr const char* kIntestazione = "1 0 0\n"
                                      "Studio Odontoiatrico (nome da completare)\n"
                                      "Indirizzo\n"
                                      "CAP Città (Provincia)\n"
                                      "Tel.\n"
                                      "Codice fiscale / Partita IVA\n"
                                      "\n\n\n\n\n";

// One agenda, Monday to Friday 9-13 and 14-19 in slots of 30 minutes.
std::string testoAgendaIni()
{
    std::string t = std::string("[Agenda]\n") + kAgendaIniziale + "=" + kTabellaAgendaIniziale +
                    "\n"
                    "\n"
                    "[Orari]\n"
                    "Intervallo=30\n"
                    "Ora Iniziale=09:00\n"
                    "Ora Finale=19:00\n"
                    "\n"
                    "[Giorni]\n"
                    "0=1\n1=1\n2=1\n3=1\n4=1\n5=0\n6=0\n";
    for (int giorno = 0; giorno < 5; ++giorno)
        t += "\n[" + std::to_string(giorno) + "]\n" + kAgendaIniziale + "=13:00-14:00\n";
    return t;
}

bool cartellaEsiste(const std::string& c)
{
    std::error_code ec;
    return !c.empty() && fs::is_directory(path::toNative(c), ec);
}

bool esiste(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(p, ec);
}

bool scriviFile(const fs::path& file, const std::string& testo)
{
    std::ofstream out(file, std::ios::binary);
    out << testo;
    return static_cast<bool>(out.flush());
}

// The files that are not tables, each only when missing. The settings file is not among them.
bool scriviFileIniziali(const fs::path& cartella, EsitoPreparazione& esito)
{
    std::string errore;
    if (!esiste(cartella / "sc1.bmp")) {
        if (!ScriviSfondoGrafico(cartella / "sc1.bmp", errore)) {
            esito.errore = errore;
            return false;
        }
        esito.creati.push_back("sc1.bmp");
    }
    for (const auto& [nome, disegno] :
         {std::pair{kSfondoDesktopIniziale, &DisegnoSfondoDesktop}, std::pair{kLogoIniziale, &DisegnoLogo}}) {
        if (esiste(cartella / nome)) continue;
        try {
            gdi::Picture(disegno()).saveBmp(cartella / nome);
        } catch (const std::exception& e) {
            esito.errore = e.what();
            return false;
        }
        esito.creati.push_back(nome);
    }
    for (const auto& [nome, testo] : {std::pair{std::string("intest.txt"), std::string(kIntestazione)},
                                      std::pair{std::string("agenda.ini"), testoAgendaIni()}}) {
        if (esiste(cartella / nome)) continue;
        if (!scriviFile(cartella / nome, testo)) {
            esito.errore = "Impossibile scrivere " + (cartella / nome).string();
            return false;
        }
        esito.creati.push_back(nome);
    }
    return true;
}

// The tables: the archive, the price list with its example codes (only when it is made now), the
// agenda, the summaries' two report tables (stored reports and report headers) and the suppliers'
// stored reports, empty. The engine is
// opened on a settings object of the folder that publishes nothing to the machine's hive, and closed again.
void creaTabelle(const fs::path& cartella, EsitoPreparazione& esito)
{
    const fs::path archivio = cartella / "dati" / kArchivioIniziale;
    const fs::path listino = cartella / "codici" / kListinoIniziale;
    const fs::path agenda = cartella / "agenda" / kTabellaAgendaIniziale;
    const fs::path report = cartella / "report" / summaries::kTabellaReport;
    const fs::path intestazioni = cartella / "report" / summaries::kTabellaIntestazioni;
    const fs::path fornitori = cartella / "report" / plugins::kTabellaReportFornitori;
    if (esiste(archivio) && esiste(listino) && esiste(agenda) && esiste(report) && esiste(intestazioni) &&
        esiste(fornitori))
        return;
    dbkit::dropFileIni();
    dbkit::IniziaFileIni(cartella.string(), dbkit::HiveRootDir::SoloUtente);
    if (!dbkit::ApriMotoreDB(false)) {
        esito.errore = "Impossibile aprire l'ambiente database";
    } else {
        engine::Session* db = *dbkit::GetphDb();
        if (!esiste(archivio)) {
            if (core::CreaFileDB(archivio.string(), db))
                esito.creati.push_back("dati/" + std::string(kArchivioIniziale));
            else
                esito.errore = "Impossibile creare l'archivio " + archivio.string();
        }
        if (esito.errore.empty() && !esiste(listino)) {
            core::TFileDBCod codici(dbkit::GetphDb());
            if (!dbkit::CreaCodici(listino.string(), db) || !codici.ApriFileDBCod(listino.string()) ||
                !ScriviListinoIniziale(codici)) {
                esito.errore = "Impossibile creare il listino " + listino.string();
                codici.ApriFileDBCod(std::nullopt);
                std::error_code ec;
                fs::remove(listino, ec); // a list half filled is made again next time
            } else {
                codici.ApriFileDBCod(std::nullopt);
                esito.creati.push_back("codici/" + std::string(kListinoIniziale));
            }
        }
        if (esito.errore.empty() && !esiste(agenda)) {
            if (agenda::CreaTabellaAgenda(agenda.string(), db))
                esito.creati.push_back("agenda/" + std::string(kTabellaAgendaIniziale));
            else
                esito.errore = "Impossibile creare l'agenda " + agenda.string();
        }
        for (const auto& [tabella, descrizione] :
             {std::pair{report, summaries::DescrizioneTabellaReport(report.string())},
              std::pair{intestazioni, summaries::DescrizioneTabellaIntestazioni(intestazioni.string())},
              std::pair{fornitori, plugins::DescrizioneTabellaReport(fornitori.string())}}) {
            if (!esito.errore.empty() || esiste(tabella)) continue;
            if (db->createTable(descrizione, false) == 0)
                esito.creati.push_back("report/" + tabella.filename().string());
            else
                esito.errore = "Impossibile creare la tabella " + tabella.string();
        }
    }
    dbkit::DestroyMotoreDB();
    dbkit::dropFileIni();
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
                             {"dati/cartelle", "dati/clinica", "dati/contab", "codici", "agenda", "report"});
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

    if (!scriviFileIniziali(cartella, esito)) return esito;
    creaTabelle(cartella, esito);
    if (!esito.errore.empty()) return esito;

    if (!scriviFile(ini, testoIni(path::toStored(cartella / kSfondoDesktopIniziale)))) {
        esito.errore = "Impossibile scrivere " + ini.string();
        return esito;
    }
    esito.creati.push_back(std::string(dbkit::kOrdivaIni));
    esito.ok = true;
    return esito;
}

} // namespace clinora::shell
