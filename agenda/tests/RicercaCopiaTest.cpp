// Work on many appointments at once over fixture agendas: the search by text and badge from a date or
// from today, over the open agendas or every group's; the deletion of a period after its confirmation,
// whole or not at all; the copy of a day, replacing the target day or filling its free slots, with the
// guard against emptying the very day being copied and the appointment that starts earlier and reaches
// into the slots.
#include "agenda/FileDBAg.h"
#include "agenda/tests/AgendaFixture.h"

#include <algorithm>

namespace clinora::agenda::test {
namespace {

// Runs the book's bulk operations, search, deletion of a period and copy of a day, against real
// tables and compares the rows left in them. SetUp creates three agendas but lists two in
// agenda.ini, so agende_ opens Uno and Due, with indexes 0 and 1, and P3 stays outside as a
// control. Some tests start altra_, a second engine session that plays another workstation holding
// a table or changing rows. Message boxes are announced through ui_ before the call that shows
// them. Tests that rewrite agenda.ini either open the book again or rely on the setting being read
// at the next operation.
class RicercaCopiaTest : public AgendaFixture
{
protected:
    void SetUp() override
    {
        AgendaFixture::SetUp();
        p1_ = creaAgenda("P1.db");
        p2_ = creaAgenda("P2.db");
        p3_ = creaAgenda("P3.db");
        scrivi("agenda.ini", "[Agenda]\nUno=P1.db\nDue=P2.db\n");
        agende_ = std::make_unique<TFileDBAg>(&db_);
        agende_->ApriGruppo("");
        ASSERT_EQ(agende_->Aperte.size(), 2u);
    }
    // The book goes first, then the second session; the engine is closed here only when a test has
    // started that session.
    void chiudiTutto() override
    {
        agende_.reset();
        if (altra_) {
            altra_.reset();
            engine::Engine::close();
        }
    }
    std::vector<std::string> testi(const ElencoRicerca& e)
    {
        std::vector<std::string> t;
        for (const RigaRicerca& r : e)
            t.push_back(r.Testo);
        return t;
    }
    // Builds a record used as search criteria, not as an appointment: the date is the day to start
    // from, and an empty text or badge sets no condition.
    static TAppuntamentoRec cerca(std::string testo, std::string data = {}, std::string badge = {})
    {
        TAppuntamentoRec r;
        r.Testo = std::move(testo);
        r.Data = std::move(data);
        r.Badge = std::move(badge);
        return r;
    }
    // Announces the yes/no question and the answer to give; it has to come before the operation
    // that asks.
    void attendiConferma(const std::string& testo, ui::Answer risposta)
    {
        ui_.expect(
            ui::BoxExpectation{risposta, "Conferma", testo, {}, ui::Icon::Question, ui::Buttons::YesNo});
    }

    std::string p1_, p2_, p3_;
    std::unique_ptr<TFileDBAg> agende_;
    // Null unless the test needs a second workstation.
    std::unique_ptr<engine::Session> altra_;
};

// ---- Search ----

TEST_F(RicercaCopiaTest, SearchByTextOrBadgeFromADate)
{
    riga(p1_, giorno(1, 3, 2024), 9 * 60, "Verdi Anna"); // before the start
    riga(p1_, giorno(4, 3, 2024), 10 * 60 + 30, "Rossi Mario");
    riga(p2_, giorno(5, 3, 2024), 9 * 60, "ROSSINI LUCA");
    riga(p2_, giorno(6, 3, 2024), 9 * 60, "Bianchi");
    ElencoRicerca e;
    // Text is matched without regard to case and anywhere in a word: "rossi" also finds ROSSINI
    // LUCA. Bianchi fails on the text, Verdi on the date as well.
    ASSERT_TRUE(agende_->Cerca(cerca("rossi", "04/03/2024"), &e, false));
    EXPECT_EQ(testi(e), (std::vector<std::string>{"Lun 04/03/2024 alle ore 10:30 - Uno - Rossi Mario",
                                                  "Mar 05/03/2024 alle ore 09:00 - Due - ROSSINI LUCA"}));
    EXPECT_EQ(e[1].Dati, (TRisultatoRicerca{1, "", "Due", "", nullptr, "05/03/2024", "09:00"}));

    // The start leaves out 01/03, so three rows are found, on 4, 5 and 6 March, and are added to
    // the two already in the list: Cerca does not clear it.
    ASSERT_TRUE(agende_->Cerca(cerca("", "02/03/2024"), &e, false));
    EXPECT_EQ(e.size(), 5u)
        << "appended to what was there; an empty text lists every appointment from the date";

    // With a badge only the badge counts, exactly.
    TAppuntamentoRec rec;
    rec.Data = "07/03/2024";
    rec.Ora = "09:00";
    rec.Testo = "Qualcuno";
    rec.Badge = "AB12";
    ASSERT_TRUE(agende_->Scrivi(0, &rec, nullptr, true));
    rec.Ora = "10:00";
    // AB12 is the beginning of this badge, so a match by prefix would wrongly find the 10:00 row
    // too. The search below also passes "rossi", which Qualcuno does not contain: the text is
    // ignored once a badge is given.
    rec.Badge = "AB123";
    ASSERT_TRUE(agende_->Scrivi(0, &rec, nullptr, true));
    e.clear();
    ASSERT_TRUE(agende_->Cerca(cerca("rossi", "01/01/2024", "AB12"), &e, false));
    EXPECT_EQ(testi(e), (std::vector<std::string>{"Gio 07/03/2024 alle ore 09:00 - Uno - Qualcuno"}));

    ui_.expect(ui::BoxExpectation{ui::Answer::Ok, "Errore", {}, {}, ui::Icon::Error, ui::Buttons::Ok});
    EXPECT_FALSE(agende_->Cerca(cerca("x", "99/99/2024"), &e, false));
}

TEST_F(RicercaCopiaTest, SearchByBadgeWithOrWithoutTheBadgeIndex)
{
    // An agenda made before the badge index, open at another workstation: it opens without the index
    // and is searched row by row; once nobody else has it, the next opening adds the index.
    agende_.reset();
    ASSERT_EQ(db_->deleteIndex(p2_, kIndiceBadge), engine::rc::Ok);
    // Shares the lock folder with the first session but has a private folder of its own, so the
    // engine sees two users of the same table.
    altra_ = clinora::test::startTestSession(root_ / "lock", root_ / "privata2", "altra");
    std::unique_ptr<engine::Cursor> altrove;
    ASSERT_EQ(altra_->openTable(p2_, &altrove), 0);
    // Badge "AB12" at 10:00 and "AB1" at 09:00 on three days.
    for (int g : {4, 5, 6})
        for (int r = 0; r < 2; ++r) {
            engine::Record riga = altrove->makeRecord();
            ASSERT_EQ(
                riga.putDate(campoAgenda::Data, dbkit::TData::fromDayMonthYear(g, 3, 2024).toEngineDate()),
                engine::rc::Ok);
            // The field holds milliseconds from midnight, 9:00 being 9 * 3600000, while the
            // fixture's riga takes minutes.
            ASSERT_EQ(riga.putInt(campoAgenda::Ora, (r ? 10 : 9) * 3600000), engine::rc::Ok);
            ASSERT_EQ(riga.putString(campoAgenda::Badge, r ? "AB12" : "AB1"), engine::rc::Ok);
            ASSERT_EQ(riga.putString(campoAgenda::Appunt, "Rossi"), engine::rc::Ok);
            ASSERT_EQ(altrove->append(riga), engine::rc::Ok);
        }
    // Same text and a day within the search, so it would show up if the badge were not compared.
    riga(p1_, giorno(5, 3, 2024), 11 * 60, "Rossi"); // no badge
    const std::vector<std::string> attesi = {"Mar 05/03/2024 alle ore 10:00 - Due - Rossi",
                                             "Mer 06/03/2024 alle ore 10:00 - Due - Rossi"};
    auto indiciDi = [&](std::size_t i) {
        std::vector<std::string> nomi;
        for (const auto& x : agende_->Aperte[i]->Cursore->indexes())
            nomi.push_back(x.name);
        return nomi;
    };
    // First turn with the table still open elsewhere, second with it free. The rows expected are
    // the same in both, as the index may change the way they are reached but not the result.
    for (bool condivisa : {true, false}) {
        if (!condivisa) {
            // The other workstation's cursor and the book must both let go of the table before it
            // is opened again; either one left open would keep the index from being added.
            altrove.reset();
            agende_.reset();
        }
        agende_ = std::make_unique<TFileDBAg>(&db_);
        agende_->ApriGruppo("");
        ASSERT_EQ(agende_->Aperte.size(), 2u);
        // One index means just the agenda's own order; two means the badge index was added on
        // opening. Uno, whose index was not deleted, has both in either turn.
        EXPECT_EQ(indiciDi(1).size(), condivisa ? 1u : 2u) << condivisa;
        EXPECT_EQ(indiciDi(0), (std::vector<std::string>{kIndiceAgenda, kIndiceBadge}));
        ElencoRicerca e;
        ASSERT_TRUE(agende_->Cerca(cerca("", "05/03/2024", "AB12"), &e, false));
        EXPECT_EQ(testi(e), attesi) << condivisa;
    }
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(RicercaCopiaTest, AnotherSearchSeesWhatChangedSinceTheLast)
{
    // The search keeps its cursors between searches: the next one must still see every change, this
    // book's and another workstation's, by badge and by text.
    TAppuntamentoRec rec = cerca("Rossi Mario", "04/03/2024", "AB12");
    rec.Ora = "09:00";
    ASSERT_TRUE(agende_->Scrivi(0, &rec, nullptr, true));
    // Starts from an empty list at each call; with a shared one, Cerca would append and old rows
    // would hide a deletion that the search had missed.
    auto trovati = [&](const TAppuntamentoRec& cosa) {
        ElencoRicerca e;
        EXPECT_TRUE(agende_->Cerca(cosa, &e, false));
        return testi(e);
    };
    const TAppuntamentoRec perBadge = cerca("", "01/03/2024", "AB12"),
                           perTesto = cerca("rossi", "01/03/2024");
    const std::vector<std::string> primo = {"Lun 04/03/2024 alle ore 09:00 - Uno - Rossi Mario"};
    // These two searches also leave the kept cursors in use before the rows change, which the
    // checks further down depend on.
    EXPECT_EQ(trovati(perBadge), primo);
    EXPECT_EQ(trovati(perTesto), primo);

    rec.Data = "05/03/2024";
    ASSERT_TRUE(agende_->Scrivi(1, &rec, nullptr, true)); // this book, the other agenda
    altra_ = clinora::test::startTestSession(root_ / "lock", root_ / "privata2", "altra");
    {
        std::unique_ptr<engine::Cursor> altrove;
        ASSERT_EQ(altra_->openTable(p1_, &altrove), 0);
        engine::Record r = altrove->makeRecord();
        ASSERT_EQ(r.putDate(campoAgenda::Data, giorno(6, 3, 2024)), engine::rc::Ok);
        ASSERT_EQ(r.putInt(campoAgenda::Ora, 8 * 3600000), engine::rc::Ok);
        ASSERT_EQ(r.putString(campoAgenda::Appunt, "Rossi Mario"), engine::rc::Ok);
        ASSERT_EQ(r.putString(campoAgenda::Badge, "AB12"), engine::rc::Ok);
        ASSERT_EQ(altrove->append(r), engine::rc::Ok);
        // The cursor has to be moved back to the earliest row, 04/03 at 09:00, since remove
        // deletes the row the cursor is on and the lines above have just appended 06/03.
        ASSERT_EQ(altrove->first(&r), engine::rc::Ok); // 04/03, gone at the other workstation
        ASSERT_EQ(altrove->remove(), engine::rc::Ok);
    }
    const std::vector<std::string> dopo = {"Mar 05/03/2024 alle ore 09:00 - Due - Rossi Mario",
                                           "Mer 06/03/2024 alle ore 08:00 - Uno - Rossi Mario"};
    // What matters is which rows are found, not the order in which the agendas are visited.
    // Sorting compares the texts, so "Mar" comes before "Mer".
    auto ordinati = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(ordinati(trovati(perBadge)), dopo);
    EXPECT_EQ(ordinati(trovati(perTesto)), dopo);
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(RicercaCopiaTest, SearchFromTodayStartsTomorrowUnlessTold)
{
    const dbkit::TData oggi = dbkit::TData::today();
    riga(p1_, oggi.toEngineDate(), 9 * 60, "Oggi");
    riga(p1_, (oggi + 1).toEngineDate(), 9 * 60, "Domani");
    ElencoRicerca e;
    // The last argument asks for a search from today, with no date in the criteria. Without the
    // setting the start moves on by one day, so today's row is left out.
    ASSERT_TRUE(agende_->Cerca(cerca(""), &e, true));
    ASSERT_EQ(e.size(), 1u) << "\"Avanza Ricerca\" missing";
    EXPECT_NE(e[0].Testo.find("Domani"), std::string::npos);
    // With 0 today counts as well. The book is not opened again: the setting takes effect at the
    // next search.
    scrivi("agenda.ini", "[Agenda]\nUno=P1.db\nDue=P2.db\n[Setup]\nAvanza Ricerca=0\n");
    e.clear();
    ASSERT_TRUE(agende_->Cerca(cerca(""), &e, true));
    EXPECT_EQ(e.size(), 2u);
}

TEST_F(RicercaCopiaTest, SearchOverEveryGroupOpensAndClosesAsTold)
{
    scrivi("agenda.ini",
           "[Gruppi]\nA=\nB=\n[A]\nUno=P1.db\n[B]\nTre=P3.db\nDue=P2.db\n[Setup]\nTipo Ricerca=0\n");
    riga(p1_, giorno(4, 3, 2024), 9 * 60, "Rossi uno");
    riga(p2_, giorno(4, 3, 2024), 9 * 60, "Rossi due");
    riga(p3_, giorno(4, 3, 2024), 9 * 60, "Rossi tre");
    // From here Cerca goes over the groups listed in the settings and fills Tutte, instead of
    // using Aperte, which still holds the two agendas opened in SetUp.
    agende_->PiuGruppi = true;
    ElencoRicerca e;
    ASSERT_TRUE(agende_->Cerca(cerca("rossi", "01/03/2024"), &e, false));
    ASSERT_EQ(e.size(), 3u);
    // Tutte follows the settings, group by group and in the order of the keys: Uno of A is 0, then
    // Tre and Due of B are 1 and 2. Tre comes first because it is written first.
    EXPECT_EQ(e[1].Dati, (TRisultatoRicerca{1, "", "Tre", "B", nullptr, "04/03/2024", "09:00"}))
        << "indexes count in Tutte";
    EXPECT_EQ(e[2].Dati.Agenda, 2);
    ASSERT_EQ(agende_->Tutte.size(), 3u);
    for (const auto& a : agende_->Tutte)
        EXPECT_FALSE(a->Aperta()) << a->Nome;

    // Only "Tipo Ricerca" changes: 0 closed the agendas once searched, 2 keeps them open.
    scrivi("agenda.ini",
           "[Gruppi]\nA=\nB=\n[A]\nUno=P1.db\n[B]\nTre=P3.db\nDue=P2.db\n[Setup]\nTipo Ricerca=2\n");
    ASSERT_TRUE(agende_->Cerca(cerca("rossi", "01/03/2024"), &e, false));
    for (const auto& a : agende_->Tutte)
        EXPECT_TRUE(a->Aperta()) << "left open: " << a->Nome;
    EXPECT_EQ(agende_->Aperte.size(), 2u) << "the book's own agendas are not touched";
}

// ---- Deletion of a period ----

TEST_F(RicercaCopiaTest, APeriodIsDeletedInTheOpenAgendasAfterConfirmation)
{
    riga(p1_, giorno(4, 3, 2024), 9 * 60, "Lunedi");
    riga(p1_, giorno(5, 3, 2024), 9 * 60, "Martedi");
    riga(p2_, giorno(5, 3, 2024), 10 * 60, "Martedi due");
    riga(p2_, giorno(6, 3, 2024), 10 * 60, "Mercoledi");
    riga(p3_, giorno(5, 3, 2024), 9 * 60, "Non aperta");
    // The same day at both ends makes the question say "del" one date; two different days make it
    // say "dal ... al".
    const auto giornata = dbkit::TData::fromDayMonthYear(5, 3, 2024);
    const std::string domanda = "Cancellare tutti gli appuntamenti del 05/03/2024 nelle agende: Uno, Due?\n"
                                "Gli appuntamenti cancellati non potranno essere recuperati.";
    attendiConferma(domanda, ui::Answer::No);
    EXPECT_FALSE(agende_->CancellaPeriodo(giornata, giornata));
    EXPECT_EQ(righe(p1_).size(), 2u) << "declined: nothing deleted";

    attendiConferma(domanda, ui::Answer::Yes);
    ASSERT_TRUE(agende_->CancellaPeriodo(giornata, giornata));
    EXPECT_EQ(righe(p1_), (std::vector<std::string>{"04/03/2024 09:00 Lunedi"}));
    EXPECT_EQ(righe(p2_), (std::vector<std::string>{"06/03/2024 10:00 Mercoledi"}));
    EXPECT_EQ(righe(p3_).size(), 1u) << "an agenda that is not open keeps its appointments";

    attendiConferma("Cancellare tutti gli appuntamenti dal 01/03/2024 al 31/03/2024 nelle agende: Uno, Due?\n"
                    "Gli appuntamenti cancellati non potranno essere recuperati.",
                    ui::Answer::Yes);
    ASSERT_TRUE(agende_->CancellaPeriodo(dbkit::TData::fromDayMonthYear(1, 3, 2024),
                                         dbkit::TData::fromDayMonthYear(31, 3, 2024)));
    EXPECT_TRUE(righe(p1_).empty());
    EXPECT_TRUE(righe(p2_).empty());

    ui_.expect(ui::BoxExpectation{ui::Answer::Ok, "Errore", {}, {}, ui::Icon::Error, ui::Buttons::Ok});
    // Refused with an error before any question is asked, so no confirmation is announced here.
    EXPECT_FALSE(agende_->CancellaPeriodo(dbkit::TData::fromDayMonthYear(2, 3, 2024),
                                          dbkit::TData::fromDayMonthYear(1, 3, 2024)))
        << "a reversed period is refused";
}

TEST_F(RicercaCopiaTest, AFailedDeletionIsReportedAndLeavesEveryAgendaAsItWas)
{
    riga(p1_, giorno(5, 3, 2024), 9 * 60, "Uno");
    riga(p2_, giorno(5, 3, 2024), 9 * 60, "Due");
    // Another workstation holds the lock of the row in the second agenda.
    altra_ = clinora::test::startTestSession(root_ / "lock", root_ / "privata2", "altra");
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(altra_->openTable(p2_, &c), 0);
    engine::Record k = c->makeRecord();
    // The first row read is the only one in Due, and the write lock on it stays with the other
    // session while the deletion runs. Uno is emptied first without trouble, so the failure
    // arrives when there is already work to undo.
    ASSERT_EQ(c->next(&k, engine::LockType::Write), engine::rc::Ok);

    const auto giornata = dbkit::TData::fromDayMonthYear(5, 3, 2024);
    attendiConferma("Cancellare tutti gli appuntamenti del 05/03/2024 nelle agende: Uno, Due?\n"
                    "Gli appuntamenti cancellati non potranno essere recuperati.",
                    ui::Answer::Yes);
    // Two boxes are expected: the engine's error for the Delete that hit the lock, then the book's
    // own message naming the agenda that failed.
    attendiErroreMotore("Delete");
    ui_.expect("Errore",
               "Gli appuntamenti del 05/03/2024 non sono stati cancellati (errore nell'agenda Due).\n"
               "Nessuna agenda è stata modificata.");
    EXPECT_FALSE(agende_->CancellaPeriodo(giornata, giornata));
    EXPECT_EQ(righe(p1_).size(), 1u) << "the first agenda's deletion was rolled back";
    EXPECT_EQ(righe(p2_).size(), 1u);
    c.reset();
}

TEST_F(RicercaCopiaTest, APeriodIsDeletedInTwelveOpenAgendas)
{
    // More agendas than one transaction may span: they are taken in turns.
    std::string elenco = "[Agenda]\n", nomi;
    std::vector<std::string> percorsi;
    for (int i = 1; i <= 12; ++i) {
        const std::string nome = "A" + std::to_string(i);
        // The first three reuse the tables made in SetUp, the other nine are created here; names
        // run from A1 to A12.
        percorsi.push_back(i <= 3 ? std::vector<std::string>{p1_, p2_, p3_}[static_cast<std::size_t>(i - 1)]
                                  : creaAgenda(nome + ".db"));
        elenco += nome + "=" + std::filesystem::path(percorsi.back()).filename().string() + "\n";
        // Joined in the order of the settings, as the question lists the agendas; the single
        // confirmation below covers the twelve, however many turns the deletion takes.
        nomi += (i > 1 ? ", " : "") + nome;
        riga(percorsi.back(), giorno(5, 3, 2024), 9 * 60, "Da cancellare");
    }
    scrivi("agenda.ini", elenco);
    // The assignment destroys the book made in SetUp before ApriGruppo opens the tables again.
    agende_ = std::make_unique<TFileDBAg>(&db_);
    agende_->ApriGruppo("");
    ASSERT_EQ(agende_->Aperte.size(), 12u);
    const auto giornata = dbkit::TData::fromDayMonthYear(5, 3, 2024);
    attendiConferma("Cancellare tutti gli appuntamenti del 05/03/2024 nelle agende: " + nomi +
                        "?\nGli appuntamenti cancellati non potranno essere recuperati.",
                    ui::Answer::Yes);
    ASSERT_TRUE(agende_->CancellaPeriodo(giornata, giornata));
    for (const std::string& p : percorsi)
        EXPECT_TRUE(righe(p).empty()) << p;
}

// ---- Copy of a day ----

TEST_F(RicercaCopiaTest, CopyReplacingTheTargetDayWithNotes)
{
    riga(p1_, giorno(4, 3, 2024), 9 * 60, "Rossi", 1);
    TAppuntamentoRec rec;
    rec.Data = "04/03/2024";
    rec.Ora = "11:00";
    rec.Testo = "Bianchi";
    const std::string nota = std::string(300, 'n'); // more than the heading the row carries
    ASSERT_TRUE(agende_->Scrivi(0, &rec, &nota, true));
    riga(p2_, giorno(6, 3, 2024), 15 * 60, "Da togliere");

    // From agenda 0 to agenda 1; the last argument empties the target day first, which is why "Da
    // togliere" is gone while the note arrives whole, its 300 characters included.
    const TFileDBAg::EsitoCopia esito = agende_->CopiaGiorno("04/03/2024", "06/03/2024", 0, 1, true);
    EXPECT_TRUE(esito.Eseguita);
    EXPECT_EQ(esito.Copiati, 2);
    EXPECT_EQ(righe(p2_), (std::vector<std::string>{"06/03/2024 09:00 Rossi [1]",
                                                    "06/03/2024 11:00 Bianchi {" + nota + "}"}));
    EXPECT_EQ(righe(p1_).size(), 2u) << "the source stays";
}

TEST_F(RicercaCopiaTest, CopyIntoFreeSlotsSeesEveryAppointmentInTheWay)
{
    riga(p1_, giorno(4, 3, 2024), 10 * 60, "Due posti", 1); // 10:00 - 11:00
    riga(p1_, giorno(4, 3, 2024), 12 * 60, "Mezzogiorno");
    riga(p1_, giorno(4, 3, 2024), 15 * 60, "Pomeriggio");
    riga(p2_, giorno(6, 3, 2024), 10 * 60 + 30, "Inizia dentro"); // in the way of 10:00 + 1
    riga(p2_, giorno(6, 3, 2024), 11 * 60 + 30, "Prima", 1);      // 11:30 - 12:30: reaches into 12:00
    // "Due posti" needs 10:00 and 10:30, and the second is taken. "Mezzogiorno" needs 12:00, which
    // nothing starts at, but "Prima" begins at 11:30 and lasts two slots, to 12:30: looking at
    // starting times alone would miss it. "Pomeriggio" at 15:00 is the one that fits, so 1 copied
    // and 2 skipped.
    const TFileDBAg::EsitoCopia esito = agende_->CopiaGiorno("04/03/2024", "06/03/2024", 0, 1, false);
    EXPECT_TRUE(esito.Eseguita);
    EXPECT_EQ(esito.Copiati, 1);
    EXPECT_EQ(esito.Saltati, 2);
    EXPECT_EQ(righe(p2_),
              (std::vector<std::string>{"06/03/2024 10:30 Inizia dentro", "06/03/2024 11:30 Prima [1]",
                                        "06/03/2024 15:00 Pomeriggio"}));
    const dbkit::EngineDate mer = giorno(6, 3, 2024);
    // The same test on single slots, with the time in milliseconds and no further slots wanted:
    // 12:00 is covered by "Prima", 13:00 is free.
    EXPECT_FALSE(agende_->PostiLiberi(1, mer, 12 * 60 * 60000, 0));
    EXPECT_TRUE(agende_->PostiLiberi(1, mer, 13 * 60 * 60000, 0));

    // With replace the target day is emptied first and everything goes.
    const TFileDBAg::EsitoCopia tutto = agende_->CopiaGiorno("04/03/2024", "06/03/2024", 0, 1, true);
    EXPECT_EQ(tutto.Copiati, 3);
    EXPECT_EQ(righe(p2_),
              (std::vector<std::string>{"06/03/2024 10:00 Due posti [1]", "06/03/2024 12:00 Mezzogiorno",
                                        "06/03/2024 15:00 Pomeriggio"}));
}

TEST_F(RicercaCopiaTest, CopyingADayOntoItself)
{
    riga(p1_, giorno(4, 3, 2024), 9 * 60, "Rossi");
    ui_.expect(ui::BoxExpectation{ui::Answer::Ok,
                                  "Attenzione",
                                  {},
                                  "Nessun appuntamento è stato copiato.",
                                  ui::Icon::Warning,
                                  ui::Buttons::Ok});
    // Replacing empties the target before writing, and here the target is the source, so the rows
    // to copy would be lost. The call is refused as a whole, with Eseguita false and a warning.
    EXPECT_FALSE(agende_->CopiaGiorno("04/03/2024", "04/03/2024", 0, 0, true).Eseguita);
    EXPECT_EQ(righe(p1_), (std::vector<std::string>{"04/03/2024 09:00 Rossi"})) << "the day is not wiped";

    // Without replacing nothing is emptied, so the copy onto itself may run; the one row finds its
    // own slot taken.
    const TFileDBAg::EsitoCopia esito = agende_->CopiaGiorno("04/03/2024", "04/03/2024", 0, 0, false);
    EXPECT_TRUE(esito.Eseguita);
    EXPECT_EQ(esito.Copiati, 0) << "every slot is taken by the row itself";

    // The same agenda onto another day is allowed.
    EXPECT_EQ(agende_->CopiaGiorno("04/03/2024", "11/03/2024", 0, 0, true).Copiati, 1);
    EXPECT_EQ(righe(p1_).size(), 2u);

    // The target 11/03 holds the row copied just above. Nothing is found on 01/03, yet the day is
    // cleared, leaving only the row of 04/03.
    EXPECT_TRUE(agende_->CopiaGiorno("01/03/2024", "11/03/2024", 0, 0, true).Eseguita)
        << "an empty source day with replace still empties the target";
    EXPECT_EQ(righe(p1_).size(), 1u);
}

} // namespace
} // namespace clinora::agenda::test
