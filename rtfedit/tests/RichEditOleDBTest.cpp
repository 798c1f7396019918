// Notes kept in the memo field of a folders table: round trips, the plain-text fallback, errors that
// must not lose the stored notes, and the pop-up menu's "Editor" and "Stampa".
#include "TestSupport.h"

#include "platform/engine/Engine.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "rtfedit/RichEditOleDB.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/TempFolder.h"

#include <QTextBlock>
#include <QTextList>

#include <gtest/gtest.h>

#include <filesystem>

using namespace clinora;
using namespace clinora::rtfedit;
namespace rtftest = clinora::rtf::test;
using clinora::test::box;
using clinora::ui::ScriptedUi;

namespace {

// Fields are numbered from 1, so 4 is the memo at the end of the field list.
constexpr int kNoteCliniche = 4; // field of the small folders table below

// Each test gets its own temporary folder, engine session and table with two rows. The cursor and
// the record are shared state: the helpers below work on whatever row the cursor stands on, and a
// test starts on folder 1.
class FoldersTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "locks");
        engine::Engine::setConfigFile(dir / "engine.cfg");
        ASSERT_EQ(engine::Engine::open(), engine::rc::Ok);
        engine::SessionOptions o;
        o.lockFolder = dir / "locks";
        o.privateFolder = dir;
        o.user = "dottore";
        engine::Result r = engine::rc::Ok;
        session = engine::Session::start(o, &r);
        ASSERT_TRUE(session) << r;
        ASSERT_EQ(session->openDatabase(), engine::rc::Ok);
        // The clinical folders table as far as the notes need it: code, folder number, kind, notes.
        engine::TableDesc d;
        d.path = (dir / "cartelle.db").string();
        d.fields = {{0, "Codice", engine::FieldType::Long, 0, {}},
                    {0, "Cartella", engine::FieldType::Short, 0, {}},
                    {0, "Tipo", engine::FieldType::Alpha, 30, {}},
                    {0, "Note Cliniche", engine::FieldType::Memo, 1, {}}};
        engine::IndexDesc primary;
        primary.name = "Codice/Cartella";
        // Both rows carry code 42, so the key stays unique only through the folder number, 1 or 2.
        primary.fields = {1, 2};
        primary.primary = true;
        d.indexes = {primary};
        ASSERT_EQ(session->createTable(d, true), engine::rc::Ok);
        ASSERT_EQ(session->openTable(d.path, &cursor), engine::rc::Ok);
        record = cursor->makeRecord();
        for (int folder : {1, 2}) {
            // Clearing keeps the first row's values out of the second. The notes field is never
            // put, so both rows start with empty notes.
            record.clear();
            ASSERT_EQ(record.putInt(1, 42), engine::rc::Ok);
            ASSERT_EQ(record.putInt(2, folder), engine::rc::Ok);
            ASSERT_EQ(record.putString(3, "Conservativa"), engine::rc::Ok);
            ASSERT_EQ(cursor->append(record), engine::rc::Ok);
        }
        goTo(1);
    }
    // Released in the reverse of the order they were opened: the cursor belongs to the session,
    // and the session needs the open engine.
    void TearDown() override
    {
        cursor.reset();
        session.reset();
        engine::Engine::close();
    }

    // Scans from the start until the folder number matches, leaving both the cursor and the record
    // on that row. For a folder that does not exist, next() fails at the end of the table and the
    // assertion ends the loop.
    void goTo(int folder)
    {
        ASSERT_EQ(cursor->setToBegin(), engine::rc::Ok);
        for (;;) {
            ASSERT_EQ(cursor->next(&record), engine::rc::Ok);
            std::int32_t n = 0;
            ASSERT_EQ(record.getInt(2, &n), engine::rc::Ok);
            if (n == folder) return;
        }
    }

    // Reads the raw bytes of the current row's notes straight from the table, so a test can check
    // what was saved without going through the note window. An empty field gives an empty string
    // and is not read at all.
    std::string stored()
    {
        std::unique_ptr<engine::Blob> b;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(cursor->openBlob(kNoteCliniche, engine::BlobMode::ReadOnly, &b), engine::rc::Ok);
        std::int64_t size = 0;
        EXPECT_EQ(b->size(&size), engine::rc::Ok);
        std::string bytes;
        if (size > 0) {
            EXPECT_EQ(b->read(0, size, &bytes), engine::rc::Ok);
        }
        return bytes;
    }

    void store(std::string_view bytes)
    {
        std::unique_ptr<engine::Blob> b;
        ASSERT_EQ(cursor->openBlob(kNoteCliniche, engine::BlobMode::ReadWrite, &b), engine::rc::Ok);
        // Truncating first matters when the new bytes are fewer than the old ones; otherwise the
        // tail of the earlier note would stay behind them.
        ASSERT_EQ(b->truncate(0), engine::rc::Ok);
        ASSERT_EQ(b->write(0, bytes), engine::rc::Ok);
    }

    // Members are built in this order and destroyed in reverse: dir takes its value from tmp_, and
    // the folder outlives the cursor and session that have files open in it.
    const clinora::test::TempFolder tmp_{"clx-rtfdb"};
    const std::filesystem::path dir = tmp_.path();
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<engine::Cursor> cursor;
    engine::Record record;
};

// The odd corner pixel shows up a flipped picture, and the three different channel values of the
// fill show up swapped colours.
QImage picture()
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    image.setPixelColor(0, 0, QColor(255, 255, 0));
    return image;
}

// A note with every format the notes keep: bold, a colour, a size, a centred paragraph, a bullet and
// a picture.
void writeRichNote(TRichEditOleDB& note)
{
    // This is the note's own cursor, so the paragraph commands below act on the paragraph where
    // text was last inserted.
    QTextCursor& c = note.cursor();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText("Anamnesi", bold);
    QTextCharFormat red;
    red.setFontWeight(QFont::Normal);
    red.setForeground(QColor(200, 0, 0));
    red.setFontPointSize(16);
    c.insertText(" allergia", red);
    c.insertBlock();
    note.CmParagraphCenter();
    QTextCharFormat plain;
    plain.setFontPointSize(10);
    c.insertText("centrato", plain);
    c.insertBlock();
    // A new block inherits the format of the one before, so the centring has to be taken off
    // explicitly.
    note.CmParagraphLeft();
    c.insertText("punto uno", plain);
    note.CmParagraphBullet();
    c.insertBlock();
    // The new block continues the list, and the same command given again takes it out. The picture
    // paragraph therefore has no bullet, which the round-trip test checks.
    note.CmParagraphBullet();
    c.insertText("foto ", plain);
    note.insertPicture(picture());
}

} // namespace

TEST_F(FoldersTable, RichNoteRoundTripsThroughTheField)
{
    ScriptedUi ui;
    TRichEditOleDB note;
    writeRichNote(note);
    ASSERT_TRUE(note.isModified());
    ASSERT_TRUE(note.WriteBlob(kNoteCliniche, *session, *cursor, record));
    EXPECT_FALSE(note.isModified());
    EXPECT_TRUE(rtf::looksLikeRtf(stored()));

    TRichEditOleDB back;
    // Leaving the row and coming back makes the read start from a row fetched again after the
    // write.
    goTo(2);
    goTo(1);
    ASSERT_TRUE(back.ReadBlob(kNoteCliniche, *cursor));
    EXPECT_FALSE(back.isModified());
    const QTextDocument& d = back.document();
    EXPECT_EQ(rtftest::formatOf(d, "Anamnesi").fontWeight(), QFont::Bold);
    const QTextCharFormat red = rtftest::formatOf(d, "allergia");
    EXPECT_EQ(red.foreground().color(), QColor(200, 0, 0));
    EXPECT_DOUBLE_EQ(red.fontPointSize(), 16);
    EXPECT_NE(red.fontWeight(), QFont::Bold);
    EXPECT_EQ(d.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextBlock bullet = d.findBlockByNumber(2);
    // Fatal, because the next line dereferences the list.
    ASSERT_NE(bullet.textList(), nullptr);
    EXPECT_EQ(bullet.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(paragraphOffset(bullet), 250);
    EXPECT_EQ(d.findBlockByNumber(3).textList(), nullptr);
    const auto pictures = rtftest::images(d);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].image.size(), QSize(6, 4));
    EXPECT_EQ(pictures[0].image.pixelColor(0, 0), QColor(255, 255, 0));
    EXPECT_EQ(pictures[0].image.pixelColor(3, 2), QColor(0, 128, 255));
    // What was read writes back the same.
    EXPECT_EQ(rtf::write(d), rtf::write(note.document()));

    // The other folder's notes are still empty, and its row kept its fields.
    goTo(2);
    EXPECT_EQ(stored(), "");
    std::string kind;
    // goTo(2) also filled the record, so this reads the kind stored in the second row.
    ASSERT_EQ(record.getString(3, &kind), engine::rc::Ok);
    EXPECT_EQ(kind, "Conservativa");
}

TEST_F(FoldersTable, EmptyAndPlainTextFieldsLoad)
{
    ScriptedUi ui;
    TRichEditOleDB note;
    // Text typed beforehand proves that loading an empty field clears the window and its modified
    // mark, and does not just leave things as they were.
    note.cursor().insertText("da togliere");
    ASSERT_TRUE(note.ReadBlob(kNoteCliniche, *cursor));
    EXPECT_TRUE(note.document().isEmpty());
    EXPECT_EQ(note.blobSize(), 0);
    EXPECT_FALSE(note.isModified());
    EXPECT_EQ(note.cursor().charFormat().fontFamilies().toStringList().value(0), "Arial");

    // Plain text, Windows-1252, as the old workstations stored it: shown as text, format RTF again.
    store("Controllo \xe8 fissato\r\nseconda riga");
    ASSERT_TRUE(note.ReadBlob(kNoteCliniche, *cursor));
    EXPECT_EQ(note.document().toPlainText(), QString::fromUtf8("Controllo è fissato\nseconda riga"));
    EXPECT_EQ(note.streamFormat(), rtf::Format::Rtf);
    EXPECT_FALSE(note.isModified());

    // The text ends at the first zero byte.
    store(std::string("prima\0dopo", 10));
    ASSERT_TRUE(note.ReadBlob(kNoteCliniche, *cursor));
    EXPECT_EQ(note.document().toPlainText(), "prima");
}

TEST_F(FoldersTable, WritingAnEmptyWindowEmptiesTheField)
{
    ScriptedUi ui;
    store("{\\rtf1 vecchia nota}");
    TRichEditOleDB note;
    note.Clear();
    // An empty document is stored as no bytes at all, not as an RTF header without text.
    ASSERT_TRUE(note.WriteBlob(kNoteCliniche, *session, *cursor, record));
    EXPECT_EQ(stored(), "");
    // The plain-text stream format writes plain text.
    note.cursor().insertText("riga uno");
    note.cursor().insertBlock();
    note.cursor().insertText("riga due");
    // The command changes the format that the next write uses. Paragraphs are then joined by CR
    // LF, with none after the last.
    note.EvCommand(cmd::FormatTextData);
    ASSERT_TRUE(note.WriteBlob(kNoteCliniche, *session, *cursor, record));
    EXPECT_EQ(stored(), "riga uno\r\nriga due");
}

TEST_F(FoldersTable, FailedWriteKeepsTheStoredNotesAndTheModifiedMark)
{
    ScriptedUi ui;
    store("{\\rtf1 nota registrata}");
    // Another workstation holds the row: the write is refused and nothing of it stays.
    engine::SessionOptions o;
    // Both sessions must use the same lock folder, or neither would see the other's locks.
    o.lockFolder = dir / "locks";
    o.privateFolder = dir;
    o.user = "assistente";
    engine::Result r = engine::rc::Ok;
    auto other = engine::Session::start(o, &r);
    ASSERT_TRUE(other);
    ASSERT_EQ(other->openDatabase(), engine::rc::Ok);
    std::unique_ptr<engine::Cursor> theirs;
    ASSERT_EQ(other->openTable((dir / "cartelle.db").string(), &theirs), engine::rc::Ok);
    engine::Record rec = theirs->makeRecord();
    // Reads and locks the first row, which is folder 1, the row the fixture's cursor stands on.
    ASSERT_EQ(theirs->first(&rec, engine::LockType::Write), engine::rc::Ok);

    TRichEditOleDB note;
    note.cursor().insertText("testo nuovo");
    ASSERT_TRUE(note.isModified());
    // The box opens during WriteBlob, so it has to be announced before the call.
    ui.expect(box("RichEditOleDb Error", std::nullopt, ui::Icon::Warning));
    EXPECT_FALSE(note.WriteBlob(kNoteCliniche, *session, *cursor, record));
    EXPECT_TRUE(note.isModified());
    EXPECT_EQ(stored(), "{\\rtf1 nota registrata}");
    // The box text is cut at 635 characters, and this counts bytes: a UTF-8 character takes at
    // most 4.
    EXPECT_LE(ui.boxes().back().text.size(), 635u * 4);

    // Once the row is free the same write goes through.
    ASSERT_EQ(theirs->releaseLock(), engine::rc::Ok);
    ASSERT_TRUE(note.WriteBlob(kNoteCliniche, *session, *cursor, record));
    EXPECT_FALSE(note.isModified());
    // The field holds RTF, so the words are looked for inside it rather than compared with the
    // whole.
    EXPECT_TRUE(stored().find("testo nuovo") != std::string::npos);
}

TEST_F(FoldersTable, UnreadableNoteIsNotShownAsEmptyNorOverwritten)
{
    ScriptedUi ui;
    store("{\\rtf1 nota preziosa}");
    TRichEditOleDB note;
    // A field that is not a memo cannot be read: the error box, and a window that refuses to save.
    ui.expect(box("RichEditOleDb Error"));
    // Field 3 is "Tipo", an Alpha field, so opening it as a memo fails although the table is
    // sound.
    EXPECT_FALSE(note.ReadBlob(3, *cursor));
    EXPECT_TRUE(note.unreadable());
    EXPECT_TRUE(note.readOnly());
    EXPECT_FALSE(note.EvCommand(cmd::FormatBold));
    ui.expect(box("TRichEditOleDB"));
    // The target here is the proper memo field, so the refusal comes from the window's unreadable
    // state and not from the field. It has a box title of its own, different from the engine
    // error's.
    EXPECT_FALSE(note.WriteBlob(kNoteCliniche, *session, *cursor, record));
    EXPECT_EQ(stored(), "{\\rtf1 nota preziosa}");
    // The next good load makes the window usable again.
    ASSERT_TRUE(note.ReadBlob(kNoteCliniche, *cursor));
    EXPECT_FALSE(note.unreadable());
    EXPECT_FALSE(note.readOnly());
    EXPECT_EQ(note.document().toPlainText(), "nota preziosa");
}

TEST_F(FoldersTable, WriteInsideTheCallersTransactionCommitsWithIt)
{
    ScriptedUi ui;
    TRichEditOleDB note;
    note.cursor().insertText("annullata");
    {
        // The inner braces set the transaction's life: leaving them without a commit rolls it
        // back, before stored() looks at the field.
        engine::Transaction t(*session, {cursor.get()});
        ASSERT_EQ(t.result(), engine::rc::Ok);
        // Success here only means that the write joined the open transaction. If WriteBlob
        // committed by itself, "annullata" would survive the rollback.
        ASSERT_TRUE(note.WriteBlob(kNoteCliniche, *session, *cursor, record));
        // No commit: the caller's rollback takes the notes back with the rest.
    }
    EXPECT_EQ(stored(), "");
}

TEST(RichEditOleDB, ErrorBoxShowsTheEngineTextWithItsContextsCut)
{
    ScriptedUi ui;
    TRichEditOleDB note;
    // Records the error that fError will look up. The 800 characters of the last context push the
    // text past the limit, and the empty context between must not leave a blank line in the box.
    ASSERT_EQ(engine::fail(engine::rc::KeyViolation, "C:\\DATI\\CARTELLE.db", "", std::string(800, 'x')),
              engine::rc::KeyViolation);
    ui.expect(box("RichEditOleDb Error", std::nullopt, ui::Icon::Warning));
    EXPECT_EQ(note.fError(engine::rc::KeyViolation), engine::rc::KeyViolation);
    const std::string& text = ui.boxes().back().text;
    // A search limited to position 0 that returns 0 is a test for a prefix.
    EXPECT_EQ(text.rfind(engine::lastError().text + "\r\n    C:\\DATI\\CARTELLE.db\r\n    xxx", 0), 0u)
        << text;
    // Measured in QString units, not bytes, so accented letters in the engine's text count once.
    EXPECT_EQ(QString::fromStdString(text).size(), 635);
    // A code the last error does not describe: the engine's own text.
    ui.expect(box("RichEditOleDb Error", engine::message(engine::rc::TableBusy)));
    EXPECT_EQ(note.fError(engine::rc::TableBusy), engine::rc::TableBusy);
    // Ok passes straight through; no box is announced for it.
    EXPECT_EQ(note.fError(engine::rc::Ok), engine::rc::Ok);
}

TEST(RichEditOleDB, MenuEndsWithEditorAndStampa)
{
    ScriptedUi ui;
    TRichEditOleDB note;
    const std::vector<std::string> texts = note.GetContextMenu().texts();
    // Guards the iterator arithmetic below, which needs at least three entries.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
              (std::vector<std::string>{"-", "Editor", "Stampa"}));
    EXPECT_EQ(note.GetContextMenu().find("Editor")->id, cmd::OpenEditor);
    EXPECT_EQ(note.GetContextMenu().find("Stampa")->id, cmd::EditorPrint);
}

TEST(RichEditOleDB, StampaPrintsThePagesTheDialogSettled)
{
    ScriptedUi ui;
    TRichEditOleDB note;
    for (int i = 0; i < 200; ++i) {
        note.cursor().insertText(QStringLiteral("Riga %1 del diario clinico").arg(i));
        note.cursor().insertBlock();
    }
    const clinora::test::TempFolder dir("clx-stampa");
    int pages = 0;
    // Takes the place of the real printer: the printout goes to a PDF file and the page count is
    // kept. The lambda refers to local variables and runs later, inside EvCommand.
    note.setPrintRunner([&](gdi::Printout& printout, const ui::PrintSettings&) {
        gdi::PrintResult r = gdi::PrintJob::printToPdf(printout, dir / "nota.pdf");
        pages = r.pages;
        return r;
    });
    // The dialog opens while the command runs, so its answer is queued first.
    ui.queuePrint(ui::PrintSettings{});
    ASSERT_TRUE(note.EvCommand(cmd::EditorPrint));
    EXPECT_GE(pages, 3);
    EXPECT_GT(std::filesystem::file_size(dir / "nota.pdf"), 1000u);
    // Cancelled: nothing printed.
    pages = 0;
    ui.queueCancel(ui::Dialog::Print);
    note.EvCommand(cmd::EditorPrint);
    EXPECT_EQ(pages, 0);
}
