/*
 * Checks the registry hives against real ini files kept in a temporary folder. The fixture sets
 * the environment before a test body runs, and hiveFile reads it at the call, so a Registry has to
 * be built after any setenv that should affect it. Results are read back through the same object,
 * through a second Registry on the same hive, or as the raw text of the file, which covers lookup,
 * persistence and stored form in turn. Refused operations are checked for what they leave behind
 * as well as for their return value.
 */
#include "platform/registry/Registry.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using namespace clinora::registry;
using clinora::test::readFile;
using clinora::test::ScopedEnv;
using clinora::test::TempFolder;

namespace {

constexpr const char* kCommon = "Software\\Morvane Software\\Common Resources";

// Points both hives into a fresh temporary folder for the test, and puts the environment back after.
class RegistryTest : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse: the folder has to come first
    // because both hive paths are made from it, and it outlives the settings that point into it.
    const TempFolder dir_{"clinora-reg"};
    const ScopedEnv config_{"XDG_CONFIG_HOME", (dir_ / "config").string()};
    const ScopedEnv machine_{"CLINORA_MACHINE_REGISTRY", (dir_ / "machine" / "registry.ini").string()};
    const ScopedEnv home_{"HOME"}; // changed by a test
};

} // namespace

TEST_F(RegistryTest, HiveFilesComeFromTheEnvironment)
{
    EXPECT_EQ(hiveFile(Hive::CurrentUser), dir_ / "config" / "Morvane Software" / "registry.ini");
    EXPECT_EQ(hiveFile(Hive::LocalMachine), dir_ / "machine" / "registry.ini");

    // HOME moves into the temporary folder before XDG_CONFIG_HOME goes, so the fallback to
    // ~/.config also resolves there and not in the account running the test.
    setenv("HOME", dir_.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(hiveFile(Hive::CurrentUser), dir_ / ".config" / "Morvane Software" / "registry.ini");
    setenv("XDG_CONFIG_HOME", "relativa", 1);
    EXPECT_EQ(hiveFile(Hive::CurrentUser), dir_ / ".config" / "Morvane Software" / "registry.ini")
        << "a relative XDG_CONFIG_HOME is ignored";
    // The default machine path is compared as a path and no Registry is opened on it, so the test
    // touches nothing under /etc.
    unsetenv("CLINORA_MACHINE_REGISTRY");
    EXPECT_EQ(hiveFile(Hive::LocalMachine), fs::path("/etc/xdg/Morvane Software/registry.ini"));
}

TEST_F(RegistryTest, ValuesReadBackAsWritten)
{
    Registry reg(Hive::CurrentUser);
    // Each text strains the file format in its own way: nothing at all, blanks at the ends, a line
    // break, a text that looks like a stored DWORD, percent signs, quotes, an equals sign. All
    // must come back as strings, unchanged.
    const std::string values[] = {"C:\\Dati", "",           "  spazi  ", "riga1\r\nriga2",     "dword:12",
                                  "SZ:x",     "100% e %41", "Città €",   "\"tra virgolette\"", "a=b"};
    int i = 0;
    for (const std::string& v : values) {
        // The names run from v0 to v9, so earlier values stay in the file while later ones are
        // added.
        const std::string name = "v" + std::to_string(i++);
        ASSERT_TRUE(reg.writeString(kCommon, name, v)) << reg.error();
        EXPECT_EQ(reg.readString(kCommon, name), v) << v;
        EXPECT_EQ(Registry(Hive::CurrentUser).readString(kCommon, name), v) << "from the file: " << v;
        EXPECT_EQ(reg.valueKind(kCommon, name), ValueKind::String);
    }
    EXPECT_TRUE(fs::exists(dir_ / "config" / "Morvane Software" / "registry.ini"))
        << "folder made on first write";
}

TEST_F(RegistryTest, IntegersAreDwords)
{
    Registry reg(Hive::CurrentUser);
    const char* key = "software\\morvane software\\vcap";
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so
    // putting a minus before it would not give an int constant.
    for (int v : {0, 1, -1, 2147483647, -2147483647 - 1}) {
        ASSERT_TRUE(reg.writeInt(key, "index", v));
        EXPECT_EQ(reg.readInt(key, "index"), v);
    }
    ASSERT_TRUE(reg.writeInt(key, "index", -1));
    EXPECT_NE(readFile(reg.file()).find("index=dword:ffffffff"), std::string::npos);
    EXPECT_EQ(reg.valueKind(key, "index"), ValueKind::Dword);
    EXPECT_EQ(reg.readString(key, "index"), std::nullopt) << "a DWORD is not a string";

    ASSERT_TRUE(reg.writeString(key, "testo", "abc"));
    EXPECT_EQ(reg.readInt(key, "testo"), std::nullopt);
    ASSERT_TRUE(reg.writeString(key, "numero", "42"));
    EXPECT_EQ(reg.readInt(key, "numero"), 42) << "a hand-written number still reads as one";
    EXPECT_EQ(reg.readInt(key, "manca"), std::nullopt);
    EXPECT_EQ(reg.valueKind(key, "manca"), ValueKind::Missing);
}

TEST_F(RegistryTest, KeyPathsAndNamesMatchIgnoringCase)
{
    Registry reg(Hive::CurrentUser);
    // The key is written with a leading and a trailing backslash and read back below with a
    // doubled one and other capitals; the spellings must all reach one section.
    ASSERT_TRUE(
        reg.writeString("\\software\\morvane software\\Common Resources\\", "RootDir", "/srv/studio"));
    EXPECT_EQ(reg.readString(kCommon, "rootdir"), "/srv/studio");
    EXPECT_EQ(reg.readString("SOFTWARE\\\\MORVANE SOFTWARE\\COMMON RESOURCES", "ROOTDIR"), "/srv/studio");
    ASSERT_TRUE(reg.writeString(kCommon, "ROOTDIR", "/srv/altro"));
    EXPECT_EQ(reg.valueNames(kCommon), std::vector<std::string>{"RootDir"}) << "one value, first spelling";
    EXPECT_EQ(reg.readString(kCommon, "RootDir"), "/srv/altro");
}

TEST_F(RegistryTest, KeysSubKeysAndDeletion)
{
    Registry reg(Hive::CurrentUser);
    const std::string vcap = "Software\\Morvane Software\\vcap";
    EXPECT_FALSE(reg.openKey(vcap));
    ASSERT_TRUE(reg.createKey(vcap));
    EXPECT_TRUE(reg.openKey(vcap));
    EXPECT_TRUE(reg.valueNames(vcap).empty());
    ASSERT_TRUE(reg.writeInt(vcap + "\\Form", "Top", 10));
    ASSERT_TRUE(reg.writeInt(vcap + "\\Form", "Left", 20));
    // "vcap2" starts with the same letters as "vcap" without being below it. A deletion that
    // compared bare prefixes, without the separator, would take this key too.
    ASSERT_TRUE(reg.writeInt(vcap + "2", "index", 1));
    ASSERT_TRUE(reg.writeString("Software\\Morvane Software\\Imagora", "App", "imagora"));
    ASSERT_TRUE(reg.createKey("Software\\Morvane Software\\archivio"));

    EXPECT_TRUE(reg.openKey("software")) << "a key exists when keys below it do";
    EXPECT_TRUE(reg.openKey(""));
    EXPECT_EQ(reg.subKeys(""), std::vector<std::string>{"Software"});
    // The order ignores case: by plain byte values "Imagora" would come before "archivio", since
    // capitals sort ahead of small letters.
    EXPECT_EQ(reg.subKeys("SOFTWARE\\morvane software"),
              (std::vector<std::string>{"archivio", "Imagora", "vcap", "vcap2"}));
    EXPECT_EQ(reg.valueNames(vcap + "\\form"), (std::vector<std::string>{"Top", "Left"}));
    EXPECT_TRUE(reg.createKey(vcap)) << "opening an existing key";

    ASSERT_TRUE(reg.deleteValue(vcap + "\\Form", "TOP"));
    EXPECT_FALSE(reg.deleteValue(vcap + "\\Form", "TOP"));
    EXPECT_NE(reg.error(), "");
    EXPECT_EQ(reg.readInt(vcap + "\\Form", "Top"), std::nullopt);

    ASSERT_TRUE(reg.deleteKey(vcap)) << reg.error();
    EXPECT_FALSE(reg.openKey(vcap));
    EXPECT_FALSE(reg.openKey(vcap + "\\Form")) << "sub-keys go with their key";
    EXPECT_EQ(reg.readInt(vcap + "2", "index"), 1) << "a key with a longer name is not below it";
    EXPECT_FALSE(reg.deleteKey(vcap));
    EXPECT_FALSE(reg.deleteKey(""));
}

TEST_F(RegistryTest, RefusesNamesThatCannotBeStored)
{
    Registry reg(Hive::CurrentUser);
    EXPECT_FALSE(reg.writeString("", "RootDir", "x"));
    EXPECT_FALSE(reg.writeString("Software\\ x", "RootDir", "x"));
    EXPECT_FALSE(reg.writeString("Software\\a\nb", "RootDir", "x"));
    EXPECT_FALSE(reg.writeString(kCommon, "a=b", "x"));
    EXPECT_FALSE(reg.writeString(kCommon, "", "x"));
    EXPECT_FALSE(reg.writeInt(kCommon, "[x]", 1));
    EXPECT_NE(reg.error(), "");
    // The refused writes above with a valid key but a bad value name must not leave that key
    // created.
    EXPECT_FALSE(reg.openKey(kCommon));
}

TEST_F(RegistryTest, HivesAreSeparate)
{
    Registry user(Hive::CurrentUser);
    Registry machine(Hive::LocalMachine);
    ASSERT_TRUE(machine.writeString(kCommon, "RootDir", "/srv/macchina"));
    ASSERT_TRUE(user.writeString(kCommon, "RootDir", "/home/utente"));
    EXPECT_EQ(machine.readString(kCommon, "RootDir"), "/srv/macchina");
    EXPECT_EQ(user.readString(kCommon, "RootDir"), "/home/utente");
    EXPECT_EQ(machine.file(), dir_ / "machine" / "registry.ini");
}

TEST_F(RegistryTest, UnwritableMachineHiveIsSkipped)
{
    // Tests may run as root, where permissions stop nothing: the hive's folder is a regular file.
    std::ofstream(dir_ / "non-cartella") << "x";
    // Replaces the fixture's path before the Registry below is built. No folder can be made
    // beneath a regular file, so the writes fail for root as well.
    setenv("CLINORA_MACHINE_REGISTRY", (dir_ / "non-cartella" / "registry.ini").c_str(), 1);

    // What the settings object does with the common folder: both hives, failures ignored.
    Registry machine(Hive::LocalMachine);
    Registry user(Hive::CurrentUser);
    EXPECT_FALSE(machine.writeString(kCommon, "RootDir", "/srv/studio"));
    EXPECT_NE(machine.error(), "");
    EXPECT_TRUE(user.writeString(kCommon, "RootDir", "/srv/studio")) << user.error();

    EXPECT_FALSE(machine.createKey(kCommon));
    EXPECT_FALSE(machine.writeInt(kCommon, "n", 1));
    EXPECT_FALSE(machine.openKey(kCommon));
    EXPECT_EQ(machine.readString(kCommon, "RootDir"), std::nullopt);
    EXPECT_TRUE(machine.subKeys("").empty());
    // The failed calls on the machine hive in between must not disturb the user hive, where the
    // same value was written.
    EXPECT_EQ(user.readString(kCommon, "RootDir"), "/srv/studio");
}

// A hive written in Windows-1252 by hand: a value set reads back as given, even one whose bytes in
// that encoding would pass for UTF-8, and no other value changes.
TEST_F(RegistryTest, AValueSetReadsBackAsGivenInAWindows1252Hive)
{
    fs::create_directories(dir_ / "machine");
    // The byte E8 followed by a line end is not valid UTF-8, so the file is read as Windows-1252
    // and the bytes C3 A9 of w are two characters, not one accented letter.
    clinora::test::writeFile(dir_ / "machine" / "registry.ini", "[Software\\X]\nv=\xE8\nw=\xC3\xA9\n");
    Registry machine(Hive::LocalMachine);
    ASSERT_EQ(machine.readString("Software\\X", "w"), "Ã©");
    // This replaces the one byte that ruled out UTF-8. Stored plainly, v would become C3 A9 like
    // w, the whole file would pass for UTF-8, and both values would then read as a single accented
    // letter.
    ASSERT_TRUE(machine.writeString("Software\\X", "v", "Ã©"));
    EXPECT_EQ(machine.readString("Software\\X", "v"), "Ã©");
    EXPECT_EQ(machine.readString("Software\\X", "w"), "Ã©");
}

TEST_F(RegistryTest, ReadsHandEditedFiles)
{
    // An output stream creates its file but not the folders above it. The temporary stream below
    // closes at the end of its statement, so the text is on disk before the Registry reads it.
    fs::create_directories(dir_ / "config" / "Morvane Software");
    std::ofstream(dir_ / "config" / "Morvane Software" / "registry.ini")
        << "; scritto a mano\n[software\\\\morvane software\\vcap\\]\nindex = 3\nInitMax=DWORD:00000001\n"
           "Rotto=dword:zz\n";
    Registry reg(Hive::CurrentUser);
    EXPECT_EQ(reg.readInt("Software\\Morvane Software\\vcap", "index"), 3);
    EXPECT_EQ(reg.readInt("Software\\Morvane Software\\vcap", "initmax"), 1);
    EXPECT_EQ(reg.readString("Software\\Morvane Software\\vcap", "rotto"), "dword:zz") << "not a DWORD: text";
    ASSERT_TRUE(reg.writeInt("Software\\Morvane Software\\vcap", "index", 4));
    // Compared byte for byte: just the 3 after "index = " turns into dword:00000004, while the
    // comment, the blanks round the equals sign and the odd section spelling stay.
    EXPECT_EQ(readFile(reg.file()),
              "; scritto a mano\n[software\\\\morvane software\\vcap\\]\nindex = dword:00000004\n"
              "InitMax=DWORD:00000001\nRotto=dword:zz\n")
        << "the existing section is reused, the rest kept";
}
