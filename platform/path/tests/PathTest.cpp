/*
 * Checks the translation between stored Windows-style paths and native ones against a small real
 * folder tree. Each fixture test builds the tree anew, clears the drive table, which the whole
 * process shares, and makes the temporary root its default, so that C: leads there. Single cases
 * then add a drive letter or move the current folder, and teardown undoes both. The join and
 * plain-name checks are given text alone and need no fixture.
 */
#include "platform/path/Path.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace clinora::path;
using clinora::test::TempFolder;

namespace {

// A data folder as copied from an old workstation, in a fresh temporary root that stands for drive C:.
class PathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(root_ / "dati" / "Clinica");
        std::ofstream(root_ / "dati" / "rossi.db") << "x";
        DriveTable::instance().clear();
        DriveTable::instance().setDefaultRoot(root_);
        // Kept because the current folder belongs to the whole process and one test moves it.
        previous_ = fs::current_path();
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the process has left the tree by the time tmp_
        // goes.
        fs::current_path(previous_);
        DriveTable::instance().clear();
    }
    const TempFolder tmp_{"clinora-path"};
    // Read from tmp_, so it must stay declared after it: members are built in declaration order.
    const fs::path root_ = tmp_.path();
    fs::path previous_;
};

} // namespace

TEST_F(PathTest, StoredPathFindsFilesWhateverTheirCase)
{
    EXPECT_EQ(toNative("C:\\Dati\\ROSSI.DB"), root_ / "dati" / "rossi.db");
    EXPECT_EQ(toNative("c:/DATI/clinica"), root_ / "dati" / "Clinica");
    EXPECT_EQ(toNative("C:\\dati\\\\rossi.db"), root_ / "dati" / "rossi.db") << "doubled separator";
    EXPECT_EQ(toNative("C:\\"), root_);
}

TEST_F(PathTest, MissingComponentsAreKeptAsWritten)
{
    // A file to be created keeps the stored name; the folder above it is still found.
    EXPECT_EQ(toNative("C:\\DATI\\Nuovo.db"), root_ / "dati" / "Nuovo.db");
    EXPECT_EQ(toNative("C:\\Manca\\ROSSI.DB"), root_ / "Manca" / "ROSSI.DB");
}

TEST_F(PathTest, DriveTableMapsLettersAndBack)
{
    const fs::path share = root_ / "dati";
    DriveTable::instance().set('s', share);
    EXPECT_EQ(toNative("S:\\ROSSI.DB"), share / "rossi.db");
    EXPECT_EQ(DriveTable::instance().letterOf(share / "rossi.db"), 'S') << "longest root wins over C:";
    EXPECT_EQ(toStored(share / "rossi.db"), "S:\\rossi.db");
    EXPECT_EQ(toStored(root_ / "altro" / "x.txt"), "C:\\altro\\x.txt");
    // Lies under no mapped root, so there is no letter to give and only the separators change.
    EXPECT_EQ(toStored(fs::path("/nowhere-else/x")), "\\nowhere-else\\x");
    EXPECT_EQ(toNative(toStored(share / "rossi.db")), share / "rossi.db");
}

TEST_F(PathTest, RelativeAndRootedStoredPaths)
{
    fs::current_path(root_);
    EXPECT_EQ(toNative("DATI\\ROSSI.DB"), fs::path("dati") / "rossi.db") << "stays relative";
    EXPECT_EQ(toNative(".\\Dati"), fs::path(".") / "dati");
    EXPECT_EQ(toNative(toStored(root_ / "dati")), root_ / "dati");
    EXPECT_EQ(toNative(""), fs::path());
    // relative_path() drops the leading slash and the backslash stands in for it; a root of /tmp/x
    // gives \tmp/x\DATI, with both separators mixed.
    const std::string rooted = "\\" + root_.relative_path().string() + "\\DATI";
    EXPECT_EQ(toNative(rooted), root_ / "dati") << "no drive: a native absolute path";
}

TEST_F(PathTest, FindNoCase)
{
    EXPECT_EQ(findNoCase(root_ / "dati", "ROSSI.db"), root_ / "dati" / "rossi.db");
    EXPECT_EQ(findNoCase(root_ / "dati", "rossi.db"), root_ / "dati" / "rossi.db");
    EXPECT_EQ(findNoCase(root_ / "dati", "bianchi.db"), std::nullopt);
    EXPECT_EQ(findNoCase(root_ / "assente", "x"), std::nullopt);
    // An empty name finds nothing, not the folder itself.
    EXPECT_EQ(findNoCase(root_, ""), std::nullopt);

    // Two names that differ only in case: the first in name order wins, every time.
    std::ofstream(root_ / "Doppio.txt") << "1";
    std::ofstream(root_ / "DOPPIO.txt") << "2";
    // 'O' (0x4F) sorts before 'o' (0x6F), so DOPPIO.txt comes first; neither name equals the text
    // asked for.
    EXPECT_EQ(findNoCase(root_, "doppio.TXT"), root_ / "DOPPIO.txt");

    // A name still in Windows-1252 on disk matches the UTF-8 text ("CittÀ" against "città").
    std::ofstream(root_ / "CITT\xC0.TXT") << "3";
    EXPECT_EQ(findNoCase(root_, "citt\xC3\xA0.txt"), root_ / "CITT\xC0.TXT");
}

// An empty folder adds no separator, but an empty name leaves a trailing one. A folder without any
// separator, such as "dati", gets a backslash.
TEST(Path, JoinKeepsTheSeparatorOfTheFolder)
{
    struct Case
    {
        const char* a;
        const char* b;
        const char* joined;
    } cases[] = {
        {"C:\\Dati", "rossi.db", "C:\\Dati\\rossi.db"},
        {"C:\\Dati\\", "rossi.db", "C:\\Dati\\rossi.db"},
        {"C:\\Dati", "\\rossi.db", "C:\\Dati\\rossi.db"},
        {"/home/u", "rossi.db", "/home/u/rossi.db"},
        {"/home/u/", "/rossi.db", "/home/u/rossi.db"},
        {"dati", "clinica", "dati\\clinica"},
        {"", "rossi.db", "rossi.db"},
        {"C:\\Dati", "", "C:\\Dati\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(join(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

TEST(Path, IsPlainName)
{
    for (const char* good : {"rossi.db", "Città.txt", "..x", "a b"})
        EXPECT_TRUE(isPlainName(good)) << good;
    for (const char* bad : {"", ".", "..", "../x", "..\\x", "a/b", "a\\b", "/etc"})
        EXPECT_FALSE(isPlainName(bad)) << bad;
    // The length is explicit because a plain literal would end at the NUL and test only "a".
    EXPECT_FALSE(isPlainName(std::string_view("a\0b", 3)));
}
