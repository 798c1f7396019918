// The text-insert dialog: the templates folder made and listed, a template's text handed to the caller and
// inserted at its caret, the question on unsaved changes (Cancel keeps the dialog open; Yes saves and goes
// on even when the save is cancelled), the clipboard never touched, names that would leave the folder
// refused, failed saves told, Windows-1252 templates kept byte for byte, and the window's text edit.
#include "accounting/LettereDialog.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/SettingsFixture.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace clinora::accounting::test {
namespace {

namespace fs = std::filesystem;
using clinora::test::ExpectedBox;
using clinora::test::readFile;
using clinora::test::writeFile;
using ui::Answer;

class LettereDialogTest : public clinora::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        writeSettings("[Rete]\nAttiva=0\n");
        startSettings();
        ui::ClipboardContent appunti;
        appunti.text = "appunti dell'utente";
        ASSERT_TRUE(ui.setClipboard(appunti));
    }
    void TearDown() override
    {
        EXPECT_EQ(ui.clipboardText(), "appunti dell'utente"); // never the transport
        SettingsFixture::TearDown();
    }
    fs::path cartella() const { return studio() / "Preventivo"; }
    fs::path modello(const std::string& nome, const std::string& bytes) const
    {
        fs::create_directories(cartella());
        writeFile(cartella() / nome, bytes);
        return cartella() / nome;
    }

    ui::ScriptedUi ui;
};

TEST_F(LettereDialogTest, TheFolderIsMadeAndItsTemplatesListed)
{
    ASSERT_FALSE(fs::exists(cartella()));
    TLettereDialog d({});
    d.SetupWindow();
    EXPECT_TRUE(fs::is_directory(cartella()));
    EXPECT_TRUE(d.Lista().empty());
    modello("b.txt", "due");
    modello("A.TXT", "uno");
    modello("note.doc", "no");
    d.SetupWindow();
    EXPECT_EQ(d.Lista(), (std::vector<std::string>{"A.TXT", "b.txt"}));
}

TEST_F(LettereDialogTest, AnUnchangedTemplateIsInsertedAtTheCaret)
{
    modello("garanzia.txt", "Garanzia di 2 anni\r\nsu ogni protesi\r\n");
    const ui::ScopedDialog<TLettereDialog> utente([](TLettereDialog& d) {
        d.SetupWindow();
        d.CmSceltaTesto(0);
        return d.CanClose();
    });
    const std::optional<std::string> testo = InserisciTesto({});
    ASSERT_TRUE(testo);
    EXPECT_EQ(*testo, "Garanzia di 2 anni\nsu ogni protesi\n");
    std::string documento = "Preventivo\n\nCordiali saluti";
    const std::size_t dopo = InserisciAlCursore(documento, 11, 11, *testo);
    EXPECT_EQ(documento, "Preventivo\nGaranzia di 2 anni\nsu ogni protesi\n\nCordiali saluti");
    EXPECT_EQ(dopo, 11 + testo->size());
    // A selection is replaced; an empty text inserts nothing.
    std::string selezione = "abcdef";
    EXPECT_EQ(InserisciAlCursore(selezione, 4, 1, "X"), 2u);
    EXPECT_EQ(selezione, "aXef");
    EXPECT_EQ(InserisciAlCursore(selezione, 1, 2, ""), 2u);
    EXPECT_EQ(selezione, "aXef");
    EXPECT_EQ(InserisciAlCursore(selezione, 99, 99, "!"), 5u);
    EXPECT_EQ(selezione, "aXef!");
}

TEST_F(LettereDialogTest, CancelAtThePromptKeepsTheDialogOpenAndReturnsNothing)
{
    const fs::path file = modello("a.txt", "uno\r\n");
    TLettereDialog d({});
    d.SetupWindow();
    d.CmSceltaTesto(0);
    d.TestoDaEdit("uno cambiato\n");
    ui.expect(ExpectedBox(Answer::Cancel).text("Salvare le modifiche fatte").caption(file.string()));
    EXPECT_FALSE(d.CanClose());
    EXPECT_TRUE(d.Risultato().empty());
    // No: the changed text goes to the caller, the file stays as it was.
    ui.expect(ExpectedBox(Answer::No).text("Salvare le modifiche fatte"));
    EXPECT_TRUE(d.CanClose());
    EXPECT_EQ(d.Risultato(), "uno cambiato\n");
    EXPECT_EQ(readFile(file), "uno\r\n");

    // Through the entry: a dialog that stays open gives nothing, and so does an empty text.
    {
        const ui::ScopedDialog<TLettereDialog> annulla([](TLettereDialog& e) {
            e.SetupWindow();
            e.TestoDaEdit("nuovo\n");
            return e.CanClose();
        });
        ui.expect(ExpectedBox(Answer::Cancel).caption("Nuovo"));
        EXPECT_FALSE(InserisciTesto({}));
    }
    const ui::ScopedDialog<TLettereDialog> vuoto([](TLettereDialog& e) {
        e.SetupWindow();
        return e.CanClose();
    });
    EXPECT_FALSE(InserisciTesto({}));
}

TEST_F(LettereDialogTest, YesOnANewTextGoesThroughSaveAsAndACancelledSaveStillReturnsTheText)
{
    TLettereDialog d({});
    d.SetupWindow();
    d.TestoDaEdit("Pagamento in 3 rate\tmensili\n");
    ui.expect(ExpectedBox(Answer::Yes).caption("Nuovo"));
    ui.queueCancel(ui::Dialog::SaveFile);
    EXPECT_TRUE(d.CanClose());
    EXPECT_EQ(ui.saveFileRequests().size(), 1u);
    EXPECT_EQ(d.Risultato(), "Pagamento in 3 rate\tmensili\n");
    EXPECT_TRUE(d.Modificato());

    // Yes with a file chosen: saved there, listed, and returned.
    TLettereDialog e({});
    e.SetupWindow();
    e.TestoDaEdit("Rate\n");
    ui.expect(ExpectedBox(Answer::Yes));
    ui.queueSaveFile(cartella() / "rate.txt");
    EXPECT_TRUE(e.CanClose());
    EXPECT_EQ(readFile(cartella() / "rate.txt"), "Rate\r\n");
    EXPECT_EQ(e.Lista(), (std::vector<std::string>{"rate.txt"}));
    EXPECT_EQ(e.Risultato(), "Rate\n");
}

TEST_F(LettereDialogTest, AWindows1252TemplateIsReadAndSavedBackUnchanged)
{
    const std::string bytes = "Totale \x80 1.200,00\r\nCaff\xE8 offerto\r\n";
    const fs::path file = modello("euro.txt", bytes);
    TLettereDialog d({});
    d.SetupWindow();
    d.CmSceltaTesto(0);
    EXPECT_EQ(d.TestoPerEdit(), "Totale € 1.200,00\nCaffè offerto\n");
    ASSERT_TRUE(d.CmSalva());
    EXPECT_EQ(readFile(file), bytes);
}

TEST_F(LettereDialogTest, NamesOutsideTheFolderAreRefusedAndFailedSavesTold)
{
    modello("a.txt", "uno\r\n");
    writeFile(studio() / "fuori.txt", "segreto");
    TLettereDialog d({});
    d.SetupWindow();
    for (const std::string nome : {"../fuori.txt", "/etc/passwd", "sotto/a.txt"}) {
        ui.expect(ExpectedBox().containing(nome));
        EXPECT_FALSE(d.ApriTesto(nome)) << nome;
    }
    EXPECT_TRUE(d.NomeFile().empty());
    EXPECT_TRUE(d.Testo().empty());

    // A save that cannot be written: onto a name taken by a folder, and into a read-only folder (which
    // only refuses a user without the right to override it).
    fs::create_directories(cartella() / "occupato.txt");
    d.TestoDaEdit("testo prezioso\n");
    ui.queueSaveFile(cartella() / "occupato.txt");
    ui.expect(clinora::test::boxContaining("Errore", "Impossibile salvare il file"));
    EXPECT_FALSE(d.CmSalva());
    EXPECT_TRUE(d.Modificato());
    if (geteuid() != 0) {
        const fs::path solaLettura = root_ / "sola-lettura";
        fs::create_directories(solaLettura);
        fs::permissions(solaLettura, fs::perms::owner_read | fs::perms::owner_exec);
        ui.queueSaveFile(solaLettura / "x.txt");
        ui.expect(clinora::test::boxContaining("Errore", "Impossibile salvare il file"));
        EXPECT_FALSE(d.CmSalvaCome());
        EXPECT_TRUE(d.Modificato());
        fs::permissions(solaLettura, fs::perms::owner_all);
    }
}

TEST_F(LettereDialogTest, TheWindowKeepsTabAndEnterInTheText)
{
    modello("a.txt", "Voce\r\n");
    bool visto = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        visto = true;
        EXPECT_EQ(w->windowTitle(), "Inserisci testo in preventivo");
        auto* testo = w->findChild<QPlainTextEdit*>("105");
        ASSERT_TRUE(testo);
        testo->setFocus();
        testo->moveCursor(QTextCursor::End);
        QTest::keyClicks(testo, "Ponte");
        QTest::keyClick(testo, Qt::Key_Tab);
        QTest::keyClicks(testo, "300");
        QTest::keyClick(testo, Qt::Key_Return);
        EXPECT_TRUE(w->isVisible()); // Enter typed a line, it did not press OK
        fs::create_directories(CLINORA_SCREENSHOTS);
        w->grab().save(QString(CLINORA_SCREENSHOTS) + "/dialog182.png");
        ui.expect(ExpectedBox(Answer::No).text("Salvare le modifiche fatte"));
        w->accept();
    });
    const std::optional<std::string> testo = InserisciTesto({});
    EXPECT_TRUE(visto);
    ASSERT_TRUE(testo);
    EXPECT_EQ(*testo, "Ponte\t300\n");
}

} // namespace
} // namespace clinora::accounting::test
