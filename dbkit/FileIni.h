// The settings object of the process. The suite keeps its settings in copies of one file, ordiva.ini:
// the local copy in the folder the program started from, an optional common copy in a shared folder
// ([Risorse comuni] "Common Path") and a per-user copy ("User Path"). The sharing flags of the local copy
// decide, kind by kind, which copy holds a setting and which folder holds a shared resource; CFileIni
// resolves that once, and every library asks it instead of building paths itself. Building it also
// publishes the common folder as the registry value "RootDir" for the plug-ins and companion programs,
// and sets the lire/euro rate from [Valuta] "Convert".
//
// Paths are kept and returned as stored text, the way ordiva.ini writes them (possibly "C:\..."); they
// are converted to native paths only where the file system is touched (path::toNative).
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::dbkit {

// The kind of a setting or of a shared resource. Any number outside 0..12 behaves as Locale.
enum class e_sec_type : int
{
    Locale = 0,       // the workstation's own settings ([Rete], [Font])
    Fatture = 1,      // invoices and accounting settings, [Valuta]
    Lettere = 2,      // letter and prescription templates
    Operatori = 3,    // operators
    Prestazioni = 4,  // treatment types
    Password = 5,     // access passwords
    Intestazioni = 6, // letterheads
    ApriFile = 7,     // patient archives and price-list tables
    Comune = 8,       // the common folder itself
    Grafici = 9,      // chart background pictures
    Listini = 10,     // price lists
    Report = 11,      // report definitions
    Utente = 12,      // the user's own settings ([Avvio], [DeskTop], [Stampante], [Run], [Close], ...)
};

// The settings file name in each of the three folders.
inline constexpr std::string_view kOrdivaIni = "ordiva.ini";

// Where Load publishes "RootDir": the machine hive and the user's (the program), or the user's alone (a
// working folder being prepared, which must not change the setting of every user of the machine).
enum class HiveRootDir
{
    MacchinaEUtente,
    SoloUtente
};

class CFileIni
{
public:
    // Built on `currentFolder` (stored text), by default the process's current folder; runs Load.
    explicit CFileIni(std::optional<std::string> currentFolder = std::nullopt,
                      HiveRootDir hiveRootDir = HiveRootDir::MacchinaEUtente);

    // (Re)reads the sharing flags, the networked flag and the folders from the local file, rebuilds the
    // derived paths, writes "RootDir" and sets EuroCvt. A common folder that is missing is reported in a
    // box ("Attenzione") and its sharing flags are cleared. Safe to call again on a live object.
    void Load();

    // The settings file of a kind (local, common or user ordiva.ini).
    std::string GetFileIni(e_sec_type kind) const;
    std::string GetFileIni(int kind) const { return GetFileIni(static_cast<e_sec_type>(kind)); }
    // The folder of a kind; no trailing backslash unless the configured text has one.
    std::string GetDefaultDir(e_sec_type kind) const;
    std::string GetDefaultDir(int kind) const { return GetDefaultDir(static_cast<e_sec_type>(kind)); }

    // The kind's folder + "\" + `sottoCartella` (which may hold several levels, "dati\clinica").
    // With `crea` false only the text is built. With `crea` true the kind's folder and then the last
    // level of the whole path are created when missing; a folder that cannot be made is reported in a
    // box ("Errore") and the path as far as it got is returned. When both exist and `cambia` is true the
    // result becomes the process's current folder.
    std::string ChangeCartella(e_sec_type kind, std::string_view sottoCartella, bool cambia, bool crea);
    std::string ChangeCartella(int kind, std::string_view sottoCartella, bool cambia, bool crea)
    {
        return ChangeCartella(static_cast<e_sec_type>(kind), sottoCartella, cambia, crea);
    }

    // What Load found, for the settings dialogs and for tests.
    bool isShared(e_sec_type kind) const; // the kind's sharing flag (false for kinds without one)
    bool networked() const { return networked_; }
    // Turns the workstation local for the rest of the process (a lock folder that cannot be reached);
    // the next Load reads the flag again.
    void setNetworked(bool on) { networked_ = on; }
    const std::string& commonFolder() const { return commonFolder_; } // empty: none configured
    const std::string& commonFile() const { return commonFile_; }
    const std::string& currentFolder() const { return currentFolder_; }
    const std::string& localFile() const { return localFile_; }
    const std::string& userFolder() const { return userFolder_; }
    const std::string& userFile() const { return userFile_; }

private:
    // The [Risorse comuni] keys of the ten sharing flags, in the order of flags_.
    static const std::array<std::string_view, 10> kFlagKeys;
    // The index in flags_ of a kind's flag, or -1.
    static int flagIndex(e_sec_type kind);

    std::array<int, 10> flags_{};
    std::string commonFolder_;
    std::string currentFolder_;
    std::string commonFile_;
    std::string localFile_;
    std::string workPath_; // the last result of ChangeCartella
    std::string userFile_;
    std::string userFolder_;
    bool networked_ = false;
    HiveRootDir hiveRootDir_ = HiveRootDir::MacchinaEUtente;
};

// The settings object of the process: null until IniziaFileIni runs. The library owns it and deletes it
// when it is unloaded.
CFileIni* cFileIni();

// Builds the settings object once per process (later calls do nothing), on `currentFolder` (stored
// text) or the process's current folder, then starts the programs of [Run] in the user file and, when
// networked and the user file is not the local one, those of [Run] in the local file. `hiveRootDir`: where
// the object publishes "RootDir".
void IniziaFileIni(std::optional<std::string> currentFolder = std::nullopt,
                   HiveRootDir hiveRootDir = HiveRootDir::MacchinaEUtente);

// Asks the windows whose classes [Close] lists (user file, then the local one as IniziaFileIni does) to
// close. Does nothing before IniziaFileIni.
void CloseOpenProcess();

// Deletes the settings object, so that the next IniziaFileIni builds a new one (tests; a program that
// wants it gone before it exits).
void dropFileIni();

// The values of keys "0", "1", "2", ... of `section` in the settings file `storedFile`, up to the first
// key that is missing or empty.
std::vector<std::string> numberedList(const std::string& storedFile, std::string_view section);

// Starts each command line of [Run] in `storedFile` (see programCommand; bare names work in
// `currentFolder`), waiting for each at most `readyLimit` until it is ready for input (its main thread
// at rest) or has ended. Starts that fail are skipped. Returns the entries that started.
std::vector<std::string> startRunList(const std::string& storedFile, const std::string& currentFolder,
                                      std::chrono::milliseconds readyLimit = std::chrono::seconds(10));

// Asks the window class of each entry of [Close] in `storedFile` to close (through
// process::closeWindowClass). Returns the classes of which a window was found and asked.
std::vector<std::string> closeWindowList(const std::string& storedFile);

} // namespace clinora::dbkit
