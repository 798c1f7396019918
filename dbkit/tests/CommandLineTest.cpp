// Stored command lines: the split by the old launcher's rules, and the command built from an entry.
#include "dbkit/CommandLine.h"

#include "platform/path/Path.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using clinora::dbkit::programCommand;

namespace {

using Args = std::vector<std::string>;

class ProgramCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(root_ / "c" / "programmi" / "SMS Relay");
        std::ofstream(root_ / "c" / "programmi" / "SMS Relay" / "smsrelay.exe") << "";
        clinora::path::DriveTable::instance().set('C', root_ / "c");
    }
    void TearDown() override { clinora::path::DriveTable::instance().clear(); }
    const clinora::test::TempFolder root_{"clinora-cmdline"};
};

TEST_F(ProgramCommand, ProgramAndFolderComeFromTheStoredPath)
{
    struct Case
    {
        std::string line;
        fs::path program; // relative to the drive root, or as given when absolute/bare
        fs::path folder;
        Args rest;
    };
    const fs::path c = root_ / "c";
    const Case cases[] = {
        // Names are found whatever their case on disk.
        {"\"C:\\Programmi\\Sms Relay\\smsrelay.exe\" /min",
         c / "programmi" / "SMS Relay" / "smsrelay.exe",
         c / "programmi" / "SMS Relay",
         {"/min"}},
        {"  \"C:\\PROGRAMMI\\sms relay\\SMSRELAY.EXE\"  ",
         c / "programmi" / "SMS Relay" / "smsrelay.exe",
         c / "programmi" / "SMS Relay",
         {}},
        // A program in the root works in the root.
        {"C:\\avvio.sh -q", c / "avvio.sh", c, {"-q"}},
        {"\\usr\\bin\\env a", "/usr/bin/env", "/usr/bin", {"a"}},
        {"\\prog", "/prog", "/", {}},
        // A bare name is left to PATH and works in the fallback folder.
        {"relay --x \"a b\"", "relay", c / "studio", {"--x", "a b"}},
    };
    for (const auto& k : cases) {
        const auto command = programCommand(k.line, "C:\\studio");
        ASSERT_TRUE(command) << k.line;
        ASSERT_FALSE(command->arguments.empty());
        EXPECT_EQ(fs::path(command->arguments.front()), k.program) << k.line;
        EXPECT_EQ(Args(command->arguments.begin() + 1, command->arguments.end()), k.rest) << k.line;
        EXPECT_EQ(command->folder, k.folder) << k.line;
        EXPECT_EQ(command->show, clinora::process::Show::Minimised);
    }
}

TEST_F(ProgramCommand, LineWithoutProgramGivesNothing)
{
    for (const std::string line : {"", "   ", "\"\" /min", "\t\"\""})
        EXPECT_FALSE(programCommand(line, "C:\\studio")) << line;
}

} // namespace
