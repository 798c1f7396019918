// The engine connection of the process, the network settings it follows, and the preparation of
// "ct_lock.db" (see MotoreDB.h for the rules on the lock folder and on stale rows).
#include "dbkit/MotoreDB.h"

#include "dbkit/ChkRslt.h"
#include "dbkit/CreaTabelle.h"
#include "dbkit/Data.h"
#include "dbkit/FileIni.h"
#include "dbkit/Tabelle.h"
#include "platform/engine/Engine.h"
#include "platform/locks/LockService.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"
#include "platform/ui/Ui.h"

#include <filesystem>
#include <memory>
#include <pwd.h>
#include <set>
#include <unistd.h>

namespace clinora::dbkit {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRete = "Rete";
// The lock-service "table" under which each process with hard locking announces itself; not a path,
// so no table of the engine can share it.
constexpr std::string_view kTitolari = "#ct_lock.db titolari";
constexpr int kCampoUtente = 5; // "User" of ct_lock.db

struct Connessione
{
    bool motoreAperto = false;
    std::unique_ptr<engine::Session> sessione;
    engine::Session* handle = nullptr; // set once the standard database is open
    std::unique_ptr<locks::LockService> presenza;
    std::string fileLock;
    bool solaLettura = false;
    bool reteSospesa = false;     // the lock folder was missing: local working for the rest of the process
    std::string utente, computer; // ImpostaIdentita
};

Connessione& stato()
{
    static Connessione c;
    return c;
}

std::string nomeLogin()
{
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    if (const char* u = std::getenv("USER"); u && *u) return u;
    return "utente";
}

std::string nomeComputer()
{
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0 || !*buf) return "localhost";
    return buf;
}

std::string utente()
{
    return stato().utente.empty() ? nomeLogin() : stato().utente;
}

std::string computer()
{
    return stato().computer.empty() ? nomeComputer() : stato().computer;
}

// The first `n` characters of UTF-8 text.
std::string primiCaratteri(const std::string& s, std::size_t n)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == n) return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

bool eCartella(const std::string& stored)
{
    std::error_code ec;
    return !stored.empty() && fs::is_directory(path::toNative(stored), ec);
}

void avviso(std::string testo)
{
    ui::Box box;
    box.text = std::move(testo);
    box.caption = "Attenzione";
    box.icon = ui::Icon::Information;
    box.buttons = ui::Buttons::Ok;
    box.toFront = true;
    ui::current().messageBox(box);
}

// Local working for the rest of the process: the settings object stops being networked, and
// ReteAttiva() keeps answering so even if the settings are read again meanwhile.
void sospendiRete(CFileIni* ini)
{
    if (ini) ini->setNetworked(false);
    stato().reteSospesa = true;
}

// Announces this process as a holder of ct_lock.db rows in the lock folder's lock service.
void registraPresenza(const fs::path& cartellaLock)
{
    Connessione& c = stato();
    std::string errore;
    auto servizio = locks::LockService::open(cartellaLock, NomeUtenteLock(), computer(), &errore);
    if (!servizio) {
        ChkRslt(engine::fail(engine::rc::LockServiceError, cartellaLock.string(), errore), "Hard Lock");
        return;
    }
    const std::string chiave = servizio->session();
    if (servizio->acquire(kTitolari, chiave, 1, nullptr) != locks::LockService::Result::Acquired) {
        ChkRslt(engine::fail(engine::rc::LockServiceError, cartellaLock.string(), servizio->lastError()),
                "Hard Lock");
        return;
    }
    c.presenza = std::move(servizio);
}

// Removes the rows of ct_lock.db whose holder is gone (see MotoreDB.h). Never stops the start.
void purgaLockScaduti()
{
    Connessione& c = stato();
    // Without its own presence the process cannot tell the others apart from the dead: keep everything.
    if (!c.presenza) return;
    std::set<std::string> vivi;
    for (const locks::LockInfo& l : c.presenza->list(kTitolari))
        if (l.holder.session != c.presenza->session()) vivi.insert(l.holder.user);
    if (!c.presenza->lastError().empty()) return; // the list may be partial

    std::unique_ptr<engine::Cursor> cursore;
    if (ChkRslt(c.sessione->openTable(c.fileLock, &cursore), c.fileLock) != 0) return;
    engine::Record riga = cursore->makeRecord();
    while (cursore->next(&riga) == engine::rc::Ok) {
        std::string u;
        if (riga.getString(kCampoUtente, &u) != engine::rc::Ok) continue;
        if (vivi.count(u) == 0 && cursore->remove() != engine::rc::Ok) break;
    }
}

// The session's dates are day-month-year (unless year-first) with "/".
void sistemaFormatoData(engine::Session& s)
{
    engine::DateFormat f = s.dateFormat();
    const engine::DateFormat prima = f;
    if (f.order == engine::DateOrder::MonthDayYear) f.order = engine::DateOrder::DayMonthYear;
    f.separator = "/";
    if (!(f == prima)) s.setDateFormat(f);
    const engine::DateOrder o = s.dateFormat().order;
    setSessionDateOrder(o == engine::DateOrder::YearMonthDay   ? DateOrder::YearMonthDay
                        : o == engine::DateOrder::MonthDayYear ? DateOrder::MonthDayYear
                                                               : DateOrder::DayMonthYear);
}

} // namespace

std::string LeggiNetDirMotore()
{
    std::string valore;
    if (engine::Engine::getConfig(kConfigParadox, kNetDirVoce, &valore) != engine::rc::Ok) return {};
    return valore;
}

void ScriviNetDirMotore(const std::string& cartella)
{
    std::string attuale;
    if (engine::Engine::getConfig(kConfigParadox, kNetDirVoce, &attuale) == engine::rc::Ok &&
        text::equalsNoCase(attuale, cartella))
        return;
    engine::Engine::setConfig(kConfigParadox, kNetDirVoce, cartella);
}

bool ApriMotoreDB(bool hardLock)
{
    Connessione& c = stato();
    if (c.motoreAperto || c.sessione || c.handle) DestroyMotoreDB();
    c.solaLettura = false;
    c.fileLock.clear(); // it names the lock table of this connection only

    CFileIni* ini = cFileIni();
    if (!ini) {
        ChkRslt(engine::fail(engine::rc::InvalidHandle, "impostazioni del programma non caricate"), "Init");
        return false;
    }
    const profile::IniFile locale(path::toNative(ini->GetFileIni(e_sec_type::Locale)));

    // The lock folder: [Rete] "NetDir" when networked, else the one the engine used last.
    std::string cartellaLock;
    const bool inRete = ReteAttiva();
    bool avvisaSolaLettura = false;
    if (c.reteSospesa) {
        // The lock folder was found missing earlier in this process: still local, still read-only.
        cartellaLock = "C:\\";
        c.solaLettura = true;
    } else if (inRete) {
        cartellaLock = locale.readString(kRete, "NetDir");
        std::string netDirMotore;
        if (cartellaLock.empty()) {
            avviso("Non è stata specificata la cartella per il lock dei record\n\n"
                   "Aprire Impostazioni|Multiutenza e configurare correttamente questa cartella.\n\n"
                   "Viene presa la configurazione di default");
            cartellaLock = LeggiNetDirMotore();
            if (cartellaLock.empty()) cartellaLock = "C:\\";
        } else {
            netDirMotore = LeggiNetDirMotore();
        }
        if (!text::equalsNoCase(cartellaLock, netDirMotore)) ScriviNetDirMotore(cartellaLock);
        if (!eCartella(cartellaLock)) {
            avviso("La cartella " + cartellaLock +
                   " per il lock dei record non è disponibile.\n"
                   "Il database viene avviato in locale sul disco C.\n\n"
                   "Verificare il cavo, le schede e le connessioni di rete, oppure rivolgersi al proprio "
                   "sistemista hardware.");
            cartellaLock = "C:\\";
            sospendiRete(ini);
            c.solaLettura = true;
            avvisaSolaLettura = true;
        }
    } else {
        // Working alone, a last lock folder that is gone only means the locks stay on this machine.
        cartellaLock = LeggiNetDirMotore();
        if (!eCartella(cartellaLock)) cartellaLock = "C:\\";
    }

    engine::SessionOptions opzioni;
    opzioni.lockFolder = path::toNative(cartellaLock);
    opzioni.user = utente();
    opzioni.host = computer();
    if (c.solaLettura) {
        // The other workstations would not see this one's locks: it may read the shared tables, not
        // change them.
        opzioni.readOnly = true;
        if (avvisaSolaLettura)
            avviso("Finché la cartella per il lock dei record non è di nuovo disponibile, gli archivi si "
                   "possono consultare ma non modificare.");
    }

    if (ChkRslt(engine::Engine::open(300), "Init") != 0) return false;
    c.motoreAperto = true;

    engine::Result r = engine::rc::Ok;
    c.sessione = engine::Session::start(opzioni, &r);
    if (!c.sessione) {
        ChkRslt(r != engine::rc::Ok ? r : engine::fail(engine::rc::LockServiceError, cartellaLock),
                "Start Session");
        return false;
    }
    if (ChkRslt(c.sessione->openDatabase(), "OpenDatabase") != 0) return false;
    c.handle = c.sessione.get();

    c.sessione->setPrivateFolder(path::toNative(ini->GetDefaultDir(e_sec_type::Utente)));
    sistemaFormatoData(*c.sessione);

    // Hard locking. Read-only, nothing can be edited, so there is nothing to hard-lock.
    const bool lockFisico = locale.readInt(kRete, "HardLock", 0) != 0 && !c.solaLettura;
    if (lockFisico) registraPresenza(opzioni.lockFolder);
    if (!hardLock || !lockFisico) return true;

    c.fileLock = path::join(cartellaLock, kNomeFileLock);
    std::error_code ec;
    if (!fs::exists(path::toNative(c.fileLock), ec)) return CreaFileLock(c.fileLock, c.handle);
    purgaLockScaduti();
    return true;
}

void DestroyMotoreDB()
{
    Connessione& c = stato();
    if (c.handle) {
        c.handle->closeDatabase();
        c.handle = nullptr;
    }
    c.presenza.reset();
    c.sessione.reset();
    if (c.motoreAperto) {
        engine::Engine::close();
        c.motoreAperto = false;
    }
}

engine::Session** GetphDb()
{
    return &stato().handle;
}

bool GetCfgNetFile(std::string& netDir)
{
    netDir.clear();
    if (const CFileIni* ini = cFileIni())
        netDir =
            profile::IniFile(path::toNative(ini->GetFileIni(e_sec_type::Locale))).readString(kRete, "NetDir");
    return true;
}

std::string GetNetErrUser()
{
    const Connessione& c = stato();
    return c.sessione ? c.sessione->userName() : std::string();
}

const std::string& szFileLock()
{
    return stato().fileLock;
}

void RiattivaRete()
{
    stato().reteSospesa = false;
}

bool MotoreSolaLettura()
{
    return stato().solaLettura;
}

bool ReteAttiva()
{
    const CFileIni* ini = cFileIni();
    return ini && ini->networked() && !stato().reteSospesa;
}

std::string NomeUtenteLock()
{
    return primiCaratteri(utente(), kLarghezzaUtenteLock);
}

void ImpostaIdentita(std::string utente, std::string computer)
{
    stato().utente = std::move(utente);
    stato().computer = std::move(computer);
}

} // namespace clinora::dbkit
