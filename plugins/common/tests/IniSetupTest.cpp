/*
 * Checks which base folder and which local and common ordiva.ini a TClIniSetup settles on. The
 * first test runs TagliaReport on plain strings; the others write ini files under a temporary
 * folder and compare the resulting paths. Construction is covered in a host, outside one, and for
 * the suppliers' reader. Some tests change state shared by the whole process, such as the drive
 * table or the current folder, and put it back at their end.
 */
#include "plugins/common/IniSetup.h"

#include "platform/module/Module.h"
#include "platform/path/Path.h"
#include "platform/registry/Registry.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

using clinora::plugins::TagliaReport;
using clinora::plugins::TClIniSetup;
namespace fs = std::filesystem;

namespace {

// Creates the missing parent folders and replaces any earlier content, so a loop can write the
// same path again for each case.
void scrivi(const fs::path& file, const std::string& testo)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << testo;
}

} // namespace

TEST(IniSetup, TheReportFolderIsCutAtAWholeComponent)
{
    // The cut falls before the first component named report in any letter case:
    // "/opt/suite/Report/x/report" loses both. Names that merely contain the word, like
    // reportistica or myreport, stay, and so does a path with nothing in front of the component.
    const std::pair<const char*, const char*> casi[] = {
        {"C:\\Suite\\report\\old", "C:\\Suite"},
        {"C:\\Suite\\REPORT", "C:\\Suite"},
        {"/opt/suite/Report/x/report", "/opt/suite"},
        {"C:\\Prog\\reportistica\\S", "C:\\Prog\\reportistica\\S"},
        {"C:\\Prog\\myreport", "C:\\Prog\\myreport"},
        {"report\\x", "report\\x"},
        {"", ""},
    };
    for (const auto& [cartella, attesa] : casi)
        EXPECT_EQ(TagliaReport(cartella), attesa) << cartella;
}

TEST(IniSetup, BaseFolderLocalAndCommonFilesFollowTheNetworkSetting)
{
    clinora::test::TempFolder tmp;
    const fs::path host = tmp / "Suite", comune = tmp / "Comune";
    scrivi(comune / "ordiva.ini", "[Valuta]\nlire=0\n");
    // An empty comune means that no common file is expected. The networked case writes its common
    // path with a trailing backslash, which must not show up in RootDir.
    struct Caso
    {
        const char* nome;
        std::string locale;
        fs::path root, comune;
    } casi[] = {
        {"hosted local",
         "[Rete]\nAttiva=0\n[Risorse comuni]\nCommon Path=" + comune.string() + "\n",
         host,
         {}},
        {"networked", "[Rete]\nAttiva=1\n[Risorse comuni]\nCommon Path=" + comune.string() + "\\\n", comune,
         comune / "ordiva.ini"},
        {"networked, empty common path", "[Rete]\nAttiva=1\n[Risorse comuni]\nCommon Path=\n", host,
         host / "ordiva.ini"},
        {"no file", "", host, {}},
    };
    for (const auto& c : casi) {
        // Clears the file of the previous case; otherwise "no file" would still find the settings
        // written before it.
        fs::remove_all(host);
        if (!c.locale.empty()) scrivi(host / "ordiva.ini", c.locale + "[Valuta]\nlire=1\n");
        // Joining host with an empty name adds a trailing separator, and the local path must come
        // out the same. The second folder is there to show that a hosted setup does not fall back
        // to it.
        TClIniSetup setup(true, {host / "", tmp / "altrove"});
        EXPECT_EQ(fs::path(setup.RootDir), c.root) << c.nome;
        EXPECT_EQ(setup.IniLocale.path(), host / "ordiva.ini") << c.nome;
        EXPECT_EQ(setup.IniComune.path(), c.comune) << c.nome;
        EXPECT_EQ(setup.Rete(), !c.comune.empty()) << c.nome;
    }

    // outside network mode the common file gives the defaults and takes no writes
    fs::remove_all(host);
    // The three flag states in one file: Fatture is 1, Operatori is 0 and Prestazioni is absent.
    scrivi(host / "ordiva.ini", "[Risorse comuni]\nFatture=1\nOperatori=0\n[Valuta]\nlire=1\n");
    TClIniSetup setup(true, {host, tmp});
    // The local file holds lire=1, so getting the default 7 proves that the read did not slip
    // through to it.
    EXPECT_EQ(setup.IniComune.readInt("Valuta", "lire", 7), 7);
    EXPECT_FALSE(setup.IniComune.writeString("Valuta", "lire", "3"));
    EXPECT_EQ(setup.FilePer("Fatture").path(), fs::path()) << "flag set: the common file";
    EXPECT_EQ(setup.FilePer("Operatori").path(), host / "ordiva.ini");
    EXPECT_EQ(setup.FilePer("Prestazioni").path(), host / "ordiva.ini") << "flag missing: the local file";
    EXPECT_EQ(setup.FilePer("Fatture").readInt("Valuta", "lire", 5), 5);
}

TEST(IniSetup, OutsideAHostTheRegistryGivesTheBaseFolder)
{
    clinora::test::TempFolder tmp;
    clinora::test::ScopedEnv config("XDG_CONFIG_HOME", (tmp / "config").string());
    // Maps drive C to a folder under tmp, so that C:\Suite stands for tmp/c/Suite, where the next
    // line puts the ini file.
    clinora::path::DriveTable::instance().set('C', tmp / "c");
    scrivi(tmp / "c" / "Suite" / "ordiva.ini", "[Rete]\nAttiva=0\n");
    clinora::registry::Registry utente(clinora::registry::Hive::CurrentUser);
    const std::string chiave = "Software\\Morvane Software\\Common Resources";

    ASSERT_TRUE(utente.writeString(chiave, "RootDir", "C:\\Suite\\report\\old"));
    // With false as first argument the stored RootDir is used, cut by the report rule:
    // C:\Suite\report\old becomes C:\Suite. Neither of the two folders passed in is taken.
    TClIniSetup setup(false, {tmp / "programma", tmp / "corrente"});
    EXPECT_EQ(setup.RootDir, "C:\\Suite");
    EXPECT_EQ(setup.IniLocale.path(), tmp / "c" / "Suite" / "ordiva.ini");

    // a drive's root: one separator before the file's name
    ASSERT_TRUE(utente.writeString(chiave, "RootDir", "C:\\"));
    EXPECT_EQ(TClIniSetup(false, {tmp / "programma", tmp / "corrente"}).IniLocale.path(),
              tmp / "c" / "ordiva.ini");

    // Without the registry value the second folder, the current one, becomes the base rather than
    // the program's.
    ASSERT_TRUE(utente.deleteValue(chiave, "RootDir"));
    EXPECT_EQ(fs::path(TClIniSetup(false, {tmp / "programma", tmp / "corrente"}).RootDir), tmp / "corrente");
    // The drive table is a single shared instance, so the mapping would otherwise reach later
    // tests.
    clinora::path::DriveTable::instance().clear();
}

TEST(IniSetup, AHostStartedInItsWorkingFolderHasItsSettingsThere)
{
    clinora::test::TempFolder tmp;
    std::error_code ec;
    // The current folder belongs to the whole process; it is remembered here and set back at the
    // end.
    const fs::path prima = fs::current_path();
    fs::current_path(tmp.path());
    // A precondition: the test tells the two folders apart by which one holds an ordiva.ini, so
    // the program's folder must have none.
    ASSERT_FALSE(fs::exists(clinora::module::programFolder() / "ordiva.ini"));
    EXPECT_EQ(TClIniSetup::Cartelle::diQuestoProgramma().programma, clinora::module::programFolder())
        << "no settings anywhere: the program's own folder";
    // the test program's folder holds no settings, the folder it runs in does: that is the host's
    scrivi(tmp / "ordiva.ini", "[Rete]\nAttiva=0\n");
    EXPECT_EQ(TClIniSetup::Cartelle::diQuestoProgramma().programma, fs::current_path());
    fs::current_path(prima, ec);
}

TEST(IniSetup, TheSuppliersReaderHasNoCommonFileWithoutACommonPath)
{
    clinora::test::TempFolder tmp;
    // The host folder is itself named report, which shows that this constructor does not apply the
    // cut made for the registry's folder.
    const fs::path host = tmp / "Suite" / "report", comune = tmp / "Comune";
    // Only the common file has a [File] entry, so the number of entries read through FilePer tells
    // which file was picked: 1 for the common one, 0 otherwise. The flag is 1 in every case,
    // leaving the network setting and the common path to decide.
    scrivi(comune / "ordiva.ini", "[File]\n0=C.db\n");
    struct Caso
    {
        const char* nome;
        std::string locale;
        fs::path root, comune;
    } casi[] = {
        {"local",
         "[Rete]\nAttiva=0\n[Risorse comuni]\nCentralizza file=1\nCommon Path=" + comune.string() + "\n",
         host,
         {}},
        {"networked",
         "[Rete]\nAttiva=1\n[Risorse comuni]\nCentralizza file=1\nCommon Path=" + comune.string() + "\n",
         comune, comune / "ordiva.ini"},
        // never the root of the drive: no common file at all
        {"networked, empty common path",
         "[Rete]\nAttiva=1\n[Risorse comuni]\nCentralizza file=1\nCommon Path=\n",
         host,
         {}},
        {"networked, no common path", "[Rete]\nAttiva=1\n[Risorse comuni]\nCentralizza file=1\n", host, {}},
    };
    // The folder needs no clearing between cases, since each one overwrites the ini file.
    for (const auto& c : casi) {
        scrivi(host / "ordiva.ini", c.locale);
        TClIniSetup setup(TClIniSetup::Fornitori{}, host);
        EXPECT_EQ(fs::path(setup.RootDir), c.root) << c.nome << ": the host's folder as it stands";
        EXPECT_EQ(setup.IniLocale.path(), host / "ordiva.ini") << c.nome;
        EXPECT_EQ(setup.IniComune.path(), c.comune) << c.nome;
        EXPECT_EQ(setup.FilePer("Centralizza file").entries("File").size(), c.comune.empty() ? 0u : 1u)
            << c.nome;
    }
}
