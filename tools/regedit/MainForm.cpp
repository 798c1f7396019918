// The registry settings editor's window logic.
#include "tools/regedit/MainForm.h"

#include "platform/desktop/Shortcut.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

namespace clinora::regedit {

namespace fs = std::filesystem;
using registry::Hive;
using registry::Registry;

namespace {

// Indexed by the numeric value of Programma, so the rows must keep the order of the enumerators:
// Imagora, Vistel, Module.
constexpr DatiProgramma kDati[] = {
    {"SOFTWARE\\Morvane Software\\Imagora", "Cartella d'installazione di Imagora Elite 32 ",
     "Imagora Elite 32", "imagorad.exe", "File di Avvio di Imagora Elite 32 (*.exe)",
     "Trova il file di avvio di Imagora Elite 32",
     "Elimina dal registry le informazioni su Imagora Elite 32"},
    {"SOFTWARE\\Morvane Software\\Vistel", "Cartella d'installazione di Vistel ", "Vistel", "vistel.exe",
     "File di Avvio di Vistel (*.exe)", "Trova il file di avvio di Vistel",
     "Elimina dal registry le informazioni su Vistel"},
    {"SOFTWARE\\Morvane Software\\Module", "Cartella d'installazione di Module ", "Module", "Module.exe",
     "File di Avvio di Module (*.exe)", "Trova il file di avvio di Module",
     "Elimina dal registry le informazioni su Module"},
};

// The enumerators count from 0, so Vistel gives 1. The same index serves kDati and app_, and a new
// program needs a place in both.
std::size_t indice(Programma p)
{
    return static_cast<std::size_t>(p);
}

// Programs here mostly have no extension: the ".exe" filter of each dialog shows them too.
std::vector<ui::FileFilter> filtroProgramma(const char* descrizione)
{
    return {{descrizione, {"*.exe", "*"}}};
}

// Picks the folder a file dialog opens in: the parent of the stored file while that is still a
// directory, otherwise the fallback. The error_code form of is_directory keeps an unreachable path
// from throwing.
fs::path cartellaDi(const std::string& percorso, const fs::path& altrimenti)
{
    if (percorso.empty()) return altrimenti;
    std::error_code ec;
    const fs::path cartella = fs::path(percorso).parent_path();
    return fs::is_directory(cartella, ec) ? cartella : altrimenti;
}

} // namespace

const DatiProgramma& Dati(Programma p)
{
    return kDati[indice(p)];
}

TMainForm::TMainForm(fs::path desktop, fs::path cartellaProgramma)
    : desktop_(std::move(desktop)), cartellaProgramma_(std::move(cartellaProgramma))
{
}

// Only the returned copy is lowered. cfgPath_ keeps its case, which cartellaDi() needs to find the
// folder on a case-sensitive file system.
std::string TMainForm::CfgPath() const
{
    return text::toLower(cfgPath_);
}
std::string TMainForm::App(Programma p) const
{
    return text::toLower(app_[indice(p)]);
}

// onChange fires from here, so the fields must be up to date before this is called.
void TMainForm::stato(std::string testo)
{
    status_ = std::move(testo);
    if (onChange) onChange();
}

// The status is set first, so the window already tells of the failure while the box waits for an
// answer.
void TMainForm::errore(const std::string& testo, const std::string& status)
{
    stato(status);
    ui::messageBox(testo, kTitolo, ui::Icon::Error);
}

void TMainForm::leggiProgramma(Programma p)
{
    app_[indice(p)] = Registry(Hive::CurrentUser).readString(Dati(p).chiave, "App").value_or("");
}

// Tells three cases apart: no engine key gives kNonDefinito, a key without the value gives an
// empty string, otherwise the stored path.
void TMainForm::leggiConfigurazione()
{
    const Registry macchina(Hive::LocalMachine);
    cfgPath_ = macchina.openKey(kChiaveMotore)
                   ? macchina.readString(kChiaveMotore, kValoreConfigurazione).value_or("")
                   : kNonDefinito;
}

void TMainForm::FormShow()
{
    const Registry macchina(Hive::LocalMachine);
    if (macchina.openKey(kChiaveMotore)) {
        leggiConfigurazione();
    } else {
        std::error_code ec;
        // A failed openKey() can mean a missing key or a hive that cannot be read. An error text
        // together with an existing hive file means the second, and the programs are then not read
        // at all.
        if (!macchina.error().empty() && fs::exists(macchina.file(), ec)) {
            errore(macchina.error(), "Open failed. " + macchina.error());
            return;
        }
        if (beep) beep();
        cfgPath_ = kNonDefinito;
    }
    for (Programma p : kProgrammi)
        leggiProgramma(p);
    stato("Registry aperto");
}

void TMainForm::SfogliaConfigurazione()
{
    ui::FileRequest r;
    r.caption = "Trova il file di configurazione del DBE";
    r.fileName = "*.cfg";
    r.filters = {{"BDE32 File di configurazione (*.cfg)", {"*.CFG", "*.cfg"}}, {"Tutti i file (*.*)", {"*"}}};
    // kNonDefinito is display text and not a path, so it is replaced by an empty string to reach
    // the fallback folder.
    r.folder = cartellaDi(cfgPath_ == kNonDefinito ? std::string() : cfgPath_, cartellaProgramma_);
    const std::optional<ui::FileChoice> scelta = ui::current().openFile(r);
    if (!scelta) return;
    Registry macchina(Hive::LocalMachine);
    const bool scritto = macchina.writeString(kChiaveMotore, kValoreConfigurazione, scelta->path.string());
    // Reads back before looking at the outcome, so the field shows what is in force even after a
    // failed write.
    leggiConfigurazione();
    if (!scritto) {
        errore(macchina.error(), "Error setting configuration file path");
        return;
    }
    stato("File di configurazione impostato");
}

void TMainForm::SfogliaProgramma(Programma p)
{
    const DatiProgramma& d = Dati(p);
    ui::FileRequest r;
    r.caption = d.titolo;
    r.fileName = d.file;
    r.filters = filtroProgramma(d.filtro);
    r.folder = cartellaDi(app_[indice(p)], cartellaProgramma_);
    const std::optional<ui::FileChoice> scelta = ui::current().openFile(r);
    if (!scelta) return;
    const fs::path file = scelta->path;
    const std::string cartella = file.parent_path().string();
    Registry utente(Hive::CurrentUser);
    // The first failure stops the chain, here and in the two program-specific writes below. Values
    // already written stay, with no rollback.
    bool scritto = utente.writeString(d.chiave, "App", file.string()) &&
                   utente.writeString(d.chiave, "Install", cartella);
    // Vistel also gets its resource folder: /a/vistel.exe gives /a/res.
    if (scritto && p == Programma::Vistel)
        scritto = utente.writeString(d.chiave, "Resource", (file.parent_path() / "res").string());
    if (scritto && p == Programma::Module) scritto = utente.writeString(d.chiave, "Versione", "1.1");
    leggiProgramma(p);
    if (!scritto) {
        errore(utente.error(), std::string("Errore impostando ") + d.nome);
        return;
    }
    stato(std::string("File di ") + d.nome + " impostato");
}

void TMainForm::Elimina(Programma p)
{
    const DatiProgramma& d = Dati(p);
    Registry utente(Hive::CurrentUser);
    // A missing key is no failure. If an existing one cannot be deleted, the method ends here and
    // leaves the machine hive untouched.
    if (utente.openKey(d.chiave) && !utente.deleteKey(d.chiave)) {
        leggiProgramma(p);
        errore(utente.error(), std::string("Errore impostando ") + d.nome);
        return;
    }
    // The machine hive may hold the entry too (an older set-up); an ordinary user may not be allowed
    // to change it, which is told, so that nothing looks removed that is still there.
    Registry macchina(Hive::LocalMachine);
    // True only when the key was there and could not be deleted; by then the user's entry is
    // already gone.
    const bool restaMacchina = macchina.openKey(d.chiave) && !macchina.deleteKey(d.chiave);
    leggiProgramma(p);
    if (restaMacchina) {
        errore(macchina.error(), std::string("Errore impostando ") + d.nome);
        return;
    }
    stato(std::string("File di ") + d.nome + " impostato");
}

// Touches neither the registry nor the status text; a failure is told by a box alone.
void TMainForm::CreaIconaAvvio()
{
    ui::FileRequest r;
    r.caption = "Trova il file di avvio di Clinora 2001";
    r.fileName = "Clinora";
    r.filters = filtroProgramma("File di Avvio di Clinora 2001 (*.exe)");
    r.folder = cartellaProgramma_;
    const std::optional<ui::FileChoice> scelta = ui::current().openFile(r);
    if (!scelta) return;
    std::string motivo;
    // The chosen file's folder is passed along as the working folder, so the program starts where
    // its own files are.
    if (!desktop::createShortcut(
            desktop_, {"Clinora 2001", "Clinora 2001", scelta->path, {}, scelta->path.parent_path()},
            &motivo))
        ui::messageBox("Errore di creazione dell'icona", kTitolo, ui::Icon::Error);
}

} // namespace clinora::regedit
