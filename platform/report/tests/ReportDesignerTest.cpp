// The report designer: its band tree and properties, editing, the live page, save and save as through
// the caller, the question on closing, and its window offscreen.
#include "platform/report/ReportDesigner.h"
#include "platform/report/tests/ReportFixtures.h"
#include "platform/report/views/ReportDesignerView.h"

#include "platform/ui/Dialogs.h"
#include "tests/support/ExpectedBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace clinora::report {
namespace {

using namespace fixtures;
using Property = ReportDesigner::Property;

// Looks the key up among the properties of whatever is selected at the moment, so its answer
// changes with select(). A key the selection does not offer gives "(none)", which then shows up as
// a plain mismatch in the comparison.
std::string valueOf(const ReportDesigner& d, const std::string& key)
{
    for (const Property& p : d.properties())
        if (p.key == key) return p.value;
    return "(none)";
}

// Flattens the designer's tree in its own order: the page node first, then each band followed by
// its elements. The page and the elements count too, so the size is not the number of bands.
std::vector<std::string> captions(const ReportDesigner& d)
{
    std::vector<std::string> out;
    for (const ReportDesigner::Node& n : d.tree())
        out.push_back(n.caption);
    return out;
}

// Two rows behind the source "Righe". Members are built in the order they are declared, so table
// has to stand before rows, which is constructed from it, and data before the constructor body
// registers the source.
struct Data
{
    Data()
    {
        for (const char* name : {"Affitto", "Luce"}) {
            table.append();
            table.set("Descrizione", std::string(name));
            table.post();
        }
        data.addSource("Righe", rows);
    }
    MemTable table{{{"Descrizione"}}};
    TableSource rows{table};
    ReportData data;
};

// The selection drives this test: select(-1) stands for the page, select(n) for band n, and
// setProperty(), moveSelected() and removeSelected() act on what is selected. Adding an element
// selects it, which is why the properties that follow go to the new text and not to its band.
TEST(ReportDesigner, EditsBandsElementsAndTheirProperties)
{
    Data data;
    DesignRequest request;
    request.data = &data.data;
    ReportDesigner d(request);
    EXPECT_EQ(d.title(), "Progettazione report");
    EXPECT_EQ(valueOf(d, "width"), "210");

    // The bands are added in the reverse of their printed order. The captions below come out as
    // title, detail and footer, so the place of a new band depends on its kind and not on when it
    // was added.
    d.addBand(BandKind::PageFooter);
    d.select(-1);
    d.addBand(BandKind::Detail); // before the page footer, on the run's first source
    d.select(-1);
    d.addBand(BandKind::Title);
    EXPECT_EQ(captions(d),
              (std::vector<std::string>{"Pagina", "Titolo", "Dettaglio su Righe", "Piede di pagina"}));
    d.select(1);
    ASSERT_TRUE(d.addElement(ElementKind::Text));
    ASSERT_TRUE(d.setProperty("text", "[Descrizione]"));
    // Positions are typed in millimetres with a decimal comma and kept in tenths: "12,5" becomes
    // 125, and a width of 80 puts the right edge at 125 + 800 = 925.
    ASSERT_TRUE(d.setProperty("left", "12,5"));
    ASSERT_TRUE(d.setProperty("width", "80"));
    ASSERT_TRUE(d.setProperty("bold", "1"));
    ASSERT_TRUE(d.setProperty("align", "Destra"));
    ASSERT_TRUE(d.setProperty("colour", "#FF0000"));
    // A reference straight into the designer's definition. It is read only before bands are moved
    // or removed, and the later check of the rectangle goes through definition() again.
    const ReportElement& e = d.definition().bands[1].elements[0];
    EXPECT_EQ(e.rect, (gdi::Rect{125, 0, 925, 50}));
    EXPECT_EQ(e.font.weight, gdi::fw::Bold);
    EXPECT_EQ(e.align, HAlign::Right);
    EXPECT_EQ(e.colour, gdi::Colour::rgb(255, 0, 0));
    EXPECT_EQ(valueOf(d, "left"), "12,5");
    EXPECT_TRUE(d.modified());

    // Values it does not take change nothing and say why.
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"width", "-3"},
                                                          {"left", "dieci"},
                                                          {"colour", "rosso"},
                                                          {"align", "Giustificato"},
                                                          {"fontSize", "0"},
                                                          {"fontFace", std::string(40, 'x')},
                                                          {"groupField", "x"}}) {
        // Declared inside the loop so that each key starts with an empty text; a reason left by an
        // earlier key cannot pass for this one's.
        std::string why;
        EXPECT_FALSE(d.setProperty(key, value, &why)) << key;
        EXPECT_FALSE(why.empty()) << key;
    }
    EXPECT_EQ(d.definition().bands[1].elements[0].rect, (gdi::Rect{125, 0, 925, 50}));

    // Bands change kind, move and go.
    d.select(2);
    // Band 2 is the page footer, since band 0 is the title and band 1 the detail.
    ASSERT_TRUE(d.setProperty("kind", "Riepilogo"));
    EXPECT_TRUE(d.moveSelected(-1));
    // The band went from 2 to 1 above. The first call here takes it to 0, the second is refused at
    // the top, and && stops there, so the third is not made.
    EXPECT_FALSE(d.moveSelected(-1) && d.moveSelected(-1) && d.moveSelected(-1));
    EXPECT_EQ(d.definition().bands[0].kind, BandKind::Summary);
    d.select(0);
    EXPECT_TRUE(d.removeSelected());
    d.select(-1);
    EXPECT_FALSE(d.removeSelected());
    // The removed band was the summary. What remains is the page, the title, the detail and the
    // detail's text element: four nodes.
    EXPECT_EQ(captions(d).size(), 4u);
}

// Rendering with data gives an item for each row, while a failed rendering falls back to the bands
// as written. The test tells the two apart by the number and the texts of the items.
TEST(ReportDesigner, LivePageShowsTheRowsOrTheBandsAsDesigned)
{
    Data data;
    DesignRequest request;
    request.definition.bands.push_back(detailOf("Righe", {textAt("[Descrizione]")}));
    request.data = &data.data;
    {
        ReportDesigner d(request);
        const RenderedReport r = d.livePage();
        // One text element over two rows makes two items, the second with the value of the second
        // row.
        ASSERT_EQ(r.pages[0].items.size(), 2u);
        EXPECT_EQ(r.pages[0].items[1].text, "Luce");
        EXPECT_EQ(d.liveError(), "");
    }
    // A source the run lacks: the error, and the bands as they are written.
    request.definition.bands[0].source = "Altro";
    ReportDesigner d(request);
    const RenderedReport r = d.livePage();
    EXPECT_NE(d.liveError().find("\"Altro\""), std::string::npos);
    // The fallback page starts with the band's caption and ends with the element's text, its
    // brackets not replaced by a value.
    ASSERT_EQ(r.pages[0].items.size(), 3u);
    EXPECT_EQ(r.pages[0].items[0].text, "Dettaglio su Altro");
    EXPECT_EQ(r.pages[0].items[2].text, "[Descrizione]");
}

// The save callback plays the caller: it notes each request in stored, may rename the report, and
// answers with accept. The designer's state and the bytes returned by designReport() are then
// compared with what that callback accepted.
TEST(ReportDesigner, SavesThroughTheCallerAndAsksOnClosing)
{
    std::vector<std::pair<std::string, bool>> stored;
    bool accept = true;
    DesignRequest request;
    request.definition.name = "Mensile";
    // The definition comes by reference, so the name set here reaches the designer, which reads
    // "Copia" after an accepted saveAs(). A request is noted before it is answered, so refused
    // ones are in stored as well.
    request.save = [&](ReportDefinition& def, bool saveAs) {
        if (saveAs) def.name = "Copia";
        stored.emplace_back(def.name, saveAs);
        return accept;
    };
    // Only registers what to do in place of the window; the body runs when designReport() is
    // called further down, with the designer that call has made.
    const ui::ScopedDialog<ReportDesigner> window([&](ReportDesigner& d) {
        d.addBand(BandKind::Title);
        EXPECT_TRUE(d.save());
        EXPECT_FALSE(d.modified());
        d.addBand(BandKind::Summary);
        accept = false; // the name box cancelled
        // A refused save leaves the report modified, so the summary band still counts as unsaved
        // until the accepted saveAs() that follows.
        EXPECT_FALSE(d.saveAs());
        EXPECT_TRUE(d.modified());
        accept = true;
        EXPECT_TRUE(d.saveAs());
        EXPECT_EQ(d.definition().name, "Copia");
        // An edit after the last accepted save. It gives canClose() something to ask about, and
        // its absence from the returned bytes shows that they come from the save and not from the
        // state at closing.
        d.addBand(BandKind::PageFooter);
        ui::ScriptedUi ui;
        ui.expect(test::ExpectedBox(ui::Answer::Cancel).caption("Report").containing("Salvare le modifiche"));
        // Cancel keeps the window open; No, in the next call, lets it close and leaves the footer
        // unsaved.
        EXPECT_FALSE(d.canClose());
        ui.expect(test::ExpectedBox(ui::Answer::No).caption("Report"));
        EXPECT_TRUE(d.canClose());
        return false;
    });
    const std::optional<Bytes> saved = designReport(request);
    // Three requests for two successful saves: the middle one is the saveAs() that was refused.
    EXPECT_EQ(stored, (std::vector<std::pair<std::string, bool>>{
                          {"Mensile", false}, {"Copia", true}, {"Copia", true}}));
    // The dialog's body returned false, and yet there are bytes: the result depends on whether a
    // save was accepted.
    ASSERT_TRUE(saved);
    const std::optional<ReportDefinition> back = definitionFromBytes(*saved);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Copia");
    EXPECT_EQ(back->bands.size(), 2u); // the page footer was not saved
    // The request started with the name "Mensile" and no bands, so equality here means that
    // designReport() wrote the saved definition back into it.
    EXPECT_EQ(request.definition, *back);

    // Closing without saving returns nothing, and a report without a name is saved under one.
    stored.clear();
    DesignRequest unnamed;
    // The copied callback still refers to the same stored and accept, and accept was left true.
    unnamed.save = request.save;
    // Registered while the first replacement is still in scope; this later one answers the next
    // designReport(). Nothing was edited, so canClose() agrees without a scripted box.
    const ui::ScopedDialog<ReportDesigner> quit([&](ReportDesigner& d) {
        EXPECT_TRUE(d.canClose());
        return false;
    });
    EXPECT_FALSE(designReport(unnamed));
    ReportDesigner d(unnamed);
    EXPECT_TRUE(d.save());
    // A plain save() on a nameless report reaches the callback as a save under a new name, with
    // saveAs true.
    EXPECT_EQ(stored, (std::vector<std::pair<std::string, bool>>{{"Copia", true}}));
}

// Goes through the real widgets: an item is chosen in the tree, its text is edited in the property
// panel, and the result is read from the designer, the title and the tree. The designer is
// declared before the view, so it is destroyed after it.
TEST(ReportDesignerView, OpensOffscreenAndEditsThroughItsControls)
{
    Data data;
    DesignRequest request;
    request.data = &data.data;
    request.definition.name = "Mensile";
    request.definition.bands.push_back(detailOf("Righe", {textAt("[Descrizione]")}));
    ReportDesigner designer(request);
    ReportDesignerView view(designer, nullptr);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.windowTitle(), "Progettazione report - Mensile");
    QTreeWidget* tree = view.tree();
    // Two top items, the page and the band; the text element hangs under its band.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 1);
    ASSERT_FALSE(view.page()->pixmap().isNull());
    EXPECT_EQ(view.pageNumber()->suffix(), " di 1");

    tree->setCurrentItem(tree->topLevelItem(1)->child(0));
    auto* edit = view.properties()->findChild<QLineEdit*>("text");
    ASSERT_NE(edit, nullptr);
    edit->setText("Voce: [Descrizione]");
    // setText() clears the modified flag that typing would have set and does not emit
    // editingFinished, so the test supplies both to imitate a user's edit.
    edit->setModified(true);
    emit edit->editingFinished();
    QApplication::processEvents();
    EXPECT_EQ(designer.definition().bands[0].elements[0].text, "Voce: [Descrizione]");
    EXPECT_EQ(view.windowTitle(), "Progettazione report - Mensile *");
    EXPECT_EQ(tree->currentItem()->text(0).toStdString(), "Testo: Voce: [Descrizione]");

    QApplication::processEvents(); // the new editors show themselves
    // Looked up again by name, because the change has replaced the editors and the earlier pointer
    // belongs to the old set.
    EXPECT_TRUE(view.properties()->findChild<QLineEdit*>("text")->isVisible());
    QDir().mkpath(CLINORA_SCREENSHOTS);
    view.grab().save(QString(CLINORA_SCREENSHOTS) + "/report-designer.png");
    ui::ScriptedUi ui;
    // The edit above is unsaved, so reject() asks; the answer has to be scripted before the call,
    // and No lets the window close.
    ui.expect(test::ExpectedBox(ui::Answer::No).caption("Report"));
    view.reject();
    EXPECT_FALSE(view.isVisible());
}

} // namespace
} // namespace clinora::report
