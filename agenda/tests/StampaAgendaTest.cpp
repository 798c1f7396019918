// The printout of the book's grid and its preview: a week of appointments read from an agenda table and
// printed to PDF and to a recording canvas, a day too long for its page going on over the next, the
// ruling and the measures, the page range, the preview's way of fitting the page and the margins it
// writes to the local agenda.ini.
#include "agenda/AgPrintout.h"
#include "agenda/AnteprimaAgenda.h"
#include "agenda/ArrayCella.h"
#include "agenda/FileDBAg.h"
#include "agenda/tests/AgendaFixture.h"
#include "dbkit/MarginiDialog.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QImage>
#include <QPrinter>

#include <algorithm>

namespace clinora::agenda::test {
namespace {

using dbkit::TData;

// Fixture for the print tests: 24 half-hour slots from 08:00 to 20:00 and a week starting Monday
// 12 March 2001. A test calls settimana() or loads its own grid, then builds a TAgPrintout over
// sett_, orari_ and griglia_. The printout is given plain addresses of these members, so they have
// to stay in place while it is used.
class StampaAgendaTest : public AgendaApertaFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the archive on the next line is built from *agende_.
        AgendaApertaFixture::SetUp();
        archivio_ = std::make_unique<ArchivioAgende>(*agende_);
        orari_.Riempi("08:00", "20:00", 30); // 24 slots
        // The count must be known before a grid exists, since the grid is handed the address of
        // righe_. Twelve hours at 30 minutes give 24.
        righe_ = orari_.Conta();
        agende_->LeggiGiorniAttivi(righe_);
        // One flag per weekday from Monday, so Saturday and Sunday have no column here.
        sett_.Riempi({1, 1, 1, 1, 1, 0, 0});
        TData lunedi = TData::fromDayMonthYear(12, 3, 2001);
        sett_.ImpostaData(lunedi);
    }
    void chiudiTutto() override
    {
        // Released in reverse order of construction: the grid was given the archive's pointer and
        // the archive was built on *agende_.
        griglia_.reset();
        archivio_.reset();
        agende_.reset();
    }
    // The fixture week, loaded into the week grid.
    void settimana()
    {
        // Start times are passed in minutes from midnight: 8 * 60 is 08:00, slot 0.
        riga(percorso_, giorno(12, 3, 2001), 8 * 60, "Rossi Mario");
        riga(percorso_, giorno(13, 3, 2001), 10 * 60 + 30, "Bianchi Anna", 1);
        // 13:30 is 810 minutes, and (810 - 480) / 30 gives slot 11. The two slots straddle the
        // break when a page holds twelve rows.
        riga(percorso_, giorno(14, 3, 2001), 13 * 60 + 30, "Verdi Luca", 1); // slots 11 and 12
        riga(percorso_, giorno(15, 3, 2001), 17 * 60 + 30, "Neri Paola");
        riga(percorso_, giorno(16, 3, 2001), 19 * 60 + 30, "Gialli Ugo"); // the last slot
        // A Saturday row is in the table but outside the five active days, so a test can check
        // that it isn't printed.
        riga(percorso_, giorno(17, 3, 2001), 9 * 60, "Sabato");
        griglia_ = std::make_unique<TArrayCellaSett>(archivio_.get(), &righe_, &cella_);
        // Loading comes after the rows are written, so that the grid is filled from a complete
        // week.
        griglia_->Carica(&sett_, &orari_);
    }
    // Every page of `p` drawn on one recording canvas per page.
    std::vector<std::vector<std::string>> pagine(TAgPrintout& p, const gdi::DeviceCaps& caps)
    {
        gdi::RecordingCanvas dc(caps);
        // The canvas and page size are set before the first hasPage, because how many rows fit on
        // a page, and so how many pages there are, depends on them.
        p.setPrintParams(&dc, {caps.horzRes, caps.vertRes});
        std::vector<std::vector<std::string>> testi;
        for (int n = 1; p.hasPage(n); ++n) {
            dc.clearRecords();
            // A fresh rectangle for each page, so nothing an earlier printPage did to it can carry
            // over.
            gdi::Rect r{0, 0, caps.horzRes, caps.vertRes};
            p.printPage(n, r, gdi::kPrintAll);
            testi.push_back(dc.texts());
        }
        return testi;
    }
    // Compares whole strings: a text that merely contains `t` doesn't count.
    static bool ha(const std::vector<std::string>& testi, const std::string& t)
    {
        return std::find(testi.begin(), testi.end(), t) != testi.end();
    }

    std::unique_ptr<ArchivioAgende> archivio_;
    TArrayCellaLOrari orari_;
    int righe_ = 0;
    gdi::Size cella_{80, 20};
    TArrayCellaLDateSett sett_;
    std::unique_ptr<TArrayCellaSett> griglia_;
    gdi::Size m1_{50, 50}, m2_{50, 50};
    // 2480 by 3508 pixels at 300 per inch is about 8.27 by 11.69 inches, an A4 sheet upright.
    const gdi::DeviceCaps kA4 =
        gdi::DeviceCaps::forPixels(2480, 3508, 300, 300, gdi::Technology::RasterPrinter);
};

TEST_F(StampaAgendaTest, APrintedWeekShowsEveryAppointment)
{
    settimana();
    TAgPrintout p(agende_->NomeCorrente(), m1_, m2_, &sett_, &orari_, griglia_.get());

    const auto pdf = root_ / "settimana.pdf";
    // The PDF run checks the job and its page count; the canvas run below checks the texts, which
    // the PDF isn't searched for.
    const gdi::PrintResult r = gdi::PrintJob::printToPdf(p, pdf);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.pages, 1);
    EXPECT_EQ(clinora::test::countPdfPages(pdf), 1);

    const auto testi = pagine(p, kA4);
    // Fatal on purpose, as front() on an empty vector would be undefined.
    ASSERT_EQ(testi.size(), 1u);
    const auto& t = testi.front();
    // The title is the first text drawn and carries the day of printing, not a day of the week
    // shown.
    EXPECT_EQ(t.front(), "Stampa agenda: Poltrona1 in data " + TData::today().text());
    for (const char* a : {"Rossi Mario", "Bianchi Anna", "Verdi Luca", "Neri Paola", "Gialli Ugo"})
        EXPECT_TRUE(ha(t, a)) << a;
    EXPECT_FALSE(ha(t, "Sabato"));
    // The outermost column headings and slot labels. 20:00 closes the last slot and starts none,
    // so 19:30 is the last label.
    for (const char* e : {"Lun 12/03/2001", "Ven 16/03/2001", "08:00", "19:30"})
        EXPECT_TRUE(ha(t, e)) << e;
    EXPECT_FALSE(InStampa) << "the print flag is down again after the page";

    // The page as the preview shows it, kept for a look.
    QImage immagine(827, 1169, QImage::Format_RGB32);
    // An empty string means the page was drawn. The image is 827 by 1169, nearly the proportions
    // of kA4, so the page isn't distorted.
    EXPECT_EQ(dbkit::DisegnaPagina(p, kA4, 1, immagine, m1_, m2_), "");
    const std::filesystem::path cartella = CLINORA_SCREENSHOTS;
    // QImage::save doesn't create folders, so this one has to exist first.
    std::filesystem::create_directories(cartella);
    EXPECT_TRUE(immagine.save(QString::fromStdString((cartella / "agenda_settimana.png").string()), "PNG"));
}

TEST_F(StampaAgendaTest, ADayLongerThanThePageGoesOnOverTheNext)
{
    settimana();
    TAgPrintout p("Poltrona1", m1_, m2_, &sett_, &orari_, griglia_.get());
    // Same width as kA4 but only 1000 pixels high, which leaves room for 12 of the 24 rows and so
    // makes two pages.
    const auto basso = gdi::DeviceCaps::forPixels(2480, 1000, 300, 300, gdi::Technology::RasterPrinter);
    const auto testi = pagine(p, basso);
    ASSERT_EQ(testi.size(), 2u);
    // Read after pagine() has given the printout its canvas. Twelve rows put slots 0 to 11, 08:00
    // to 13:30, on the first page and 14:00 to 19:30 on the second.
    EXPECT_EQ(p.RighePerPagina(), 12);
    EXPECT_TRUE(ha(testi[0], "08:00"));
    EXPECT_TRUE(ha(testi[0], "13:30"));
    EXPECT_FALSE(ha(testi[0], "14:00"));
    EXPECT_TRUE(ha(testi[1], "14:00"));
    EXPECT_TRUE(ha(testi[1], "19:30"));
    EXPECT_TRUE(ha(testi[0], "Rossi Mario"));
    EXPECT_TRUE(ha(testi[1], "Gialli Ugo"));
    EXPECT_TRUE(ha(testi[0], "Verdi Luca"));
    EXPECT_TRUE(ha(testi[1], "Verdi Luca")) << "an appointment across the break shows on both pages";
    for (const auto& t : testi)
        EXPECT_EQ(t.front().rfind("Stampa agenda: ", 0), 0u) << "each page has its title";

    int da = 0, a = 0, sel1 = 0, sel2 = 0;
    // Fills its arguments by reference; the first two are the first and last page that can be
    // printed.
    p.getDialogInfo(da, a, sel1, sel2);
    EXPECT_EQ(da, 1);
    EXPECT_EQ(a, 2);
    EXPECT_FALSE(p.hasPage(3));

    const auto pdf = root_ / "basso.pdf";
    gdi::PdfOptions o;
    o.landscape = true;
    ASSERT_TRUE(gdi::PrintJob::printToPdf(p, pdf, o).ok);
    // Compared with the printout's own count after the job instead of a fixed 2, so the check
    // doesn't depend on how many rows the PDF's landscape page holds.
    EXPECT_EQ(clinora::test::countPdfPages(pdf), p.Pagine());
}

TEST_F(StampaAgendaTest, TheRulingStopsWhereTheColumnsEnd)
{
    // Seven columns on a page 2000 units wide: the rules across end at the right margin, the last
    // rule down falls short of it by what the column division leaves.
    sett_.Riempi({1, 1, 1, 1, 1, 1, 1});
    // The grid is rebuilt because the set of active days has just changed from five to seven.
    griglia_ = std::make_unique<TArrayCellaSett>(archivio_.get(), &righe_, &cella_);
    griglia_->Carica(&sett_, &orari_);
    TAgPrintout p("Poltrona1", m1_, m2_, &sett_, &orari_, griglia_.get());
    const auto caps = gdi::DeviceCaps::forPixels(2000, 3000, 72, 72, gdi::Technology::RasterPrinter);
    gdi::RecordingCanvas dc(caps);
    p.setPrintParams(&dc, {2000, 3000});
    const int lw = p.LarghezzaEtichette(), cw = p.LarghezzaColonna(), lh = p.AltezzaRiga();
    // The division drops its remainder. If the labels took 100 units, 1800 / 7 would give columns
    // of 257 and leave 1 over.
    EXPECT_EQ(cw, (2000 - 50 - 50 - lw) / 7);
    gdi::Rect r{0, 0, 2000, 3000};
    p.printPage(1, r, gdi::kPrintAll);
    // The table starts one row height below the top margin, under the title. It is 25 rows high:
    // the header and 24 slots.
    const int alto = 50 + lh, fondo = 50 + lh + 25 * lh;
    int giu = 0, traverso = 0, ultimo = 0;
    for (const auto& l : dc.recordsOf(gdi::RecordKind::Polyline)) {
        const gdi::Point a = l.points.front(), b = l.points.back();
        // Counts only vertical lines that run the table's full height, so shorter strokes don't
        // disturb the total.
        if (a.x == b.x && a.y == alto && b.y == fondo) {
            ++giu;
            ultimo = std::max(ultimo, a.x);
        }
        // Likewise only horizontal lines from margin to margin: 50 on the left, 2000 - 50 = 1950
        // on the right.
        if (a.y == b.y && a.x == 50 && b.x == 1950) ++traverso;
    }
    EXPECT_EQ(giu, 9) << "eight rules between and around seven columns, and the left border";
    // 25 rows stacked on each other have 26 edges.
    EXPECT_EQ(traverso, 26) << "the header's top and bottom and the bottom of every row";
    EXPECT_EQ(ultimo, 50 + lw + 7 * cw);
    EXPECT_EQ(1950 - ultimo, (2000 - 100 - lw) % 7);

    // A day view: one column, two rules down besides the left border; no column at all divides by
    // nothing.
    TArrayCellaLDateGiorno giorno(&sett_);
    TAgPrintout g("Poltrona1", m1_, m2_, &giorno, &orari_, griglia_.get());
    dc.clearRecords();
    g.setPrintParams(&dc, {2000, 3000});
    g.printPage(1, r, gdi::kPrintAll);
    giu = 0;
    for (const auto& l : dc.recordsOf(gdi::RecordKind::Polyline))
        if (l.points.front().x == l.points.back().x && l.points.front().y == alto &&
            l.points.back().y == fondo)
            ++giu;
    // The left border and the two sides of the single column.
    EXPECT_EQ(giu, 3);

    // With an empty list of days the column width would be a division by zero; the width has to
    // come out as 0 instead.
    TArrayCellaLDateSett vuota;
    vuota.Riempi({});
    TAgPrintout n("Poltrona1", m1_, m2_, &vuota, &orari_, griglia_.get());
    n.setPrintParams(&dc, {2000, 3000});
    EXPECT_EQ(n.LarghezzaColonna(), 0);
    // Nothing is asserted afterwards: the check is that drawing a page without columns comes to an
    // end.
    n.printPage(1, r, gdi::kPrintAll);
}

TEST_F(StampaAgendaTest, ThePreviewFitsThePageByItsAspect)
{
    const auto a4 = gdi::DeviceCaps::forPixels(2100, 2970);
    // 1000 / 600 is about 1.67 and 1000 / 750 about 1.33. The answer changes between them, and
    // 2970 / 2100, about 1.41, lies in that gap.
    EXPECT_TRUE(dbkit::AdattaInLarghezza(dbkit::Adattamento::Aspetto, a4, {1000, 600}));
    EXPECT_FALSE(dbkit::AdattaInLarghezza(dbkit::Adattamento::Aspetto, a4, {1000, 750}));
    EXPECT_FALSE(dbkit::AdattaInLarghezza(dbkit::Adattamento::Orientamento, a4, {1000, 600}))
        << "the toolkit's own preview fits a portrait page to the height";
    const auto orizzontale = gdi::DeviceCaps::forPixels(2970, 2100);
    EXPECT_TRUE(dbkit::AdattaInLarghezza(dbkit::Adattamento::Aspetto, orizzontale, {1000, 600}));
    EXPECT_FALSE(dbkit::AdattaInLarghezza(dbkit::Adattamento::Aspetto, orizzontale, {1000, 800}));
}

TEST_F(StampaAgendaTest, MarginsChangedInThePreviewGoToTheLocalAgendaIni)
{
    std::filesystem::create_directories(root_ / "comune");
    // The common folder is made different from root_, so that the test can tell which of the two
    // receives agenda.ini.
    scrivi("ordiva.ini", "[Risorse comuni]\nAgende=1\nCommon Path=" + (root_ / "comune").string() + "\n");
    AzzeraCartelleAgende(root_.string());
    settimana();
    gdi::Size m1, m2;
    LeggiMarginiStampa(m1, m2);
    EXPECT_EQ(m1, (gdi::Size{50, 50}));
    TAgPrintout p("Poltrona1", m1, m2, &sett_, &orari_, griglia_.get());
    QPrinter stampante;
    stampante.setOutputFormat(QPrinter::PdfFormat);
    // The request carries pointers to the margins, dereferenced below for the preview, so m1 and
    // m2 must outlive both.
    const dbkit::RichiestaAnteprima richiesta = RichiestaAnteprimaAgenda(p, stampante, m1, m2);
    EXPECT_EQ(richiesta.titolo, "Print Preview");
    EXPECT_EQ(richiesta.adattamento, dbkit::Adattamento::Aspetto);

    dbkit::Preview v(p, kA4, *richiesta.margine1, *richiesta.margine2, richiesta.fileUtente);
    v.SetupWindow();
    // Stands in for the user while `margini` is in scope, so it must exist before PPR_Margin. It
    // fills in only left and top and closes through the dialog's own CanClose check.
    const ui::ScopedDialog<dbkit::TMarginiDialog> margini([](dbkit::TMarginiDialog& d) {
        d.sinistro = "120";
        d.alto = "240";
        return d.CanClose();
    });
    EXPECT_TRUE(v.PPR_Margin());
    // The first pair is left and top as typed; the second keeps its 50s because the dialog's other
    // fields weren't touched.
    EXPECT_EQ(profile::IniFile(root_ / "agenda.ini").readString("Stampante", "Margini"), "(120,240)(50,50)");
    EXPECT_FALSE(std::filesystem::exists(root_ / "comune" / "agenda.ini"));
    gdi::Size l1, l2;
    // Read into new variables, so the values can only come from the file and not from m1 and m2.
    LeggiMarginiStampa(l1, l2);
    EXPECT_EQ(l1, (gdi::Size{120, 240})) << "the next print uses them";
    EXPECT_EQ(m1, (gdi::Size{120, 240})) << "the printout shown uses them at once";
}

} // namespace
} // namespace clinora::agenda::test
