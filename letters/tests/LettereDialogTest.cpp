// The dialog "Lettere tipo": its two entry points, the options kept per folder, printing and preview
// with and without a printer, the font, and its window opened offscreen.
#include "letters/LettereDialog.h"
#include "dbkit/Preview.h"
#include "dbkit/views/PreviewWindow.h"
#include "letters/Lettere.h"
#include "letters/tests/LettereFixture.h"
#include "letters/views/DialogViews.h"
#include "letters/views/LettereDialogView.h"
#include "platform/gdi/PrinterSettings.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/qt/QtUi.h"
#include "tests/support/ExpectedBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace clinora::letters::prova {
namespace {

using D = TLettereDialog;
using ui::Answer;

// Puts a window of the test's own in place of the dialog's for a scope: it records what it was shown.
class FinestraFinta
{
public:
    // Each opening is counted, while folder, caption and cursor keep the values of the latest one.
    // `azione` plays the user and its result closes the dialog: zero gives false, anything else
    // true. Without an action the dialog closes at once with true.
    explicit FinestraFinta(std::function<int(TLettereDialog&)> azione = {})
        : finta_([this, azione](TLettereDialog& d) {
              ++aperture;
              cartella = d.Cartella();
              caption = d.Caption();
              cursore = d.cursore();
              return (azione ? azione(d) : 1) != 0;
          })
    {
    }
    // The registered function holds the address of this object, so a copy would leave it writing
    // to the original.
    FinestraFinta(const FinestraFinta&) = delete;
    FinestraFinta& operator=(const FinestraFinta&) = delete;

    int aperture = 0;
    std::string cartella, caption;
    engine::Cursor* cursore = nullptr;

private:
    // Declared last, so it is registered after the recording members exist and removed before they
    // are destroyed.
    ui::ScopedDialog<TLettereDialog> finta_;
};

class LettereDialogTest : public LettereFixture
{
protected:
    // Reads the settings file afresh rather than asking the dialog. "<nessuna>" stands for a key
    // that was never written, which an empty result could not tell from an empty value.
    std::string opzioniSalvate(const std::string& cartella) const
    {
        return profile::IniFile(studio() / "ordiva.ini").readString("Impostazioni", cartella, "<nessuna>");
    }
};

TEST_F(LettereDialogTest, ACursorWithoutAddressFieldsIsRefusedAndStillClosed)
{
    FinestraFinta finestra;
    core::Cursore cartelle;
    // A clone is passed because the call is asked to close its cursor, and the archive's own one
    // has to stay open.
    ASSERT_EQ(a(archivio_).CursoreCartelle->clone(&cartelle), 0);
    // The expected box is announced before the call that shows it.
    ui.expect(clinora::test::ExpectedBox(Answer::Ok)
                  .caption("Avvertenza")
                  .text("Campi non completi per la stampa delle lettere"));
    STAMPALETTERE({}, nullptr, &cartelle, true);
    EXPECT_EQ(finestra.aperture, 0) << "the dialog never opens";
    EXPECT_FALSE(cartelle) << "closed as asked";
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_TRUE(ui.boxes()[0].beep);
}

TEST_F(LettereDialogTest, TheTwoEntryPointsOpenTheirFolders)
{
    pazientiNumerati(2);
    FinestraFinta finestra;
    core::Cursore c = anagrafica();
    // The raw pointer is noted so that it can be compared with what the dialog received: the same
    // cursor, not a copy.
    engine::Cursor* passato = c.get();
    STAMPALETTERE({}, nullptr, &c, false);
    EXPECT_EQ(finestra.aperture, 1);
    EXPECT_EQ(finestra.cartella, "Lettere");
    EXPECT_EQ(finestra.caption, "Lettere tipo");
    EXPECT_EQ(finestra.cursore, passato);
    EXPECT_TRUE(c) << "kept when not asked to close";

    STAMPARICETTA({}, nullptr, &c, true);
    EXPECT_EQ(finestra.cartella, "Ricette");
    EXPECT_EQ(finestra.caption, "Ricette");
    EXPECT_FALSE(c);

    // Without a cursor there is nothing to check or close.
    STAMPALETTERE({}, nullptr, nullptr, true);
    // Two openings above and this one make three; a null cursor does not prevent the dialog from
    // opening.
    EXPECT_EQ(finestra.aperture, 3);
    EXPECT_EQ(finestra.cursore, nullptr);
}

TEST_F(LettereDialogTest, OptionsAreKeptPerFolder)
{
    D lettere({}, nullptr, nullptr, D::kLettere);
    lettere.SetupWindow();
    // Nothing is saved yet, so the options are the defaults.
    EXPECT_EQ(lettere.Opzioni(), TLettereRec{});
    lettere.Opzioni() = {0, 1, 0, 1, 1, "Egr. Sig."};
    // CanClose also writes the options, which is why the saved line is checked right after it.
    EXPECT_TRUE(lettere.CanClose());
    EXPECT_EQ(opzioniSalvate("Lettere"), "0 1 0 1 1 Egr. Sig.");
    EXPECT_EQ(opzioniSalvate("Ricette"), "<nessuna>");

    // While the dialog is open the salutation prints whole ...
    pazientiNumerati(1);
    core::Cursore c = anagrafica();
    D aperto({}, nullptr, c.get(), D::kLettere);
    aperto.SetupWindow();
    // Setup has read back the saved line, with the full address off and the salutation cut to
    // "Egr.", so both are set again for the salutation to be printed whole.
    aperto.Opzioni().completa = 1;
    aperto.Opzioni().suffisso = "Egr. Sig.";
    gdi::Size m1{50, 50}, m2{50, 50};
    EXPECT_EQ(suCanvas(*aperto.CreaPrintout(m1, m2), 1)->texts().at(0), "Egr. Sig.");
    // ... and comes back as its first word.
    D dopo({}, nullptr, nullptr, D::kLettere);
    dopo.SetupWindow();
    // `aperto` was never asked to close, so its full-address setting was not saved. What comes
    // back is the line written by `lettere`, "0 1 0 1 1 Egr. Sig.", read up to the first word of
    // the salutation.
    EXPECT_EQ(dopo.Opzioni(), (TLettereRec{0, 1, 0, 1, 1, "Egr."}));
    D ricette({}, nullptr, nullptr, D::kRicette);
    ricette.SetupWindow();
    EXPECT_EQ(ricette.Opzioni(), TLettereRec{});
}

TEST_F(LettereDialogTest, WithoutAPrinterEditingAndSavingStillWork)
{
    modello("Lettere", "auguri.txt", "Buone feste\r\n");
    // The whole session runs inside the replaced window. Setup comes first because choosing index
    // 0 needs a filled list. The text is already saved when CanClose is called, so no question is
    // due.
    FinestraFinta finestra([](TLettereDialog& d) {
        d.SetupWindow();
        d.CmSceltaTesto(0);
        d.TestoDaEdit("Buone feste a tutti\n");
        d.CmSalva();
        d.CmStampa();
        d.CmAnteprima();
        return d.CanClose() ? 1 : 0;
    });
    bool anteprima = false;
    {
        // Stands in for the preview only to notice whether one is requested; without a printer
        // neither a preview nor a print request may come.
        const ui::ScopedDialog<dbkit::RichiestaAnteprima> finta([&](dbkit::RichiestaAnteprima&) {
            anteprima = true;
            return true;
        });
        STAMPALETTERE({}, nullptr, nullptr, false);
    }
    EXPECT_EQ(finestra.aperture, 1);
    EXPECT_FALSE(anteprima);
    EXPECT_TRUE(ui.printRequests().empty());
    // The edit gave a bare line feed, and the file gets back the CR LF it had.
    EXPECT_EQ(readFile(cartellaTesti("Lettere") / "auguri.txt"), "Buone feste a tutti\r\n");
}

TEST_F(LettereDialogTest, PrintAndPreviewGoOnePagePerRow)
{
    // The town stands before the postal code in these rows, the reverse of their order on a
    // printed address.
    pazienti({{"ROSSI", "Mario", "Via Roma 1", "Milano", "20100", "MI"},
              {"BIANCHI", "Anna", "Corso Italia 5", "Torino", "10100", "TO"},
              {"VERDI", "Luca", "Piazza Duomo 2", "Firenze", "50100", "FI"}});
    modello("Lettere", "richiamo.txt", "Gentile paziente,\r\nè ora del controllo.\r\n");
    core::Cursore c = anagrafica();
    QPrinter stampante(QPrinter::HighResolution);
    const fs::path pdf = root_ / "lettere.pdf";
    suPdf(stampante, pdf);

    D dialogo({}, &stampante, c.get(), D::kLettere);
    dialogo.SetupWindow();
    ASSERT_TRUE(dialogo.ApriTesto("richiamo.txt"));
    // The answer to the print dialog is queued beforehand, with the settings of the same printer,
    // so the output still goes to the PDF file.
    ui.queuePrint(gdi::readPrintSettings(stampante));
    dialogo.CmStampa();
    EXPECT_EQ(countPdfPages(pdf), 3);
    EXPECT_EQ(opzioniSalvate("Lettere"), "1 1 1 0 0 Gent.mo/a") << "saved before printing";

    std::optional<int> pagine;
    std::string titolo;
    {
        const ui::ScopedDialog<dbkit::RichiestaAnteprima> finta([&](dbkit::RichiestaAnteprima& r) {
            titolo = r.titolo;
            gdi::RecordingCanvas dc(a4());
            r.printout->setPrintParams(&dc, {a4().horzRes, a4().vertRes});
            int n = 0;
            while (r.printout->hasPage(n + 1))
                ++n;
            pagine = n;
            return true;
        });
        dialogo.CmAnteprima();
    }
    EXPECT_EQ(titolo, "Anteprima di stampa");
    EXPECT_EQ(pagine, 3);

    // The toolkit's own preview window pages through the three letters.
    gdi::Size m1{50, 50}, m2{50, 50};
    // Printout and margins are declared before the window, so they are destroyed after it.
    const auto p = dialogo.CreaPrintout(m1, m2);
    dbkit::PreviewWindow w(nullptr, stampante, *p, m1, m2, D::kCaptionAnteprima, root_ / "utente.ini");
    w.resize(1000, 700);
    w.show();
    EXPECT_EQ(w.preview().paginazione().maxPage(), 3);
    w.comando(dbkit::Preview::CmNext);
    ASSERT_TRUE(w.prima());
    // Paints at once instead of waiting for the event loop, so that an error raised while drawing
    // page 2 is already there to be read.
    w.prima()->repaint();
    EXPECT_EQ(w.prima()->pagina(), 2);
    EXPECT_EQ(w.prima()->errore(), "");
}

TEST_F(LettereDialogTest, TheChosenFontIsKeptAndPrinted)
{
    D dialogo({}, nullptr, nullptr, D::kRicette);
    ui::FontRecord f;
    f.face = "DejaVu Sans";
    f.points = 12;
    ui.queueFont(f);
    ASSERT_TRUE(dialogo.CmCarattere());
    EXPECT_EQ(dialogo.Font().punti(), 12);
    // The font is stored in the same file as the options, in the section "Font" under the folder's
    // name.
    EXPECT_NE(profile::IniFile(studio() / "ordiva.ini").readString("Font", "Ricette"), "");

    // A second dialog on the same folder, without SetupWindow, must already print in the stored
    // font.
    D poi({}, nullptr, nullptr, D::kRicette);
    poi.TestoDaEdit("Rp.\n");
    gdi::Size m1{50, 50}, m2{50, 50};
    const auto testi = suCanvas(*poi.CreaPrintout(m1, m2), 1)->recordsOf(gdi::RecordKind::Text);
    // Stops the test here when nothing was drawn, since back() on an empty list is undefined.
    ASSERT_FALSE(testi.empty());
    // 12 * 300 / 72 = 50 pixels.
    EXPECT_EQ(testi.back().font.height, -50) << "12 points at 300 dpi";
}

// ---- The window ----

class LettereViewTest : public LettereDialogTest
{
};

TEST_F(LettereViewTest, OpensOnTheListTabsInReadingOrderAndFitsTheScreen)
{
    modello("Lettere", "a.txt", "uno");
    QPrinter stampante;
    D logica({}, &stampante, nullptr, D::kLettere);
    LettereDialogView w(logica);
    EXPECT_EQ(w.windowTitle(), "Lettere tipo");
    EXPECT_EQ(w.focusWidget(), w.lista());
    // The size hint is checked as well as the actual size, because a window whose minimum exceeds
    // a 1366 x 768 screen could not be made to fit by hand.
    EXPECT_LE(w.width(), 1366);
    EXPECT_LE(w.height(), 768);
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.minimumSizeHint().height(), 768);

    QStringList ordine;
    QWidget* x = w.lista();
    // Walks the focus chain from the list and notes 16 stops, the list included. Widgets that do
    // not accept Tab, such as labels, are stepped over. The chain is a ring and the list itself
    // accepts Tab, so the inner loop ends.
    for (int i = 0; i < 16; ++i) {
        ordine << x->objectName();
        do
            x = x->nextInFocusChain();
        while (!(x->focusPolicy() & Qt::TabFocus));
    }
    EXPECT_EQ(ordine.join(' ').toStdString(),
              "106 108 112 111 109 113 116 114 115 118 117 105 402 110 107 1");
    EXPECT_TRUE(w.pulsante(D::IdStampa)->isEnabled());
    // The same ten characters that LeggiOpzioni keeps of the salutation.
    EXPECT_EQ(w.suffisso()->maxLength(), 10);
}

TEST_F(LettereViewTest, TheWindowShowsAndForwards)
{
    modello("Lettere", "a.txt", "uno\r\ndue\r\n");
    modello("Lettere", "b.txt", "tre\r\n");
    {
        profile::IniFile ini(studio() / "ordiva.ini");
        ASSERT_TRUE(ini.writeString("Impostazioni", "Lettere", "0 1 0 1 1 Egregio"));
    }
    D logica({}, nullptr, nullptr, D::kLettere);
    LettereDialogView w(logica);
    w.show();
    EXPECT_FALSE(w.casella(D::IdStudio)->isChecked());
    EXPECT_TRUE(w.radio(D::IdRidotta)->isChecked());
    EXPECT_FALSE(w.radio(D::IdCompleta)->isChecked());
    EXPECT_TRUE(w.casella(D::IdData)->isChecked());
    EXPECT_EQ(w.suffisso()->text(), "Egregio");
    ASSERT_EQ(w.lista()->count(), 2);
    EXPECT_FALSE(w.pulsante(D::IdStampa)->isEnabled()) << "no printer";
    EXPECT_FALSE(w.pulsante(D::IdAnteprima)->isEnabled());

    // The change goes through the list as a user's choice would, so it also proves that the window
    // passes it on.
    w.lista()->setCurrentIndex(0);
    EXPECT_EQ(w.testo()->toPlainText(), "uno\ndue\n");
    // Showing the text in the edit sends it back to the logic, and that must not count as typing.
    EXPECT_FALSE(logica.Modificato());
    EXPECT_EQ(w.file()->toolTip().toStdString(), (cartellaTesti("Lettere") / "a.txt").string());

    // Tab types a tab into the text.
    w.testo()->moveCursor(QTextCursor::End);
    w.testo()->setFocus();
    QTest::keyClick(w.testo(), Qt::Key_Tab);
    // The edit holds line feeds only; the text behind it keeps the file's CR LF with the tab added
    // at the end.
    EXPECT_EQ(logica.Testo(), "uno\r\ndue\r\n\t");
    EXPECT_TRUE(logica.Modificato());

    // Another template after editing asks; Cancel keeps the text and the selection.
    ui.expect(clinora::test::ExpectedBox(Answer::Cancel).text("Salvare le modifiche fatte"));
    w.lista()->setCurrentIndex(1);
    // The list had already moved to 1, so the window has to set it back to match the refused
    // choice.
    EXPECT_EQ(w.lista()->currentIndex(), 0);
    EXPECT_EQ(w.testo()->toPlainText(), "uno\ndue\n\t");

    // Esc goes through the same check: Cancel stays, No closes, and the options are saved.
    w.casella(D::IdStudio)->setChecked(true);
    ui.expect(clinora::test::ExpectedBox(Answer::Cancel).text("Salvare le modifiche fatte"));
    w.reject();
    EXPECT_TRUE(w.isVisible());
    ui.expect(clinora::test::ExpectedBox(Answer::No).text("Salvare le modifiche fatte"));
    w.reject();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(opzioniSalvate("Lettere"), "1 1 0 1 1 Egregio");
    // Answering No drops the tab: the file still holds its first bytes although the options were
    // saved.
    EXPECT_EQ(readFile(cartellaTesti("Lettere") / "a.txt"), "uno\r\ndue\r\n");
}

TEST_F(LettereViewTest, TheEntryPointRunsTheLibrarysOwnWindow)
{
    RegistraViste(); // as the program does at start-up
    QString titolo;
    // The call below blocks until the dialog closes, so the closing step is queued before it and
    // runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        // Without a modal window the title stays empty, and the check below fails instead of a
        // null pointer being used.
        if (!w) return;
        titolo = w->windowTitle();
        static_cast<QDialog*>(w)->reject();
    });
    STAMPARICETTA({}, nullptr, nullptr, false);
    EXPECT_EQ(titolo, "Ricette");
    // Leaving with Esc writes the options too, here the defaults.
    EXPECT_EQ(opzioniSalvate("Ricette"), "1 1 1 0 0 Gent.mo/a");
}

TEST_F(LettereViewTest, ALongPathIsElidedInTheMiddle)
{
    const std::string cartella = "Lettere";
    // A folder name of 120 characters makes the path too long for a window 600 pixels wide.
    const fs::path profonda = root_ / std::string(120, 'c') / "modello finale.txt";
    fs::create_directories(profonda.parent_path());
    writeFile(profonda, "x");
    D logica({}, nullptr, nullptr, cartella);
    LettereDialogView w(logica);
    w.resize(600, 400);
    w.show();
    // Queued as the answer to the open dialog that the button brings up.
    ui.queueOpenFile(profonda);
    w.pulsante(D::IdApri)->click();
    const QString mostrato = w.file()->text();
    // U+2026 is the ellipsis. With the cut in the middle, the end of the path with the file name
    // stays readable, and the tooltip gives the whole path.
    EXPECT_TRUE(mostrato.contains(QChar(0x2026))) << mostrato.toStdString();
    EXPECT_TRUE(mostrato.endsWith("finale.txt")) << mostrato.toStdString();
    EXPECT_EQ(w.file()->toolTip().toStdString(), profonda.string());
}

} // namespace
} // namespace clinora::letters::prova
