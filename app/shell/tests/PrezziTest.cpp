// The price-list work area: opened from the catalogue over the standard list, edited, saved, asked
// about on close, pasted into, and printed to PDF; and its printout's layout.
#include "app/shell/CodPrintout.h"
#include "app/shell/CodTreeWin.h"
#include "app/shell/tests/ShellFixture.h"
#include "core/tests/CodiciFixture.h"
#include "dbkit/Preview.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/PrinterSettings.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/ui/Dialogs.h"

#include <QPrinter>

namespace clinora::shell::test {
namespace {

using clinora::test::box;
using core::test::DialoghiScritti;

// Drives the price-list window through the started program's own commands, then checks its
// printout's layout on a recording canvas. Most window tests begin with apri(), which must run
// before anything touches the work area, and add their codes with nuovoCodice(). Answers to
// dialogs and message boxes are queued before the command that asks for them. Whether an edit has
// reached the disk is judged by setting testi(), the list as the window shows it, against
// codiciNelFile(), what the file holds. The printout tests at the end need neither window nor
// program.
class PrezziTest : public ShellFixture
{
protected:
    // The program started and the price-list work area opened from the catalogue.
    TCodTreeWin& apri()
    {
        listinoVuoto(); // every test builds the codes it needs
        desktopNeutro();
        avvia();
        // Command 205 opens the price list as the frame's work area; the cast then checks that the
        // area really is this window and not the desktop.
        EXPECT_TRUE(frame().EseguiComando(205));
        auto* w = dynamic_cast<TCodTreeWin*>(app_->Area());
        EXPECT_NE(w, nullptr);
        return *w;
    }
    core::TFileDBCod& listino() { return programma().fileDBCod; }
    // The codes the file holds, read afresh.
    std::size_t codiciNelFile()
    {
        // Reading into a separate array leaves the list being edited alone, so the count shows
        // only what a save has written.
        core::ArrayOfItemCod letti;
        EXPECT_TRUE(letti.CaricaItem(listino(), listino().TipoPredefinito()));
        return letti.size();
    }
    // A main code added through "Nuova Prestazione" and saved.
    core::ItemCod* nuovoCodice(TCodTreeWin& w, std::string sigla, std::string prezzo)
    {
        // The scripted answers must be in place before the command runs and must outlive it. The
        // new code stays in memory: the file receives it only with CmSalva or a Yes to the
        // question on close.
        DialoghiScritti d;
        d.codice(sigla, "Prestazione " + sigla, prezzo);
        EXPECT_TRUE(w.Comando(TCodTreeWin::CmNuovaPrestazione));
        // The command leaves the new code selected, which is how it is found here. An empty
        // selection and the file-name item, which is selected as a null code, both come back as
        // nullptr.
        return w.Selezione().value_or(nullptr);
    }
    static std::vector<std::string> testi(const TCodTreeWin& w)
    {
        // Each entry becomes "level:code", with "file" for the item that has no code. An
        // attachment carries its main code's own code, so only the level tells them apart: "0:C01"
        // is the main code, "1:C01" its attachment.
        std::vector<std::string> t;
        for (const VoceCodice& v : w.Voci())
            t.push_back(std::to_string(v.livello) + ":" + (v.codice ? v.codice->Rec.Terapia : "file"));
        return t;
    }
};

TEST_F(PrezziTest, TheListEditsSavesAndPrintsToPdfFromTheWindow)
{
    TCodTreeWin& w = apri();
    EXPECT_EQ(finestra_->titolo, kTitoloPrezzi);
    ASSERT_NE(w.Menu(), nullptr);
    EXPECT_FALSE(w.Menu()->tieniFile);
    EXPECT_EQ(ui_.status(ui::StatusField::Message), listino().FileCorrente());
    // The window turns off the catalogue's own entry and the standard archive file.
    EXPECT_FALSE(frame().StatoComando(205)->enabled);
    EXPECT_FALSE(frame().StatoComando(24333)->enabled);
    // Nothing has been changed yet, so there is nothing to save.
    EXPECT_FALSE(frame().StatoComando(TCodTreeWin::CmSalva)->enabled);

    core::ItemCod* a01 = nuovoCodice(w, "A01", "80");
    ASSERT_NE(a01, nullptr);
    EXPECT_TRUE(w.Modificato());
    // The field counts codes, not entries: one code here, although the window lists two entries
    // with the file-name item.
    EXPECT_EQ(ui_.status(ui::StatusField::Text1), "1");
    EXPECT_EQ(testi(w), (std::vector<std::string>{"0:file", "0:A01"}));
    // Index 0 is the file-name item, so the first code is at 1.
    EXPECT_EQ(w.Voci()[1].immagine, ImmaginePrincipale);

    {
        DialoghiScritti d;
        d.codice("A01", "Otturazione", "90");
        EXPECT_TRUE(w.Comando(TCodTreeWin::CmModifica));
    }
    EXPECT_NE(w.Voci()[1].testo.find("Otturazione"), std::string::npos);
    // Still zero after an addition and an edit: both have changed only the list in memory.
    EXPECT_EQ(codiciNelFile(), 0u);
    EXPECT_TRUE(frame().EseguiComando(TCodTreeWin::CmSalva));
    EXPECT_FALSE(w.Modificato());
    EXPECT_EQ(codiciNelFile(), 1u);

    const std::filesystem::path pdf = root_ / "listino.pdf";
    QPrinter& stampante = *programma().stampante;
    // Format and file name are set before the printer's settings are read for the queued answer,
    // so that the print ends in this PDF.
    stampante.setOutputFormat(QPrinter::PdfFormat);
    stampante.setOutputFileName(QString::fromStdString(pdf.string()));
    ui_.queuePrint(gdi::readPrintSettings(stampante));
    EXPECT_TRUE(frame().EseguiComando(TCodTreeWin::CmStampa));
    EXPECT_EQ(clinora::test::countPdfPages(pdf), 1);
    // Two heading lines come first, then "^L", a separator that is never printed as text.
    EXPECT_EQ(w.RigheStampa().at(0), "ELENCO DELLE PRESTAZIONI");
    EXPECT_EQ(w.RigheStampa().at(1), "File: " + listino().FileCorrente());
    EXPECT_EQ(w.RigheStampa().at(2), "^L");
}

TEST_F(PrezziTest, ThePreviewShowsThePriceListInThePreviewWindow)
{
    TCodTreeWin& w = apri();
    nuovoCodice(w, "H01", "25");
    std::string titolo, printout;
    int pagine = 0;
    // Stands in for the preview dialog while in scope. It builds the real preview from the
    // request's own printout, printer and margins, and copies out what the checks need, because
    // the request is only at hand during the call.
    const ui::ScopedDialog<dbkit::RichiestaAnteprima> anteprima([&](dbkit::RichiestaAnteprima& r) {
        titolo = r.titolo;
        printout = r.printout->title();
        const gdi::DeviceCaps caps = gdi::printerCaps(*r.stampante);
        dbkit::Preview p(*r.printout, caps, *r.margine1, *r.margine2, r.fileUtente);
        p.SetupWindow();
        pagine = p.paginazione().maxPage();
        return true;
    });
    EXPECT_TRUE(frame().EseguiComando(TCodTreeWin::CmAnteprima));
    EXPECT_EQ(titolo, "Anteprima di stampa");
    EXPECT_EQ(printout, TCodPrintout::kTitoloAnteprima);
    EXPECT_EQ(pagine, 1);
}

TEST_F(PrezziTest, TheSaveQuestionOnCloseKeepsSavesOrDropsTheChanges)
{
    TCodTreeWin& w = apri();
    nuovoCodice(w, "B01", "50");
    const std::string domanda = TCodTreeWin::kDomandaSalva;

    // Cancel: the window stays, with its changes.
    ui_.expect(box(listino().FileCorrente(), domanda, ui::Icon::Question, ui::Buttons::YesNoCancel,
                   ui::Answer::Cancel));
    // Command 207 closes the work area; the unsaved B01 is what makes it ask.
    EXPECT_TRUE(frame().EseguiComando(207));
    EXPECT_EQ(app_->Area(), &w);
    EXPECT_TRUE(w.Modificato());

    // No: the file is untouched and the list in memory is the file's again.
    ui_.expect(box(listino().FileCorrente(), domanda, {}, {}, ui::Answer::No));
    EXPECT_TRUE(frame().EseguiComando(207));
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Desktop);
    EXPECT_EQ(listino().Codici.size(), 0u);
    EXPECT_EQ(codiciNelFile(), 0u);
    EXPECT_EQ(ui_.status(ui::StatusField::Message), "");

    // Yes: saved on the way out.
    ASSERT_TRUE(frame().EseguiComando(205));
    // The reopened list has a window of its own, so the area is fetched again; w belonged to the
    // one closed above.
    auto& w2 = dynamic_cast<TCodTreeWin&>(*app_->Area());
    nuovoCodice(w2, "B02", "60");
    ui_.expect(box(listino().FileCorrente(), domanda, {}, {}, ui::Answer::Yes));
    EXPECT_TRUE(frame().EseguiComando(207));
    EXPECT_EQ(codiciNelFile(), 1u);
}

TEST_F(PrezziTest, AnAttachmentPastesOnlyUnderAMainCodeAndARefusedPasteChangesNothing)
{
    TCodTreeWin& w = apri();
    // The price "0" counts as no price, which lets C01 take attachments; D01 below has a price of
    // 70.
    core::ItemCod* c01 = nuovoCodice(w, "C01", "0");
    {
        DialoghiScritti d;
        d.codice("C01", "Allegato", "30");
        ASSERT_TRUE(w.Comando(TCodTreeWin::CmAggiungiAllegato));
    }
    core::ItemCod* allegato = *w.Selezione();
    ASSERT_EQ(allegato->Padre(), c01);
    // Neither may hold before the copy. Copiato() is asked of the class, not of this window.
    EXPECT_FALSE(frame().StatoComando(TCodTreeWin::CmIncolla)->enabled || TCodTreeWin::Copiato());
    ASSERT_TRUE(w.Comando(TCodTreeWin::CmCopia));
    EXPECT_TRUE(frame().StatoComando(TCodTreeWin::CmIncolla)->enabled);
    core::ItemCod* d01 = nuovoCodice(w, "D01", "70");
    // Saving clears the modified mark, so in the loop below any change made by a refused paste
    // would show.
    ASSERT_TRUE(w.Comando(TCodTreeWin::CmSalva));

    // The file-name item, an attachment, nothing: the warning, and the list stays as it was.
    for (const std::optional<core::ItemCod*> dove :
         {std::optional<core::ItemCod*>(nullptr), std::optional<core::ItemCod*>(allegato),
          std::optional<core::ItemCod*>()}) {
        w.Seleziona(dove);
        ui_.expect(box("Avvertenza", TCodTreeWin::kAvvisoAllegato, ui::Icon::Information));
        EXPECT_TRUE(w.Comando(TCodTreeWin::CmIncolla));
        EXPECT_FALSE(w.Modificato());
        EXPECT_EQ(testi(w), (std::vector<std::string>{"0:file", "0:C01", "1:C01", "0:D01"}));
        EXPECT_EQ(d01->Rec.Prezzo, "70");
    }

    // Under a main code without price it goes in as its new attachment.
    w.Seleziona(c01);
    EXPECT_TRUE(w.Comando(TCodTreeWin::CmIncolla));
    EXPECT_TRUE(w.Modificato());
    EXPECT_EQ(testi(w), (std::vector<std::string>{"0:file", "0:C01", "1:C01", "1:C01", "0:D01"}));
}

TEST_F(PrezziTest, DeleteAndCutAskFirstAndCancelKeepsTheCode)
{
    TCodTreeWin& w = apri();
    core::ItemCod* e01 = nuovoCodice(w, "E01", "10");
    const auto domanda = box("Conferma", TCodTreeWin::kDomandaCancella, ui::Icon::Question,
                             ui::Buttons::OkCancel, ui::Answer::Cancel);
    ui_.expect(domanda);
    EXPECT_TRUE(w.Comando(TCodTreeWin::CmTaglia));
    EXPECT_EQ(testi(w).size(), 2u);
    EXPECT_TRUE(ui_.clipboardHas(core::kFormatoCodici)); // the cut copied before it asked

    w.Seleziona(e01);
    // This time the box is accepted, so the deletion goes ahead.
    ui_.expect(box("Conferma", TCodTreeWin::kDomandaCancella));
    EXPECT_TRUE(w.Comando(TCodTreeWin::CmCancella));
    EXPECT_EQ(testi(w), (std::vector<std::string>{"0:file"}));
    EXPECT_EQ(ui_.status(ui::StatusField::Text1), "0");

    // The file-name item has no code: nothing to delete, nothing asked.
    w.Seleziona(nullptr);
    EXPECT_TRUE(w.Comando(TCodTreeWin::CmCancella));
}

TEST_F(PrezziTest, WithNoListOpenTheEditingCommandsAreOff)
{
    // apri() is not used here: the list is opened with no file name, which leaves none open, and
    // the window is built by hand with a null printer.
    avvia();
    (void)listino().ApriFileDBCod(std::optional<std::string>{});
    TCodTreeWin w(listino(), {}, {}, nullptr);
    EXPECT_EQ(ui_.status(ui::StatusField::Message), TCodTreeWin::kNessunFile);
    for (int id : {304, 306, 307, 308, 309, 310, 311, 312, 313})
        EXPECT_FALSE(w.StatoComando(id)->enabled) << id;
    EXPECT_TRUE(w.StatoComando(TCodTreeWin::CmNuovo)->enabled);
    // Without a printer print and preview do nothing (no dialog is asked for).
    EXPECT_TRUE(w.Comando(TCodTreeWin::CmStampa));
    EXPECT_TRUE(w.Comando(TCodTreeWin::CmAnteprima));
}

TEST_F(PrezziTest, TheEuroConversionAnsweredNoChangesNothing)
{
    TCodTreeWin& w = apri();
    nuovoCodice(w, "F01", "100000");
    ui_.expect(box(listino().FileCorrente(), TCodTreeWin::kDomandaEuro, ui::Icon::Question,
                   ui::Buttons::YesNo, ui::Answer::No));
    EXPECT_TRUE(w.Comando(TCodTreeWin::CmConvertiEuro));
    // The mark comes from adding F01, not from the refused conversion.
    EXPECT_TRUE(w.Modificato());
    EXPECT_EQ(codiciNelFile(), 0u);
}

// ---- The printout ----

gdi::DeviceCaps pagina(int larghezza, int altezza)
{
    gdi::DeviceCaps c = gdi::DeviceCaps::forPixels(larghezza, altezza);
    // At 300 dots per inch, the 2480 by 3508 pixels used below are an A4 sheet.
    c.logPixelsX = c.logPixelsY = 300;
    return c;
}

TEST(CodPrintout, AnExactMultipleOfTheRowsGivesOneMorePageAndATinyPageStillHasARow)
{
    gdi::RecordingCanvas dc(pagina(2480, 3508));
    std::vector<std::string> righe;
    // The printout refers to the caller's rows rather than copying them. It is first measured
    // while they are empty, to learn how many fit on a page, then measured again once they are
    // filled.
    TCodPrintout p("Prestazioni", righe, {50, 50}, {50, 50});
    p.setPrintParams(&dc, {2480, 3508});
    const int perPagina = p.RighePerPagina();
    ASSERT_GT(perPagina, 1);
    righe.assign(static_cast<std::size_t>(perPagina * 2), "X\tuno\t1,00\tE");
    p.setPrintParams(&dc, {2480, 3508});
    // The last page is rows divided by rows per page, plus one: two full pages give 2 + 1 = 3, the
    // third without rows.
    EXPECT_EQ(p.UltimaPagina(), 3);
    EXPECT_TRUE(p.hasPage(3));
    EXPECT_FALSE(p.hasPage(4));
    int minimo = 0, massimo = 0, da = 0, a = 0;
    p.getDialogInfo(minimo, massimo, da, a);
    EXPECT_EQ(massimo, 3);

    // Margins that leave no room for a row: one row per page, never a division by zero.
    gdi::RecordingCanvas piccola(pagina(400, 120));
    // Of the 120 pixels of height, the two margins of 50 leave only 20.
    TCodPrintout q("Prestazioni", righe, {50, 50}, {50, 50});
    q.setPrintParams(&piccola, {400, 120});
    EXPECT_EQ(q.RighePerPagina(), 1);
    EXPECT_EQ(q.UltimaPagina(), static_cast<int>(righe.size()) + 1);
    gdi::Rect r;
    q.printPage(2, r, gdi::kPrintAll);
}

TEST(CodPrintout, RowsAreBoxedInThreeColumnsAndASeparatorPrintsNothing)
{
    gdi::RecordingCanvas dc(pagina(2480, 3508));
    // Fields are separated by tabs. The rows cover a full one, the separator, one without a price
    // and a heading with no tab at all.
    const std::vector<std::string> righe{"A01\tOtturazione\t80,00\tE", "^L", " \tAllegato senza prezzo",
                                         "ELENCO DELLE PRESTAZIONI"};
    TCodPrintout p("Prestazioni", righe, {50, 50}, {50, 50});
    p.setPrintParams(&dc, {2480, 3508});
    // 2380 usable pixels divided by 6 give 396, so the column edges fall at 198, 2034 and 2331.
    const int d = (2480 - 100) / 6;
    EXPECT_EQ(p.Colonne()[0], d / 2);
    EXPECT_EQ(p.Colonne()[1], 2430 - d);
    EXPECT_EQ(p.Colonne()[2], 2430 - d / 4);
    gdi::Rect r;
    p.printPage(1, r, gdi::kPrintAll);
    const std::vector<std::string> t = dc.texts();
    for (const char* atteso :
         {"A01", "Otturazione", "80,00", "E", "Allegato senza prezzo", "ELENCO DELLE PRESTAZIONI"})
        EXPECT_NE(std::find(t.begin(), t.end(), atteso), t.end()) << atteso;
    EXPECT_EQ(std::find(t.begin(), t.end(), "^L"), t.end());
    // The price column is right-aligned against its edge, 2 pixels in.
    for (const gdi::Record& rec : dc.recordsOf(gdi::RecordKind::Text)) {
        if (rec.text == "80,00") {
            // Column edges are measured from the left margin, hence the added 50: the text may
            // reach 50 + 2331 - 2 = 2379.
            EXPECT_LE(rec.rect.right, 50 + p.Colonne()[2] - 2);
        }
    }
    // Three boxed rows: each has its top and bottom lines one pixel wider than the row on both sides.
    int orizzontali = 0;
    // Rows run from 50 to 2430, so their horizontal lines go from 49 to 2431. Three rows with two
    // lines each make six; the separator adds none.
    for (const gdi::Record& rec : dc.recordsOf(gdi::RecordKind::Polyline))
        if (rec.points.size() == 2 && rec.points[0].y == rec.points[1].y && rec.points[0].x == 49 &&
            rec.points[1].x == 2431)
            ++orizzontali;
    EXPECT_EQ(orizzontali, 6);
}

} // namespace
} // namespace clinora::shell::test
