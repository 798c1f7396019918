// The columns of a grid list: the stored layout read and corrected, written only when a drag changed
// it, the drag rule, boundaries under the mouse, added columns and SetTabs keeping the columns of the
// same titles.
#include "lists/grid/GridLayout.h"

#include "tests/support/SettingsFixture.h"
#include "tests/support/TempFolder.h"

#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

#include <gtest/gtest.h>

namespace clinora::grid::test {
namespace {

class GridLayoutTest : public ::testing::Test
{
protected:
    GridLayout lista(std::optional<std::string> chiave = "Cronologia")
    {
        GridLayout g;
        g.setChiave(std::move(chiave));
        g.setFileImpostazioni(file_);
        return g;
    }
    void salvato(const std::string& valore) const
    {
        ASSERT_TRUE(profile::IniFile(file_).writeString("Grid", "Cronologia", valore));
    }
    std::optional<std::string> letto() const { return profile::IniFile(file_).find("Grid", "Cronologia"); }

    clinora::test::TempFolder folder_{"clinora-grid"};
    std::filesystem::path file_ = folder_ / "utente.ini";
};

TEST_F(GridLayoutTest, AStoredLayoutReplacesThePositionsItHolds)
{
    struct Caso
    {
        const char* valore;
        std::vector<int> attese;
    };
    const std::vector<Caso> casi{
        {"70 140 ", {70, 140, 160}},     // two numbers: the third stays as passed
        {"", {60, 120, 160}},            // empty keeps all
        {"80 130 200 ", {80, 130, 200}}, // the stored form
        {"80,130,200", {80, 130, 200}},  // one character skipped after each, whatever it is
        {"90 x 300 ", {90, 120, 160}},   // the numbers end at the first that is missing
        {"  75 ", {75, 120, 160}},       // blanks before a number
        {"100 50 50 ", {100, 104, 108}}, // corrected: every column at least the narrowest width
        {"-20 0 500 ", {4, 8, 500}},     // nothing left of the row's edge
        // A number past the screen is damage: read as missing, so the columns passed in stay.
        {"99999999999 5 ", {60, 120, 160}},
        {"70 20000 ", {70, 120, 160}},
        {"16380 16384 ", {16376, 16380, 16384}}, // at the limit: room kept for the later columns
    };
    for (const Caso& caso : casi) {
        salvato(caso.valore);
        GridLayout g = lista();
        g.InitTabs({60, 120, 160}, std::nullopt, "Data\tDente\tTerapia\t");
        EXPECT_EQ(g.posizioni(), caso.attese) << caso.valore;
        EXPECT_FALSE(g.cambiato()) << caso.valore;
    }
    // A missing value keeps all.
    std::filesystem::remove(file_);
    GridLayout g = lista();
    g.InitTabs({60, 120, 160}, std::nullopt, std::nullopt);
    EXPECT_EQ(g.posizioni(), (std::vector<int>{60, 120, 160}));
}

TEST_F(GridLayoutTest, ALayoutIsWrittenOnlyWhenADragChangedIt)
{
    GridLayout g = lista();
    g.InitTabs({60, 120, 160}, std::vector<int>{0, 1, 2}, "a\tb\tc\t");
    EXPECT_TRUE(g.CanClose());
    EXPECT_FALSE(std::filesystem::exists(file_));

    // A press and release without moving changes nothing.
    g.iniziaTrascina(1, 120);
    g.trascina(120);
    g.fineTrascina();
    EXPECT_FALSE(g.cambiato());

    g.iniziaTrascina(1, 121);
    EXPECT_EQ(g.trascina(130), 60); // the part from the left neighbour on changed
    g.trascina(136);
    g.fineTrascina();
    EXPECT_EQ(g.posizioni(), (std::vector<int>{60, 135, 175}));
    EXPECT_TRUE(g.cambiato());
    EXPECT_TRUE(g.CanClose());
    EXPECT_EQ(letto(), "60 135 175 ");
    EXPECT_FALSE(g.cambiato());

    // The next list with the key gets the layout back.
    GridLayout dopo = lista();
    dopo.InitTabs({60, 120, 160}, std::nullopt, std::nullopt);
    EXPECT_EQ(dopo.posizioni(), (std::vector<int>{60, 135, 175}));
}

TEST_F(GridLayoutTest, WithoutAKeyNothingIsReadOrWritten)
{
    salvato("10 20 30 ");
    GridLayout g = lista(std::nullopt);
    g.InitTabs({60, 120, 160}, std::nullopt, std::nullopt);
    EXPECT_EQ(g.posizioni(), (std::vector<int>{60, 120, 160}));
    g.iniziaTrascina(0, 60);
    g.trascina(90);
    EXPECT_TRUE(g.CanClose());
    EXPECT_EQ(letto(), "10 20 30 ");
}

TEST_F(GridLayoutTest, ADragNeverMakesAColumnNarrowerThanTheNarrowest)
{
    GridLayout g = lista();
    g.InitTabs({60, 120, 160}, std::nullopt, std::nullopt);
    g.iniziaTrascina(1, 120);
    g.trascina(20); // far past its left neighbour
    EXPECT_EQ(g.posizioni(), (std::vector<int>{60, 64, 104}));
    g.trascina(125); // and back: it follows the mouse again
    EXPECT_EQ(g.posizioni(), (std::vector<int>{60, 125, 165}));
    g.fineTrascina();

    g.iniziaTrascina(0, 60);
    g.trascina(-500);
    EXPECT_EQ(g.posizioni(), (std::vector<int>{4, 69, 109}));
    g.fineTrascina();
    EXPECT_EQ(g.trascina(300), 0); // no drag going: nothing moves
    EXPECT_EQ(g.posizioni(), (std::vector<int>{4, 69, 109}));
}

TEST_F(GridLayoutTest, ABoundaryIsFoundWithinOnePixel)
{
    GridLayout g = lista(std::nullopt);
    g.InitTabs({60, 62, 160}, std::nullopt, std::nullopt);
    EXPECT_EQ(g.colonne(), 3);
    const std::vector<int> positions = g.posizioni();
    ASSERT_EQ(positions, (std::vector<int>{60, 64, 160})); // corrected to the narrowest width
    struct Caso
    {
        int x, confine;
    };
    for (const Caso& c : std::vector<Caso>{
             {58, -1}, {59, 0}, {61, 0}, {62, -1}, {63, 1}, {65, 1}, {161, 2}, {162, -1}, {0, -1}})
        EXPECT_EQ(g.confineA(c.x), c.confine) << c.x;

    GridLayout vuota = lista(std::nullopt);
    vuota.InitTabs({}, std::nullopt, "titolo\t");
    EXPECT_EQ(vuota.confineA(0), -1);
    EXPECT_FALSE(vuota.AddTab(50, 0, "x"));
    EXPECT_EQ(vuota.colonne(), 0);
    EXPECT_EQ(vuota.testata(), "titolo\t");
}

TEST_F(GridLayoutTest, AddedColumnsFollowTheLastAndJoinTheTitles)
{
    GridLayout g = lista(std::nullopt);
    g.InitTabs({60}, std::vector<int>{2}, "Data\t");
    EXPECT_TRUE(g.AddTab(40, 1, "Dente"));
    EXPECT_TRUE(g.AddTab(-5, 0, "Zero"));
    EXPECT_EQ(g.posizioni(), (std::vector<int>{60, 100, 104}));
    EXPECT_EQ(g.allineamenti(), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(g.testata(), "Data\tDente\tZero\t");

    GridLayout senza = lista(std::nullopt);
    senza.InitTabs({60}, std::nullopt, std::nullopt);
    EXPECT_TRUE(senza.AddTab(40, 2, "Dente"));
    EXPECT_TRUE(senza.allineamenti().empty());
    EXPECT_FALSE(senza.testata().has_value()); // no titles: the title is dropped
}

TEST_F(GridLayoutTest, SetTabsKeepsTheColumnsOfTheSameTitles)
{
    salvato("70 140 ");
    GridLayout g = lista();
    g.InitTabs({60, 120, 160}, std::nullopt, "a\tb\tc\t");
    g.iniziaTrascina(2, 160);
    g.trascina(190);
    g.fineTrascina();
    EXPECT_FALSE(g.SetTabs({10, 20, 30}, std::nullopt, "a\tb\tc\t"));
    EXPECT_EQ(g.posizioni(), (std::vector<int>{70, 140, 190}));
    EXPECT_TRUE(g.cambiato());

    // Other titles: the columns are set again and the stored layout applies.
    EXPECT_TRUE(g.SetTabs({10, 20, 30, 40}, std::vector<int>{1, 1, 1, 1}, "w\tx\ty\tz\t"));
    EXPECT_EQ(g.posizioni(), (std::vector<int>{70, 140, 144, 148})); // 30 and 40 corrected past 140
    EXPECT_EQ(g.allineamenti(), (std::vector<int>{1, 1, 1, 1}));

    // Without titles the list has none afterwards.
    EXPECT_TRUE(g.SetTabs({10}, std::nullopt, std::nullopt));
    EXPECT_FALSE(g.testata().has_value());
}

TEST_F(GridLayoutTest, LongLayoutsAreNotCut)
{
    std::vector<int> molte;
    for (int i = 1; i <= 60; ++i)
        molte.push_back(i * 100);
    const std::string testo = GridLayout::TestoLayout(molte);
    ASSERT_GT(testo.size(), 128u);
    salvato(testo);
    GridLayout g = lista();
    g.InitTabs(std::vector<int>(60, 1), std::nullopt, std::nullopt);
    EXPECT_EQ(g.posizioni(), molte);
}

class GridLayoutSettingsTest : public clinora::test::SettingsFixture
{
};

TEST_F(GridLayoutSettingsTest, TheLayoutLivesInTheUsersSettingsFile)
{
    GridLayout senza;
    EXPECT_FALSE(senza.fileImpostazioni().has_value()); // no settings object yet
    writeSettings("[Rete]\nAttiva=0\n");
    startSettings();
    GridLayout g;
    g.setChiave("Richiami");
    ASSERT_TRUE(g.fileImpostazioni().has_value());
    EXPECT_EQ(*g.fileImpostazioni(),
              path::toNative(dbkit::cFileIni()->GetFileIni(dbkit::e_sec_type::Utente)));
    g.InitTabs({50, 100}, std::nullopt, std::nullopt);
    g.iniziaTrascina(0, 50);
    g.trascina(60);
    EXPECT_TRUE(g.CanClose());
    EXPECT_EQ(profile::IniFile(*g.fileImpostazioni()).find("Grid", "Richiami"), "60 110 ");
}

} // namespace
} // namespace clinora::grid::test
