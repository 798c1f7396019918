// Editing a note in an outside program: private temporary files, the bounded wait, changes taken
// back (also when the program hands the file to an editor already running), nothing left behind.
#include "rtfedit/OutsideEditor.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "rtfedit/RichEditOleDB.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace clinora;
using namespace clinora::rtfedit;

using clinora::ui::ScriptedUi;
namespace fs = std::filesystem;

namespace {

class OutsideEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directories(dir / "tmp"); }
    // A shell script standing for the outside program; $1 is the file.
    std::vector<std::string> script(const std::string& body)
    {
        const fs::path p = dir / ("editor" + std::to_string(++scripts) + ".sh");
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
        return {p.string()};
    }
    std::size_t filesUnder(const fs::path& p)
    {
        std::size_t n = 0;
        for (auto it = fs::recursive_directory_iterator(p); it != fs::recursive_directory_iterator(); ++it)
            ++n;
        return n;
    }
    void prepare(TRichEditOle& note, const std::vector<std::string>& program)
    {
        note.outsideEditor().setProgram(program);
        note.outsideEditor().setTemporaryRoot(dir / "tmp");
        note.outsideEditor().setWaitLimit(std::chrono::seconds(20));
    }

    const clinora::test::TempFolder tmp_{"clx-outside"};
    const fs::path dir = tmp_.path();
    int scripts = 0;
};

} // namespace

TEST_F(OutsideEditorFixture, TemporaryFileIsPrivateAndGoesAway)
{
    OutsideEditor e;
    e.setTemporaryRoot(dir / "tmp");
    ASSERT_TRUE(e.beginTemporary("{\\rtf1 nota}", "rtf"));
    EXPECT_TRUE(e.temporary());
    EXPECT_EQ(e.file().filename().string().rfind("qv", 0), 0u);
    EXPECT_EQ(e.file().extension(), ".rtf");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(e.file().parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::string bytes;
    EXPECT_FALSE(e.takeChanges(&bytes));
    e.end();
    EXPECT_EQ(filesUnder(dir / "tmp"), 0u);

    // A folder that cannot be made is an error, not a crash.
    e.setTemporaryRoot(dir / "manca" / "qui");
    std::string error;
    EXPECT_FALSE(e.beginTemporary("x", "txt", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(e.active());
}

TEST_F(OutsideEditorFixture, ChangedFileIsTakenBackAndTheTemporaryFileRemoved)
{
    ScriptedUi ui;
    TRichEditOleDB note;
    note.cursor().insertText("prima");
    note.ClearModify();
    prepare(note, script("printf '{\\\\rtf1\\\\ansi {\\\\b dopo}}' > \"$1\""));
    ASSERT_TRUE(note.EvCommand(cmd::OpenEditor));
    EXPECT_EQ(note.document().toPlainText(), "dopo");
    // The table does not hold the new text yet: the window says it is modified.
    EXPECT_TRUE(note.isModified());
    EXPECT_TRUE(note.fileName().empty());
    // Coming back ends the session; nothing is left in the temporary folder.
    note.userReturned();
    EXPECT_FALSE(note.outsideEditor().active());
    EXPECT_EQ(filesUnder(dir / "tmp"), 0u);
}

TEST_F(OutsideEditorFixture, ANoteWithAFileIsSavedThereBeforeTheProgramOpensIt)
{
    ScriptedUi ui;
    TRichEditOleDB note;
    const fs::path file = dir / "nota.rtf";
    const fs::path seen = dir / "visto.rtf";
    note.setFileName(file);
    note.cursor().insertText("scritto ora");
    ASSERT_TRUE(note.isModified());
    prepare(note, script("cp \"$1\" '" + seen.string() + "'"));
    ASSERT_TRUE(note.EvCommand(cmd::OpenEditor));
    note.userReturned();
    // The program got the file as the window holds it.
    EXPECT_NE(clinora::test::readFile(seen).find("scritto ora"), std::string::npos);
    EXPECT_EQ(clinora::test::readFile(file), clinora::test::readFile(seen));

    // The window's file operations work on a notes window as on any other, and say when they fail.
    EXPECT_FALSE(note.Write(dir / "manca" / "nota.rtf"));
    TRichEditOleDB back;
    ASSERT_TRUE(back.Read(file));
    EXPECT_EQ(back.document().toPlainText(), "scritto ora");
    EXPECT_FALSE(back.Read(dir / "manca.rtf"));
}

TEST_F(OutsideEditorFixture, UntouchedFileIsNotReloaded)
{
    ScriptedUi ui;
    TRichEditOle note;
    note.cursor().insertText("immutato");
    note.ClearModify();
    prepare(note, script("cat \"$1\" > /dev/null"));
    const int revision = note.document().revision();
    ASSERT_TRUE(note.EvCommand(cmd::OpenEditor));
    note.userReturned();
    EXPECT_EQ(note.document().revision(), revision);
    EXPECT_FALSE(note.isModified());
    EXPECT_EQ(filesUnder(dir / "tmp"), 0u);
}

TEST_F(OutsideEditorFixture, EditsHandedToARunningEditorArriveWhenTheUserComesBack)
{
    ScriptedUi ui;
    TRichEditOleDB note;
    note.cursor().insertText("originale");
    note.ClearModify();
    // The program ends at once after handing the file on; the "running editor" saves it later.
    const fs::path go = dir / "salva-ora";
    prepare(note, script("( while [ ! -e '" + go.string() +
                         "' ]; do sleep 0.05; done; printf 'scritto dopo' > \"$1\"; touch '" + go.string() +
                         ".fatto' ) >/dev/null 2>&1 &\nexit 0"));
    ASSERT_TRUE(note.EvCommand(cmd::OpenEditor));
    EXPECT_EQ(note.document().toPlainText(), "originale");
    ASSERT_TRUE(note.outsideEditor().active());
    const fs::path file = note.outsideEditor().file();
    EXPECT_TRUE(fs::exists(file));
    std::ofstream(go) << "";
    clinora::test::waitFor([&] { return fs::exists(fs::path(go.string() + ".fatto")); });
    ASSERT_TRUE(fs::exists(fs::path(go.string() + ".fatto")));
    note.userReturned();
    EXPECT_EQ(note.document().toPlainText(), "scritto dopo"); // not RTF: taken as text
    EXPECT_TRUE(note.isModified());
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(OutsideEditorFixture, BothChangedAsksBeforeReplacing)
{
    ScriptedUi ui;
    TRichEditOleDB note;
    note.cursor().insertText("qui");
    const fs::path go = dir / "salva";
    prepare(note, script("( while [ ! -e '" + go.string() +
                         "' ]; do sleep 0.05; done; printf 'fuori' > \"$1\"; touch '" + go.string() +
                         ".fatto' ) >/dev/null 2>&1 &\nexit 0"));
    ASSERT_TRUE(note.EvCommand(cmd::OpenEditor));
    note.cursor().movePosition(QTextCursor::End);
    note.cursor().insertText(" e ancora");
    std::ofstream(go) << "";
    clinora::test::waitFor([&] { return fs::exists(fs::path(go.string() + ".fatto")); });
    ui.expect(clinora::test::ExpectedBox(ui::Answer::No).caption("Editor"));
    note.userReturned();
    EXPECT_EQ(note.document().toPlainText(), "qui e ancora");
}

TEST_F(OutsideEditorFixture, ProgramThatCannotStartLeavesNothingBehind)
{
    ScriptedUi ui;
    TRichEditOle note;
    note.cursor().insertText("x");
    prepare(note, {(dir / "non-esiste").string()});
    ASSERT_TRUE(note.EvCommand(cmd::OpenEditor));
    EXPECT_FALSE(note.outsideEditor().active());
    EXPECT_EQ(filesUnder(dir / "tmp"), 0u);
    EXPECT_FALSE(ui.status(ui::StatusField::Message).empty());
    EXPECT_EQ(note.document().toPlainText(), "x");
}

TEST_F(OutsideEditorFixture, WaitHasAnEndAndAWindowFileIsKept)
{
    ScriptedUi ui;
    TRichEditOle note;
    const fs::path own = dir / "lettera.rtf";
    note.setFileName(own);
    note.cursor().insertText("lettera");
    prepare(note, script("sleep 3 >/dev/null 2>&1"));
    note.outsideEditor().setWaitLimit(std::chrono::milliseconds(300));
    std::vector<bool> busy;
    note.outsideEditor().setBusyHook([&](bool b) { busy.push_back(b); });
    ASSERT_TRUE(note.EvCommand(cmd::OpenEditor));
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_TRUE(fs::exists(own)); // the modified text was saved to the window's file first
    note.userReturned();
    EXPECT_TRUE(fs::exists(own)); // and the window's own file stays
    EXPECT_EQ(note.fileName(), own);
}
