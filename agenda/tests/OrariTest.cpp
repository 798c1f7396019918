// Working hours, working days and inactive slots: the time of day of a slot, the hours read from the
// settings made safe, the slots of a day, inactive slots kept by time of day (and the old mask form
// still read), the date picture, and the dialogs that edit hours, days, inactive slots and a period.
#include "agenda/Cursori.h"
#include "agenda/FiguraData.h"
#include "agenda/FileDBAg.h"
#include "agenda/GeneraOrariDial.h"
#include "agenda/GiorniDial.h"
#include "agenda/ImpostaOrariDial.h"
#include "agenda/OrariGruppo.h"
#include "agenda/OrariNonAttivi.h"
#include "agenda/PeriodoDialog.h"
#include "agenda/tests/AgendaFixture.h"
#include "platform/profile/IniFile.h"

namespace clinora::agenda::test {
namespace {

// Checks how a group's working hours become the slots of a day and how the times an agenda does
// not work follow those slots. Plain values are tested alone; the rest goes through agenda.ini in
// the fixture's folder, the state shared with the dialogs and TFileDBAg. A dialog test writes the
// file, calls SetupWindow to load it, changes the dialog's public fields and calls CanClose, which
// saves or refuses; leggi then reads back what was stored. This helper turns slots into texts, so
// that a failed comparison prints readable times.
std::vector<std::string> testi(const std::vector<OraMinuto>& posti)
{
    std::vector<std::string> t;
    for (const OraMinuto& p : posti)
        t.push_back(p.InTesto());
    return t;
}

TEST(OraMinuto, ReadsWritesAndWraps)
{
    EXPECT_EQ(OraMinuto::DaTesto("08:30"), (OraMinuto{8, 30}));
    EXPECT_EQ(OraMinuto::DaTesto("9:30"), (OraMinuto{9, 30})) << "read as written";
    // The clock wraps at 1440 minutes: 23:45 is 1425, plus 30 makes 1455, that is 15 or 00:15; 30
    // back from there is -15, that is 1425 again.
    OraMinuto t{23, 45};
    t.Avanza(30);
    EXPECT_EQ(t.InTesto(), "00:15");
    t.Arretra(30);
    EXPECT_EQ(t.InTesto(), "23:45");
    EXPECT_LT((OraMinuto{9, 59}), (OraMinuto{10, 0}));
}

TEST(OrariGruppo, SlotsOfADayNeverPassMidnight)
{
    EXPECT_EQ(OrariGruppo{}.Posti().size(), 21u) << "09:00 to 19:00 by 30";
    // An end off the step is still a slot: after 10:00 the next step, 10:30, is past the end, so
    // 10:10 itself closes the list.
    EXPECT_EQ(testi(OrariGruppo{{9, 0}, {10, 10}, 30}.Posti()),
              (std::vector<std::string>{"09:00", "09:30", "10:00", "10:10"}));
    // One more step of 60 after 23:00 would wrap to 00:00, which compares as earlier than the end;
    // the list has to stop there and close with 23:59 instead of starting the day again.
    const std::vector<OraMinuto> tardi = OrariGruppo{{22, 0}, {23, 59}, 60}.Posti();
    EXPECT_EQ(testi(tardi), (std::vector<std::string>{"22:00", "23:00", "23:59"}));
    EXPECT_EQ(testi(OrariGruppo{{14, 0}, {14, 0}, 30}.Posti()), (std::vector<std::string>{"14:00"}));
}

class OrariTest : public AgendaFixture
{
protected:
    std::string ini() const { return (root_ / "agenda.ini").string(); }
    // A key that does not exist gives "(manca)", which tells a removed or unwritten key from a
    // stored value.
    std::string leggi(const std::string& sezione, const std::string& chiave) const
    {
        return profile::IniFile(root_ / "agenda.ini").readString(sezione, chiave, "(manca)");
    }
};

TEST_F(OrariTest, HoursFromTheSettingsAreClamped)
{
    struct Caso
    {
        const char* orari;
        const char* inizio;
        const char* fine;
        int intervallo;
    };
    // Zero, negative and non-numeric lengths fall back to 30, while 90 is cut to the limit of 60.
    // Hours out of range go to 23:59, not back to the default. An end before the start is kept as
    // read; it is Posti that has to cope with it.
    const Caso casi[] = {
        {"", "09:00", "19:00", 30},
        {"Ora Iniziale=08:15\nOra Finale=12:45\nIntervallo=15\n", "08:15", "12:45", 15},
        {"Intervallo=0\n", "09:00", "19:00", 30},
        {"Intervallo=-20\n", "09:00", "19:00", 30},
        {"Intervallo=abc\n", "09:00", "19:00", 30},
        {"Intervallo=90\n", "09:00", "19:00", 60},
        {"Ora Iniziale=27:75\nOra Finale=99:99\n", "23:59", "23:59", 30},
        {"Ora Iniziale=14:00\nOra Finale=13:00\n", "14:00", "13:00", 30}, // one slot: the end
    };
    for (const Caso& c : casi) {
        scrivi("agenda.ini", std::string("[Orari]\n") + c.orari);
        const OrariGruppo o = LeggiOrariGruppo(ini(), "");
        EXPECT_EQ(o.Inizio.InTesto(), c.inizio) << c.orari;
        EXPECT_EQ(o.Fine.InTesto(), c.fine) << c.orari;
        EXPECT_EQ(o.Intervallo, c.intervallo) << c.orari;
    }
    scrivi("agenda.ini", "[Orari]\nIntervallo=90\n[Agenda]\nUno=P1.db\n");
    creaAgenda("P1.db");
    TFileDBAg agende(&db_);
    agende.ApriGruppo("");
    EXPECT_EQ(agende.Intervallo, 60) << "the slot length of the free-slot checks too";
}

TEST(OrariNonAttivi, RangesByTimeOfDay)
{
    const std::vector<OraMinuto> posti = OrariGruppo{}.Posti();
    // The end of a range is outside it. From 09:00 by 30, 13:00 and 13:30 are slots 8 and 9 and
    // 18:30 is slot 19, so these are 0 in the mask, while 14:00 and 19:00 stay 1.
    OrariNonAttivi n = OrariNonAttivi::Leggi("13:00-14:00,18:30-19:00", posti, 30);
    EXPECT_EQ(n.Maschera(posti), "111111110011111111101");
    n.Aggiungi(14 * 60, 14 * 60 + 30);
    EXPECT_EQ(n.Testo(), "13:00-14:30,18:30-19:00") << "adjacent ranges merge";
    n.Togli(13 * 60 + 30, 14 * 60);
    EXPECT_EQ(n.Testo(), "13:00-13:30,14:00-14:30,18:30-19:00");
    // Arguments are minutes from midnight, and 1440 is accepted as an end. The range is kept
    // although the last slot is 19:00: ranges do not depend on the slots in use.
    n.Aggiungi(23 * 60, 24 * 60);
    EXPECT_EQ(n.Testo(), "13:00-13:30,14:00-14:30,18:30-19:00,23:00-24:00");
    EXPECT_EQ(OrariNonAttivi::Leggi("13:00-14:00,xx,15:00-14:00,25:00-26:00", posti, 30).Testo(),
              "13:00-14:00")
        << "parts that make no range are passed over";
    EXPECT_TRUE(OrariNonAttivi::Leggi("", posti, 30).Vuoto());

    // The old form, one character per slot of the day as it is now; a slot past its end does not work.
    EXPECT_TRUE(OrariNonAttivi::FormaVecchia("110011"));
    // Slots 2 and 3 are 10:00 and 10:30, hence 10:00-11:00. The mask stops at slot 5, so slots 6
    // to 20 count as closed, from 12:00 to the end of the 19:00 slot.
    EXPECT_EQ(OrariNonAttivi::Leggi("110011", posti, 30).Testo(), "10:00-11:00,12:00-19:30");
}

TEST_F(OrariTest, DayMasksKeptByTimeOfDayFollowTheHours)
{
    creaAgenda("P1.db");
    const std::string base = "[Agenda]\nUno=P1.db\n[0]\nUno=13:00-14:00\n[1]\nUno=0011\n";
    TFileDBAg agende(&db_);
    scrivi("agenda.ini", base);
    agende.ApriGruppo("");
    // The argument is the number of slots and so the length of the masks, 21 for the default
    // hours; the four characters of "0011" are filled up with 17 zeros.
    agende.LeggiGiorniAttivi(21);
    EXPECT_EQ(agende.Aperte[0]->Giorni[0], "111111110011111111111");
    EXPECT_EQ(agende.Aperte[0]->Giorni[1], "001100000000000000000") << "the old form is read as it was";

    // Other hours: the agenda still does not work from 13:00 to 14:00.
    scrivi("agenda.ini", base + "[Orari]\nOra Iniziale=12:00\nOra Finale=15:00\nIntervallo=20\n");
    // 12:00 to 15:00 by 20 is 180 / 20 + 1 = 10 slots. This call alone rereads the settings; the
    // group is not opened again.
    agende.LeggiGiorniAttivi(10);
    EXPECT_EQ(agende.Aperte[0]->Giorni[0], "1110001111")
        << "12:00 12:20 12:40 | 13:00 13:20 13:40 | 14:00 ...";
}

TEST(FiguraData, SlashesAreFilledInAndOnlyDigitsTaken)
{
    EXPECT_EQ(ApplicaFiguraData("05032024"), "05/03/2024");
    EXPECT_EQ(ApplicaFiguraData("05/03/2024"), "05/03/2024");
    EXPECT_EQ(ApplicaFiguraData("050"), "05/0");
    EXPECT_EQ(ApplicaFiguraData("05"), "05") << "no slash before the next digit: it can be deleted";
    EXPECT_EQ(ApplicaFiguraData(""), "");
    EXPECT_FALSE(ApplicaFiguraData("5/3/2024")) << "a slash where a digit belongs";
    EXPECT_FALSE(ApplicaFiguraData("05a"));
    EXPECT_FALSE(ApplicaFiguraData("050320241"));
    // Completeness is judged after the slashes are filled in: eight digits make a full date, while
    // 05/03/20 is a good beginning that still lacks two digits of the year.
    EXPECT_TRUE(FiguraDataCompleta("05032024"));
    EXPECT_FALSE(FiguraDataCompleta("05/03/20"));
}

// ---- The hours dialog ----

TEST_F(OrariTest, HoursDialogEndIsRoundedUpToAWholeSlot)
{
    struct Caso
    {
        OraMinuto inizio, fine;
        int voce; // entry of the interval list
        const char* salvata;
    };
    // The end moves up to the start plus whole intervals. First case: 09:00 to 13:10 is 250
    // minutes, 12.5 steps of 20, so 13 steps give 13:20. Fourth case: 890 minutes would need 45
    // steps and reach 24:00, so 44 are taken, giving 23:40. An end that compares earlier than the
    // start, chosen or wrapped, becomes the start.
    const Caso casi[] = {
        {{9, 0}, {13, 10}, 2, "13:20"},  // by 20
        {{14, 0}, {13, 0}, 3, "14:00"},  // the end moved before the start
        {{9, 0}, {18, 0}, 3, "18:00"},   // already whole
        {{9, 0}, {23, 50}, 2, "23:40"},  // never past midnight: the last slot the day holds
        {{23, 50}, {0, 10}, 3, "23:50"}, // the end wrapped by the arrows
    };
    for (const Caso& c : casi) {
        scrivi("agenda.ini", "");
        TImpostaOrariDial d;
        d.SetupWindow();
        // Set after SetupWindow, which loads these fields from the settings and would overwrite
        // them.
        d.Inizio = c.inizio;
        d.Fine = c.fine;
        d.Intervallo = c.voce;
        ASSERT_TRUE(d.CanClose());
        EXPECT_EQ(leggi("Orari", "Ora Finale"), c.salvata) << c.fine.InTesto();
        EXPECT_EQ(leggi("Orari", "Ora Iniziale"), c.inizio.InTesto());
        EXPECT_EQ(leggi("Orari", "Intervallo"),
                  TImpostaOrariDial::kIntervalli[static_cast<std::size_t>(c.voce)]);
    }
}

TEST_F(OrariTest, HoursDialogDefaultsArrowsAndIntervals)
{
    scrivi("agenda.ini", "");
    TImpostaOrariDial d;
    d.SetupWindow();
    EXPECT_FALSE(d.GruppoAttivo) << "no [Gruppi]: the plain sections";
    EXPECT_EQ(d.Gruppo, "");
    EXPECT_EQ(d.Inizio.InTesto(), "09:00");
    // LeggiOrariGruppo answers 19:00 for unset hours; the two defaults are separate values.
    EXPECT_EQ(d.Fine.InTesto(), "18:00") << "the dialog's own default end";
    EXPECT_EQ(d.Intervallo, 3);
    EXPECT_EQ(TImpostaOrariDial::TestoOre(d.Inizio), "9");
    EXPECT_EQ(TImpostaOrariDial::TestoMinuti(d.Inizio), "00");
    d.Inizio = {0, 0};
    d.EvInizio(false);
    EXPECT_EQ(d.Inizio.InTesto(), "23:55");
    d.EvInizio(true);
    d.EvInizio(true);
    EXPECT_EQ(TImpostaOrariDial::TestoOre(d.Inizio), "00");
    EXPECT_EQ(TImpostaOrariDial::TestoMinuti(d.Inizio), "5");

    // A stored length that the list lacks (or 0) selects the nearest entry: OK never stores 0.
    EXPECT_EQ(TImpostaOrariDial::VoceIntervallo(25), 2);
    // Entries 2 and 3 are 20 and 30: 25 lies halfway and takes the lower, while 0 is not measured
    // against the list but takes the default, 30.
    EXPECT_EQ(TImpostaOrariDial::VoceIntervallo(0), 3);
    EXPECT_EQ(TImpostaOrariDial::VoceIntervallo(5), 0);
    EXPECT_EQ(TImpostaOrariDial::VoceIntervallo(120), 7);
    scrivi("agenda.ini", "[Orari]\nIntervallo=0\n");
    TImpostaOrariDial zero;
    zero.SetupWindow();
    ASSERT_TRUE(zero.CanClose());
    EXPECT_EQ(leggi("Orari", "Intervallo"), "30");
}

TEST_F(OrariTest, GroupsLeftThroughTheListAreSavedTheShownOneOnlyOnOk)
{
    scrivi("agenda.ini", "[Gruppi]\nSala B=\nSala A=\n[Orari Sala A]\nOra Iniziale=08:00\n");
    TImpostaOrariDial d;
    d.SetupWindow();
    ASSERT_EQ(d.Gruppi, (std::vector<std::string>{"Sala A", "Sala B"})) << "alphabetical";
    EXPECT_TRUE(d.GruppoAttivo);
    EXPECT_EQ(d.Inizio.InTesto(), "08:00");
    d.Inizio = {7, 30};
    // Changing the group saves the one being left before loading the other, so 07:30 reaches the
    // file without an OK.
    d.EvGruppo(1);
    EXPECT_EQ(leggi("Orari Sala A", "Ora Iniziale"), "07:30");
    EXPECT_EQ(d.Gruppo, "Sala B");
    d.Inizio = {10, 0};
    // Cancel: nothing of Sala B.
    EXPECT_EQ(leggi("Orari Sala B", "Ora Iniziale"), "(manca)");
}

TEST_F(OrariTest, HoursDialogTurnsOldDayMasksIntoTimesBeforeTheHoursChange)
{
    creaAgenda("P1.db");
    // Under the grid's hours (09:00 to 19:00 by 30, 21 slots): Monday closed at 19:00, Tuesday at 13:00
    // and 13:30; another group's agenda and a mask already kept by time of day.
    const std::string prima =
        "[Gruppi]\nSala=\nAltra=\n[Sala]\nUno=P1.db\n[Altra]\nDue=P2.db\n"
        "[Orari Altra]\nOra Iniziale=09:00\nOra Finale=19:00\nIntervallo=30\n"
        "[0]\nUno=111111111111111111110\nDue=0111\n"
        "[1]\nUno=111111110011111111111\n[2]\nUno=12:00-12:30\n[3]\nUno=111111111111111111111\n";
    scrivi("agenda.ini", prima);
    TImpostaOrariDial d;
    d.SetupWindow();
    d.EvGruppo(1); // "Altra", saved as it was, then "Sala"
    ASSERT_EQ(d.Gruppo, "Sala");
    // Sala has no stored hours, so its old masks must be read under the grid's default, which ends
    // at 19:00; the dialog's own 18:00 would give 19 slots and lose slot 20, the one closed on
    // Monday. The conversion needs the hours in force before this change, because a mask alone
    // does not tell which times its characters stand for.
    d.Inizio = {8, 0};
    d.Fine = {20, 0};
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(leggi("0", "Uno"), "19:00-19:30");
    EXPECT_EQ(leggi("1", "Uno"), "13:00-14:00");
    EXPECT_EQ(leggi("2", "Uno"), "12:00-12:30") << "already by time of day";
    EXPECT_EQ(leggi("3", "Uno"), "(manca)") << "every slot works";
    EXPECT_EQ(leggi("0", "Due"), "0111") << "hours saved unchanged: left as it was";

    // The book under the new hours, 08:00 to 20:00: the same times closed, the new slots open.
    ImpostaSezioniGruppo("Sala");
    TFileDBAg agende(&db_);
    agende.ApriGruppo("Sala");
    ASSERT_EQ(agende.Aperte.size(), 1u);
    // 08:00 to 20:00 by 30 makes 25 slots. Monday's 19:00 is now slot 22, and Tuesday's 13:00 and
    // 13:30 are slots 10 and 11.
    agende.LeggiGiorniAttivi(25);
    EXPECT_EQ(agende.Aperte[0]->Giorni[0], "1111111111111111111111011");
    EXPECT_EQ(agende.Aperte[0]->Giorni[1], "1111111111001111111111111");

    // Saving the same hours again leaves an old mask as it is.
    scrivi("agenda.ini", prima);
    TImpostaOrariDial stesse;
    stesse.SetupWindow();
    stesse.EvGruppo(1);
    // The dialog opens Sala with its 18:00 default; 19:00 makes the hours equal to those the grid
    // already used, so there is nothing to convert.
    stesse.Fine = {19, 0};
    ASSERT_TRUE(stesse.CanClose());
    EXPECT_EQ(leggi("0", "Uno"), "111111111111111111110");
}

// ---- The days dialog ----

TEST_F(OrariTest, DaysDialogWritesEachDayAndRefusesAnEmptyWeek)
{
    scrivi("agenda.ini", "");
    TGiorniDial d;
    d.SetupWindow();
    EXPECT_EQ(d.Giorni, (std::array<bool, 7>{true, true, true, true, true, true, true}));
    d.Giorni[5] = d.Giorni[6] = false;
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(leggi("Giorni", "5"), "0");
    EXPECT_EQ(leggi("Giorni", "6"), "0");
    EXPECT_EQ(leggi("Giorni", "0"), "1");

    d.Giorni.fill(false);
    ui_.expect("Attenzione", TGiorniDial::kNessunGiorno);
    EXPECT_FALSE(d.CanClose());
    EXPECT_EQ(leggi("Giorni", "0"), "1") << "nothing written";

    scrivi("agenda.ini", "[Gruppi]\nA=\nB=\n");
    TGiorniDial g;
    g.SetupWindow();
    // Leaving a group saves it, so EvGruppo makes the same check as OK and returns false when the
    // week is empty.
    g.Giorni.fill(false);
    ui_.expect("Attenzione", TGiorniDial::kNessunGiorno);
    EXPECT_FALSE(g.EvGruppo(1));
    EXPECT_EQ(g.Gruppo, "A") << "the group shown stays";
}

// ---- The inactive-slots dialog ----

TEST_F(OrariTest, InactiveSlotsAreStoredByTimeOfDay)
{
    scrivi("agenda.ini", "");
    TGeneraOrariDial d("Poltrona 1", "", false);
    d.SetupWindow();
    ASSERT_EQ(d.Etichette.size(), 21u);
    EXPECT_EQ(d.Etichette.front(), "09:00");
    EXPECT_EQ(d.Etichette.back(), "19:00");
    EXPECT_EQ(d.Giorno, 0);
    d.NonAttivi[8] = d.NonAttivi[9] = true; // 13:00 and 13:30
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(leggi("0", "Poltrona 1"), "13:00-14:00");

    // Other hours and slot length: the same times stay marked, and nothing else moves.
    scrivi("agenda.ini",
           "[Orari]\nOra Iniziale=12:00\nOra Finale=15:00\nIntervallo=15\n[0]\nPoltrona 1=13:00-14:00\n");
    TGeneraOrariDial altra("Poltrona 1", "", false);
    altra.SetupWindow();
    ASSERT_EQ(altra.Etichette[4], "13:00");
    EXPECT_EQ(altra.NonAttivi, (std::vector<bool>{false, false, false, false, true, true, true, true, false,
                                                  false, false, false, false}));
    altra.NonAttivi[12] = true; // 15:00, the last slot
    // CmGiorno saves the day being left before showing the other. The last slot runs one interval
    // past the closing hour, hence 15:00-15:15.
    altra.CmGiorno(2);
    EXPECT_EQ(leggi("0", "Poltrona 1"), "13:00-14:00,15:00-15:15");
    EXPECT_EQ(altra.Giorno, 2);
}

TEST_F(OrariTest, InactiveSlotsOfTheOldFormAreRewrittenOnlyWhenEdited)
{
    scrivi("agenda.ini", "[0]\nUno=111111110011111111111\n[1]\nUno=0111\n");
    TGeneraOrariDial d("Uno", "", false);
    d.SetupWindow();
    EXPECT_TRUE(d.NonAttivi[8] && d.NonAttivi[9]);
    d.CmGiorno(1);
    EXPECT_EQ(leggi("0", "Uno"), "111111110011111111111") << "untouched: left as it was";
    EXPECT_TRUE(d.NonAttivi[0]);
    EXPECT_FALSE(d.NonAttivi[1]);
    EXPECT_TRUE(d.NonAttivi[4]) << "past the end of an old mask the agenda does not work, as the grid shows";
    d.NonAttivi.assign(d.NonAttivi.size(), false);
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(leggi("1", "Uno"), "(manca)") << "every slot works: the key goes";
}

TEST_F(OrariTest, InactiveSlotsOfferOnlyWorkingDaysAndAtMostSixtySlots)
{
    scrivi("agenda.ini", "[Giorni Sala]\n0=0\n6=0\n[2]\nUno=\n[1]\nUno=10:00-10:30\n");
    TGeneraOrariDial d("Uno", "Sala", false);
    d.SetupWindow();
    EXPECT_EQ(d.GiornoVisibile, (std::array<bool, 7>{false, true, true, true, true, true, false}));
    EXPECT_EQ(d.Giorno, 1) << "Monday is no working day: it opens on Tuesday";
    EXPECT_TRUE(d.NonAttivi[2]);

    scrivi("agenda.ini", "[Giorni]\n0=0\n1=0\n2=0\n3=0\n4=0\n5=0\n6=0\n[Orari]\nOra Iniziale=07:00\n"
                         "Ora Finale=21:00\nIntervallo=10\n");
    TGeneraOrariDial lunga("Uno", "", false);
    lunga.SetupWindow();
    EXPECT_EQ(lunga.GiornoVisibile, (std::array<bool, 7>{true, true, true, true, true, true, true}))
        << "a week without working days offers every day";
    // 07:00 to 21:00 by 10 is 840 / 10 + 1 = 85 slots, of which the dialog shows the first 60.
    // Slot 59 starts 590 minutes after 07:00, at 16:50.
    EXPECT_EQ(lunga.NumeroPosti(), 85u);
    EXPECT_EQ(lunga.Etichette.size(), 60u);
    lunga.NonAttivi[59] = true;
    ASSERT_TRUE(lunga.CanClose());
    EXPECT_EQ(leggi("0", "Uno"), "16:50-17:00");
}

// ---- The period dialog ----

TEST_F(OrariTest, PeriodDialog)
{
    dbkit::TData da = dbkit::TData::fromDayMonthYear(4, 3, 2024), a = da;
    TPeriodoDialog d(da, a);
    d.SetupWindow();
    EXPECT_EQ(d.TestoDal, "04/03/2024");
    EXPECT_EQ(d.TestoAl, "04/03/2024");
    d.TestoDal = d.TestoAl = "";
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(da, dbkit::TData::today());
    EXPECT_EQ(a, dbkit::TData::today());

    // Both ends are checked before either is handed back through da and a: 10/03 is a good date by
    // itself, yet da still holds today after the two refusals.
    d.TestoDal = "10/03/2024";
    d.TestoAl = "09/03/2024";
    ui_.expect(kCaptionAgenda, TPeriodoDialog::kPeriodoRovesciato);
    EXPECT_FALSE(d.CanClose());
    d.TestoAl = "31/02/2024";
    ui_.expect("Data non valida", "31/02/2024");
    EXPECT_FALSE(d.CanClose());
    EXPECT_EQ(da, dbkit::TData::today()) << "a refused period leaves the dates";
}

} // namespace
} // namespace clinora::agenda::test
