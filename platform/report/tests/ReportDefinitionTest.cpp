// The stored form of report definitions: a definition comes back byte for byte, and bytes that are not
// one (an old engine's BLOB, damaged or later ones) are refused with a reason, the type's default loaded
// after a box.
#include "platform/report/ReportDefinition.h"

#include "tests/support/ExpectedBox.h"

#include <gtest/gtest.h>

#include <string>

namespace clinora::report {
namespace {

// Copies by the length of the view, not up to a terminator, so zero bytes inside a binary sample
// are kept.
Bytes bytesOf(std::string_view s)
{
    return Bytes(s.begin(), s.end());
}

// A definition with every band and element kind and no field at its default.
ReportDefinition everyKind()
{
    ReportDefinition d;
    d.type = "Schede Fornitori";
    // Quotes, accents and the euro sign have to survive the quoting and encoding of the stored
    // text.
    d.name = "Scheda con \"virgolette\" e àccénti €";
    d.page = {2970, 2100, true, 150, 120, 110, 130};
    // The returned reference points into d.bands, and the next call may reallocate that vector.
    // Finish with one band before adding another: group, detail, footer and summary are each last
    // used before the following call.
    auto band = [&](BandKind kind, std::string name, int height) -> ReportBand& {
        ReportBand b;
        b.kind = kind;
        b.name = std::move(name);
        b.height = height;
        d.bands.push_back(std::move(b));
        return d.bands.back();
    };
    ReportElement text;
    text.kind = ElementKind::Text;
    text.name = "Titolo";
    // The negative top edge is deliberate input: positions may be below zero, whereas a band
    // height may not, as the refusal test shows.
    text.rect = {0, -5, 1800, 80};
    text.text = "Anno [Anno]\tpag. [Pagina] di [Pagine] [[letterale]";
    text.align = HAlign::Center;
    text.wordWrap = true;
    text.font = gdi::LogFont::parse("12,0,0,0,700,1,0,0,0,0,0,0,34,Times New Roman").value();
    // The bytes of the colour differ from each other, so swapped channels would not compare equal.
    text.colour = gdi::Colour(0x00112233);
    band(BandKind::Title, "Titolo", 200).elements.push_back(text);
    band(BandKind::PageHeader, "Testa", 60).newPageAfter = true;
    ReportBand& group = band(BandKind::GroupHeader, "Gruppo", 50);
    group.groupField = "Cassa Banca";
    ReportElement rtf;
    rtf.kind = ElementKind::RichText;
    rtf.text = "Intestazione";
    rtf.source = "Intest";
    rtf.field = "Intestazione";
    group.elements.push_back(rtf);
    ReportBand& detail = band(BandKind::Detail, "Fatture", 45);
    detail.source = "Contab";
    ReportElement field;
    field.kind = ElementKind::Field;
    field.field = "Importo";
    field.mask = "€ #,.00;-€ #,.00";
    field.align = HAlign::Right;
    detail.elements.push_back(field);
    ReportElement picture;
    picture.kind = ElementKind::Picture;
    picture.field = "ScanDoc";
    picture.rect = {10, 20, 30, 40};
    detail.elements.push_back(picture);
    ReportBand& footer = band(BandKind::GroupFooter, "Piede gruppo", 50);
    footer.groupField = "Cassa Banca";
    // The element already added to the detail band is a copy, so changing field here and again for
    // the summary leaves the earlier ones as they were.
    field.aggregate = Aggregate::Sum;
    footer.elements.push_back(field);
    ReportBand& summary = band(BandKind::Summary, "Riepilogo", 70);
    field.aggregate = Aggregate::Count;
    summary.elements.push_back(field);
    ReportElement line;
    line.kind = ElementKind::Line;
    // A horizontal line is a rectangle of zero height, which has to be stored and accepted like
    // any other.
    line.rect = {0, 0, 1800, 0};
    line.penWidth = 5;
    summary.elements.push_back(line);
    ReportElement box;
    box.kind = ElementKind::Box;
    box.rect = {0, 0, 500, 60};
    box.transparent = false;
    box.fill = gdi::colours::LightGray;
    summary.elements.push_back(box);
    band(BandKind::PageFooter, "Piede", 40);
    band(BandKind::DataHeader, "Testa Fatture", 30);
    band(BandKind::DataFooter, "Piede Fatture", 35);
    return d;
}

TEST(ReportDefinition, RoundTripsByteForByte)
{
    const ReportDefinition d = everyKind();
    const Bytes stored = definitionToBytes(d);
    std::string why;
    const std::optional<ReportDefinition> back = definitionFromBytes(stored, &why);
    ASSERT_TRUE(back) << why;
    // The two comparisons catch different faults. Comparing definitions shows a field lost in
    // writing or reading; comparing bytes shows output that changes from one pass to the next.
    EXPECT_EQ(*back, d);
    EXPECT_EQ(definitionToBytes(*back), stored);
    // An empty definition too.
    const Bytes empty = definitionToBytes({});
    ASSERT_TRUE(definitionFromBytes(empty));
    EXPECT_EQ(definitionToBytes(*definitionFromBytes(empty)), empty);
}

TEST(ReportDefinition, RefusesWhatIsNotOurs)
{
    // Both temporaries live until the end of this statement, by which time the string has its own
    // copy. Data and size come from separate calls, so this relies on equal definitions giving
    // equal bytes.
    const std::string good(reinterpret_cast<const char*>(definitionToBytes(everyKind()).data()),
                           definitionToBytes(everyKind()).size());
    // The edits search for the exact spacing and key names of the writer. If the writer's layout
    // changes, find returns npos and replace throws std::out_of_range, so these literals must
    // change with it. The 12 is the length of the text replaced, version key and digit included.
    std::string later = good;
    later.replace(later.find("\"version\": 1"), 12, "\"version\": 7");
    std::string badKind = good;
    badKind.replace(badKind.find("\"detail\""), 8, "\"dettagl\"");
    // 45 is the height of the detail band, the only one with that value, so just that band is made
    // invalid.
    std::string negative = good;
    negative.replace(negative.find("\"height\": 45"), 12, "\"height\": -4");
    // Each sample fails for its own reason, and the message must contain the given fragment: the
    // unknown kind itself, or the name of the bad field. The old engine's sample is built with an
    // explicit length of 15, because it has zero bytes that would otherwise end it early. The last
    // sample holds the signature word, but in an array instead of an object.
    const struct
    {
        const char* what;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "vuoto"},
        {"old engine", bytesOf(std::string("\x17\x00\x00\x00TfrReport\x01\x02", 15)), "formato"},
        {"truncated", bytesOf(good.substr(0, good.size() / 2)), "formato"},
        {"no signature", bytesOf(R"({"version": 1, "bands": []})"), "formato"},
        {"later version", bytesOf(later), "più recente"},
        {"unknown band", bytesOf(badKind), "dettagl"},
        {"negative height", bytesOf(negative), "height"},
        {"not an object", bytesOf(R"(["clinoraReport"])"), "formato"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case keeps one refusal's reason from satisfying the next.
        std::string why;
        EXPECT_FALSE(definitionFromBytes(c.bytes, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(ReportDefinition, ForeignBlobLoadsTheDefaultWithABox)
{
    ReportDefinition fallback;
    fallback.type = "prima nota";
    // One band makes the fallback differ from an empty definition, so the comparison of bands
    // below can tell which of the two was loaded.
    fallback.bands.push_back({});
    const Bytes old = bytesOf("FRF2\x01\x02 old engine");
    ui::ScriptedUi ui;
    // The expected box has to be registered before the load, since it is shown during that call.
    ui.expect(test::ExpectedBox().caption("Report").containing("\"Mensile\" non si può caricare"));
    const ReportDefinition loaded = loadStoredReport(old, "Mensile", fallback);
    EXPECT_EQ(loaded.bands, fallback.bands);
    // The result takes its bands from the fallback but its name from the argument, so the user
    // still sees the report that was asked for.
    EXPECT_EQ(loaded.name, "Mensile");

    // Our own bytes load without a box.
    const ReportDefinition d = everyKind();
    EXPECT_EQ(loadStoredReport(definitionToBytes(d), d.name, fallback), d);
    // The count covers the whole test, so it is still 1 only if the second load showed nothing.
    EXPECT_EQ(ui.boxes().size(), 1u);
}

} // namespace
} // namespace clinora::report
