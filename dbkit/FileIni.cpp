// Resolution of the local, common and user settings files and folders, the "RootDir" registry value,
// and the companion programs started at start-up ([Run]) and asked to close at exit ([Close]).
#include "dbkit/FileIni.h"

#include "dbkit/CommandLine.h"
#include "dbkit/Money.h"
#include "platform/path/Path.h"
#include "platform/process/Process.h"
#include "platform/profile/IniFile.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "platform/ui/Ui.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sys/types.h>

namespace clinora::dbkit {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSezioneRisorse = "Risorse comuni";
constexpr std::string_view kRootDirKey = "Software\\Morvane Software\\Common Resources";

// Holder of the one settings object, built on first use. It is returned by reference because
// IniziaFileIni fills it and dropFileIni empties it.
std::unique_ptr<CFileIni>& theObject()
{
    static std::unique_ptr<CFileIni> object;
    return object;
}

profile::IniFile iniOf(const std::string& storedFile)
{
    return profile::IniFile(path::toNative(storedFile));
}

// With the error code overload, a folder that cannot be reached counts as no folder instead of
// throwing.
bool isFolder(const std::string& stored)
{
    std::error_code ec;
    return !stored.empty() && fs::is_directory(path::toNative(stored), ec);
}

// Makes one folder level; true when the folder exists afterwards.
bool makeFolder(const std::string& stored)
{
    // The result of create_directory is ignored and the folder is looked up afterwards, so one
    // that already exists counts as success. Missing parents are not made, which is why
    // ChangeCartella goes level by level.
    const fs::path native = path::toNative(stored);
    std::error_code ec;
    fs::create_directory(native, ec);
    return fs::is_directory(native, ec);
}

// Falls back to "." when the system cannot tell the current folder, so the callers get a usable
// relative path.
std::string processFolder()
{
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    return ec ? std::string(".") : path::toStored(here);
}

// The machine hive first (unless only the user's is asked), then the user's; a hive that cannot be
// written is passed over in silence.
void writeRootDir(const std::string& folder, HiveRootDir hives)
{
    for (const auto hive : {registry::Hive::LocalMachine, registry::Hive::CurrentUser}) {
        if (hive == registry::Hive::LocalMachine && hives == HiveRootDir::SoloUtente) continue;
        registry::Registry reg(hive);
        reg.writeString(kRootDirKey, "RootDir", folder);
    }
}

void failedFolderBox(const std::string& stored)
{
    ui::messageBox("Impossibile creare la cartella\n" + stored, "Errore", ui::Icon::Information);
}

// [Run] and [Close] of the user file, then those of the local file when networked and the two differ.
std::vector<std::string> listFiles(const CFileIni& ini)
{
    // Without a common folder GetFileIni gives the local file for Utente too, so the comparison
    // keeps its lists from being run twice. Case is ignored because the same file may be spelled
    // in different case.
    std::vector<std::string> files{ini.GetFileIni(e_sec_type::Utente)};
    if (ini.networked() && !text::equalsNoCase(files.front(), ini.localFile()))
        files.push_back(ini.localFile());
    return files;
}

} // namespace

// ---- CFileIni ----

const std::array<std::string_view, 10> CFileIni::kFlagKeys = {
    "Fatture",      "Lettere",   "Operatori", "Prestazioni", "Password",
    "Intestazioni", "Apri file", "grafici",   "listini",     "Report"};

// An empty folder is treated like an absent one. localFile_ must be set before Load, which reads
// everything else from it.
CFileIni::CFileIni(std::optional<std::string> currentFolder, HiveRootDir hiveRootDir)
    : currentFolder_(currentFolder ? std::move(*currentFolder) : processFolder()), hiveRootDir_(hiveRootDir)
{
    if (currentFolder_.empty()) currentFolder_ = processFolder();
    localFile_ = path::join(currentFolder_, kOrdivaIni);
    Load();
}

// Gives the position of a kind's flag in flags_ and of its key in kFlagKeys. The subtractions tie
// the enum's numeric values to the order of those keys, so a change to one needs the same change
// to the other. Kinds without a flag give -1, which isShared answers with false.
int CFileIni::flagIndex(e_sec_type kind)
{
    switch (kind) {
    case e_sec_type::Fatture:
    case e_sec_type::Lettere:
    case e_sec_type::Operatori:
    case e_sec_type::Prestazioni:
    case e_sec_type::Password:
    case e_sec_type::Intestazioni:
    case e_sec_type::ApriFile:
        return static_cast<int>(kind) - 1;
    case e_sec_type::Grafici:
    case e_sec_type::Listini:
    case e_sec_type::Report:
        return static_cast<int>(kind) - 2;
    default:
        return -1;
    }
}

bool CFileIni::isShared(e_sec_type kind) const
{
    const int i = flagIndex(kind);
    return i >= 0 && flags_[static_cast<std::size_t>(i)] != 0;
}

// Reads the local file first, since it says where the common and user files are. The euro rate
// comes last because GetFileIni(Fatture) depends on the flags, which an unreachable common folder
// resets to 0.
void CFileIni::Load()
{
    commonFolder_.clear();
    // Assigned again only when a common path is configured; without this a reload could keep the
    // path of an earlier one.
    commonFile_.clear();

    const profile::IniFile local = iniOf(localFile_);
    for (std::size_t i = 0; i < kFlagKeys.size(); ++i)
        flags_[i] = local.readInt(kSezioneRisorse, kFlagKeys[i], 0);
    networked_ = local.readInt("Rete", "Attiva", 0) != 0;

    commonFolder_ = local.readString(kSezioneRisorse, "Common Path");
    userFolder_ = local.readString(kSezioneRisorse, "User Path");
    // A networked station does not fall back to the current folder for its user file; it uses the
    // root of its own C: drive.
    if (userFolder_.empty()) userFolder_ = networked_ ? std::string("C:\\") : currentFolder_;
    userFile_ = path::join(userFolder_, kOrdivaIni);

    if (!commonFolder_.empty()) {
        commonFile_ = path::join(commonFolder_, kOrdivaIni);
        // When the folder is missing only the flags are cleared: commonFolder_ stays set. The
        // shareable kinds then resolve to the local file, Password to the user file, and
        // GetDefaultDir(Comune) still gives the configured path.
        if (isFolder(commonFolder_)) {
            writeRootDir(commonFolder_, hiveRootDir_);
        } else {
            ui::Box box;
            box.text = "La cartella delle risorse comuni\n" + commonFolder_ +
                       "\nè inesistente o inaccessibile.\n\nLe impostazioni vengono prese dalla "
                       "configurazione locale";
            box.caption = "Attenzione";
            box.icon = ui::Icon::Information;
            box.toFront = true;
            ui::current().messageBox(box);
            flags_.fill(0);
        }
    } else {
        // With no common folder, RootDir names the current folder instead.
        writeRootDir(currentFolder_, hiveRootDir_);
    }

    // An unreadable rate sets the default (setEuroCvt refuses it); nothing is reported.
    setEuroCvt(atolE(iniOf(GetFileIni(e_sec_type::Fatture)).readString("Valuta", "Convert", "1936,27")));
}

std::string CFileIni::GetFileIni(e_sec_type kind) const
{
    // With no common folder a single file serves every kind, Utente and Password included,
    // whatever "User Path" says.
    if (commonFolder_.empty()) return localFile_;
    switch (kind) {
    case e_sec_type::Fatture:
    case e_sec_type::Lettere:
    case e_sec_type::Operatori:
    case e_sec_type::Prestazioni:
    case e_sec_type::Intestazioni:
    case e_sec_type::ApriFile:
    case e_sec_type::Grafici:
    case e_sec_type::Listini:
        return isShared(kind) ? commonFile_ : localFile_;
    case e_sec_type::Password:
        // An unshared password section goes to the user file, unlike the other flagged kinds,
        // which fall back to the local one.
        return isShared(kind) ? commonFile_ : userFile_;
    case e_sec_type::Utente:
        return userFile_;
    default: // Locale, Comune, Report (its definitions live in the common folder, its settings here)
        return localFile_;
    }
}

std::string CFileIni::GetDefaultDir(e_sec_type kind) const
{
    if (commonFolder_.empty()) return currentFolder_;
    switch (kind) {
    case e_sec_type::Fatture:
    case e_sec_type::Lettere:
    case e_sec_type::Operatori:
    case e_sec_type::Prestazioni:
    case e_sec_type::Password:
    case e_sec_type::Intestazioni:
    case e_sec_type::ApriFile:
    case e_sec_type::Grafici:
    case e_sec_type::Listini:
    case e_sec_type::Report:
        // Password has no special case here: unshared, its folder is the current one, although
        // GetFileIni places its settings in the user file.
        return isShared(kind) ? commonFolder_ : currentFolder_;
    case e_sec_type::Comune:
        return commonFolder_;
    case e_sec_type::Utente:
        return userFolder_;
    default:
        return currentFolder_;
    }
}

std::string CFileIni::ChangeCartella(e_sec_type kind, std::string_view sottoCartella, bool cambia, bool crea)
{
    const std::string folder = GetDefaultDir(kind);
    workPath_ = path::join(folder, sottoCartella);
    // Without crea the path is only computed and remembered in workPath_; nothing on disk is
    // touched and cambia has no effect.
    if (!crea) return workPath_;

    // The base folder comes first because makeFolder creates one level only. On failure the base
    // folder itself is returned, without the subfolder.
    if (!isFolder(folder) && !makeFolder(folder)) {
        failedFolderBox(folder);
        workPath_ = folder;
        return workPath_;
    }
    // Here a failure still returns the wanted path, so a returned path does not prove that the
    // folder exists.
    if (!isFolder(workPath_) && !makeFolder(workPath_)) {
        failedFolderBox(workPath_);
        return workPath_;
    }
    if (cambia) {
        std::error_code ec;
        // A failed change of folder is ignored, and the return value does not show it.
        fs::current_path(path::toNative(workPath_), ec);
    }
    return workPath_;
}

// ---- The process's object and its lists ----

CFileIni* cFileIni()
{
    // Null before IniziaFileIni and after dropFileIni. The holder keeps ownership, so callers must
    // not delete the pointer.
    return theObject().get();
}

void IniziaFileIni(std::optional<std::string> currentFolder, HiveRootDir hiveRootDir)
{
    auto& object = theObject();
    // A second call does nothing, and its arguments are ignored, until dropFileIni has emptied the
    // holder.
    if (object) return;
    object = std::make_unique<CFileIni>(std::move(currentFolder), hiveRootDir);
    // What writers killed half-way left beside the settings files goes before anything reads them.
    std::set<std::string> files;
    // Walks the enum by number, so Locale must stay the first kind and Utente the last. Several
    // kinds resolve to the same file; the set makes each file be cleaned once.
    for (int kind = int(e_sec_type::Locale); kind <= int(e_sec_type::Utente); ++kind)
        files.insert(object->GetFileIni(e_sec_type(kind)));
    for (const std::string& file : files)
        if (!file.empty()) iniOf(file).removeLeftovers();
    // Runs only after the clean-up, so the lists are read and the companion programs started once
    // the leftovers have been dealt with.
    for (const std::string& file : listFiles(*object))
        startRunList(file, object->currentFolder());
}

void CloseOpenProcess()
{
    const CFileIni* object = cFileIni();
    if (!object) return;
    // Uses the same files in the same order as the start, but reads them again, so entries edited
    // meanwhile count.
    for (const std::string& file : listFiles(*object))
        closeWindowList(file);
}

void dropFileIni()
{
    // Pointers obtained earlier from cFileIni dangle after this call.
    theObject().reset();
}

std::vector<std::string> numberedList(const std::string& storedFile, std::string_view section)
{
    std::vector<std::string> values;
    const auto document = iniOf(storedFile).load();
    if (!document) return values;
    // Keys are "0", "1", "2" and so on, and the first missing or empty one ends the list: with
    // keys 0, 1 and 3 only two values are returned. A file that cannot be loaded gives an empty
    // list.
    for (int i = 0;; ++i) {
        std::optional<std::string> value = document->get(section, std::to_string(i));
        if (!value || value->empty()) break;
        values.push_back(std::move(*value));
    }
    return values;
}

std::vector<std::string> startRunList(const std::string& storedFile, const std::string& currentFolder,
                                      std::chrono::milliseconds readyLimit)
{
    std::vector<std::string> started;
    for (const std::string& entry : numberedList(storedFile, "Run")) {
        const auto command = programCommand(entry, currentFolder);
        // An entry that yields no command is skipped, and the following ones are still tried.
        if (!command) continue;
        try {
            process::Process program = process::Process::start(*command);
            // Programs start one after another: each is given up to readyLimit to become ready
            // before the next begins, so a long list can delay start-up by that much per entry.
            program.waitUntilReady(readyForInput(program.pid()), readyLimit);
            program.release();
            // Reached only when no step above threw, so the result lists the entries as written in
            // the file, without the failed ones.
            started.push_back(entry);
        } catch (const process::ProcessError&) {
            // A companion program that cannot start must not hold up the suite.
        }
    }
    return started;
}

std::vector<std::string> closeWindowList(const std::string& storedFile)
{
    std::vector<std::string> asked;
    for (const std::string& windowClass : numberedList(storedFile, "Close"))
        if (process::closeWindowClass(windowClass)) asked.push_back(windowClass);
    return asked;
}

} // namespace clinora::dbkit
