// The settings object over fixture folders: a drive C: of its own with the workstation's folder
// "C:\studio", a common folder "C:\comune" and a user folder "C:\utenti\mario"; registry hives in the
// fixture too, and boxes scripted.
#include "dbkit/FileIni.h"

#include "dbkit/Money.h"
#include "platform/path/Path.h"
#include "platform/process/Process.h"
#include "platform/registry/Registry.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;
using namespace clinora;
using dbkit::CFileIni;
using dbkit::e_sec_type;

namespace {

const std::string kStudio = "C:\\studio";
const std::string kComune = "C:\\comune";
const std::string kUtente = "C:\\utenti\\mario";
const std::string kLocalFile = "C:\\studio\\ordiva.ini";
const std::string kCommonFile = "C:\\comune\\ordiva.ini";
const std::string kUserFile = "C:\\utenti\\mario\\ordiva.ini";
const std::string kRootDirKey = "Software\\Morvane Software\\Common Resources";

// Keys of [Risorse comuni], matched by position with the kinds in kFlagKinds, so the two arrays
// must change together: index 6, "Apri file", goes with kind 7. Kinds 0, 8 and 12 have no flag.
const char* const kFlagKeys[10] = {"Fatture",      "Lettere",   "Operatori", "Prestazioni", "Password",
                                   "Intestazioni", "Apri file", "grafici",   "listini",     "Report"};
// The kind each flag governs, in the order above.
const int kFlagKinds[10] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11};

std::string missingBoxText(const std::string& folder)
{
    return "La cartella delle risorse comuni\n" + folder +
           "\nè inesistente o inaccessibile.\n\nLe impostazioni vengono prese dalla configurazione locale";
}

class FileIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_ = test::uniqueTempPath("clinora-fileini");
        fs::create_directories(root_ / "c" / "studio");
        // Just the parent of the user folder is made, and the common folder is not made at all.
        // Some tests need these folders absent; the others create them.
        fs::create_directories(root_ / "c" / "utenti");
        path::DriveTable::instance().set('C', root_ / "c");
        // Puts both hives in files under root_, so the RootDir values written while loading stay
        // out of the real registry.
        hives_.emplace(root_ / "config", root_ / "machine" / "registry.ini");
        // Some tests move the process to another folder; TearDown needs this one to go back to.
        cwd_ = fs::current_path();
    }

    void TearDown() override
    {
        dbkit::dropFileIni();
        // The hook set by RunListTest captures the fixture, so it must be gone before the fixture
        // is.
        process::setCloseWindowHook({});
        // Loading settings sets the conversion rate for the whole process, so it is put back for
        // the next test.
        dbkit::setEuroCvt(dbkit::kDefaultEuroCvt);
        // ChangeCartella may have left the process inside root_. It steps out before that folder
        // is removed below.
        fs::current_path(cwd_);
        hives_.reset();
        path::DriveTable::instance().clear();
        test::removeFolder(root_);
    }

    fs::path native(const std::string& stored) const { return path::toNative(stored); }

    void write(const std::string& stored, const std::string& text) const
    {
        // Missing parents are made on the way, so writing kUserFile also creates the user folder.
        // A file already there is replaced.
        fs::create_directories(native(stored).parent_path());
        std::ofstream(native(stored), std::ios::binary) << text;
    }

    // The local ordiva.ini with [Risorse comuni] and [Rete] as given, plus `more` sections.
    void writeLocal(const std::map<std::string, std::string>& risorse, bool networked = false,
                    const std::string& more = {}) const
    {
        // The whole file is built anew, so no key of an earlier call survives. Tests that write
        // twice in a row rely on this.
        std::string text = "[Risorse comuni]\n";
        for (const auto& [key, value] : risorse)
            text += key + "=" + value + "\n";
        text += "[Rete]\nAttiva=" + std::string(networked ? "1" : "0") + "\n" + more;
        write(kLocalFile, text);
    }

    static std::map<std::string, std::string> allFlags(std::map<std::string, std::string> values = {})
    {
        // The paths passed in are kept and the ten flags added; a flag passed with another value
        // would become 1.
        for (const char* key : kFlagKeys)
            values[key] = "1";
        return values;
    }

    std::optional<std::string> rootDir(registry::Hive hive) const
    {
        // The optional is empty when the value is not there, which is how tests see that nothing
        // was written to a hive.
        return registry::Registry(hive).readString(kRootDirKey, "RootDir");
    }

    fs::path root_;
    fs::path cwd_;
    std::optional<test::RedirectedRegistry> hives_;
    ui::ScriptedUi ui_;
};

// The expected answers for kinds 0 to 12, with the kind as the index: files for GetFileIni, dirs
// for GetDefaultDir.
struct Row
{
    std::string files[13];
    std::string dirs[13];
};

void expectRow(const CFileIni& ini, const Row& row, const std::string& what)
{
    for (int k = 0; k <= 12; ++k) {
        EXPECT_EQ(ini.GetFileIni(k), row.files[k]) << what << ", kind " << k;
        EXPECT_EQ(ini.GetDefaultDir(k), row.dirs[k]) << what << ", kind " << k;
    }
    // Any other kind behaves as kind 0.
    for (int k : {-1, 13, 99}) {
        EXPECT_EQ(ini.GetFileIni(k), row.files[0]) << what << ", kind " << k;
        EXPECT_EQ(ini.GetDefaultDir(k), row.dirs[0]) << what << ", kind " << k;
    }
}

// Short copies that let a row of 13 values fit on a line. Globals of one file are initialised in
// the order they are defined, so these must stay below the constants they copy and above the rows
// that use them.
const std::string L = kLocalFile, C = kCommonFile, U = kUserFile;
const std::string cur = kStudio, com = kComune, usr = kUtente;

// Common folder configured, no flag set: only 5, 8 and 12 differ from the local settings.
const Row kNoFlags{{L, L, L, L, L, U, L, L, L, L, L, L, U},
                   {cur, cur, cur, cur, cur, cur, cur, cur, com, cur, cur, cur, usr}};
// Every flag set: reports keep their settings locally, 0 and 8 never move.
const Row kAllFlags{{L, C, C, C, C, C, C, C, L, C, C, L, U},
                    {cur, com, com, com, com, com, com, com, com, com, com, com, usr}};
// Without a common folder the flags have no effect, and neither has the user folder: kinds 5 and
// 12, which otherwise go to the user's file, are local too.
const Row kLocalOnly{{L, L, L, L, L, L, L, L, L, L, L, L, L},
                     {cur, cur, cur, cur, cur, cur, cur, cur, cur, cur, cur, cur, cur}};

TEST_F(FileIniTest, WithoutCommonFolderEveryKindIsLocal)
{
    writeLocal(allFlags({{"User Path", kUtente}}), true);
    const CFileIni ini(kStudio);
    expectRow(ini, kLocalOnly, "no common folder");
    // Loading also writes RootDir to both hives. With no common folder it names the workstation's
    // own.
    EXPECT_EQ(rootDir(registry::Hive::LocalMachine), kStudio);
    EXPECT_EQ(rootDir(registry::Hive::CurrentUser), kStudio);
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(FileIniTest, CommonFolderWithNoFlagOrEveryFlag)
{
    fs::create_directories(native(kComune));
    writeLocal({{"Common Path", kComune}, {"User Path", kUtente}});
    CFileIni ini(kStudio);
    expectRow(ini, kNoFlags, "no flag");
    // Once a common folder is there, RootDir names it even though no flag is set.
    EXPECT_EQ(rootDir(registry::Hive::LocalMachine), kComune);
    EXPECT_EQ(rootDir(registry::Hive::CurrentUser), kComune);

    // Load runs again on the live object after the settings changed.
    writeLocal(allFlags({{"Common Path", kComune}, {"User Path", kUtente}}));
    // The object keeps what it read before; the rewritten file counts from this call on.
    ini.Load();
    expectRow(ini, kAllFlags, "every flag");
}

TEST_F(FileIniTest, EachFlagMovesOnlyItsOwnKind)
{
    fs::create_directories(native(kComune));
    for (int f = 0; f < 10; ++f) {
        // Any nonzero value shares.
        writeLocal({{"Common Path", kComune}, {"User Path", kUtente}, {kFlagKeys[f], f % 2 ? "1" : "-3"}});
        const CFileIni ini(kStudio);
        // Starts from the row without flags and takes just this kind's column from the row with
        // all of them. For "Password", kind 5, the file goes from the user's to the common one and
        // the folder from local to common; the other twelve kinds must not move.
        Row expected = kNoFlags;
        const int kind = kFlagKinds[f];
        expected.files[kind] = kAllFlags.files[kind];
        expected.dirs[kind] = kAllFlags.dirs[kind];
        expectRow(ini, expected, std::string("flag ") + kFlagKeys[f]);
    }
}

TEST_F(FileIniTest, ReportSharedKeepsItsSettingsLocal)
{
    fs::create_directories(native(kComune));
    writeLocal({{"Common Path", kComune}, {"User Path", kUtente}, {"Report", "1"}});
    const CFileIni ini(kStudio);
    // A shared report takes its folder from the common one, but its settings file stays on the
    // workstation.
    EXPECT_EQ(ini.GetDefaultDir(e_sec_type::Report), kComune);
    EXPECT_EQ(ini.GetFileIni(e_sec_type::Report), kLocalFile);
    // Password not shared: the user's file.
    EXPECT_EQ(ini.GetFileIni(e_sec_type::Password), kUserFile);
    EXPECT_EQ(ini.GetDefaultDir(e_sec_type::Password), kStudio);
}

TEST_F(FileIniTest, MissingCommonFolderIsReportedAndFallsBackToLocal)
{
    const std::string missing = "C:\\rete\\comune";
    writeLocal(allFlags({{"Common Path", missing}, {"User Path", kUtente}}));
    ui_.expect({.answer = ui::Answer::Ok,
                .caption = "Attenzione",
                .text = missingBoxText(missing),
                .textContains = std::nullopt,
                .icon = ui::Icon::Information,
                .buttons = ui::Buttons::Ok});
    CFileIni ini(kStudio);
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_TRUE(ui_.boxes()[0].toFront);

    // Every flag is set, yet the answers are those of no flag at all. Kind 8 still gives the
    // folder as configured, although it does not exist, and kinds 5 and 12 still go to the user's
    // folder.
    Row expected = kNoFlags;
    expected.dirs[8] = missing;
    expectRow(ini, expected, "missing common folder");
    for (int kind : kFlagKinds)
        EXPECT_FALSE(ini.isShared(static_cast<e_sec_type>(kind))) << kind;
    EXPECT_EQ(ini.commonFile(), "C:\\rete\\comune\\ordiva.ini");
    // No RootDir is written to either hive when the common folder cannot be found.
    EXPECT_FALSE(rootDir(registry::Hive::LocalMachine));
    EXPECT_FALSE(rootDir(registry::Hive::CurrentUser));

    // Once per Load.
    ui_.expect("Attenzione", missingBoxText(missing));
    ini.Load();
    EXPECT_EQ(ui_.boxes().size(), 2u);
}

TEST_F(FileIniTest, CommonPathThatIsAFileCountsAsMissing)
{
    // The path exists but is a regular file, so a check for mere existence would accept it.
    write("C:\\comune.txt", "x");
    writeLocal(allFlags({{"Common Path", "C:\\comune.txt"}}));
    ui_.expect("Attenzione", missingBoxText("C:\\comune.txt"));
    const CFileIni ini(kStudio);
    EXPECT_EQ(ini.GetFileIni(e_sec_type::Fatture), kLocalFile);
}

TEST_F(FileIniTest, UserFolderRules)
{
    fs::create_directories(native(kComune));
    struct Case
    {
        std::optional<std::string> userPath; // nullopt: key absent
        bool networked;
        std::string folder, file;
    };
    // With the key absent or empty, a networked workstation takes the root of C: and one that is
    // not networked takes its own folder. A final backslash stays in the folder but is not doubled
    // in the file's path.
    const Case cases[] = {
        {std::nullopt, true, "C:\\", "C:\\ordiva.ini"},
        {"", true, "C:\\", "C:\\ordiva.ini"},
        {std::nullopt, false, kStudio, kLocalFile},
        {"C:\\utenti\\mario\\", false, "C:\\utenti\\mario\\", "C:\\utenti\\mario\\ordiva.ini"},
        {kUtente, true, kUtente, kUserFile},
    };
    for (const auto& k : cases) {
        // The common folder is always configured here, since without it the user folder would be
        // ignored.
        std::map<std::string, std::string> risorse{{"Common Path", kComune}};
        // Leaves the key out for nullopt, while an empty value still writes "User Path=". Both
        // must give the same folder.
        if (k.userPath) risorse["User Path"] = *k.userPath;
        writeLocal(risorse, k.networked);
        const CFileIni ini(kStudio);
        const std::string what = k.userPath.value_or("(none)") + (k.networked ? " networked" : "");
        EXPECT_EQ(ini.GetDefaultDir(12), k.folder) << what;
        EXPECT_EQ(ini.GetFileIni(12), k.file) << what;
        // Password is not shared in these cases, so kind 5 follows the user's file.
        EXPECT_EQ(ini.GetFileIni(5), k.file) << what;
        EXPECT_EQ(ini.networked(), k.networked) << what;
    }
}

TEST_F(FileIniTest, LongValuesAreKeptWhole)
{
    // 310 characters, more than the 260 of the classic Windows path limit. The folder is not
    // created, so its box comes too, and the box must show the path uncut as well.
    const std::string longFolder = "C:\\" + std::string(300, 'x') + "\\comune";
    writeLocal({{"Common Path", longFolder}});
    ui_.expect("Attenzione", missingBoxText(longFolder));
    const CFileIni ini(kStudio);
    EXPECT_EQ(ini.GetDefaultDir(e_sec_type::Comune), longFolder);
    EXPECT_EQ(ini.commonFile(), longFolder + "\\ordiva.ini");
}

TEST_F(FileIniTest, MissingOrEmptyLocalFileGivesDefaults)
{
    {
        // The block ends this first object before the damaged file is written and read by the
        // second.
        const CFileIni ini(kStudio);
        expectRow(ini, kLocalOnly, "no file");
        EXPECT_FALSE(ini.networked());
    }
    // Bytes that are not valid UTF-8, a section header without its closing bracket and a line with
    // neither key nor value: reading must get through all of them and end with the defaults.
    write(kLocalFile, "\xff\xfe garbage \n[Risorse comuni\n=\n");
    const CFileIni ini(kStudio);
    expectRow(ini, kLocalOnly, "damaged file");
    EXPECT_DOUBLE_EQ(dbkit::EuroCvt(), dbkit::kDefaultEuroCvt);
}

TEST_F(FileIniTest, CurrentFolderDefaultsToTheProcessFolder)
{
    // The process must already be in the folder when the object is made, because the constructor
    // without an argument takes it from there and turns it back into the stored form with drive
    // C:.
    fs::current_path(native(kStudio));
    writeLocal({{"Apri file", "1"}});
    const CFileIni ini;
    EXPECT_EQ(ini.currentFolder(), kStudio);
    EXPECT_EQ(ini.localFile(), kLocalFile);
    // The flag reads as set although no common folder is configured. isShared alone therefore does
    // not tell that a kind's files are in a common folder.
    EXPECT_TRUE(ini.isShared(e_sec_type::ApriFile));
}

TEST_F(FileIniTest, RootDirSkipsAHiveThatCannotBeWritten)
{
    write("C:\\blocco", "a regular file");
    // A regular file cannot have children, so a registry file below "blocco" cannot be created and
    // writing to the machine hive fails. The user hive must still get its value.
    const test::ScopedEnv machine("CLINORA_MACHINE_REGISTRY",
                                  native("C:\\blocco").string() + "/registry.ini");
    writeLocal({});
    const CFileIni ini(kStudio);
    EXPECT_FALSE(rootDir(registry::Hive::LocalMachine));
    EXPECT_EQ(rootDir(registry::Hive::CurrentUser), kStudio);
}

TEST_F(FileIniTest, EuroRateComesFromTheInvoicesFile)
{
    fs::create_directories(native(kComune));
    struct Case
    {
        std::string convert; // empty: no key
        bool shared;
        double rate;
    };
    const Case cases[] = {
        {"1936,27", false, 1936.27}, {"1936.27", false, 1936.27}, {"", false, 1936.27},
        {"2000,5", true, 2000.5},    {"abc", false, 1936.27},     {"0", false, 1936.27},
    };
    for (const auto& k : cases) {
        // A rate of 1 matches no expected result, so a Load that left the rate alone would fail
        // every case.
        dbkit::setEuroCvt(1.0);
        const std::string valuta = k.convert.empty() ? "" : "[Valuta]\nConvert=" + k.convert + "\n";
        // The rate is read where kind 1 points: the local file, or the common one when shared.
        write(kCommonFile, k.shared ? valuta : "[Valuta]\nConvert=1\n");
        // When the invoices are not shared, the common file holds a rate of 1 as a decoy; when
        // they are, the local file has no rate. Reading the wrong file therefore gives a wrong
        // number. Comma and point both work as the decimal sign, and a missing key, "abc" and 0
        // all end at 1936.27.
        std::map<std::string, std::string> risorse{{"Common Path", kComune}};
        if (k.shared) risorse["Fatture"] = "1";
        writeLocal(risorse, false, k.shared ? "" : valuta);
        const CFileIni ini(kStudio);
        EXPECT_DOUBLE_EQ(dbkit::EuroCvt(), k.rate) << k.convert;
    }
}

// ---- ChangeCartella ----

TEST_F(FileIniTest, ChangeCartellaBuildsCreatesAndChangesFolder)
{
    fs::create_directories(native(kComune));
    write("C:\\comune\\nota.txt", "a regular file");
    writeLocal({{"Common Path", kComune}, {"User Path", kUtente}, {"Apri file", "1"}});
    CFileIni ini(kStudio);

    struct Case
    {
        int kind;
        std::string sub;
        bool cambia, crea;
        std::string result;
        std::string failed; // the box's path; empty: no box
        bool exists;        // the result is a folder afterwards
    };
    // The rows run in order on one folder tree and depend on it: the first two expect "dati" to be
    // absent, the third makes it, and the fourth can then make "clinica" inside it. "codici" is
    // made by no row, so "codici\standard" fails.
    const Case cases[] = {
        // Only the text: nothing made, nothing changed.
        {7, "dati", false, false, "C:\\comune\\dati", "", false},
        {7, "dati\\clinica", true, false, "C:\\comune\\dati\\clinica", "", false},
        // Made, the process stays where it is.
        {7, "dati", false, true, "C:\\comune\\dati", "", true},
        {7, "dati\\clinica", false, true, "C:\\comune\\dati\\clinica", "", true},
        // Only the last level is made.
        {7, "codici\\standard", false, true, "C:\\comune\\codici\\standard", "C:\\comune\\codici\\standard",
         false},
        // The kind's folder is made first ("C:\utenti\mario" does not exist yet).
        {12, "lettere", true, true, "C:\\utenti\\mario\\lettere", "", true},
        // Under a regular file.
        {7, "nota.txt\\x", true, true, "C:\\comune\\nota.txt\\x", "C:\\comune\\nota.txt\\x", false},
    };
    for (const auto& k : cases) {
        const std::string what = std::to_string(k.kind) + " " + k.sub;
        // Taken anew for each row, because the "lettere" row moves the process and the last row
        // must then find it still there.
        const fs::path before = fs::current_path();
        if (!k.failed.empty()) ui_.expect("Errore", "Impossibile creare la cartella\n" + k.failed);
        const std::size_t boxes = ui_.boxes().size();
        EXPECT_EQ(ini.ChangeCartella(k.kind, k.sub, k.cambia, k.crea), k.result) << what;
        EXPECT_EQ(ui_.boxes().size(), boxes + (k.failed.empty() ? 0 : 1)) << what;
        EXPECT_EQ(fs::is_directory(native(k.result)), k.exists) << what;
        // Asking for the change is not enough: without crea the process stays put, as in the
        // second row, and it also stays when the folder could not be made.
        const bool changes = k.cambia && k.crea && k.failed.empty();
        EXPECT_EQ(fs::current_path(), changes ? native(k.result) : before) << what;
        if (!k.failed.empty()) {
            EXPECT_EQ(ui_.boxes().back().icon, ui::Icon::Information) << what;
        }
    }
}

TEST_F(FileIniTest, ChangeCartellaStopsAtAKindFolderItCannotMake)
{
    fs::create_directories(native(kComune));
    write("C:\\utenti\\file.txt", "a regular file");
    writeLocal({{"Common Path", kComune}, {"User Path", "C:\\utenti\\file.txt\\mario"}});
    CFileIni ini(kStudio);
    ui_.expect("Errore", "Impossibile creare la cartella\nC:\\utenti\\file.txt\\mario");
    // The answer is the kind's own folder, without "lettere": the call stops at the first folder
    // it cannot make, shows one box for it and leaves the process where it was.
    EXPECT_EQ(ini.ChangeCartella(e_sec_type::Utente, "lettere", true, true), "C:\\utenti\\file.txt\\mario");
    EXPECT_EQ(fs::current_path(), cwd_);
}

// ---- [Run] and [Close] ----

// A program that appends its first argument to "runs.txt" in its working folder.
class RunListTest : public FileIniTest
{
protected:
    void SetUp() override
    {
        // The base class maps drive C: first; native() below depends on it.
        FileIniTest::SetUp();
        fs::create_directories(native("C:\\bin"));
        const fs::path script = native("C:\\bin") / "mark.sh";
        std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> runs.txt\n";
        // The script is started as a program, so it needs the right to execute.
        fs::permissions(script, fs::perms::owner_all);
        closed_.clear();
        // Stands in for closing real windows: it notes each window class in order and answers
        // true, as if the window had been found and closed.
        process::setCloseWindowHook([this](std::string_view windowClass) {
            closed_.emplace_back(windowClass);
            return true;
        });
    }

    // The lines of runs.txt once `count` of them are there (or whatever is there after a long while).
    // Each program was started, and waited for until it ended or settled, before the list returned, so
    // a line that should not be there has been written by then too.
    std::vector<std::string> runs(std::size_t count) const
    {
        // The script writes to its working folder, and a program stored with a path works in its
        // own folder, hence C:\bin and not C:\studio.
        const fs::path file = native("C:\\bin") / "runs.txt";
        std::vector<std::string> lines;
        clinora::test::waitFor([&] {
            // Each try reads the file from the start, so lines of an earlier try must go or they
            // would be counted twice.
            lines.clear();
            std::ifstream in(file);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            return lines.size() >= count;
        });
        return lines;
    }

    std::vector<std::string> closed_;
};

TEST_F(RunListTest, ListEndsAtTheFirstMissingKey)
{
    write(kUserFile, "[Run]\n0=C:\\bin\\mark.sh zero\n2=C:\\bin\\mark.sh two\n"
                     "[Close]\n0=SMS_RELAY\n2=ALTRO\n");
    // Key 1 is missing, so key 2 is not looked at in either list. The result holds the stored
    // lines that were started, arguments included.
    EXPECT_EQ(dbkit::startRunList(kUserFile, kStudio), std::vector<std::string>{"C:\\bin\\mark.sh zero"});
    EXPECT_EQ(runs(1), std::vector<std::string>{"zero"});
    EXPECT_EQ(dbkit::closeWindowList(kUserFile), std::vector<std::string>{"SMS_RELAY"});
    EXPECT_EQ(closed_, std::vector<std::string>{"SMS_RELAY"});
}

TEST_F(RunListTest, FailedStartIsSkipped)
{
    // (A value that starts and ends with a quote would lose the pair, as the old reader did.)
    write(kUserFile, "[Run]\n0=C:\\bin\\manca.exe /min\n1=\"C:\\bin\\mark.sh\" \"uno e due\" -x\n");
    // A gap in the keys ends the list, but a program that cannot be started is just left out and
    // the next key is tried. The line comes back as stored, quotes and all, while the program gets
    // "uno e due" as one argument.
    EXPECT_EQ(dbkit::startRunList(kUserFile, kStudio),
              std::vector<std::string>{"\"C:\\bin\\mark.sh\" \"uno e due\" -x"});
    EXPECT_EQ(runs(1), std::vector<std::string>{"uno e due"});
}

TEST_F(RunListTest, BareNameWorksInTheCurrentFolder)
{
    write(kUserFile, "[Run]\n0=sh -c \"pwd > dove.txt\"\n");
    EXPECT_EQ(dbkit::startRunList(kUserFile, kStudio).size(), 1u);
    std::string where;
    // The shell creates the file before pwd writes to it, so it may be found empty at first; the
    // wait goes on until there is a word in it.
    clinora::test::waitFor([&] {
        std::ifstream(native(kStudio) / "dove.txt") >> where;
        return !where.empty();
    });
    EXPECT_EQ(fs::path(where), native(kStudio));
}

TEST_F(RunListTest, WaitForAProgramThatNeverSettlesHasALimit)
{
    const fs::path script = native("C:\\bin") / "busy.sh";
    std::ofstream(script) << "#!/bin/sh\necho $$ > busy.pid\nwhile :; do :; done\n";
    fs::permissions(script, fs::perms::owner_all);
    write(kUserFile, "[Run]\n0=C:\\bin\\busy.sh\n1=C:\\bin\\mark.sh dopo\n");
    // Returns (and goes on with the list) although the first program keeps running.
    const auto started = dbkit::startRunList(kUserFile, kStudio, std::chrono::milliseconds(200));
    // The program may not have written its number yet.
    pid_t busy = 0;
    // A file not yet there or still empty leaves the number at 0, so the wait goes on.
    clinora::test::waitFor([&] {
        std::ifstream(native("C:\\bin") / "busy.pid") >> busy;
        return busy > 0;
    });
    // The check matters: kill with process number 0 would signal the whole group of the test
    // itself. The loop is ended before the results are checked, so it does not keep running behind
    // them.
    if (busy > 0) ::kill(busy, SIGKILL);
    EXPECT_GT(busy, 0);
    // Running into the 200 ms limit is not a failed start, so both lines are in the list.
    EXPECT_EQ(started.size(), 2u);
    EXPECT_EQ(runs(1), std::vector<std::string>{"dopo"});
}

TEST_F(RunListTest, WindowsNotFoundAreIgnored)
{
    // Replaces the hook from SetUp with one that finds no window. Only classes whose window was
    // closed are returned, so the list is empty; a settings file that does not exist gives the
    // same.
    process::setCloseWindowHook([](std::string_view) { return false; });
    write(kUserFile, "[Close]\n0=SMS_RELAY\n");
    EXPECT_TRUE(dbkit::closeWindowList(kUserFile).empty());
    EXPECT_TRUE(dbkit::closeWindowList("C:\\nessuno\\ordiva.ini").empty());
}

TEST_F(RunListTest, NetworkedRunsUserThenLocalLists)
{
    fs::create_directories(native(kComune));
    writeLocal({{"Common Path", kComune}, {"User Path", kUtente}}, true,
               "[Run]\n0=C:\\bin\\mark.sh locale\n[Close]\n0=LOCALE\n");
    write(kUserFile, "[Run]\n0=C:\\bin\\mark.sh utente\n[Close]\n0=UTENTE\n");
    EXPECT_EQ(dbkit::cFileIni(), nullptr);
    // Creates the object and starts the programs: first the user's list, then the workstation's,
    // because the workstation is networked. Each start is waited for before the next, so the order
    // of the lines can be checked.
    dbkit::IniziaFileIni(kStudio);
    ASSERT_NE(dbkit::cFileIni(), nullptr);
    EXPECT_EQ(runs(2), (std::vector<std::string>{"utente", "locale"}));

    // A second call keeps the object and starts nothing.
    CFileIni* first = dbkit::cFileIni();
    dbkit::IniziaFileIni(kStudio);
    EXPECT_EQ(dbkit::cFileIni(), first);
    EXPECT_EQ(runs(2).size(), 2u);

    dbkit::CloseOpenProcess();
    // Closing goes in the same order as starting, the user's list first.
    EXPECT_EQ(closed_, (std::vector<std::string>{"UTENTE", "LOCALE"}));
}

TEST_F(RunListTest, SameFileInAnotherCaseIsProcessedOnce)
{
    fs::create_directories(native(kComune));
    writeLocal({{"Common Path", kComune}, {"User Path", "c:\\STUDIO"}}, true,
               "[Run]\n0=C:\\bin\\mark.sh una\n[Close]\n0=SMS_RELAY\n");
    dbkit::IniziaFileIni(kStudio);
    // The path keeps the case it was typed in, but it is the same file as the local one. Comparing
    // the two as plain text would run and close the list twice.
    EXPECT_EQ(dbkit::cFileIni()->GetFileIni(12), "c:\\STUDIO\\ordiva.ini");
    EXPECT_EQ(runs(1), std::vector<std::string>{"una"});
    dbkit::CloseOpenProcess();
    EXPECT_EQ(closed_, std::vector<std::string>{"SMS_RELAY"});
}

TEST_F(RunListTest, NotNetworkedRunsOnlyTheUserList)
{
    fs::create_directories(native(kComune));
    writeLocal({{"Common Path", kComune}, {"User Path", kUtente}}, false,
               "[Run]\n0=C:\\bin\\mark.sh locale\n[Close]\n0=LOCALE\n");
    write(kUserFile, "[Run]\n0=C:\\bin\\mark.sh utente\n[Close]\n0=UTENTE\n");
    dbkit::IniziaFileIni(kStudio);
    // The workstation's file has a list too, but without the network setting it is left out, both
    // here and when closing.
    EXPECT_EQ(runs(1), std::vector<std::string>{"utente"});
    dbkit::CloseOpenProcess();
    EXPECT_EQ(closed_, std::vector<std::string>{"UTENTE"});
}

TEST_F(RunListTest, CloseOpenProcessBeforeTheObjectDoesNothing)
{
    // No object has been created in this test, so there is no settings file to take a list from,
    // and the hook must not be called.
    dbkit::CloseOpenProcess();
    EXPECT_TRUE(closed_.empty());
}

} // namespace
