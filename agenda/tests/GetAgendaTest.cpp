// The entry points: one frame per process, opens that bring it to the front, closes, a frame closed by
// its window, the starting group, and AGCHIUDIDATI.
#include "agenda/GetAgenda.h"
#include "agenda/FileDBAg.h"
#include "agenda/tests/AgendaFixture.h"

#include "platform/module/Module.h"

namespace clinora::agenda::test {
namespace {

// What the entry points asked of the frames they built.
struct Registro
{
    // The counts live outside the frame because they are read after it has been destroyed.
    int costruite = 0;
    int distrutte = 0;
    int mostrate = 0;
    int riletture = 0;
    // These three are set by the tests to decide how the false frame answers: whether it lets
    // itself be closed, whether its window can be created and whether that window is still there.
    bool puoChiudere = true;
    bool creabile = true;
    bool esiste = true;
};

// Stands in for the real frame, so the entry points can be tested without a window. It only counts
// calls and answers from the test's Registro, which must outlive it.
class CorniceFinta final : public CorniceAgenda
{
public:
    explicit CorniceFinta(Registro& r) : r_(r) { ++r_.costruite; }
    ~CorniceFinta() override { ++r_.distrutte; }
    // A frame that agrees to close also closes the open agendas; one that refuses leaves them as
    // they are.
    bool CanClose() override
    {
        if (r_.puoChiudere) Agende().ChiudiTutto();
        return r_.puoChiudere;
    }
    bool Crea() override { return r_.creabile; }
    bool Esiste() const override { return r_.esiste && r_.creabile; }
    void MostraMassimizzata() override { ++r_.mostrate; }
    void Rileggi() override { ++r_.riletture; }

private:
    Registro& r_;
};

class GetAgendaTest : public AgendaFixture
{
protected:
    void SetUp() override
    {
        AgendaFixture::SetUp();
        // The creator is shared by the process and captures this fixture, so the previous one is
        // kept to be put back in chiudiTutto.
        precedente_ = InstallaCreatoreCornice([this] { return std::make_unique<CorniceFinta>(registro_); });
    }
    // The order matters. The book is closed first, while registro_ is there for the frame's
    // destructor to count in, and only then is the earlier creator put back. A test that sets
    // puoChiudere to false has to set it to true again, or the frame would refuse this close.
    void chiudiTutto() override
    {
        GETAGENDA(nullptr, nullptr, 0, true);
        Agende().ChiudiTutto();
        InstallaCreatoreCornice(std::move(precedente_));
        DatabaseAgende = nullptr;
    }
    Registro registro_;
    CreatoreCornice precedente_;
};

TEST_F(GetAgendaTest, OneFramePerProcess)
{
    EXPECT_TRUE(GETAGENDA(nullptr, nullptr, 0, true)) << "no book to close";
    int finestra = 0;
    // An open returns false even when it succeeds; true means that no book is left after a close.
    // The address of finestra serves only as a recognisable window value.
    EXPECT_FALSE(GETAGENDA(&finestra, &db_, 0x5EED, false));
    EXPECT_EQ(registro_.costruite, 1);
    EXPECT_EQ(registro_.mostrate, 1);
    EXPECT_EQ(FinestraPrincipale, &finestra);
    EXPECT_EQ(DatabaseAgende, db_);
    EXPECT_EQ(UnitaIniziale, std::filesystem::current_path());
    EXPECT_NE(Cornice(), nullptr);

    // A second open brings the same frame to the front and asks it to read again.
    EXPECT_FALSE(GETAGENDA(nullptr, &db_, -1, false));
    EXPECT_EQ(registro_.costruite, 1);
    EXPECT_EQ(registro_.mostrate, 2);
    EXPECT_EQ(registro_.riletture, 1);
    EXPECT_EQ(FinestraPrincipale, nullptr) << "the values of every open are kept";

    registro_.puoChiudere = false;
    // A refused close returns false and keeps the frame, so the same call can be repeated later.
    EXPECT_FALSE(GETAGENDA(nullptr, nullptr, 0, true));
    EXPECT_EQ(registro_.distrutte, 0);
    registro_.puoChiudere = true;
    EXPECT_TRUE(GETAGENDA(nullptr, nullptr, 0, true));
    EXPECT_EQ(registro_.distrutte, 1);
    EXPECT_EQ(Cornice(), nullptr);
}

TEST_F(GetAgendaTest, AFrameWhoseWindowWasClosedIsBuiltAgain)
{
    EXPECT_FALSE(GETAGENDA(nullptr, &db_, 0, false));
    // The frame object is still held although its window is gone. The next open has to notice,
    // destroy it and build another, which has nothing to read again.
    registro_.esiste = false; // closed by its window's close box
    EXPECT_FALSE(GETAGENDA(nullptr, &db_, 0, false));
    EXPECT_EQ(registro_.costruite, 2);
    EXPECT_EQ(registro_.distrutte, 1);
    EXPECT_EQ(registro_.riletture, 0);

    // A window that cannot be created shows nothing; the next open tries again.
    registro_.esiste = true;
    registro_.creabile = false;
    // The working frame is closed first; otherwise the next open would not need to create a window
    // and the failure would not be reached.
    GETAGENDA(nullptr, nullptr, 0, true);
    const int mostrate = registro_.mostrate;
    EXPECT_FALSE(GETAGENDA(nullptr, &db_, 0, false));
    EXPECT_EQ(registro_.mostrate, mostrate);
    registro_.creabile = true;
    EXPECT_FALSE(GETAGENDA(nullptr, &db_, 0, false));
    EXPECT_EQ(registro_.mostrate, mostrate + 1);
}

TEST_F(GetAgendaTest, ANewBookStartsOnTheFirstGroup)
{
    struct Caso
    {
        std::string ini;
        std::string gruppo, orari, giorni, barra;
    };
    // The first group is taken in file order, Ortodonzia before Chirurgia, not sorted as in the
    // dialogs. The group called Agenda uses the section names without a suffix, whether it is
    // listed or only assumed.
    const Caso casi[] = {
        {"", "Agenda", "Orari", "Giorni", "Barra Agende"},
        {"[Gruppi]\nOrtodonzia=\nChirurgia=\n", "Ortodonzia", "Orari Ortodonzia", "Giorni Ortodonzia",
         "Barra Agende Ortodonzia"},
        {"[Gruppi]\nAgenda=\n", "Agenda", "Orari", "Giorni", "Barra Agende"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.ini);
        scrivi("agenda.ini", c.ini);
        // Closes the frame of the previous case, so that the next open starts a new book and reads
        // the new settings.
        GETAGENDA(nullptr, nullptr, 0, true);
        EXPECT_FALSE(GETAGENDA(nullptr, &db_, 0, false));
        EXPECT_EQ(GruppoCorrente, c.gruppo);
        EXPECT_EQ(SezioneOrari, c.orari);
        EXPECT_EQ(SezioneGiorni, c.giorni);
        EXPECT_EQ(SezioneBarraAgende, c.barra);
    }
}

TEST_F(GetAgendaTest, ClosingTheDataLeavesTheFrame)
{
    creaAgenda("P1.db");
    scrivi("agenda.ini", "[Agenda]\nUno=P1.db\n");
    EXPECT_FALSE(GETAGENDA(nullptr, &db_, 0, false));
    // The false frame opens no agendas, so the test opens the group itself to have something to
    // close.
    Agende().ApriGruppo(GruppoCorrente);
    ASSERT_EQ(Agende().Aperte.size(), 1u);
    AGCHIUDIDATI();
    EXPECT_TRUE(Agende().Aperte.empty());
    EXPECT_FALSE(Agende().Aperto);
    EXPECT_NE(Cornice(), nullptr);
    EXPECT_EQ(registro_.distrutte, 0);
}

TEST_F(GetAgendaTest, TheEntryPointsAreFoundByName)
{
    const module::Module libro = module::Module::load("clplan32");
    // The type is written out in full because the look-up is by name alone: it must match
    // GETAGENDA's declaration exactly. Comparing the addresses shows that the name leads to the
    // same function the program calls directly.
    auto* getAgenda = libro.entry<bool(void*, engine::Session**, std::int32_t, bool)>("GETAGENDA");
    auto* chiudiDati = libro.entry<void()>("AGCHIUDIDATI");
    EXPECT_EQ(getAgenda, &GETAGENDA);
    EXPECT_EQ(chiudiDati, &AGCHIUDIDATI);
    EXPECT_TRUE(getAgenda(nullptr, nullptr, 0, true));
}

} // namespace
} // namespace clinora::agenda::test
