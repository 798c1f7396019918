// Rendering of band reports on the recording canvas: groups with their sums and the grand total, page
// breaks with page numbers and count, bands switched by their events, bands taller than a page, the
// expressions of texts and the pages a print chooses.
#include "platform/report/BandReport.h"
#include "platform/report/tests/ReportFixtures.h"

#include "platform/gdi/PainterCanvas.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace clinora::report {
namespace {

using namespace fixtures;

// Five rows, already in group order, run through two nested groups. Sums restart with each group:
// 10,00 + 5,50 = 15,50 for Gennaio, with 1,25 more 16,75 for Banca, 100,00 - 20,00 = 80,00 for
// Cassa and 96,75 overall.
TEST(BandReport, TwoLevelGroupsGiveGroupSumsAndTheGrandTotal)
{
    MemTable t({{"Cassa"}, {"Mese"}, {"Importo", FieldType::Money}});
    addRow(t, {{"Cassa", "Banca"}, {"Mese", "Gennaio"}, {"Importo", "10,00"}});
    addRow(t, {{"Cassa", "Banca"}, {"Mese", "Gennaio"}, {"Importo", "5,50"}});
    addRow(t, {{"Cassa", "Banca"}, {"Mese", "Febbraio"}, {"Importo", "1,25"}});
    addRow(t, {{"Cassa", "Cassa"}, {"Mese", "Febbraio"}, {"Importo", "100,00"}});
    addRow(t, {{"Cassa", "Cassa"}, {"Mese", "Marzo"}, {"Importo", "-20,00"}});
    TableSource rows(t);
    ReportData data;
    data.addSource("Movimenti", rows);

    ReportDefinition d;
    // Headers are listed outermost first and footers innermost first, and the expected texts nest
    // in the same way. One header names its field alone, the other puts the source in front; both
    // forms must find the value.
    d.bands.push_back(groupBand(BandKind::GroupHeader, "Cassa", {textAt("Cassa: [Cassa]")}));
    d.bands.push_back(groupBand(BandKind::GroupHeader, "Mese", {textAt("Mese: [Movimenti.Mese]")}));
    d.bands.push_back(detailOf("Movimenti", {textAt("riga"), fieldOf("Importo")}));
    d.bands.push_back(groupBand(BandKind::GroupFooter, "Mese",
                                {textAt("Totale [Mese]"), fieldOf("Importo", Aggregate::Sum)}));
    d.bands.push_back(groupBand(BandKind::GroupFooter, "Cassa",
                                {textAt("Totale [Cassa]"), fieldOf("Importo", Aggregate::Sum),
                                 fieldOf("Importo", Aggregate::Count)}));
    // The part of the mask after the semicolon is for negative amounts, so this positive total
    // takes the first part. The mask writes the decimal separator as a point, while the output
    // shows a comma.
    ReportElement grand = fieldOf("Importo", Aggregate::Sum, "€ #,.00;-€ #,.00");
    // The summary stands outside the detail band and belongs to no group, so its sum and count
    // name the source they run over.
    grand.source = "Movimenti";
    ReportElement count = fieldOf("Importo", Aggregate::Count);
    count.source = "Movimenti";
    d.bands.push_back(band(BandKind::Summary, {textAt("Totale generale"), grand, count}));

    const RenderedReport r = renderReport(d, data);
    ASSERT_EQ(r.pageCount(), 1);
    // Febbraio both ends Banca and opens Cassa. Its second header shows that a change of the outer
    // group closes the inner one even when the inner value stays the same; otherwise 1,25 and
    // 100,00 would be added up together.
    EXPECT_EQ(allTexts(r), (Texts{"Cassa: Banca",
                                  "Mese: Gennaio",
                                  "riga",
                                  "10,00",
                                  "riga",
                                  "5,50",
                                  "Totale Gennaio",
                                  "15,50",
                                  "Mese: Febbraio",
                                  "riga",
                                  "1,25",
                                  "Totale Febbraio",
                                  "1,25",
                                  "Totale Banca",
                                  "16,75",
                                  "3",
                                  "Cassa: Cassa",
                                  "Mese: Febbraio",
                                  "riga",
                                  "100,00",
                                  "Totale Febbraio",
                                  "100,00",
                                  "Mese: Marzo",
                                  "riga",
                                  "-20,00",
                                  "Totale Marzo",
                                  "-20,00",
                                  "Totale Cassa",
                                  "80,00",
                                  "2",
                                  "Totale generale",
                                  "€ 96,75",
                                  "5"}));
}

// Twenty-one rows fill two pages of ten and leave one row for a third. The page total is known
// only once the last page is laid out, so "di 3" in the footer of page 1 shows that it is filled
// in afterwards.
TEST(BandReport, RowsBeyondAPageMakeMorePagesNumberedWithTheirCount)
{
    // Room for the bands between header and footer: 2970 - 2 x 100 margins - 100 - 100 = 2570, so ten
    // detail bands of 257 fill a page.
    constexpr int perPage = 10;
    MemTable t({{"Nome"}});
    for (int i = 1; i <= 2 * perPage + 1; ++i)
        addRow(t, {{"Nome", "riga " + std::to_string(i)}});
    TableSource rows(t);
    ReportData data;
    data.addSource("Elenco", rows);
    ReportDefinition d;
    d.bands.push_back(band(BandKind::PageHeader, {textAt("Elenco")}, 100));
    d.bands.push_back(detailOf("Elenco", {textAt("[Nome]")}, 257));
    d.bands.push_back(band(BandKind::PageFooter, {textAt("Pag. [Pagina] di [Pagine]")}, 100));

    const RenderedReport r = renderReport(d, data);
    const std::vector<Texts> pages = pageTexts(r);
    ASSERT_EQ(pages.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(pages[p].front(), "Elenco");
        EXPECT_EQ(pages[p].back(), "Pag. " + std::to_string(p + 1) + " di 3");
    }
    // Ten rows with the header and the footer make 12 texts. The header is at index 0, so the
    // first row of the second page, riga 11, is at index 1.
    EXPECT_EQ(pages[0].size(), perPage + 2u);
    EXPECT_EQ(pages[1][1], "riga 11");
    EXPECT_EQ(pages[2], (Texts{"Elenco", "riga 21", "Pag. 3 di 3"}));
    // The page footer sits at the bottom of the sheet whatever the page holds.
    gdi::RecordingCanvas last(a4Caps());
    // Pages are counted from 1 here, so 3 is the last one, while the vector of page texts above
    // starts at 0.
    drawReportPage(r, 3, last);
    EXPECT_EQ(last.recordsOf(gdi::RecordKind::Text).back().rect.top, 2970 - 100 - 100);
}

// Three detail bands read one source, and the event at the start of each decides which rows it
// gets. This works only if the event comes before the band reads its first row.
TEST(BandReport, BandEventsSwitchTheRowsOfEachBand)
{
    MemTable contab({{"Tipo", FieldType::Integer}, {"Descrizione"}});
    addRow(contab, {{"Tipo", std::int64_t{9}}, {"Descrizione", "Fattura 1"}});
    addRow(contab, {{"Tipo", std::int64_t{8}}, {"Descrizione", "Pagamento 1"}});
    addRow(contab, {{"Tipo", std::int64_t{2}}, {"Descrizione", "Rata 1"}});
    addRow(contab, {{"Tipo", std::int64_t{7}}, {"Descrizione", "Fattura 2"}});
    addRow(contab, {{"Tipo", std::int64_t{2}}, {"Descrizione", "Rata 2"}});
    TableSource rows(contab);
    ReportData data;
    data.addSource("QueryContab", rows);
    std::vector<std::string> events;
    bool ended = false;
    // The callback fires for the title as well as for the detail bands. Each start sets the filter
    // anew, so a band does not inherit the rows of the one before.
    data.onBand = [&](const BandEvent& e) {
        events.push_back((e.phase == BandEvent::Phase::Start ? "+" : "-") + e.band.name);
        if (e.phase != BandEvent::Phase::Start) return;
        // The fixture picks rows by the band's name: Fatture gets the types 9 and 7, Pagamenti 8
        // and Scadenze 2, each in table order.
        rows.setFilter(supplierRows(e.band.name));
    };
    data.onDocumentEnd = [&] { ended = true; };
    ReportDefinition d;
    d.bands.push_back(band(BandKind::Title, {textAt("Scheda")}, 50, "Titolo"));
    for (const char* name : {"Fatture", "Pagamenti", "Scadenze"})
        d.bands.push_back(detailOf("QueryContab", {textAt("[Descrizione]")}, 50, name));

    EXPECT_EQ(allTexts(renderReport(d, data)),
              (Texts{"Scheda", "Fattura 1", "Fattura 2", "Pagamento 1", "Rata 1", "Rata 2"}));
    // One start and one end per band, not per row: five printed rows still give eight events, in
    // the order of the bands.
    EXPECT_EQ(events, (std::vector<std::string>{"+Titolo", "-Titolo", "+Fatture", "-Fatture", "+Pagamenti",
                                                "-Pagamenti", "+Scadenze", "-Scadenze"}));
    EXPECT_TRUE(ended);

    // The same with a data set of its own for each band, put in place by the band's start.
    MemTable fatture({{"Descrizione"}}), pagamenti({{"Descrizione"}}), scadenze({{"Descrizione"}});
    addRow(fatture, {{"Descrizione", "F"}});
    addRow(pagamenti, {{"Descrizione", "P1"}});
    addRow(pagamenti, {{"Descrizione", "P2"}});
    TableSource f(fatture), p(pagamenti), none(scadenze);
    data.onBand = [&](const BandEvent& e) {
        // addSource under a name already in use replaces the source, and the band that is just
        // starting must read the new one. The title is passed over, as it reads no rows. Scadenze
        // gets the empty table and prints nothing.
        if (e.phase == BandEvent::Phase::Start && e.band.kind == BandKind::Detail)
            data.addSource("QueryContab", e.band.name == "Fatture"     ? f
                                          : e.band.name == "Pagamenti" ? p
                                                                       : none);
    };
    EXPECT_EQ(allTexts(renderReport(d, data)), (Texts{"Scheda", "F", "P1", "P2"}));
}

// With margins of 100 and a footer of 100 the room is 2670, so the band falls into the parts 0 to
// 2670, 2670 to 5340 and 5340 to 6000. The texts at 0, 3000 and 5900 land one in each. No source
// is needed, since no detail band takes part.
TEST(BandReport, BandTallerThanThePageIsSplitOverPages)
{
    ReportDefinition d;
    d.bands.push_back(band(BandKind::PageFooter, {textAt("Pag. [Pagina]")}, 100));
    // 6000 tenths: more than two pages' room (2670 each).
    d.bands.push_back(
        band(BandKind::Title, {textAt("inizio", 0), textAt("metà", 3000), textAt("fine", 5900)}, 6000));
    d.bands.push_back(band(BandKind::Summary, {textAt("dopo")}));
    ReportData data;
    const RenderedReport r = renderReport(d, data);
    // The last part uses 660 of the third page, so the summary follows it there and opens no
    // fourth page.
    EXPECT_EQ(pageTexts(r),
              (std::vector<Texts>{{"inizio", "Pag. 1"}, {"metà", "Pag. 2"}, {"fine", "dopo", "Pag. 3"}}));
    // Each part is clipped to the room of its page.
    gdi::RecordingCanvas second(a4Caps());
    drawReportPage(r, 2, second);
    const gdi::Record text = second.recordsOf(gdi::RecordKind::Text).front();
    // Asserted because the next lines read through clip, which may be empty.
    ASSERT_TRUE(text.clip);
    EXPECT_EQ(text.clip->top, 100);
    EXPECT_EQ(text.clip->bottom, 2970 - 100 - 100);
    // The text lies 3000 down the band, of which 2670 went to the first page: 330 remain, and the
    // top margin makes it 430.
    EXPECT_EQ(text.rect.top, 100 + 3000 - 2670);
}

// Uncut, a header and a footer of 4000 each would leave nothing of the 2770 between the margins.
// Cut to 923 each they leave 924, where one row of 900 fits and a second does not, so three rows
// take three pages.
TEST(BandReport, HeaderAndFooterTallerThanThePageAreCutWithAMark)
{
    MemTable t({{"Nome"}});
    for (int i = 0; i < 3; ++i)
        addRow(t, {{"Nome", "r"}});
    TableSource rows(t);
    ReportData data;
    data.addSource("T", rows);
    ReportDefinition d;
    d.bands.push_back(band(BandKind::PageHeader, {textAt("testa"), textAt("sotto il taglio", 2000)}, 4000));
    d.bands.push_back(band(BandKind::PageFooter, {textAt("piede")}, 4000));
    d.bands.push_back(detailOf("T", {textAt("[Nome]")}, 900));
    const RenderedReport r = renderReport(d, data);
    // A third of the room (923) each for header and footer leaves room for one detail per page.
    EXPECT_EQ(r.pageCount(), 3);
    gdi::RecordingCanvas page(a4Caps());
    drawReportPage(r, 1, page);
    // The text at 2000 lies below the cut at 923, so it is dropped, while the one at the top of
    // the same band stays.
    EXPECT_EQ(page.texts(), (Texts{"testa", "r", "piede"}));
    const auto lines = page.recordsOf(gdi::RecordKind::Polyline);
    ASSERT_EQ(lines.size(), 2u); // the cut of the header and of the footer
    EXPECT_EQ(lines[0].pen.colour, gdi::colours::LightRed);

    ReportDefinition noRoom;
    // Two margins of 1480 leave 10 of the sheet's 2970. The definition has no bands, so the
    // margins alone must bring the error.
    noRoom.page.marginTop = noRoom.page.marginBottom = 1480;
    EXPECT_THROW(renderReport(noRoom, data), ReportError);
}

// Mixes the values a bracketed name can stand for: a field with its source, variables, page
// numbers and what the getValue callback answers. A name that nobody knows prints as nothing,
// whereas a band on an unknown source is an error.
TEST(BandReport, TextsWorkOutVariablesFieldsAndAskedValues)
{
    MemTable fornitore({{"Cognome"}});
    addRow(fornitore, {{"Cognome", "Dentalia"}});
    MemTable contab({{"Importo", FieldType::Money}, {"Valuta"}});
    addRow(contab, {{"Importo", "10,00"}, {"Valuta", "E"}});
    addRow(contab, {{"Importo", "20,00"}, {"Valuta", "L"}});
    TableSource an(fornitore), rows(contab);
    ReportData data;
    data.addSource("QueryAn", an);
    data.addSource("QueryContab", rows);
    data.setVariable("Anno", std::string("2026"));
    data.setVariable("Fatturato", Money::parse("1234,5").value());
    std::vector<int> asked;
    // Answers a single name and gives nothing for others. A row in L is doubled, so 20,00 prints
    // as 40,00, which shows that the callback sees the row being printed.
    data.getValue = [&](std::string_view name, const CurrentRows& current) -> std::optional<Value> {
        if (name != "TotImporto") return std::nullopt;
        // The source was added as QueryContab, so this lookup has to ignore case. The return above
        // keeps other names out of the record.
        asked.push_back(current.row("querycontab"));
        const Money m = std::get<Money>(current.field("QueryContab", "Importo"));
        return current.field("QueryContab", "Valuta") == Value(std::string("E")) ? m
                                                                                 : m.times(Money::whole(2));
    };
    ReportDefinition d;
    // A doubled opening bracket stands for a plain one, so "[[x]" prints as "[x]". [Ignoto] leaves
    // nothing between the space and the bar. The amount 1234,5 gains its thousands point and
    // second decimal.
    d.bands.push_back(band(BandKind::Title,
                           {textAt("[QueryAn.Cognome] [Anno] [Fatturato] [[x] [Ignoto]|[Pagina]/[Pagine]")}));
    d.bands.push_back(detailOf("QueryContab", {textAt("[TotImporto]")}));
    // No source has a field called Anno, so the element falls back on the variable of that name.
    ReportElement plain = fieldOf("Anno");
    d.bands.push_back(band(BandKind::Summary, {plain}));
    EXPECT_EQ(allTexts(renderReport(d, data)),
              (Texts{"Dentalia 2026 1.234,50 [x] |1/1", "10,00", "40,00", "2026"}));
    // Rows count from 0, and each is asked for exactly once: filling in the page total later must
    // not call the callback again.
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));

    ReportDefinition missing;
    missing.bands.push_back(detailOf("Altro", {}));
    // The message has to quote the name of the missing source, so that the band at fault can be
    // found. Reaching FAIL means that nothing was thrown.
    try {
        renderReport(missing, data);
        FAIL() << "a band on a missing source renders";
    } catch (const ReportError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Altro\""), std::string::npos);
    }
}

// choose takes the number of pages and gives back the page numbers in ascending order without
// repeats. An empty list means all pages, and the odd or even set then filters what the list
// allows.
TEST(BandReport, PageSelectionChoosesListedOddAndEvenPages)
{
    // " 6-4 , 2,2" gives 2, 4, 5, 6: spaces are ignored, a reversed range is turned round and the
    // second 2 is dropped. "2-20" ends at page 7, and its odd pages are 3, 5 and 7. A page past
    // the end, such as 9, gives an empty choice and no error.
    const struct
    {
        std::string pages;
        PageSet set;
        std::vector<int> chosen;
    } cases[] = {
        {"", PageSet::All, {1, 2, 3, 4, 5, 6, 7}},
        {"", PageSet::Odd, {1, 3, 5, 7}},
        {"", PageSet::Even, {2, 4, 6}},
        {"1,3,5-6", PageSet::All, {1, 3, 5, 6}},
        {" 6-4 , 2,2", PageSet::All, {2, 4, 5, 6}},
        {"2-20", PageSet::Odd, {3, 5, 7}},
        {"9", PageSet::All, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ((PageSelection{c.pages, c.set}.choose(7)), c.chosen) << c.pages;
    // Pages past the end are tolerated, but malformed lists, page 0, open ranges and a number of
    // seven digits must throw.
    for (const char* bad : {"a", "1;2", "1-", "-3", "1-2-3", "0", "1234567"})
        EXPECT_THROW(PageSelection{bad}.choose(7), ReportError) << bad;

    // What the print dialog answered: its range, or every page.
    ui::PrintSettings dialog;
    dialog.range = ui::PageRange::Pages;
    dialog.fromPage = 2;
    dialog.toPage = 4;
    EXPECT_EQ(PageSelection::of(dialog).choose(7), (std::vector<int>{2, 3, 4}));
    dialog.toPage = 7;
    // Once a list is given, the from and to pages no longer count: 2 to 7 would also bring 3 and
    // 6.
    dialog.pageList = "2,4-5,7";
    EXPECT_EQ(PageSelection::of(dialog).choose(7), (std::vector<int>{2, 4, 5, 7}));
    // The list is still filled in at this point, and the choice of every page must override it.
    dialog.range = ui::PageRange::All;
    EXPECT_EQ(PageSelection::of(dialog).choose(3), (std::vector<int>{1, 2, 3}));
}

// Checks how the printout numbers its pages when only some are chosen, then how a preview takes up
// margins that change while it is open.
TEST(BandReport, PrintoutPrintsTheChosenPages)
{
    MemTable t({{"Nome"}});
    for (int i = 1; i <= 3; ++i)
        addRow(t, {{"Nome", std::to_string(i)}});
    TableSource rows(t);
    ReportData data;
    data.addSource("T", rows);
    ReportDefinition d;
    ReportBand detail = detailOf("T", {textAt("riga [Nome]")});
    // Each row gets a page of its own, and the break after the last row must not add an empty
    // fourth page.
    detail.newPageAfter = true;
    d.bands.push_back(detail);
    ReportPrintout printout(d, data, PageSelection{"", PageSet::Odd});
    gdi::RecordingCanvas canvas(a4Caps());
    // The report is laid out for this canvas and paper here, so the call comes before the pages
    // are asked for.
    printout.setPrintParams(&canvas, {2100, 2970});
    ASSERT_EQ(printout.rendered()->pageCount(), 3);
    // Printed pages are numbered within the choice. The odd pages of three are 1 and 3, so printed
    // page 2 is rendered page 3, and a printed page 3 does not exist although three were rendered.
    EXPECT_TRUE(printout.hasPage(2));
    EXPECT_FALSE(printout.hasPage(3));
    gdi::Rect all{0, 0, 2100, 2970};
    printout.printPage(1, all, gdi::kPrintAll);
    printout.printPage(2, all, gdi::kPrintAll);
    EXPECT_EQ(canvas.texts(), (Texts{"riga 1", "riga 3"}));

    // Between the margins of a preview, laid out again when they change there.
    gdi::Size first{236, 118}, second{118, 118}; // 20 and 10 mm at the print resolution
    ReportPrintout preview(d, data);
    // Pointers are handed over, not values, so the preview sees later changes and both sizes must
    // outlive its use of them. At 11.8 units to the millimetre, 236 make 20 mm, which is 200 in
    // the tenths of the layout.
    preview.followMargins(&first, &second);
    preview.setPrintParams(&canvas, {2100, 2970});
    EXPECT_EQ(preview.rendered()->pages[0].items[0].element.rect.left, 200);
    first.cx = 354; // 30 mm
    // The new size takes effect with this call: 354 units are 30 mm, so the text and the page's
    // left margin both move to 300.
    preview.setPrintParams(&canvas, {2100, 2970});
    EXPECT_EQ(preview.rendered()->pages[0].items[0].element.rect.left, 300);
    EXPECT_EQ(preview.rendered()->page.marginLeft, 300);
}

// Builds a definition from the columns, grouping and footers of a grid, then checks it both as
// data and as a printed page.
TEST(BandReport, DefaultDefinitionPrintsTheGridsColumnsGroupsAndTotals)
{
    MemTable t({{"Cassa"}, {"Descrizione", FieldType::Text, 40}, {"Importo", FieldType::Money}, {"Nota"}});
    addRow(t, {{"Cassa", "Banca"}, {"Descrizione", "Affitto"}, {"Importo", "500,00"}});
    addRow(t, {{"Cassa", "Banca"}, {"Descrizione", "Luce"}, {"Importo", "80,25"}});
    addRow(t, {{"Cassa", "Cassa"}, {"Descrizione", "Caffè"}, {"Importo", "3,00"}});
    DefaultReportLayout layout;
    layout.type = "prima nota";
    layout.heading = "Prima nota";
    layout.source = "Prima";
    for (int i = 0; i < t.fieldCount(); ++i)
        layout.fields.push_back(t.field(i));
    layout.columns = {{"Descrizione", "Voce"}, {"Importo"}, {"Nota"}};
    layout.columns[1].footer = Footer::Sum;
    layout.columns[1].footerMask = "€ #,##0.00"; // the group footers' too
    // A hidden column must lose its heading as well as its cells, so Nota is absent from the
    // expected texts.
    layout.columns[2].visible = false;
    layout.groupBy = {"Cassa"};
    // Each name listed here prints as a line under the heading, "Anno: 2026", with the value given
    // to the data further down.
    layout.variables = {"Anno"};
    const ReportDefinition d = defaultDefinition(layout);
    EXPECT_EQ(d.type, "prima nota");
    EXPECT_FALSE(d.page.landscape);
    // It is a definition like any other: stored and read back as it is.
    EXPECT_EQ(definitionFromBytes(definitionToBytes(d)), d);

    TableSource rows(t);
    ReportData data;
    data.addSource("Prima", rows);
    data.setVariable("Anno", std::string("2026"));
    // This variable is not listed in the layout, yet it is drawn at the top of the page. On the
    // recording canvas rich text is a picture, so its words are missing from the texts compared
    // below.
    data.setVariable("Intestazione", std::string("{\\rtf1\\ansi Studio Rossi\\par}"));
    const RenderedReport r = renderReport(d, data);
    Texts texts = allTexts(r);
    ASSERT_GE(texts.size(), 2u);
    // The date differs from day to day and cannot be compared. It stands just before the page
    // number, and the size check above is what makes end() - 2 valid.
    texts.erase(texts.end() - 2); // the date of the page footer
    // In the footers the amount comes before its label: 500,00 + 80,25 = 580,25 for Banca, and
    // with 3,00 from Cassa 583,25 overall. The euro sign appears in the totals only, since the
    // footer mask does not touch the rows.
    EXPECT_EQ(texts, (Texts{"Prima nota", "Anno: 2026", "Voce", "Importo", "Banca", "Affitto", "500,00",
                            "Luce", "80,25", "€ 580,25", "Totale Banca", "Cassa", "Caffè", "3,00", "€ 3,00",
                            "Totale Cassa", "€ 583,25", "Totale generale", "Pag. 1 di 1"}));
    // The header of the summaries comes first, as rich text.
    gdi::RecordingCanvas page(a4Caps());
    drawReportPage(r, 1, page);
    ASSERT_EQ(page.records().front().kind, gdi::RecordKind::Picture);
    EXPECT_EQ(page.records().front().rect.top, 100);

    // Columns wider than a portrait page turn it.
    for (auto& c : layout.columns)
        c.width = 400;
    EXPECT_TRUE(defaultDefinition(layout).page.landscape);
}

// Each section becomes a detail band of its own over the same source, with a heading and a total.
// Scadenze finds no rows and still prints its name and 0,00.
TEST(BandReport, DefaultSectionsPrintEachBandsRowsWithTheirTotals)
{
    MemTable contab({{"Tipo", FieldType::Integer}, {"Descrizione"}, {"Importo", FieldType::Money}});
    addRow(contab, {{"Tipo", std::int64_t{9}}, {"Descrizione", "Fattura 1"}, {"Importo", "100,00"}});
    addRow(contab, {{"Tipo", std::int64_t{8}}, {"Descrizione", "Pagamento 1"}, {"Importo", "60,00"}});
    addRow(contab, {{"Tipo", std::int64_t{7}}, {"Descrizione", "Fattura 2"}, {"Importo", "50,00"}});
    DefaultReportLayout layout;
    layout.type = "Schede Fornitori";
    layout.heading = "Scheda fornitore";
    layout.source = "QueryContab";
    for (int i = 0; i < contab.fieldCount(); ++i)
        layout.fields.push_back(contab.field(i));
    layout.columns = {{"Descrizione"}, {"Importo"}};
    layout.columns[1].footer = Footer::Sum;
    layout.headerVariable.clear();
    layout.sections = {"Fatture", "Pagamenti", "Scadenze"};
    TableSource rows(contab);
    ReportData data;
    data.addSource("QueryContab", rows);
    // The bands carry the names of the sections, which is what the filter goes by. Without it each
    // section would print all three rows.
    data.onBand = [&](const BandEvent& e) {
        if (e.phase != BandEvent::Phase::Start || e.band.kind != BandKind::Detail) return;
        rows.setFilter(supplierRows(e.band.name));
    };
    Texts texts = allTexts(renderReport(defaultDefinition(layout), data));
    texts.erase(texts.end() - 2); // the date
    // Fatture adds 100,00 and 50,00 to 150,00 and Pagamenti has 60,00. The grand total of 210,00
    // spans the sections, so a change of filter must not reset it.
    EXPECT_EQ(texts,
              (Texts{"Scheda fornitore", "Descrizione", "Importo",         "Fatture", "Fattura 1",
                     "100,00",           "Fattura 2",   "50,00",           "150,00",  "Totale Fatture",
                     "Pagamenti",        "Pagamento 1", "60,00",           "60,00",   "Totale Pagamenti",
                     "Scadenze",         "0,00",        "Totale Scadenze", "210,00",  "Totale generale",
                     "Pag. 1 di 1"}));
}

// Draws the same page twice: on the recording canvas to check places and sizes, then on a real
// image to see that the rich text leaves ink.
TEST(BandReport, RichTextAndPicturesOfFieldsAreDrawn)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    MemTable t({{"Note"}, {"Foto"}});
    addRow(t, {{"Note", "{\\rtf1\\ansi {\\b Grassetto} normale\\par}"}, {"Foto", png.toStdString()}});
    // This row holds plain text where rich text is expected, and bytes that are no image. The text
    // must still be drawn, while the photo must not.
    addRow(t, {{"Note", "testo semplice"}, {"Foto", "non è una figura"}});
    TableSource rows(t);
    ReportData data;
    data.addSource("T", rows);
    ReportElement note;
    note.kind = ElementKind::RichText;
    note.field = "Note";
    note.rect = {0, 0, 1000, 100};
    ReportElement photo;
    photo.kind = ElementKind::Picture;
    photo.field = "Foto";
    photo.rect = {1000, 0, 1200, 100};
    ReportDefinition d;
    d.bands.push_back(detailOf("T", {note, photo}, 120));
    const RenderedReport r = renderReport(d, data);
    gdi::RecordingCanvas canvas(a4Caps());
    drawReportPage(r, 1, canvas);
    const auto pictures = canvas.recordsOf(gdi::RecordKind::Picture);
    ASSERT_EQ(pictures.size(), 3u); // two notes and the one photo that is a picture
    // Index 1 is the photo, recorded after the note of its row. Both margins of 100 are added to
    // its place in the band, so left 1000 becomes 1100 and top 0 becomes 100.
    EXPECT_EQ(pictures[1].rect, (gdi::Rect{1100, 100, 1300, 200}));
    EXPECT_EQ(pictures[1].pictureSize, (gdi::Size{20, 10}));
    // The bytes that are no picture leave an empty frame.
    const auto frames = canvas.recordsOf(gdi::RecordKind::Rectangle);
    ASSERT_EQ(frames.size(), 1u);
    // The second band starts at 220, the top margin of 100 plus the 120 of the first band.
    EXPECT_EQ(frames[0].rect.top, 220);

    // On a painter the rich text is drawn as text.
    QImage sheet(2100, 2970, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        // The canvas has a block of its own so that painting has ended before the pixels are read.
        gdi::ImageCanvas painter(sheet, a4Caps());
        drawReportPage(r, 1, painter);
    }
    int dark = 0;
    // The scan covers the first note only and has to stop at 1100, where the photo begins: pure
    // red has a gray value of 11 x 255 / 32 = 87, below the limit of 100, so the photo alone would
    // pass the test.
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 1100; ++x)
            dark += qGray(sheet.pixel(x, y)) < 100;
    EXPECT_GT(dark, 100);
}

} // namespace
} // namespace clinora::report
