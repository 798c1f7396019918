/*
 * Runs IniFile against real files in a temporary folder and checks both what it reads back and the
 * raw bytes on disk. Several IniFile objects on one path, and child processes made with fork, play
 * the part of other workstations, so the locking and the reuse of a cached copy are put to the
 * test as well. Files written directly with writeFile act as edits made behind the object's back.
 */
#include "platform/profile/IniFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

namespace fs = std::filesystem;
using namespace clinora::profile;
using clinora::test::readFile;
using clinora::test::TempFolder;
using clinora::test::writeFile;

namespace {

// GoogleTest builds a new fixture for each test, so no test sees the files of another.
class IniFileTest : public ::testing::Test
{
protected:
    // Nothing but the file itself may be left in the folder (no temporary files).
    void expectOnlyTheFile() const
    {
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_EQ(entry.path(), file_);
    }

    // The order of these members matters: dir_ is initialised from tmp_ and file_ from dir_, and
    // members are initialised in the order of their declaration.
    const TempFolder tmp_{"clinora-ini"};
    const fs::path dir_ = tmp_.path();
    const fs::path file_ = dir_ / "ordiva.ini";
};

} // namespace

TEST_F(IniFileTest, MissingFileReadsEmptyAndFirstWriteCreatesIt)
{
    IniFile ini(file_);
    // The defaults alone would not show whether reading failed; the empty error() below does.
    EXPECT_EQ(ini.readString("Rete", "Attiva", "def"), "def");
    EXPECT_EQ(ini.readInt("Rete", "Attiva", 7), 7);
    EXPECT_TRUE(ini.sections().empty());
    EXPECT_EQ(ini.error(), "");

    // Removing what is not there counts as success, and since the text does not change nothing is
    // saved.
    EXPECT_TRUE(ini.removeKey("Rete", "Attiva"));
    EXPECT_TRUE(ini.removeSection("Rete"));
    EXPECT_FALSE(fs::exists(file_)) << "removing from nothing creates nothing";

    ASSERT_TRUE(ini.writeInt("Rete", "Attiva", 1)) << ini.error();
    EXPECT_EQ(readFile(file_), "[Rete]\nAttiva=1\n");
    EXPECT_EQ(ini.readInt("rete", "attiva", 0), 1);
    expectOnlyTheFile();
}

TEST_F(IniFileTest, ReadsKeysAndSections)
{
    writeFile(file_, "[Run]\n0=uno\n2=tre\n1=due\n[Close]\n0=Finestra\n[RUN]\n3=quattro\n");
    IniFile ini(file_);
    // Keys keep the order of the file and are not sorted by number. Key 3 is hidden because [RUN]
    // repeats [Run].
    EXPECT_EQ(ini.keys("run"), (std::vector<std::string>{"0", "2", "1"}));
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Run", "Close"}));
    EXPECT_EQ(ini.entries("Close"), (std::vector<std::pair<std::string, std::string>>{{"0", "Finestra"}}));
    EXPECT_EQ(ini.readString("Run", "3", "-"), "-");
    EXPECT_TRUE(ini.hasSection("CLOSE"));
    const auto doc = ini.load();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->get("Run", "1"), "due");
}

TEST_F(IniFileTest, WindowsFileKeepsEncodingLineEndsAndTheRest)
{
    // E0 followed by a blank cannot be UTF-8, so the file is taken as Windows-1252.
    const std::string before = "; Configurazione dello studio\r\n"
                               "[Intestazioni]\r\n"
                               "Riga1=Studio dentistico Citt\xE0 di Castello\r\n"
                               "\r\n"
                               "[Valuta]\r\n"
                               "Convert=1936,27\r\n";
    writeFile(file_, before);
    IniFile ini(file_);
    EXPECT_EQ(ini.readString("Intestazioni", "Riga1"), "Studio dentistico Città di Castello");

    ASSERT_TRUE(ini.writeString("Intestazioni", "Riga2", "Via Libertà 3")) << ini.error();
    // The section and key are given in other case, but the file keeps its own spelling "Convert"
    // and stays without a second entry.
    ASSERT_TRUE(ini.writeString("valuta", "convert", "1936,3")) << ini.error();
    EXPECT_EQ(readFile(file_), "; Configurazione dello studio\r\n"
                               "[Intestazioni]\r\n"
                               "Riga1=Studio dentistico Citt\xE0 di Castello\r\n"
                               "Riga2=Via Libert\xE0 3\r\n"
                               "\r\n"
                               "[Valuta]\r\n"
                               "Convert=1936,3\r\n");

    // U+2713 has no place in Windows-1252. The write fails as a whole instead of storing a
    // substitute or converting the file.
    EXPECT_FALSE(ini.writeString("Intestazioni", "Riga3", "\xE2\x9C\x93")) << "no check mark in Windows-1252";
    EXPECT_NE(ini.error(), "");
    // The refused edit must not stay in the cached copy either, so the same object still finds no
    // such key.
    EXPECT_EQ(ini.readString("Intestazioni", "Riga3", "-"), "-");
    expectOnlyTheFile();
}

TEST_F(IniFileTest, TwoWritersInTurnKeepEachOthersKeys)
{
    // Each object holds its own cached document, as two processes would. Every step below depends
    // on what the other one wrote before.
    IniFile a(file_);
    IniFile b(file_);
    ASSERT_TRUE(a.writeString("Rete", "Attiva", "1"));
    EXPECT_EQ(b.readString("Rete", "Attiva"), "1");
    ASSERT_TRUE(b.writeString("Rete", "Timeout", "15"));
    EXPECT_EQ(a.readString("Rete", "Timeout"), "15") << "a sees b's write, not its own old copy";
    // If a saved its own older copy plus this key, b's Timeout would be lost from the final text.
    ASSERT_TRUE(a.writeString("Font", "Nome", "Arial"));
    ASSERT_TRUE(b.removeKey("rete", "attiva"));
    EXPECT_EQ(IniFile(file_).load()->bytes(), "[Rete]\nTimeout=15\n\n[Font]\nNome=Arial\n");
}

TEST_F(IniFileTest, ConcurrentProcessesLoseNoKeys)
{
    constexpr int kKeys = 40;
    // Parent and child write to the same file at the same time, each to its own section. A key
    // goes missing if a write starts from text read before the other's last save.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        IniFile ini(file_);
        bool ok = true;
        for (int i = 0; i < kKeys; ++i)
            ok = ini.writeInt("Figlio", "k" + std::to_string(i), i) && ok;
        // _exit ends the child here. Returning would let it run the rest of the test and the
        // fixture's destructors, which belong to the parent. The exit status carries the result
        // across.
        _exit(ok ? 0 : 1);
    }
    IniFile ini(file_);
    for (int i = 0; i < kKeys; ++i)
        EXPECT_TRUE(ini.writeInt("Padre", "k" + std::to_string(i), i)) << ini.error();
    int status = 0;
    // Waiting comes before the checks, since until the child has ended some of its keys may not be
    // written yet.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // A new object has no cached copy, so the counts come from the file on disk.
    IniFile fresh(file_);
    EXPECT_EQ(fresh.keys("Padre").size(), static_cast<std::size_t>(kKeys));
    EXPECT_EQ(fresh.keys("Figlio").size(), static_cast<std::size_t>(kKeys));
    for (int i = 0; i < kKeys; ++i) {
        // The fallback -1 equals no value of i, so a lost key cannot pass for a stored one.
        EXPECT_EQ(fresh.readInt("Padre", "k" + std::to_string(i), -1), i);
        EXPECT_EQ(fresh.readInt("Figlio", "k" + std::to_string(i), -1), i);
    }
    expectOnlyTheFile();
}

TEST_F(IniFileTest, WriteIntoMissingFolderReportsAnError)
{
    // A write may create the file but not its folder; a mistyped path is reported, with the folder
    // in the message.
    IniFile ini(dir_ / "manca" / "ordiva.ini");
    EXPECT_FALSE(ini.writeString("Rete", "Attiva", "1"));
    EXPECT_NE(ini.error().find("manca"), std::string::npos) << ini.error();
    EXPECT_FALSE(fs::exists(dir_ / "manca"));

    // A "folder" that is a regular file fails the same way; reading it is simply empty.
    writeFile(dir_ / "file", "x");
    // Here the system reports "not a directory" instead of "no such file", and a read treats both
    // as a missing file.
    IniFile under(dir_ / "file" / "ordiva.ini");
    EXPECT_FALSE(under.writeString("Rete", "Attiva", "1"));
    EXPECT_EQ(under.readString("Rete", "Attiva", "def"), "def");
}

TEST_F(IniFileTest, UnreadableFileIsAnErrorNotADefault)
{
    // A folder gives a read error even to root, for whom taking away the read permission would
    // change nothing.
    fs::create_directories(file_); // a folder where the file should be
    IniFile ini(file_);
    EXPECT_EQ(ini.readString("Rete", "Attiva", "def"), "def");
    EXPECT_NE(ini.error(), "");
    // load returns nullopt here, while a missing file would give an empty document.
    EXPECT_FALSE(ini.load());
    // Treating the unreadable file as empty would replace its content with this one key, so the
    // write has to fail.
    EXPECT_FALSE(ini.writeString("Rete", "Attiva", "1"));
    EXPECT_NE(ini.error(), "");
}

TEST_F(IniFileTest, ReplacingKeepsPermissionsAndLinks)
{
    writeFile(file_, "[Rete]\nAttiva=0\n");
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Renaming a new file over the link itself would turn it into a regular file and leave the
    // real one with Attiva=0. The write has to go to the link's target.
    const fs::path link = dir_ / "collegamento.ini";
    fs::create_symlink(file_, link);

    IniFile ini(link);
    ASSERT_TRUE(ini.writeString("Rete", "Attiva", "1")) << ini.error();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(file_), "[Rete]\nAttiva=1\n");
    // A temporary file from mkstemp starts with mode 0600, so the group's read right has to be
    // copied onto it before it replaces the old file.
    EXPECT_EQ(fs::status(file_).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(IniFileTest, UpdateAppliesAllOrNothing)
{
    writeFile(file_, "[A]\nk=1\n");
    IniFile ini(file_);
    // The edit succeeds in memory, but the returned Error abandons it, and its text becomes
    // error() unchanged.
    EXPECT_FALSE(ini.update([](IniDocument& doc) -> Error {
        doc.set("A", "k", "2");
        return std::string("annullato");
    }));
    EXPECT_EQ(ini.error(), "annullato");
    EXPECT_EQ(readFile(file_), "[A]\nk=1\n");

    // Both edits reach the file in one save. With [A] gone, [B] is the first section and gets no
    // blank line above it.
    ASSERT_TRUE(ini.update([](IniDocument& doc) -> Error {
        doc.removeSection("A");
        return doc.set("B", "k", "3");
    }));
    EXPECT_EQ(readFile(file_), "[B]\nk=3\n");
    EXPECT_TRUE(ini.flush());
}

TEST_F(IniFileTest, SeesAnInPlaceRewriteOfTheSameSize)
{
    writeFile(file_, "[Rete]\nAttiva=0\n");
    IniFile ini(file_);
    EXPECT_EQ(ini.readInt("Rete", "Attiva", -1), 0);
    // Device, inode, size and possibly the time are as before, so comparing stamps cannot show
    // this change. A file modified just now must therefore be read again.
    writeFile(file_, "[Rete]\nAttiva=1\n"); // same inode, same size, within the same clock tick
    EXPECT_EQ(ini.readInt("Rete", "Attiva", -1), 1);

    // A settled file is read once and reused until it changes.
    fs::last_write_time(file_, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // With its time set an hour back the file counts as settled, so this read may fill the cache
    // that the following write has to renew.
    EXPECT_EQ(ini.readInt("Rete", "Attiva", -1), 1);
    ASSERT_TRUE(ini.writeInt("Rete", "Attiva", 2));
    // The new object shows what is on disk; the next line shows that the writing object did not
    // keep its older value 1.
    EXPECT_EQ(IniFile(file_).readInt("Rete", "Attiva", -1), 2);
    EXPECT_EQ(ini.readInt("Rete", "Attiva", -1), 2);
}

// A writer killed between its temporary file and the rename leaves ".ordiva.ini.XXXXXX" beside the
// file: it goes at the next session's look (or the next write), never while a writer holds the file.
TEST_F(IniFileTest, TemporaryFilesOfAWriterKilledHalfWayAreRemoved)
{
    IniFile ini(file_);
    ASSERT_TRUE(ini.writeString("Rete", "Attiva", "1")) << ini.error();
    // The pipe tells the parent when the child has come far enough, without guessing at a delay.
    int pronto[2];
    ASSERT_EQ(pipe(pronto), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) { // takes the file's lock, starts its temporary file and hangs there
        // The descriptor stays open on purpose: the flock lasts until the process ends, and the
        // kernel releases it even after SIGKILL.
        const int fd = ::open(file_.c_str(), O_RDWR);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
        // mkstemp overwrites the six X in place, so the name has to be a writable string.
        std::string name = (dir_ / ".ordiva.ini.XXXXXX").string();
        const int tmp = ::mkstemp(name.data());
        // The byte goes into the pipe last. Once the parent has read it, the lock is held and the
        // temporary file exists.
        if (tmp < 0 || ::write(tmp, "[Rete]\n", 7) != 7 || ::write(pronto[1], "x", 1) != 1) _exit(1);
        ::pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(pronto[0], &c, 1), 1);
    // This matches on the beginning of the name alone, so it also lists files that removeLeftovers
    // should leave, such as the ".bak" below.
    auto temporanei = [&] {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().starts_with(".ordiva.ini.")) out.push_back(e.path().filename());
        return out;
    };
    ASSERT_EQ(temporanei().size(), 1u);
    ini.removeLeftovers();
    EXPECT_EQ(temporanei().size(), 1u); // its writer is still at work
    ::kill(writer, SIGKILL);
    int status = 0;
    // The lock is gone for certain once the child has ended, so the parent waits for that and not
    // merely for the signal to be sent.
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    // The first name has the right beginning but three characters where mkstemp puts six; the
    // second has six but belongs to another file. Neither may be removed.
    writeFile(dir_ / ".ordiva.ini.bak", "una copia dell'utente");
    writeFile(dir_ / "altro.ini.AbC123", "");
    ini.removeLeftovers();
    EXPECT_EQ(temporanei(), std::vector<std::string>{".ordiva.ini.bak"});

    // A write finds another one and removes it as well.
    writeFile(dir_ / ".ordiva.ini.Zz9Yy8", "[Rete]\n");
    ASSERT_TRUE(ini.writeString("Rete", "Attiva", "0")) << ini.error();
    EXPECT_EQ(temporanei(), std::vector<std::string>{".ordiva.ini.bak"});
    EXPECT_TRUE(fs::exists(dir_ / "altro.ini.AbC123"));
    EXPECT_EQ(IniFile(file_).readString("Rete", "Attiva"), "0");
    ::close(pronto[0]);
    ::close(pronto[1]);
}
