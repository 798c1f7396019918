// The cells and labels of the book's grids: slot times, the painting decisions of an appointment cell and
// a month cell, label texts and cursor marks, and the periods of the label arrays (weeks, the names
// view's day, the day view, 28 days of the month view), with working days that leave gaps or none.
#include "agenda/ArrayCellaL.h"
#include "agenda/Cella.h"
#include "agenda/OraMinuto.h"
#include "platform/gdi/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <optional>

namespace clinora::agenda::test {
namespace {

using dbkit::TData;

// Paints cells and labels on a recording canvas and compares the recorded shapes, brushes and
// texts with expected ones, and moves the label arrays between dates to compare their texts and
// cursor. Disegna moves the rectangle it is given on to the next slot, so one rectangle can be
// passed from call to call. Painting also depends on the globals NomiVisibili, InStampa and
// ColoriInStampa, which a test has to put back. The day view is built on a pointer to a week array
// and moves that array's week and cursor, so the week must be filled and outlive it.
TEST(OraMinutoTest, ReadsMovesAndWritesSlotTimes)
{
    struct Caso
    {
        const char* testo;
        int ore, minuti;
    };
    // A one-digit hour is accepted, and a text without a colon is a whole hour: "7" gives 7 and 0.
    for (const Caso c : {Caso{"08:30", 8, 30}, Caso{"9:30", 9, 30}, Caso{"23:05", 23, 5}, Caso{"7", 7, 0}}) {
        OraMinuto o;
        o = OraMinuto::DaTesto(c.testo);
        EXPECT_EQ(o.ore, c.ore) << c.testo;
        EXPECT_EQ(o.minuti, c.minuti) << c.testo;
    }
    struct Passo
    {
        const char* da;
        int minuti; // > 0 on, < 0 back
        const char* a;
    };
    // Times wrap at midnight in both directions. 22:00 plus 180 minutes is 25:00, which becomes
    // 01:00; 01:00 less 125 minutes is 65 before midnight, so 1440 - 65 = 1375, or 22:55.
    for (const Passo p :
         {Passo{"23:45", 30, "00:15"}, Passo{"00:15", -30, "23:45"}, Passo{"08:00", 60, "09:00"},
          Passo{"10:45", 90, "12:15"}, Passo{"01:00", -125, "22:55"}, Passo{"22:00", 180, "01:00"}}) {
        OraMinuto o;
        o = OraMinuto::DaTesto(p.da);
        // The direction lies in the method, so a negative step is negated and Arretra gets a
        // positive count.
        if (p.minuti >= 0)
            o.Avanza(p.minuti);
        else
            o.Arretra(-p.minuti);
        EXPECT_EQ(o.InTesto(), p.a) << p.da << " " << p.minuti;
    }
}

class CellaTest : public ::testing::Test
{
protected:
    // The flags are globals that outlive the fixture. Without this reset, a test that ends with
    // names hidden would make later ones in the same run paint "***".
    void TearDown() override
    {
        NomiVisibili = true;
        InStampa = false;
        ColoriInStampa = true;
    }
    // Tempo counts the slots after the first, so the default 0 is an appointment of one slot and 2
    // is one of three. A colour of 0 means that the appointment has none of its own.
    static Cella cella(std::string testo, bool attivo = true, std::int32_t colore = 0, int tempo = 0)
    {
        Cella c;
        c.rec.Data = "12/03/2001";
        c.rec.Ora = "09:00";
        c.rec.Testo = std::move(testo);
        c.rec.Attivo = attivo ? 1 : 0;
        c.rec.Colore = colore;
        c.rec.Tempo = static_cast<std::int16_t>(tempo);
        // A cell with a text counts as taken, one without as free. The follow-on slot of a longer
        // appointment, taken but without text, has to be set up by hand.
        c.rec.Coperto = !c.rec.Testo.empty();
        return c;
    }
    // The brush of the block a cell painted, or nothing when it painted nothing.
    std::optional<gdi::Brush> pennello(const Cella& c, bool cursore, int vista = 0)
    {
        // Without this the first rectangle found below could come from an earlier painting.
        dc_.clearRecords();
        gdi::Rect r = kSlot;
        c.Disegna(dc_, r, cursore, vista);
        EXPECT_EQ(r, kSlot.offset(0, kSlot.height())) << "the rectangle moves down one slot";
        const auto blocchi = dc_.recordsOf(gdi::RecordKind::Rectangle);
        if (blocchi.empty()) return std::nullopt;
        // The block is recorded before the note icon, which is a rectangle too, so the first
        // record is the one wanted.
        return blocchi.front().brush;
    }
    // The month cell overload has no view argument and returns just the brush; it does not check
    // where the rectangle ends up.
    std::optional<gdi::Brush> pennello(const CellaM& c, bool cursore)
    {
        dc_.clearRecords();
        gdi::Rect r = kSlot;
        c.Disegna(dc_, r, cursore);
        const auto blocchi = dc_.recordsOf(gdi::RecordKind::Rectangle);
        if (blocchi.empty()) return std::nullopt;
        return blocchi.front().brush;
    }

    // One slot is 100 wide and 20 high; the pixel values expected in the tests below follow from
    // this.
    static constexpr gdi::Rect kSlot{100, 40, 200, 60};
    gdi::RecordingCanvas dc_;
};

// On screen the cursor colour beats the appointment's colour, which beats the light yellow
// default, and the non-working brush shows just where no appointment lies. In print the cursor
// colour is not used, and without colours an appointment turns white.
TEST_F(CellaTest, TheColourRulesOfAnAppointmentCell)
{
    const gdi::Brush cursore = gdi::solidBrush(kColoreCursore);
    const gdi::Brush giallo = gdi::solidBrush(kGialloChiaro);
    const gdi::Brush bianco = gdi::solidBrush(gdi::colours::White);
    const gdi::Brush rosso = gdi::solidBrush(gdi::Colour::rgb(255, 0, 0));
    const std::int32_t r = static_cast<std::int32_t>(gdi::Colour::rgb(255, 0, 0).value());
    struct Caso
    {
        const char* nome;
        Cella cella;
        bool cursore, stampa, colori;
        std::optional<gdi::Brush> atteso;
    };
    const Caso casi[] = {
        {"free working slot", cella(""), false, false, true, std::nullopt},
        {"free working slot under the cursor", cella(""), true, false, true, cursore},
        {"free non-working slot", cella("", false), false, false, true, PennelloNonAttivo},
        {"non-working slot with a coloured appointment", cella("Rossi", false, r), false, false, true, rosso},
        {"non-working slot with an appointment", cella("Rossi", false), false, false, true, giallo},
        {"appointment under the cursor", cella("Rossi", true, r), true, false, true, cursore},
        {"printed without colours", cella("Rossi", true, r), false, true, false, bianco},
        {"printed with colours", cella("Rossi", true, r), false, true, true, rosso},
        {"printed cursor on a free working slot", cella(""), true, true, true, giallo},
    };
    for (const Caso& c : casi) {
        // Disegna reads both flags as it paints, so they must be set before the call.
        InStampa = c.stampa;
        ColoriInStampa = c.colori;
        EXPECT_EQ(pennello(c.cella, c.cursore), c.atteso) << c.nome;
    }

    Cella seguito = cella("");
    // Taken but without a text: the slot must paint nothing even under the cursor, or it would
    // cover part of the block drawn from the first slot.
    seguito.rec.Coperto = true;
    EXPECT_FALSE(pennello(seguito, true)) << "a later slot of an appointment is painted from its first";
}

TEST_F(CellaTest, TheColourRulesOfAMonthCell)
{
    CellaM m;
    EXPECT_FALSE(pennello(m, false));
    m.rec.Iniziale = "R";
    m.rec.Colore = static_cast<std::int32_t>(gdi::Colour::rgb(0, 0, 255).value());
    InStampa = true;
    ColoriInStampa = false;
    // The blue set above is dropped when printing without colours, but the result is light yellow,
    // where an appointment cell would give white.
    EXPECT_EQ(pennello(m, false), gdi::solidBrush(kGialloChiaro)) << "month cells stay light yellow";
    InStampa = false;
    EXPECT_EQ(pennello(m, true), gdi::solidBrush(kColoreCursore));
    // A month cell keeps its working flag in the cell itself, not in the record as an appointment
    // cell does. Initial and colour are cleared as well, so that the day is free and the
    // non-working brush can show.
    m.Attivo = 0;
    m.rec.Iniziale.clear();
    m.rec.Colore = 0;
    EXPECT_EQ(pennello(m, false), PennelloNonAttivo);
    EXPECT_TRUE(dc_.recordsOf(gdi::RecordKind::Text).empty()) << "nothing is written in a month cell";
}

TEST_F(CellaTest, TextIconsAndNotes)
{
    // Three slots from the first cell; the frame one pixel higher and wider.
    Cella lunga = cella("Rossi Mario", true, 0, 2);
    lunga.rec.Nota = "Portare le lastre";
    ASSERT_TRUE(pennello(lunga, false));
    const auto blocco = dc_.recordsOf(gdi::RecordKind::Rectangle).front().rect;
    // From the slot 100, 40, 200, 60: the top is 40 - 1 = 39, the right edge 200 + 1 = 201, and
    // the bottom 40 + 3 * 20 = 100.
    EXPECT_EQ(blocco, (gdi::Rect{100, 39, 201, 100}));
    EXPECT_EQ(dc_.recordsOf(gdi::RecordKind::Text).front().text, "Rossi Mario");
    EXPECT_EQ(dc_.recordsOf(gdi::RecordKind::Rectangle).size(), 2u) << "the block and the note icon";

    // Status 5 shows its icon and the text 15 pixels right; status 0 has no icon.
    Cella stato = cella("Bianchi");
    stato.rec.Stato = "5";
    (void)pennello(stato, false);
    ASSERT_EQ(dc_.recordsOf(gdi::RecordKind::Ellipse).size(), 1u);
    EXPECT_EQ(dc_.recordsOf(gdi::RecordKind::Ellipse).front().rect.topLeft(), (gdi::Point{100, 39}));
    // Kept now, because the next painting clears the records. The two left edges are compared
    // further down.
    const int conIcona = dc_.recordsOf(gdi::RecordKind::Text).front().rect.left;
    stato.rec.Stato = "0";
    (void)pennello(stato, false);
    EXPECT_TRUE(dc_.recordsOf(gdi::RecordKind::Ellipse).empty());
    EXPECT_EQ(conIcona - dc_.recordsOf(gdi::RecordKind::Text).front().rect.left, 15);

    // Names hidden: "***", while the day grid's note heading keeps its text.
    NomiVisibili = false;
    Cella nota = cella("Verdi");
    nota.rec.Nota = "Allergico";
    (void)pennello(nota, false, 1);
    // The order is the painting order: first the masked name, then the note. View 1 is what writes
    // the note as text; hiding names does not reach it.
    EXPECT_EQ(dc_.texts(), (std::vector<std::string>{"***", "Allergico"}));
}

TEST(CellaLTest, PartOfTheTextAndTheCursorMark)
{
    gdi::RecordingCanvas dc;
    const CellaL l("Lun 12/03/2001", 1);
    gdi::Rect r{10, 10, 60, 30};
    // Position 4, length 2 of "Lun 12/03/2001" is the day, "12".
    l.Disegna(dc, r, 4, 2, false, false);
    EXPECT_EQ(dc.texts(), std::vector<std::string>{"12"});
    // Type 1 moves along a row: the width is 50, so left goes from 10 to 60. Type 0, used below,
    // moves by the height instead.
    EXPECT_EQ(r, (gdi::Rect{60, 10, 110, 30})) << "a header moves right by one label";

    dc.clearRecords();
    const CellaL ora("09:00", 0);
    r = {0, 20, 40, 40};
    ora.Disegna(dc, r, 0, 0, true, true);
    EXPECT_EQ(dc.recordsOf(gdi::RecordKind::Rectangle).size(), 1u) << "the thick frame";
    EXPECT_EQ(r, (gdi::Rect{0, 40, 40, 60})) << "a time label moves down";

    dc.clearRecords();
    // This test has no fixture to reset the flag, so it is set back by hand after the two
    // paintings. Both values of the last argument are tried, as neither may leave a frame on
    // paper.
    InStampa = true;
    r = {0, 20, 40, 40};
    ora.Disegna(dc, r, 0, 0, true, true);
    ora.Disegna(dc, r, 0, 0, true, false);
    InStampa = false;
    EXPECT_TRUE(dc.recordsOf(gdi::RecordKind::Rectangle).empty()) << "no cursor mark on paper";
}

// ---- Label arrays ----

std::vector<std::string> testi(const TArrayCellaL& a)
{
    std::vector<std::string> t;
    for (const auto& l : a.celle)
        t.push_back(l->testo);
    return t;
}

// Seven flags from Monday to Sunday; the second table has Tuesday and Thursday off.
constexpr Lavorativi kLunVen{1, 1, 1, 1, 1, 0, 0};
constexpr Lavorativi kSenzaMarGio{1, 0, 1, 0, 1, 1, 1};

TEST(ArrayCellaLTest, WeekHeadersGoBackToTheMonday)
{
    TArrayCellaLDateSett sett;
    sett.Riempi(kLunVen);
    TData d = TData::fromDayMonthYear(14, 3, 2001);
    // The date is passed by reference and comes back as the Monday of its week: Wednesday 14
    // becomes 12. Callers that still need the day they asked for must keep a copy.
    sett.ImpostaData(d);
    EXPECT_EQ(sett.primoGiorno, TData::fromDayMonthYear(12, 3, 2001));
    EXPECT_EQ(d, sett.primoGiorno) << "the caller's date goes back too";
    EXPECT_EQ(testi(sett), (std::vector<std::string>{"Lun 12/03/2001", "Mar 13/03/2001", "Mer 14/03/2001",
                                                     "Gio 15/03/2001", "Ven 16/03/2001"}));
    // One period is seven days: Monday 12 goes back to Monday 5.
    sett.SpostaPeriodo(-1);
    EXPECT_EQ(sett.celle.front()->testo, "Lun 05/03/2001");
}

TEST(ArrayCellaLTest, DaysOffLeaveGapsInTheWeekAndTheDayView)
{
    TArrayCellaLDateSett sett;
    sett.Riempi(kSenzaMarGio);
    TData d = TData::fromDayMonthYear(14, 3, 2001);
    sett.ImpostaData(d);
    EXPECT_EQ(testi(sett), (std::vector<std::string>{"Lun 12/03/2001", "Mer 14/03/2001", "Ven 16/03/2001",
                                                     "Sab 17/03/2001", "Dom 18/03/2001"}));

    TArrayCellaLDateGiorno giorno(&sett);
    TData venerdi = TData::fromDayMonthYear(16, 3, 2001);
    giorno.ImpostaData(venerdi);
    // The index counts labels, not weekdays. With Tuesday off, Friday is the third label and so
    // index 2. Both arrays must agree on it, since the day view shows the week's current label.
    EXPECT_EQ(giorno.corrente, 2);
    EXPECT_EQ(sett.corrente, 2);
    EXPECT_EQ(giorno.Corrente()->testo, "Ven 16/03/2001");
    EXPECT_EQ(giorno.Conta(), 1);

    // A Tuesday, day off, shows the week's first working day.
    TData martedi = TData::fromDayMonthYear(13, 3, 2001);
    giorno.ImpostaData(martedi);
    EXPECT_EQ(giorno.Colonna(), 0);
}

TEST(ArrayCellaLTest, TheDayViewCrossesIntoTheNextOrPreviousWeek)
{
    TArrayCellaLDateSett sett;
    sett.Riempi(kLunVen);
    TData d = TData::fromDayMonthYear(12, 3, 2001);
    sett.ImpostaData(d);
    TArrayCellaLDateGiorno giorno(&sett);

    TData lunediDopo = TData::fromDayMonthYear(19, 3, 2001);
    giorno.ImpostaData(lunediDopo);
    EXPECT_EQ(sett.primoGiorno, TData::fromDayMonthYear(19, 3, 2001));

    TData venerdi = TData::fromDayMonthYear(23, 3, 2001);
    giorno.ImpostaData(venerdi);
    // The step goes to the next working day, not the next date: after Friday 23 come two days off,
    // so the week array moves on to Monday 26. The step back crosses the same gap.
    giorno.SpostaPeriodo(1);
    EXPECT_EQ(sett.primoGiorno, TData::fromDayMonthYear(26, 3, 2001));
    EXPECT_EQ(giorno.Corrente()->testo, "Lun 26/03/2001");
    giorno.SpostaPeriodo(-1);
    EXPECT_EQ(giorno.Corrente()->testo, "Ven 23/03/2001");
}

TEST(ArrayCellaLTest, TheNamesViewKeepsToWorkingDays)
{
    TArrayCellaLDateNomi nomi;
    nomi.lavorativi = kLunVen;
    nomi.Aggiungi("Poltrona 1", 1);
    TData sabato = TData::fromDayMonthYear(17, 3, 2001);
    // Saturday 17 is a day off, so the view goes forward to Monday 19. Here the date is kept in
    // testoData, while the labels hold names and stay as they are when the day changes.
    nomi.ImpostaData(sabato);
    EXPECT_EQ(nomi.testoData, "Lun 19/03/2001");
    EXPECT_EQ(sabato, TData::fromDayMonthYear(17, 3, 2001)) << "the caller's date stays";
    EXPECT_EQ(nomi.Colonna(), 0);
    nomi.SpostaPeriodo(-1);
    EXPECT_EQ(nomi.testoData, "Ven 16/03/2001");
    EXPECT_EQ(nomi.Colonna(), 4);
    EXPECT_EQ(testi(nomi), std::vector<std::string>{"Poltrona 1"});
}

TEST(ArrayCellaLTest, TheMonthShowsTwentyEightDaysFromAMonday)
{
    TArrayCellaLDateMese mese;
    TData d = TData::fromDayMonthYear(1, 3, 2001); // a Thursday
    mese.ImpostaData(d);
    ASSERT_EQ(mese.Conta(), 28);
    // The Monday on or before Thursday 1 March is 26 February, and 27 days later is Sunday 25
    // March.
    EXPECT_EQ(mese.celle.front()->testo, "Lun 26/02/2001");
    EXPECT_EQ(mese.celle.back()->testo, "Dom 25/03/2001");
    mese.SpostaPeriodo(1);
    EXPECT_EQ(mese.celle.front()->testo, "Lun 26/03/2001");

    gdi::RecordingCanvas dc;
    mese.Disegna(dc, {100, 10, 120, 30}, 0, 0);
    const auto t = dc.texts();
    // One title and 28 day numbers. The period now runs from 26 March to 22 April, and the title
    // names the month of its first day.
    ASSERT_EQ(t.size(), 29u);
    EXPECT_EQ(t[0], "03/2001");
    EXPECT_EQ(t[1], "26");
    EXPECT_EQ(t[28], "22");
    EXPECT_LE(dc.recordsOf(gdi::RecordKind::Text)[0].rect.right, 100) << "left of the first header";
}

TEST(ArrayCellaLTest, TimeLabelsIgnoreDates)
{
    TArrayCellaLOrari orari;
    orari.Riempi("8:00", "10:00", 30);
    // Two hours in steps of 30 give four labels: the end time gets none, and "8:00" is written
    // with two digits.
    EXPECT_EQ(testi(orari), (std::vector<std::string>{"08:00", "08:30", "09:00", "09:30"}));
    TData d = TData::fromDayMonthYear(14, 3, 2001);
    orari.ImpostaData(d);
    orari.SpostaPeriodo(1);
    EXPECT_EQ(orari.Conta(), 4);
    EXPECT_EQ(d, TData::fromDayMonthYear(14, 3, 2001));
}

TEST(ArrayCellaLTest, NoWorkingDayAtAllStaysSafe)
{
    // All seven flags are 0. A search for the next working day that stopped just on finding one
    // would never end, so the calls below also prove that the search is bounded.
    const Lavorativi nessuno{};
    TArrayCellaLDateSett sett;
    sett.Riempi(nessuno);
    TData d = TData::fromDayMonthYear(14, 3, 2001);
    sett.ImpostaData(d);
    EXPECT_EQ(sett.Conta(), 0);
    EXPECT_EQ(sett.Corrente(), nullptr);

    TArrayCellaLDateGiorno giorno(&sett);
    giorno.ImpostaData(d);
    giorno.SpostaPeriodo(1);
    giorno.SpostaPeriodo(-1);
    EXPECT_EQ(giorno.Corrente(), nullptr);

    TArrayCellaLDateNomi nomi;
    nomi.lavorativi = nessuno;
    nomi.ImpostaData(d);
    nomi.SpostaPeriodo(1);
    // With no working day to go to, the names view still shows some date.
    EXPECT_FALSE(nomi.testoData.empty());

    gdi::RecordingCanvas dc;
    sett.Disegna(dc, {0, 0, 10, 10}, 0, 0);
    giorno.Disegna(dc, {0, 0, 10, 10}, 0, 0);
    EXPECT_TRUE(dc.records().empty());
}

TEST(ArrayCellaLTest, MovingTheCursorRepaintsTheOldLabelAndMarksTheNew)
{
    TArrayCellaLDateNomi nomi;
    nomi.Aggiungi("Rossi", 1);
    nomi.Aggiungi("Bianchi", 1);
    gdi::RecordingCanvas dc;
    gdi::Rect first{0, 0, 50, 20};
    nomi.DisegnaCursore(dc, 1, first, 0, 0);
    EXPECT_EQ(nomi.corrente, 1);
    // The rectangle comes in as the first label's and leaves as the new one's: index 1 times the
    // width 50 gives left 50, and the cursor position is one pixel higher.
    EXPECT_EQ(first, (gdi::Rect{50, -1, 100, 19})) << "on the new label, one pixel up";
    const auto testi = dc.texts();
    EXPECT_EQ(testi, (std::vector<std::string>{"Rossi", "Bianchi"}));
    dc.clearRecords();
    nomi.DisegnaCursore(dc, 1, first, 0, 0);
    EXPECT_TRUE(dc.records().empty()) << "nothing when the label has the cursor already";
}

} // namespace
} // namespace clinora::agenda::test
