// One grid row on the recording canvas: which part of the text lands in which cell, the alignments, the
// grid lines, the rows without columns, and the exported C form.
#include "lists/grid/DrawTabbedLine.h"

#include "platform/gdi/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace clinora::grid::test {
namespace {

using gdi::Record;
using gdi::RecordKind;

// A row of 300 x 20 at (10, 40) with columns ending at 50, 100 and 150 from its left.
const gdi::Rect kRiga{10, 40, 310, 60};
const std::vector<int> kPosizioni{50, 100, 150};

struct Cella
{
    std::string testo;
    int sinistra, destra; // the rectangle the text was drawn into
};

std::vector<Cella> celle(const gdi::RecordingCanvas& c)
{
    std::vector<Cella> out;
    for (const Record& r : c.recordsOf(RecordKind::Text))
        out.push_back({r.text, r.textClip ? r.textClip->left : -1, r.textClip ? r.textClip->right : -1});
    return out;
}

// The x of every vertical line drawn.
std::vector<int> verticali(const gdi::RecordingCanvas& c)
{
    std::vector<int> out;
    for (const Record& r : c.recordsOf(RecordKind::Polyline))
        if (r.points.size() == 2 && r.points[0].x == r.points[1].x) out.push_back(r.points[0].x);
    return out;
}

TEST(DrawTabbedLine, ThePartsOfARowGoToTheirCells)
{
    struct Caso
    {
        const char* nome;
        std::string testo;
        bool colonne;
        std::vector<Cella> atteso;
        std::vector<int> linee;
    };
    const std::vector<Caso> casi{
        {"every column with its tab",
         "a\tb\tc\t",
         true,
         {{"a", 12, 58}, {"b", 63, 108}, {"c", 113, 158}},
         {60, 110, 160}},
        // b has no tab after it: column 1 draws nothing, so b is never drawn.
        {"a tab missing ends the row", "a\tb", true, {{"a", 12, 58}}, {60, 110, 160}},
        {"no tab at all is one cell", "riga intera", true, {{"riga intera", 10, 310}}, {310}},
        {"more parts than columns fill the last area",
         "a\tb\tc\td\te",
         true,
         {{"a", 12, 58}, {"b", 63, 108}, {"c", 113, 158}, {"d e", 161, 310}},
         {60, 110, 160, 310}},
        // A tab inside a cell shows as a blank, as on a device without tab expansion.
        {"no positions is one cell", "a\tb\t", false, {{"a b ", 10, 310}}, {310}},
        {"an empty row draws only its rules", "", true, {}, {}},
        // Shop names keep their ampersands.
        {"no prefix characters", "Rossi & Figli\t", true, {{"Rossi & Figli", 12, 58}}, {60, 110, 160}},
    };
    for (const Caso& caso : casi) {
        gdi::RecordingCanvas c;
        DrawTabbedLine(c, kRiga, caso.testo, caso.colonne ? kPosizioni : std::vector<int>{}, {});
        const std::vector<Cella> fatte = celle(c);
        ASSERT_EQ(fatte.size(), caso.atteso.size()) << caso.nome;
        for (std::size_t i = 0; i < fatte.size(); ++i) {
            EXPECT_EQ(fatte[i].testo, caso.atteso[i].testo) << caso.nome;
            EXPECT_EQ(fatte[i].sinistra, caso.atteso[i].sinistra) << caso.nome << " " << i;
            EXPECT_EQ(fatte[i].destra, caso.atteso[i].destra) << caso.nome << " " << i;
        }
        EXPECT_EQ(verticali(c), caso.linee) << caso.nome;
        // The rules above and below reach one pixel past both edges.
        const std::vector<Record> linee = c.recordsOf(RecordKind::Polyline);
        ASSERT_GE(linee.size(), 2u);
        EXPECT_EQ(linee[linee.size() - 2].points, (std::vector<gdi::Point>{{9, 40}, {311, 40}})) << caso.nome;
        EXPECT_EQ(linee.back().points, (std::vector<gdi::Point>{{9, 60}, {311, 60}})) << caso.nome;
    }
}

TEST(DrawTabbedLine, ColumnsAlignAsTheyAskOrLeftWithout)
{
    const std::string testo = "aa\tbb\tcc\t";
    const auto disegna = [&](const std::vector<int>& allineamenti) {
        gdi::RecordingCanvas c;
        DrawTabbedLine(c, kRiga, testo, kPosizioni, allineamenti);
        return c.recordsOf(RecordKind::Text);
    };
    const std::vector<Record> senza = disegna({});
    const std::vector<Record> con = disegna({kAllineaSinistra, kAllineaCentro, kAllineaDestra});
    ASSERT_EQ(senza.size(), 3u);
    ASSERT_EQ(con.size(), 3u);
    for (const Record& r : senza)
        EXPECT_EQ(r.rect.left, r.textClip->left) << r.text;
    EXPECT_EQ(con[0].rect.left, 12);
    const int larghezza = con[1].rect.width();
    EXPECT_EQ(con[1].rect.left, 63 + (45 - larghezza) / 2);
    EXPECT_EQ(con[2].rect.right, 158);
    // Every text sits in the middle of the row's height.
    for (const Record& r : con) {
        EXPECT_GT(r.rect.top, kRiga.top);
        EXPECT_LT(r.rect.bottom, kRiga.bottom);
    }
}

TEST(DrawTabbedLine, TheExportedFormDrawsTheSameAndRefusesNulls)
{
    gdi::RecordingCanvas cpp, c;
    const int allineamenti[] = {2, 1, 0};
    DrawTabbedLine(cpp, kRiga, "x\ty\t", kPosizioni.data(), allineamenti, 3);
    ::DrawTabbedLine(&c, &kRiga, "x\ty\t", kPosizioni.data(), allineamenti, 3);
    ASSERT_EQ(c.records().size(), cpp.records().size());
    for (std::size_t i = 0; i < c.records().size(); ++i) {
        EXPECT_EQ(c.records()[i].points, cpp.records()[i].points);
        EXPECT_EQ(c.records()[i].rect, cpp.records()[i].rect);
    }
    ::DrawTabbedLine(nullptr, &kRiga, "x", nullptr, nullptr, 0);
    ::DrawTabbedLine(&c, nullptr, "x", nullptr, nullptr, 0);
    c.clearRecords();
    ::DrawTabbedLine(&c, &kRiga, nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(c.records().empty());
}

TEST(DrawTabbedLine, ALongRowIsNotCut)
{
    const std::string lungo(2000, 'x');
    gdi::RecordingCanvas c(gdi::DeviceCaps::forPixels(100000, 100));
    DrawTabbedLine(c, {0, 0, 90000, 20}, lungo + "\t", std::vector<int>{80000}, {});
    ASSERT_EQ(c.texts().size(), 1u);
    EXPECT_EQ(c.texts()[0], lungo);
}

} // namespace
} // namespace clinora::grid::test
