// Where the book's settings and tables lie: the local and common "agenda.ini", the definitions file,
// table paths, and the colour and margin settings.
#include "agenda/tests/AgendaFixture.h"

#include "platform/profile/IniFile.h"

namespace clinora::agenda::test {
namespace {

class AgendaIniTest : public AgendaFixture
{
protected:
    std::string propria() const { return root_.string(); }
};

TEST_F(AgendaIniTest, FoldersFollowTheSharingKeys)
{
    // Only paths are compared, so the test does not create this folder.
    const std::string comune = (root_ / "comune").string();
    struct Caso
    {
        std::string risorse;
        std::string cartellaCondivisa; // empty: the own folder
        bool definizioniComuni;
    };
    // Sharing needs both "Agende=1" and a path: without either, everything stays in the own
    // folder, even with centralisation on. Once shared, the tables move to the common folder, but
    // the definitions follow only with "Centralizza agende=1".
    const Caso casi[] = {
        {"Agende=0\nCommon Path=" + comune + "\nCentralizza agende=1\n", "", false},
        {"Agende=1\nCommon Path=\n", "", false},
        {"Agende=1\nCommon Path=" + comune + "\nCentralizza agende=0\n", comune, false},
        {"Agende=1\nCommon Path=" + comune + "\nCentralizza agende=1\n", comune, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.risorse);
        scrivi("ordiva.ini", "[Risorse comuni]\n" + c.risorse);
        // The folders are computed once and then kept, so each case clears them after writing its
        // settings; otherwise the first case's answer would serve for all four.
        AzzeraCartelleAgende(propria());
        const std::string condivisa = c.cartellaCondivisa.empty() ? propria() : c.cartellaCondivisa;
        EXPECT_EQ(CartellaAgende(false), propria());
        EXPECT_EQ(CartellaAgende(true), condivisa);
        EXPECT_EQ(FileAgendaIni(false), (root_ / "agenda.ini").string());
        EXPECT_EQ(FileAgendaIni(true), condivisa + "/agenda.ini");
        EXPECT_EQ(FileDefinizioniAgende(), FileAgendaIni(c.definizioniComuni));
        EXPECT_EQ(CartellaTabelleAgende(), condivisa + "/agenda");
    }
}

TEST_F(AgendaIniTest, ACommonPathEndingInASeparatorGetsNoSecond)
{
    // Written before the first path is asked for, so no clearing is needed. The separator already
    // there is used as it stands, a backslash included.
    scrivi("ordiva.ini", "[Risorse comuni]\nAgende=1\nCommon Path=C:\\Comune\\\n");
    EXPECT_EQ(FileAgendaIni(true), "C:\\Comune\\agenda.ini");
    EXPECT_EQ(CartellaTabelleAgende(), "C:\\Comune\\agenda");
}

TEST_F(AgendaIniTest, CentralisationIsReadAtEachUseTheFoldersOnce)
{
    const std::string comune = (root_ / "comune").string();
    scrivi("ordiva.ini", "[Risorse comuni]\nAgende=1\nCommon Path=" + comune + "\n");
    // This first call also fixes the common folder. The definitions are still local because the
    // centralisation key is missing.
    EXPECT_EQ(FileDefinizioniAgende(), FileAgendaIni(false));
    // The two keys now pull apart: "Agende=0" would give the own folder if it were read again,
    // while "Centralizza agende=1" takes effect only if it is.
    scrivi("ordiva.ini", "[Risorse comuni]\nAgende=0\nCentralizza agende=1\nCommon Path=" + comune + "\n");
    EXPECT_EQ(FileDefinizioniAgende(), comune + "/agenda.ini") << "the folders stay as first computed";
}

TEST_F(AgendaIniTest, BareNamesLieWithTheTablesOtherPathsStandAsWritten)
{
    const std::string comune = (root_ / "comune").string();
    scrivi("ordiva.ini", "[Risorse comuni]\nAgende=1\nCommon Path=" + comune + "\n");
    EXPECT_EQ(PercorsoTabellaAgenda("Poltrona1.DB"), comune + "/agenda/Poltrona1.DB");
    // A name that carries a folder, with either kind of slash, is not joined to anything.
    EXPECT_EQ(PercorsoTabellaAgenda("D:\\Dati\\Poltrona1.DB"), "D:\\Dati\\Poltrona1.DB");
    EXPECT_EQ(PercorsoTabellaAgenda("/srv/Agende/Poltrona1.DB"), "/srv/Agende/Poltrona1.DB");
}

TEST_F(AgendaIniTest, ColoursRoundTripAndMissingKeysKeepTheirValue)
{
    // Key 0 replaces the first colour; key 2 is there but empty, and counts as missing just like 1
    // and 3, so the values passed in stay.
    scrivi("agenda.ini", "[Barra Colori]\n0=255\n2=\n");
    std::array<std::uint32_t, 4> colori = {1, 2, 3, 4};
    LeggiColori("Barra Colori", colori);
    EXPECT_EQ(colori, (std::array<std::uint32_t, 4>{255, 2, 3, 4}));
    colori = {16711680, 65280, 0, 12632256};
    ASSERT_TRUE(ScriviColori("Barra Agende Ortodonzia", colori));
    // Looks at the file itself: the key is the index in the array and the value is plain decimal.
    EXPECT_EQ(profile::IniFile(root_ / "agenda.ini").readString("Barra Agende Ortodonzia", "3"), "12632256");
    std::array<std::uint32_t, 4> letti{};
    LeggiColori("Barra Agende Ortodonzia", letti);
    EXPECT_EQ(letti, colori);
}

TEST_F(AgendaIniTest, PrintMarginsComeFromTheLocalCopy)
{
    gdi::Size m1, m2;
    // Without the setting both margins are 50 by 50.
    LeggiMarginiStampa(m1, m2);
    EXPECT_EQ(m1, (gdi::Size{50, 50}));
    EXPECT_EQ(m2, (gdi::Size{50, 50}));
    scrivi("agenda.ini", "[Stampante]\nMargini=(10,20)(30,40)\n");
    // The first pair goes to the first margin and the second to the other. The file is read at
    // each call, so the new line counts without clearing the folders.
    LeggiMarginiStampa(m1, m2);
    EXPECT_EQ(m1, (gdi::Size{10, 20}));
    EXPECT_EQ(m2, (gdi::Size{30, 40}));
}

} // namespace
} // namespace clinora::agenda::test
