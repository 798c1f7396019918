// The windows of the letterheads, treatment types and preview, opened offscreen.
#include "dbkit/DatiPrestDialog.h"
#include "dbkit/DialConv.h"
#include "dbkit/MarginiDialog.h"
#include "dbkit/tests/PrintFixture.h"
#include "dbkit/views/CenterDialog.h"
#include "dbkit/views/DialogViews.h"
#include "dbkit/views/FontSample.h"
#include "dbkit/views/IntestazioneDialView.h"
#include "dbkit/views/PreviewWindow.h"
#include "dbkit/views/TipoCodDialogView.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <cstdlib>
#include <gtest/gtest.h>

namespace clinora::dbkit::prova {
namespace {

// Opens the preview, letterhead, treatment-type and sample views against a PDF printer and
// settings files in a temporary folder, drives them by commands and widgets, then checks what they
// show and what they write. Campione supplies as many numbered pages as a test asks for, and the
// fixture holds the printer and the two margin sizes that each preview takes. Scripted answers to
// print dialogs, input boxes and errors have to be queued before the command that opens them. Each
// test gets its own fixture, so changed margins, printer settings and files do not carry over.
class Campione : public gdi::Printout
{
public:
    explicit Campione(int pagine) : gdi::Printout("Campione"), pagine_(pagine) {}
    // Pages count from 1, so page 0 does not exist; a preview with nothing to show on its second
    // side reports that number.
    bool hasPage(int page) override { return page >= 1 && page <= pagine_; }
    void printPage(int page, gdi::Rect& rect, unsigned) override
    {
        // The position is a fraction of the rectangle handed in, not a fixed offset, so the text
        // falls inside the page at any resolution.
        canvas()->textOut({rect.width() / 3, rect.height() / 3}, "Pagina " + std::to_string(page));
    }

private:
    int pagine_;
};

// The base class is built first, so tmp and luoghi are ready when this constructor names the
// output file. Portrait is set outright because the two-page button depends on the orientation.
class PrintViewsTest : public ImpiantoStampa
{
protected:
    PrintViewsTest()
    {
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(QString::fromStdString((tmp.path() / "x.pdf").string()));
        stampante.setPageOrientation(QPageLayout::Portrait);
    }
    QPrinter stampante{QPrinter::HighResolution};
    gdi::Size m1{50, 50}, m2{50, 50};
};

// The registry is asked by the type of the dialog's logic, not by that of its view class.
TEST(DialogViews, TheToolkitRegistersAViewForEachOfItsDialogs)
{
    RegistraViste();
    EXPECT_TRUE(ui::dialogs().has<TDatiPrestDialog>());
    EXPECT_TRUE(ui::dialogs().has<TDialConv>());
    EXPECT_TRUE(ui::dialogs().has<TIntestazioneDial>());
    EXPECT_TRUE(ui::dialogs().has<TMarginiDialog>());
    EXPECT_TRUE(ui::dialogs().has<TTipoCodDialog>());
    EXPECT_TRUE(ui::dialogs().has<RichiestaAnteprima>());
}

TEST_F(PrintViewsTest, ThePreviewsToolBarPagesAndZooms)
{
    // Three pages let the test stand on page 2 with a neighbour on both sides, then reach the end
    // by showing pages 2 and 3 together.
    Campione p(3);
    PreviewWindow w(nullptr, stampante, p, m1, m2, "Anteprima di stampa", luoghi.fileUtente);
    w.resize(1000, 800);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Anteprima di stampa");

    std::vector<std::pair<QString, QString>> bottoni;
    // Actions without an object name are skipped, so just the named buttons are compared. Their
    // order counts too: 24506 comes before 24504.
    for (QAction* a : w.barra()->actions())
        if (!a->objectName().isEmpty()) bottoni.push_back({a->objectName(), a->toolTip()});
    const std::vector<std::pair<QString, QString>> attesi = {
        {"24500", "Indietro"}, {"24501", "Avanti"},         {"24502", "1 pagina"}, {"24503", "2 pagine"},
        {"24506", "Zoom"},     {"24504", "Margini stampa"}, {"24508", "Stampa"},   {"24507", "Chiudi"}};
    EXPECT_EQ(bottoni, attesi);
    EXPECT_EQ(w.testoPagina()->text(), "Page 1");
    EXPECT_FALSE(w.azione(Preview::CmPrevious)->isEnabled());
    EXPECT_TRUE(w.azione(Preview::CmOneUp)->isChecked());

    w.comando(Preview::CmNext);
    EXPECT_EQ(w.testoPagina()->text(), "Page 2");
    EXPECT_EQ(w.prima()->pagina(), 2);
    // Two-page mode keeps the current page on the left: from page 2 it shows 2 and 3. Page 3 is
    // the last, so Next is disabled although the first page shown is only 2.
    w.comando(Preview::CmTwoUp);
    ASSERT_TRUE(w.seconda());
    EXPECT_EQ(w.seconda()->pagina(), 3);
    EXPECT_EQ(w.testoPagina()->text(), "Page 2 - 3");
    EXPECT_FALSE(w.azione(Preview::CmNext)->isEnabled());
    EXPECT_TRUE(w.azione(Preview::CmTwoUp)->isChecked());
    // QRect::right() is the last pixel inside, so + 1 gives the first one past the page and 5 is
    // the gap. A page at x 10, 100 wide, has right() 109 and its neighbour starts at 115.
    EXPECT_EQ(w.seconda()->x(), w.prima()->geometry().right() + 1 + 5);
    EXPECT_EQ(w.seconda()->size(), w.prima()->size());

    // The height is kept because zoom is a toggle: the first command makes the page taller than
    // the viewport, the second must bring back exactly this height.
    const int altezza = w.prima()->height();
    w.comando(Preview::CmZoom);
    EXPECT_GT(w.prima()->height(), altezza);
    EXPECT_GT(w.client()->widget()->height(), w.client()->viewport()->height());
    w.comando(Preview::CmZoom);
    EXPECT_EQ(w.prima()->height(), altezza);

    // Leaving two-page mode drops the second page view, so seconda() is null again, while the
    // first stays on page 2.
    w.comando(Preview::CmOneUp);
    EXPECT_FALSE(w.seconda());
    EXPECT_EQ(w.testoPagina()->text(), "Page 2");

    // The page paints the printout without an error.
    const QImage immagine = w.prima()->grab().toImage();
    EXPECT_FALSE(immagine.isNull());
    EXPECT_EQ(w.prima()->errore(), "");

    w.comando(Preview::CmClose);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(w.isVisible());
}

// The preview prints what it shows: to the PDF file chosen in the print dialog, which takes that print
// only; a file that cannot be made is told and the preview stays.
TEST_F(PrintViewsTest, ThePreviewsPrintButtonPrintsToTheChosenPdfFile)
{
    // Clears the file name the fixture set, so that the printer starts without an output file. The
    // request seen by the print dialog and the printer's state after the print are both compared
    // with that.
    stampante.setOutputFileName(QString());
    Campione p(2);
    PreviewWindow w(nullptr, stampante, p, m1, m2, "Anteprima", luoghi.fileUtente);
    w.show();
    ui::PrintSettings pdf;
    pdf.outputFile = tmp.path() / "anteprima.pdf";
    ui.queuePrint(pdf);
    w.azione(Preview::CmPrint)->trigger();
    ASSERT_EQ(ui.printRequests().size(), 1u);
    EXPECT_TRUE(ui.printRequests()[0].settings.outputFile.empty());
    ASSERT_TRUE(fs::exists(pdf.outputFile));
    EXPECT_GT(fs::file_size(pdf.outputFile), 0u);
    EXPECT_TRUE(stampante.outputFileName().isEmpty()) << "the next print goes to the printer again";
    EXPECT_TRUE(w.isVisible());

    // The folder "manca" is never created, so this print has to fail. Both the dialog's answer and
    // the error box are set up first, and no pending answers afterwards means that the print
    // dialog was really asked.
    pdf.outputFile = tmp.path() / "manca" / "anteprima.pdf";
    ui.queuePrint(pdf);
    ui::BoxExpectation errore;
    errore.caption = "Errore";
    errore.textContains = "la cartella non esiste";
    ui.expect(errore);
    w.comando(Preview::CmPrint);
    EXPECT_EQ(ui.pendingAnswers(), 0u);
    EXPECT_FALSE(fs::exists(pdf.outputFile));
    // A failed print must not show up as a painting error of the page on view.
    EXPECT_EQ(w.prima()->errore(), "");
}

TEST_F(PrintViewsTest, AOnePagePrintoutInTwoPageModeAndLandscapePaper)
{
    Campione p(1);
    {
        PreviewWindow w(nullptr, stampante, p, m1, m2, "Anteprima", luoghi.fileUtente);
        w.comando(Preview::CmTwoUp);
        ASSERT_TRUE(w.seconda());
        // There is no page 2, so the second view exists but holds page 0, and the label names page
        // 1 alone instead of a pair.
        EXPECT_EQ(w.seconda()->pagina(), 0);
        EXPECT_EQ(w.testoPagina()->text(), "Page 1");
    }
    // The orientation is changed before the second window is built, as the button's state is
    // checked straight after construction.
    stampante.setPageOrientation(QPageLayout::Landscape);
    PreviewWindow w(nullptr, stampante, p, m1, m2, "Anteprima", luoghi.fileUtente);
    EXPECT_FALSE(w.azione(Preview::CmTwoUp)->isEnabled());
}

TEST_F(PrintViewsTest, ThePreviewLaysPagesOutAtThePrintResolutionCentredSideBySide)
{
    // A printer of 1,200 dpi: the page is laid out at the print resolution, where the default margins
    // are some 4 mm, and their guides stand clear of the page's edges.
    stampante.setResolution(1200);
    Campione p(3);
    PreviewWindow w(nullptr, stampante, p, m1, m2, "Anteprima", luoghi.fileUtente);
    EXPECT_EQ(w.preview().pagina().logPixelsX, gdi::kPrintResolution);
    // Converts 50 dots to millimetres: at 300 dots per inch, 50 * 25.4 / 300 is 4.23, within the
    // tolerance. At the printer's own 1,200 it would be 1.06 and fail.
    EXPECT_NEAR(50 * 25.4 / w.preview().pagina().logPixelsX, 4.2, 0.1);
    w.resize(1200, 700);
    w.show();
    const QRect vista = w.client()->viewport()->rect();
    ASSERT_TRUE(w.pagina1());
    const QRect prima = w.pagina1()->geometry();
    // The space on the right is the width less right() + 1. One pixel of difference is allowed
    // because an odd remainder cannot be halved: 401 pixels in 1000 leave 299 and 300.
    EXPECT_LE(std::abs((vista.width() - prima.right() - 1) - prima.left()), 1) << "one page, centred";
    // Scales the 50-dot margin from page units to screen pixels: a page 2400 dots across drawn 480
    // wide puts the guide 10 pixels in.
    EXPECT_GE(50 * prima.width() / w.preview().pagina().horzRes, 5) << "the guide is off the edge";
    w.comando(Preview::CmTwoUp);
    ASSERT_TRUE(w.pagina2());
    const QRect a = w.pagina1()->geometry(), b = w.pagina2()->geometry();
    EXPECT_EQ(a.top(), b.top());
    EXPECT_GT(b.left(), a.right());
    EXPECT_LE(b.right(), vista.right()) << "both pages in view";
    EXPECT_LE(std::abs((vista.width() - b.right() - 1) - a.left()), 1) << "two pages, centred together";
}

TEST_F(PrintViewsTest, TheMarginsButtonChangesTheCallersMarginsAndTheSetting)
{
    Campione p(1);
    PreviewWindow w(nullptr, stampante, p, m1, m2, "Anteprima", luoghi.fileUtente);
    // The function takes the place of the margins window while this object lives, so it must exist
    // before the command. It returns CanClose, which keeps the dialog's own checks in the path.
    const ui::ScopedDialog<TMarginiDialog> margini([](TMarginiDialog& d) {
        d.destro = "75";
        d.basso = "90";
        return d.CanClose();
    });
    w.comando(Preview::CmMargin);
    // The window was given m2 itself, so the caller's variable changes: width takes the right
    // margin, height the bottom one. The setting stores both pairs, with the untouched first one
    // still (50,50).
    EXPECT_EQ(m2, (gdi::Size{75, 90}));
    EXPECT_EQ(profile::IniFile(luoghi.fileUtente).readString("Stampante", "Margini"), "(50,50)(75,90)");
}

TEST_F(PrintViewsTest, TheLetterheadDialogShowsAndSavesItsFields)
{
    // The first line holds the alignment flags and the text lines follow. The second flag is the
    // centred choice, and the third is the right-hand one, as the saved file shows further down.
    writeFile(luoghi.cartella / "intest.txt", "0 1 0\nStudio Neri\nVia Po 1\n");
    TIntestazione i(luoghi);
    TIntestazioneDial logica(i);
    IntestazioneDialView v(logica);
    EXPECT_EQ(v.windowTitle(), "Gestione Intestazioni fiscali");
    EXPECT_EQ(v.riga(0)->text(), "Studio Neri");
    EXPECT_EQ(v.riga(1)->text(), "Via Po 1");
    EXPECT_EQ(v.riga(0)->maxLength(), 79);
    EXPECT_EQ(v.riga(9)->objectName(), "110");
    EXPECT_TRUE(v.allineamento(TIntestazioneDial::IdCentrato)->isChecked());
    EXPECT_EQ(v.elenco()->count(), 1);
    EXPECT_EQ(v.predefinita()->text(), "intest");
    EXPECT_FALSE(v.pulsante(TIntestazioneDial::IdStampa)->isEnabled());
    EXPECT_FALSE(v.pulsante(TIntestazioneDial::IdAnteprima)->isEnabled());

    v.riga(2)->setText("Torino");
    v.allineamento(TIntestazioneDial::IdDestro)->setChecked(true);
    v.accept();
    EXPECT_EQ(v.result(), QDialog::Accepted);
    // All ten lines are written, including the empty ones: three with text and seven blank after
    // the flags.
    EXPECT_EQ(readFile(luoghi.cartella / "intest.txt"),
              "0 0 1\nStudio Neri\nVia Po 1\nTorino\n\n\n\n\n\n\n\n");

    // A new letterhead through the button shows in the list.
    IntestazioneDialView v2(logica);
    // The name has to be queued before the click, which asks for it at once. The new letterhead
    // becomes the current one and its lines start empty.
    ui.queueInput("studio");
    v2.pulsante(TIntestazioneDial::IdNuova)->click();
    EXPECT_EQ(v2.elenco()->count(), 2);
    EXPECT_EQ(v2.elenco()->currentText(), "studio");
    EXPECT_EQ(v2.riga(0)->text(), "");
}

TEST_F(PrintViewsTest, TheTypesDialogShowsEachTypeAndItsSample)
{
    // Only OR has a font entry. CO, selected on opening, therefore shows the fallback face, and
    // moving to row 1 must replace the sample.
    const fs::path file = tmp.path() / "prestazioni.ini";
    writeFile(file, "[Tipologie]\nCO=Conservativa\nOR=Ortodonzia\n[Font Tipologie]\n"
                    "OR=-20,0,0,0,700,0,0,0,0,0,0,0,34,DejaVu Sans\n");
    TFontClinica f(file, 96);
    TTipoCodDialog logica(f);
    TipoCodDialogView v(logica);
    EXPECT_EQ(v.windowTitle(), "Impostazioni tipologie prestazioni");
    ASSERT_EQ(v.elenco()->count(), 2);
    EXPECT_EQ(v.elenco()->item(1)->text(), "OR - Ortodonzia");
    EXPECT_EQ(v.elenco()->currentRow(), 0);
    ASSERT_TRUE(v.campione()->campione());
    EXPECT_EQ(v.campione()->campione()->faceName, "MS Sans Serif");
    v.elenco()->setCurrentRow(1);
    ASSERT_TRUE(v.campione()->campione());
    EXPECT_EQ(v.campione()->campione()->faceName, "DejaVu Sans");
    EXPECT_EQ(v.pulsante(TTipoCodDialog::IdCarattere)->text(), "&Carattere >>");
}

TEST_F(PrintViewsTest, TheSampleIsCentredOnOneLine)
{
    gdi::RecordingCanvas c;
    const gdi::LogFont font = gdi::LogFont::fromPoints("Arial", 10, 96); // 13 pixels: 6 a character
    FontSample::Disegna(c, {0, 0, 200, 100}, font);
    const auto t = c.recordsOf(gdi::RecordKind::Text);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "AaBbCb");
    // Six characters of 6 pixels make 36, so the text starts at 82. With a line height of 15 the
    // top is 85 / 2, cut to 42.
    EXPECT_EQ(t[0].rect.left, (200 - 36) / 2);
    EXPECT_EQ(t[0].rect.top, (100 - 15) / 2);
    // The records of the first drawing must go, or the check for an empty list would see them.
    // Without a font nothing at all is drawn.
    c.clearRecords();
    FontSample::Disegna(c, {0, 0, 200, 100}, std::nullopt);
    EXPECT_TRUE(c.records().empty());
}

TEST_F(PrintViewsTest, CenterDialogCentresInTheWorkArea)
{
    QDialog d;
    d.resize(300, 200);
    CenterDialog(&d);
    // Chooses the screen as CenterDialog does, so both work from the same area. The frame's size
    // is used for the position, and the size set above must remain.
    const QRect area = (d.screen() ? d.screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const QSize s = d.frameGeometry().size();
    EXPECT_EQ(d.frameGeometry().topLeft(), QPoint(area.left() + (area.width() - s.width()) / 2,
                                                  area.top() + (area.height() - s.height()) / 2));
    EXPECT_EQ(d.size(), QSize(300, 200));
}

} // namespace
} // namespace clinora::dbkit::prova
