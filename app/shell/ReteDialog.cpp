// The multi-user and system settings dialogs.
#include "app/shell/ReteDialog.h"

#include "app/shell/LanciaProgramma.h"
#include "app/shell/LiteApp.h"
#include "app/shell/Programma.h"
#include "dbkit/CommandLine.h"
#include "dbkit/FileIni.h"
#include "platform/path/Path.h"
#include "platform/ui/Dialogs.h"

#include <filesystem>

namespace clinora::shell {

using dbkit::e_sec_type;

namespace {

// AvviaEditorRegistro looks for this file name in the program's own folder.
constexpr const char* kEditorRegistro = "ClinoraRegEd";

// The written form that Leggi reads back with readInt and a test against 0.
const char* flag(bool b)
{
    return b ? "1" : "0";
}

void avvisa(std::string_view testo, ui::Owner owner)
{
    ui::messageBox(testo, kNomeApplicazione, ui::Icon::Warning, ui::Buttons::Ok, owner);
}

} // namespace

DatiRete DatiRete::Leggi()
{
    const profile::IniFile locale = Impostazioni(e_sec_type::Locale);
    DatiRete d;
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    // The settings object's network state wins; the file's "Attiva" is read only while no such
    // object exists.
    d.rete = ini ? ini->networked() : locale.readInt("Rete", "Attiva", 0) != 0;
    d.centralizza = locale.readInt("Risorse comuni", "Centralizza file", 0) != 0;
    d.netDir = locale.readString("Rete", "NetDir");
    d.commonPath = locale.readString("Risorse comuni", "Common Path");
    // Taken from the running program, not from the file; CanClose writes it back to both.
    d.hardLock = programma().hardLock;
    for (std::size_t i = 0; i < kChiaviCondivise.size(); ++i)
        d.condivisi[i] = locale.readInt("Risorse comuni", kChiaviCondivise[i], 0) != 0;
    // The timers stay text, so that MinutiValidi can judge exactly what was typed.
    d.timerAgenda = locale.readString("Rete", "Timer Agenda", "5");
    d.timeout = locale.readString("Rete", "Timeout", "10");
    d.userPath = locale.readString("Risorse comuni", "User Path", "C:\\");
    return d;
}

// Accepts "0" to "99", leading zeros such as "05" included; refuses an empty text, "100", "-1" and
// " 5".
bool MinutiValidi(std::string_view testo)
{
    return !testo.empty() && testo.size() <= 2 &&
           testo.find_first_not_of("0123456789") == std::string_view::npos;
}

// ---- Advanced dialog ----

bool TReteDialogAdv::CanClose()
{
    if (!MinutiValidi(dati.timerAgenda) || !MinutiValidi(dati.timeout)) {
        ui::messageBox("I minuti dei timer devono essere un numero di una o due cifre", "Attenzione",
                       ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    return true;
}

// Opens the editor at the engine's page and does not wait for it, while CmRegistro passes no page
// and waits.
void TReteDialogAdv::CmMotore()
{
    (void)AvviaEditorRegistro({kArgomentoPaginaMotore}, false, owner_); // a failure is told there
}

void TReteDialogAdv::CmRegistro()
{
    (void)AvviaEditorRegistro({}, true, owner_); // a failure is told there
}

// ---- Main dialog ----

TReteDialog::TReteDialog(ui::Owner owner) : dati(DatiRete::Leggi()), reteIniziale_(dati.rete), owner_(owner)
{
}

void TReteDialog::ReteCliccata(bool spuntata)
{
    dati.rete = spuntata;
    // The presets apply only if the network was off when the dialog opened. If it was on,
    // unticking and ticking again keeps the choices already made.
    if (spuntata && !reteIniziale_) {
        dati.hardLock = false;
        dati.condivisi.fill(true);
    }
}

void TReteDialog::SfogliaNetDir()
{
    // A cancelled choice gives no value and leaves the old path; SfogliaCommon does the same.
    if (auto c = ui::current().chooseFolder({"", path::toNative(dati.netDir), owner_}))
        dati.netDir = c->string();
}

void TReteDialog::SfogliaCommon()
{
    if (auto c = ui::current().chooseFolder({"", path::toNative(dati.commonPath), owner_}))
        dati.commonPath = c->string();
}

void TReteDialog::Avanzate()
{
    TReteDialogAdv avanzate(owner_, dati);
    // The advanced values are taken over only when that dialog is accepted.
    if (ui::dialogs().run(avanzate)) dati = avanzate.dati;
}

// Checks the entries, brings them into a consistent state, saves them, and only then changes the
// running program. False keeps the dialog open, after a message with the cause.
bool TReteDialog::CanClose()
{
    if (dati.rete && dati.netDir.empty()) {
        avvisa("Specificare la cartella per il lock dei record", owner_);
        return false;
    }
    if (dati.rete && dati.centralizza && dati.commonPath.empty()) {
        avvisa("Specificare la cartella del server con le impostazioni generali", owner_);
        return false;
    }
    // Only a warning: an empty common path is allowed while the files are not centralised, and
    // saving goes on.
    if (dati.rete && dati.commonPath.empty())
        ui::messageBox(
            "Non è stata specificata la cartella del server\ncon le impostazioni generali.\n\nTutte "
            "le impostazioni vengono prese in locale\ndalla directory d'installazione di Clinora 2001",
            "Avvertenza", ui::Icon::Warning, ui::Buttons::Ok, owner_);
    // With the network off, the shared paths and flags are emptied so that no leftovers are saved.
    // The timers and the user path are kept.
    if (!dati.rete) {
        dati.netDir.clear();
        dati.commonPath.clear();
        dati.hardLock = false;
        dati.centralizza = false;
        dati.condivisi.fill(false);
    }
    // Centralised files force this sharing flag on whatever was ticked. It must come after the
    // clearing above and before the flags are written.
    if (dati.centralizza) dati.condivisi[kIndiceApriFile] = true;

    profile::IniFile locale = Impostazioni(e_sec_type::Locale);
    // From here ok carries the result along: the first failed write stops all the later ones.
    bool ok = locale.writeString("Rete", "Attiva", flag(dati.rete)) &&
              locale.writeString("Rete", "HardLock", flag(dati.hardLock));
    for (std::size_t i = 0; ok && i < kChiaviCondivise.size(); ++i) {
        ok = locale.writeString("Risorse comuni", kChiaviCondivise[i], flag(dati.condivisi[i]));
        // Both central keys get the same value, written right after "Agende"; Leggi reads back
        // only "Centralizza file".
        if (ok && kChiaviCondivise[i] == "Agende")
            ok = locale.writeString("Risorse comuni", "Centralizza file", flag(dati.centralizza)) &&
                 locale.writeString("Risorse comuni", "Centralizza agende", flag(dati.centralizza));
    }
    // The flush comes last in the chain, so a failure there is reported like a failed write.
    ok = ok && locale.writeString("Rete", "Timer Agenda", dati.timerAgenda) &&
         locale.writeString("Rete", "Timeout", dati.timeout) &&
         locale.writeString("Risorse comuni", "Common Path", dati.commonPath) &&
         locale.writeString("Risorse comuni", "User Path", dati.userPath) &&
         locale.writeString("Rete", "NetDir", dati.netDir) && locale.flush();
    if (!ok) {
        ui::messageBox("Impossibile salvare le impostazioni in " + locale.path().string() + ":\n" +
                           locale.error(),
                       "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
        return false;
    }
    // Reached only after a successful save, so a failed one leaves the running program's network
    // and lock state as it was.
    if (dbkit::CFileIni* ini = dbkit::cFileIni()) ini->setNetworked(dati.rete);
    programma().hardLock = dati.hardLock;
    return true;
}

void CmMultiutenza(ui::Owner owner)
{
    TReteDialog dialogo(owner);
    if (!ui::dialogs().run(dialogo)) return;
    // CanClose has already saved by now, so the settings object loads the new values.
    if (dbkit::CFileIni* ini = dbkit::cFileIni()) ini->Load();
    ui::Box box;
    box.text = "Riavviare l'applicazione per rendere\n\nattive le nuove impostazioni";
    box.caption = "Avvertenza";
    box.icon = ui::Icon::Information;
    box.beep = true;
    box.owner = owner;
    ui::current().messageBox(box);
}

bool AvviaEditorRegistro(const std::vector<std::string>& argomenti, bool attendi, ui::Owner owner)
{
    const std::filesystem::path editor = programma().cartellaProgramma / kEditorRegistro;
    std::error_code ec;
    // With the error code the test does not throw: a path that cannot be examined counts as not
    // installed.
    if (!std::filesystem::is_regular_file(editor, ec)) {
        ui::messageBox("Il programma delle impostazioni del registro (" + std::string(kEditorRegistro) +
                           ") non è installato.\n\nDovrebbe trovarsi in " + editor.parent_path().string(),
                       "Avvertenza", ui::Icon::Warning, ui::Buttons::Ok, owner);
        return false;
    }
    process::Command comando;
    // The program's path is the first argument; the caller's arguments follow in their order.
    comando.arguments = {editor.string()};
    comando.arguments.insert(comando.arguments.end(), argomenti.begin(), argomenti.end());
    return AvviaComando(comando, attendi, owner);
}

} // namespace clinora::shell
