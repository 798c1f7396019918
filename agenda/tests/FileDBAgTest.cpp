// The book's open agendas: groups of the settings, bare names and paths, duplicates, the limit of
// twelve, single files, day masks, closing.
#include "agenda/FileDBAg.h"
#include "agenda/tests/AgendaFixture.h"

#include "platform/path/Path.h"

namespace clinora::agenda::test {
namespace {

class FileDBAgTest : public AgendaFixture
{
protected:
    void chiudiTutto() override { agende_.reset(); }
    // The book is made on first use, so a test can write its settings and tables before the book
    // exists.
    TFileDBAg& agende()
    {
        if (!agende_) agende_ = std::make_unique<TFileDBAg>(&db_);
        return *agende_;
    }
    // The names in opening order, which is what the tests on duplicates and on the limit compare.
    std::vector<std::string> nomi()
    {
        std::vector<std::string> n;
        for (const auto& a : agende().Aperte)
            n.push_back(a->Nome);
        return n;
    }
    std::unique_ptr<TFileDBAg> agende_;
};

TEST_F(FileDBAgTest, AGroupOpensItsAgendasOnceEach)
{
    creaAgenda("Poltrona1.db");
    creaAgenda("Poltrona2.db");
    const std::string altrove = (root_ / "altrove" / "Igiene.db").string();
    std::filesystem::create_directories(root_ / "altrove");
    ASSERT_TRUE(CreaTabellaAgenda(altrove, db_));
    // Drive Q is mapped to a folder this test does not create, so the agenda placed on it has a
    // well-formed path that leads nowhere.
    path::DriveTable::instance().set('Q', root_ / "manca");
    // Seven entries, of which three open. Vuota has no path, Ancora is Poltrona1 again by its full
    // path, Remota lies on the missing drive and Di nuovo repeats Poltrona2. The first entry that
    // names a table is the one that keeps it.
    scrivi("agenda.ini", "[Chirurgia]\n"
                         "Uno=Poltrona1.db\n"
                         "Vuota=\n"
                         "Altrove=" +
                             altrove +
                             "\n"
                             "Ancora=" +
                             tabella("Poltrona1.db") +
                             "\n"
                             "Remota=Q:\\agenda\\Poltrona9.db\n"
                             "Due=Poltrona2.db\n"
                             "Di nuovo=Poltrona2.db\n"
                             "[Orari Chirurgia]\nIntervallo=15\n");
    agende().ApriGruppo("Chirurgia");
    EXPECT_EQ(nomi(), (std::vector<std::string>{"Uno", "Altrove", "Due"}));
    EXPECT_TRUE(agende().Aperto);
    EXPECT_EQ(agende().Aperte[0]->Percorso, tabella("Poltrona1.db")) << "a bare name lies with the tables";
    EXPECT_EQ(agende().Aperte[1]->Percorso, altrove);
    EXPECT_EQ(agende().Aperte[0]->Gruppo, "Chirurgia");
    EXPECT_TRUE(ui_.boxes().empty()) << "a missing drive is skipped without a word";
    // Opening a group also reads its hours: the 15 comes from [Orari Chirurgia].
    EXPECT_EQ(agende().Intervallo, 15);

    // Opening the group again opens nothing twice and still counts as open.
    agende().ApriGruppo("Chirurgia");
    EXPECT_EQ(agende().Aperte.size(), 3u);
    EXPECT_TRUE(agende().Aperto);
    // The drive table is shared by the whole process, so the mapping must not be left for other
    // tests.
    path::DriveTable::instance().clear();
}

TEST_F(FileDBAgTest, AnAgendaThatCannotOpenIsLeftOut)
{
    creaAgenda("Buona.db");
    scrivi("agenda.ini", "[Agenda]\nManca=Manca.db\nBuona=Buona.db\n");
    // Unlike a missing drive, a missing table is reported by the engine. The group goes on to its
    // next entry afterwards, so Buona still opens.
    attendiErroreMotore(tabella("Manca.db"));
    agende().ApriGruppo("");
    EXPECT_EQ(nomi(), (std::vector<std::string>{"Buona"}));
}

TEST_F(FileDBAgTest, TwelveAgendasAtMost)
{
    std::string gruppo = "[Agenda]\n";
    for (int k = 1; k <= 14; ++k) {
        creaAgenda("P" + std::to_string(k) + ".db");
        gruppo += "Poltrona " + std::to_string(k) + "=P" + std::to_string(k) + ".db\n";
    }
    scrivi("agenda.ini", gruppo);
    // One box is expected for the two agendas in excess: the opening stops at the thirteenth and
    // does not report the fourteenth.
    ui_.expect(ui::BoxExpectation{
        ui::Answer::Ok, "Errore", "Troppe Agende aperte", {}, ui::Icon::Information, ui::Buttons::Ok});
    agende().ApriGruppo("Agenda");
    ASSERT_EQ(agende().Aperte.size(), TFileDBAg::kMassimoAperte);
    EXPECT_EQ(agende().Aperte.back()->Nome, "Poltrona 12");

    ui_.expect("Errore", "Troppe Agende aperte");
    EXPECT_FALSE(agende().ApriFile(tabella("P13.db")));
    ui_.expect("Errore", "Troppe Agende aperte");
    // The limit is checked before the table is created, so a refused new file leaves nothing on
    // disk.
    EXPECT_FALSE(agende().NuovoFile(tabella("Nuova.db")));
    EXPECT_FALSE(std::filesystem::exists(tabella("Nuova.db")));

    // Agendas are closed by path, and the place freed can be used at once. The file opened next is
    // named after itself, "P13", and not after its key "Poltrona 13".
    agende().Chiudi(tabella("P3.db"));
    EXPECT_EQ(agende().Aperte.size(), 11u);
    EXPECT_TRUE(agende().ApriFile(tabella("P13.db")));
    EXPECT_EQ(agende().Aperte.back()->Nome, "P13");
}

TEST_F(FileDBAgTest, SingleFilesKeepTheirPathAsWritten)
{
    std::filesystem::create_directories(root_ / "Studio");
    const std::string p = (root_ / "Studio" / "Dott Rossi Ortodonzia.DB").string();
    // A single file has no group entry of its own, so it takes the group current at that moment,
    // set here.
    ImpostaSezioniGruppo("Ortodonzia");
    EXPECT_TRUE(agende().NuovoFile(p));
    ASSERT_EQ(agende().Aperte.size(), 1u);
    EXPECT_EQ(agende().Aperte[0]->Percorso, p) << "never lower-cased";
    // "Dott Rossi Ortodonzia" has 21 characters, so the last two are dropped from the name. The
    // path is kept whole.
    EXPECT_EQ(agende().Aperte[0]->Nome, "Dott Rossi Ortodonz") << "the name holds 19 characters";
    EXPECT_EQ(agende().Aperte[0]->Gruppo, "Ortodonzia");
    ui_.expect(p, "File gia' aperto");
    EXPECT_FALSE(agende().ApriFile(p));
    EXPECT_EQ(agende().Aperte.size(), 1u);
    EXPECT_EQ(ui_.boxes().back().icon, ui::Icon::None);
}

TEST_F(FileDBAgTest, DayMasks)
{
    creaAgenda("P1.db");
    // The section number is the day, and the masks are read for six slots. "0011" is filled with
    // zeros to 001100, ten characters are cut to 001111, and an empty value counts as no mask at
    // all.
    scrivi("agenda.ini", "[Agenda]\nUno=P1.db\n[0]\nUno=0011\n[2]\nUno=0011111111\n[3]\nUno=\n");
    agende().ApriGruppo("");
    agende().LeggiGiorniAttivi(6);
    const auto& g = agende().Aperte[0]->Giorni;
    EXPECT_EQ(g[0], "001100") << "a short mask: the slots it lacks do not work";
    EXPECT_EQ(g[1], "111111") << "no key: every slot works";
    EXPECT_EQ(g[2], "001111");
    EXPECT_EQ(g[3], "111111");
}

TEST_F(FileDBAgTest, ClosingOneAndAll)
{
    creaAgenda("P1.db");
    creaAgenda("P2.db");
    scrivi("agenda.ini", "[Gruppi]\nA=\nB=\n[A]\nUno=P1.db\n[B]\nDue=P2.db\nTre=P1.db\n");
    agende().ApriGruppo("A");
    agende().ApriFile(tabella("P2.db"));
    // Corrente is an index into Aperte, and the colour goes by the same index: the second agenda
    // opened has the second colour.
    agende().Corrente = 1;
    EXPECT_EQ(agende().NomeCorrente(), "P2");
    EXPECT_EQ(agende().ColoreCorrente(), ColoriAgende[1]);
    // A path that is not open closes nothing and raises no error.
    agende().Chiudi(tabella("Nessuna.db"));
    EXPECT_EQ(agende().Aperte.size(), 2u);
    agende().Chiudi(tabella("P1.db"));
    EXPECT_EQ(nomi(), (std::vector<std::string>{"P2"}));
    // The book counts as open until its last agenda is closed.
    EXPECT_TRUE(agende().Aperto);
    agende().Chiudi(tabella("P2.db"));
    EXPECT_FALSE(agende().Aperto);

    agende().ApriGruppo("A");
    // Lists the agendas of all the groups in Tutte without opening them. Duplicates are kept here,
    // unlike in ApriGruppo: P1.db is counted once for A and once for B, which makes three.
    agende().CaricaGruppi();
    ASSERT_EQ(agende().Tutte.size(), 3u);
    for (const auto& a : agende().Tutte)
        EXPECT_FALSE(a->Aperta()) << a->Nome;
    EXPECT_EQ(agende().Tutte[2]->Gruppo, "B");
    agende().ChiudiTutto();
    EXPECT_TRUE(agende().Aperte.empty());
    EXPECT_TRUE(agende().Tutte.empty());
    EXPECT_FALSE(agende().Aperto);
}

} // namespace
} // namespace clinora::agenda::test
