// The grids of the book over a store of the test's own: which columns and slots a load fills, the masks
// of working slots, appointments that run past their column, moving off the later slots of an
// appointment, the day view's moves across weeks, the cursor's place when the view changes, recolouring,
// painting of the current cell, and the clipboard block.
#include "agenda/ArrayCella.h"
#include "agenda/FileDBAg.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/ui/scripted/ScriptedUi.h"

#include <gtest/gtest.h>

#include <map>

namespace clinora::agenda::test {
namespace {

using dbkit::TData;

// Appointments by agenda and date text, each at its start time; the walk of a day as the tables give it.
class ArchivioFinto : public ArchivioCelle
{
public:
    // Appointments are keyed by start time, so a second one at the same agenda, date and time
    // replaces the first. tempo counts the slots after the first: 2 makes an appointment of three
    // slots.
    void aggiungi(int agenda, const std::string& data, const std::string& ora, const std::string& testo,
                  int tempo = 0)
    {
        TAppuntamentoRec r;
        r.Data = data;
        r.Ora = ora;
        r.Testo = testo;
        r.Tempo = static_cast<std::int16_t>(tempo);
        giorni_[{agenda, data}][ora] = r;
    }
    bool Aperto() const override { return aperto; }
    // Without a mask of its own a day works in full: forty '1's are more than the 21 slots the
    // tests use.
    std::string Maschera(int i, int giorno) const override
    {
        const auto it = maschere.find({i, giorno});
        return it != maschere.end() ? it->second : std::string(40, '1');
    }
    void IniziaLettura(int i) override
    {
        letture.push_back("inizio " + std::to_string(i));
        inLettura = true;
    }
    void FineLettura() override
    {
        letture.push_back("fine");
        inLettura = false;
    }
    bool ImpostaPeriodo(int i, std::string_view da, std::string_view a) override
    {
        periodi.push_back(std::to_string(i) + " " + std::string(da) + "-" + std::string(a));
        return true;
    }
    // Places the walk on the day's first appointment. A day without any returns false and leaves
    // the walk where it was, so LeggiProssimo may follow only a true answer.
    bool InizioGiorno(std::string_view data, int i) override
    {
        const auto it = giorni_.find({i, std::string(data)});
        if (it == giorni_.end()) return false;
        giorno_ = &it->second;
        pos_ = giorno_->begin();
        return true;
    }
    int LeggiProssimo(TAppuntamentoRec* rec, int) override
    {
        // Counts steps taken outside IniziaLettura and FineLettura, so a test can check that a
        // load does all its reading in one block.
        lettiFuori += !inLettura;
        if (pos_ == giorno_->end()) return TFileDBAg::kFineGiorno;
        // Times are compared as text, which works because they are all written HH:MM. With one
        // appointment at 09:30, the slots from 08:00 to 09:00 answer kPostoVuoto without moving
        // the walk, and 09:30 answers kUltimo.
        if (pos_->first > rec->Ora) return TFileDBAg::kPostoVuoto;
        // An appointment earlier than the slot asked for can't be reached by going forward, so the
        // day ends here.
        if (pos_->first < rec->Ora) return TFileDBAg::kFineGiorno;
        const TAppuntamentoRec& a = pos_->second;
        rec->Testo = a.Testo;
        rec->Tempo = a.Tempo;
        rec->Colore = a.Colore;
        ++pos_;
        return pos_ == giorno_->end() ? TFileDBAg::kUltimo : TFileDBAg::kLetto;
    }
    // Uses the same walk as the full reading, then keeps only the first character of the text and
    // the length, which is all a month cell holds.
    int LeggiProssimoBreve(TAppuntamentoMeseRec* rec, int i) override
    {
        TAppuntamentoRec r;
        r.Data = rec->Data;
        r.Ora = rec->Ora;
        const int k = LeggiProssimo(&r, i);
        rec->Iniziale = r.Testo.substr(0, 1);
        rec->Tempo = r.Tempo;
        return k;
    }
    bool CambiaColore(int, std::int32_t, std::string_view, std::string_view) override { return colora; }
    // Builds a block from the date and time asked for, with a fixed text and the test's note. It
    // does not look the appointment up.
    std::optional<BloccoAppuntamento> CopiaInMemoria(int, std::string_view data,
                                                     std::string_view ora) override
    {
        TAppuntamentoRec r;
        r.Data = std::string(data);
        r.Ora = std::string(ora);
        r.Testo = "Rossi";
        return ScriviBlocco(r, nota);
    }

    // Keeps what was searched instead of searching, so a test can see both the record passed and
    // whether a search was made at all.
    bool Cerca(const TAppuntamentoRec& cosa, ElencoRicerca*, bool daOggi) override
    {
        cercati.push_back(cosa);
        daOggiChiesto = daOggi;
        return true;
    }

    bool aperto = true;
    bool colora = true;
    std::vector<TAppuntamentoRec> cercati;
    bool daOggiChiesto = false;
    std::string nota;
    std::map<std::pair<int, int>, std::string> maschere;
    std::vector<std::string> periodi;
    std::vector<std::string> letture; // IniziaLettura and FineLettura, in turn
    bool inLettura = false;
    int lettiFuori = 0; // steps of a walk outside a read

private:
    using Giorno = std::map<std::string, TAppuntamentoRec>;
    std::map<std::pair<int, std::string>, Giorno> giorni_;
    Giorno* giorno_ = nullptr;
    Giorno::iterator pos_;
};

class GrigliaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The closing time is not a slot: with steps of 30 minutes the last one starts at 18:00,
        // at row 20.
        orari_.Riempi("08:00", "18:30", 30); // 21 slots
        righe_ = orari_.Conta();
    }
    // The order is needed: the working days decide the columns, the date gives them their days,
    // and only then can the grid load its cells from both.
    void settimana(const Lavorativi& l, TData giorno)
    {
        sett_.Riempi(l);
        sett_.ImpostaData(giorno);
        grigliaSett_.Carica(&sett_, &orari_);
    }
    // Cells are stored column after column: column 2, row 3 is 2 * 21 + 3 = 45.
    const Cella& cella(int colonna, int riga) const { return *grigliaSett_.CellaA(colonna * righe_ + riga); }

    ArchivioFinto archivio_;
    TArrayCellaLOrari orari_;
    int righe_ = 0;
    gdi::Size cellaSchermo_{80, 20};
    TArrayCellaLDateSett sett_;
    // The grid receives the addresses of the row count and the cell size. The count is still 0 at
    // this point and is set in SetUp, so it must be read when the grid loads.
    TArrayCellaSett grigliaSett_{&archivio_, &righe_, &cellaSchermo_};
};

TEST_F(GrigliaTest, AWeekLoadsItsWorkingDaysOnly)
{
    ASSERT_EQ(righe_, 21);
    archivio_.aggiungi(0, "14/03/2001", "09:30", "Rossi");
    archivio_.aggiungi(0, "17/03/2001", "09:30", "Sabato");
    settimana({1, 1, 1, 1, 1, 0, 0}, TData::fromDayMonthYear(14, 3, 2001));
    // Five working days of 21 slots.
    EXPECT_EQ(grigliaSett_.NumeroCelle(), 105);
    EXPECT_EQ(archivio_.periodi, std::vector<std::string>{"0 12/03/2001-16/03/2001"}) << "one range a week";
    // The week in one read of the agenda, over once it is loaded.
    EXPECT_EQ(archivio_.letture, (std::vector<std::string>{"inizio 0", "fine"}));
    EXPECT_EQ(archivio_.lettiFuori, 0);
    // Column 2 is Wednesday the 14th, and row 3 is three half hours after 08:00.
    const Cella& c = cella(2, 3);
    EXPECT_EQ(c.rec.Testo, "Rossi");
    EXPECT_EQ(c.rec.Data, "14/03/2001");
    EXPECT_EQ(c.rec.Ora, "09:30");
    for (int i = 0; i < grigliaSett_.NumeroCelle(); ++i)
        EXPECT_NE(grigliaSett_.CellaA(i)->rec.Testo, "Sabato");
}

TEST_F(GrigliaTest, WorkingSlotsFollowEachDaysMaskByOneRule)
{
    // Tuesday to Saturday: Tuesday is column 0 with Tuesday's mask; a mask that is short or holds
    // anything but '1' marks those slots as not working.
    archivio_.maschere[{0, 1}] = "0112";
    settimana({0, 1, 1, 1, 1, 1, 0}, TData::fromDayMonthYear(14, 3, 2001));
    EXPECT_EQ(sett_.celle.front()->testo, "Mar 13/03/2001");
    const std::vector<int> attesi{0, 1, 1, 0, 0, 0};
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(cella(0, r).rec.Attivo, attesi[static_cast<std::size_t>(r)]) << r;
    EXPECT_EQ(cella(1, 0).rec.Attivo, 1);

    // The day grid looks into the week grid, so its index is a column of that week: Tuesday the
    // 13th is 0 and Saturday the 17th is 4.
    TArrayCellaGiorn giorno(&grigliaSett_, &sett_, &righe_, &cellaSchermo_);
    giorno.ImpostaData(TData::fromDayMonthYear(13, 3, 2001));
    EXPECT_EQ(giorno.Indice(), 0);
    giorno.ImpostaData(TData::fromDayMonthYear(17, 3, 2001));
    EXPECT_EQ(giorno.Indice(), 4);
}

TEST_F(GrigliaTest, TheNamesViewFollowsEachAgendasMask)
{
    // Day 5 is Saturday, and only the second agenda has this mask. The first agenda's column must
    // not be affected by it.
    archivio_.maschere[{1, 5}] = "0" + std::string(20, '1');
    archivio_.aggiungi(1, "17/03/2001", "08:30", "Bianchi");
    TArrayCellaLDateNomi nomi;
    nomi.Riempi({0, 1, 1, 1, 1, 1, 0});
    nomi.Svuota();
    nomi.Aggiungi("Poltrona 1", 1);
    nomi.Aggiungi("Poltrona 2", 1);
    TData sabato = TData::fromDayMonthYear(17, 3, 2001);
    nomi.ImpostaData(sabato);
    TArrayCellaNomi griglia(&archivio_, &righe_, &cellaSchermo_);
    griglia.Carica(&nomi, &orari_);
    ASSERT_EQ(griglia.NumeroCelle(), 42);
    EXPECT_EQ(griglia.CellaA(0)->rec.Attivo, 1);
    EXPECT_EQ(griglia.CellaA(21)->rec.Attivo, 0) << "the second agenda's own first slot";
    // Cell 22 is the second agenda's row 1, 08:30: in this view a column stands for an agenda, not
    // for a day.
    EXPECT_EQ(griglia.CellaA(22)->rec.Testo, "Bianchi");

    // From the names view on that Saturday to the week view: column 4 (Tuesday to Saturday work).
    griglia.indice = 21 + 3;
    EXPECT_EQ(griglia.IndicePerVista({0, 1, 1, 1, 1, 1, 0}), 4 * 21 + 3);
}

TEST_F(GrigliaTest, AnAppointmentCoversOnlyTheRowsOfItsColumn)
{
    // Two more slots from 17:30 would be 18:00 and 18:30, but the column ends at 18:00. The third
    // slot is dropped; in the flat list of cells it would fall on index 21, the first slot of
    // Tuesday.
    archivio_.aggiungi(0, "12/03/2001", "17:30", "Lunga", 2); // starts at the last-but-one slot
    archivio_.aggiungi(0, "13/03/2001", "08:00", "Tre", 2);
    settimana({1, 1, 1, 1, 1, 0, 0}, TData::fromDayMonthYear(12, 3, 2001));
    // The first slot of an appointment counts as covered too, not only the slots after it.
    EXPECT_TRUE(cella(0, 19).rec.Coperto);
    EXPECT_TRUE(cella(0, 20).rec.Coperto);
    EXPECT_FALSE(cella(1, 0).rec.Testo.empty());
    EXPECT_FALSE(cella(0, 18).rec.Coperto);

    // Back from the third slot of a three-slot appointment to its first; on from its second past it.
    int i = 21 + 2;
    // The appointment fills indices 21 to 23. Backwards, 23 goes to 21, where it starts; forwards,
    // 22 goes to 24, the first slot after it.
    grigliaSett_.Allinea(i, false, grigliaSett_.NumeroCelle());
    EXPECT_EQ(i, 21);
    i = 21 + 1;
    grigliaSett_.Allinea(i, true, grigliaSett_.NumeroCelle());
    EXPECT_EQ(i, 21 + 3);
}

TEST_F(GrigliaTest, TheDayViewMovesAcrossWeeks)
{
    // One appointment in the week after and one in the week before, so that moving over the
    // weekend has something to load on the other side.
    archivio_.aggiungi(0, "19/03/2001", "08:00", "Lunedi dopo");
    archivio_.aggiungi(0, "09/03/2001", "08:00", "Venerdi prima");
    settimana({1, 1, 1, 1, 1, 0, 0}, TData::fromDayMonthYear(12, 3, 2001));
    TArrayCellaLDateGiorno etichetta(&sett_);
    TArrayCellaGiorn giorno(&grigliaSett_, &sett_, &righe_, &cellaSchermo_);
    TData venerdi = TData::fromDayMonthYear(16, 3, 2001);
    etichetta.ImpostaData(venerdi);
    // Column 4, slot 5 of the day view is the week grid's cell 4 * 21 + 5 = 89: the two share one
    // cursor.
    giorno.ImpostaCella(etichetta.Colonna(), 5);
    EXPECT_EQ(grigliaSett_.Indice(), 4 * 21 + 5);

    // The label moves first, because Sposta takes the new date from it. The day after Friday the
    // 16th is Monday the 19th, in another week, so the week grid is loaded again and the column
    // goes back to 0.
    etichetta.SpostaPeriodo(1);
    giorno.Sposta(1, &etichetta, &orari_);
    EXPECT_EQ(giorno.Indice(), 0);
    EXPECT_EQ(giorno.CellaCorrente()->rec.Data, "19/03/2001");
    EXPECT_EQ(grigliaSett_.CellaA(0)->rec.Testo, "Lunedi dopo");
    EXPECT_EQ(grigliaSett_.Indice(), 5) << "the same slot of the new day";

    etichetta.SpostaPeriodo(-1);
    giorno.Sposta(-1, &etichetta, &orari_);
    EXPECT_EQ(giorno.Indice(), 4);
    EXPECT_EQ(giorno.CellaCorrente()->rec.Data, "16/03/2001");

    // The day grid's slot i is the week grid's cell of that column.
    giorno.ImpostaOccupato(3, true);
    EXPECT_TRUE(grigliaSett_.Occupato(4 * 21 + 3));
    EXPECT_EQ(giorno.NumeroCelle(), 1);
    EXPECT_EQ(giorno.IndicePerVista({}), grigliaSett_.Indice());
}

TEST_F(GrigliaTest, TheMonthGridMarksDaysOffAndMapsItsCursor)
{
    archivio_.aggiungi(0, "14/03/2001", "09:00", "Rossi");
    TArrayCellaLDateMese mese;
    TData d = TData::fromDayMonthYear(14, 3, 2001);
    mese.ImpostaData(d);
    TArrayCellaMese griglia(&archivio_, &righe_, &cellaSchermo_);
    griglia.Carica(&mese, &orari_);
    // Four whole weeks, days off included, starting from Monday the 12th, which puts the 14th at
    // column 2.
    ASSERT_EQ(griglia.NumeroCelle(), 28 * 21);
    EXPECT_EQ(archivio_.letture, (std::vector<std::string>{"inizio 0", "fine"})) << "one read a month";
    EXPECT_EQ(griglia.CellaA(2 * 21 + 2)->rec.Iniziale, "R");
    // Saturdays fall at columns 5 and 12. They are loaded like the other days and only marked as
    // not working.
    EXPECT_EQ(griglia.CellaA(5 * 21)->Attivo, 0) << "Saturdays do not work";
    EXPECT_EQ(griglia.CellaA(12 * 21)->Attivo, 0);
    // Column 9 is two days into the second week, so the week view gets column 9 - 7 = 2 and keeps
    // slot 4.
    griglia.indice = 9 * 21 + 4; // the second Wednesday
    EXPECT_EQ(griglia.IndicePerVista({1, 1, 1, 1, 1, 0, 0}), 2 * 21 + 4);
    // A Saturday has no column in a week from Monday to Friday, so the cursor goes to the first
    // cell.
    griglia.indice = 5 * 21;
    EXPECT_EQ(griglia.IndicePerVista({1, 1, 1, 1, 1, 0, 0}), 0);
}

TEST_F(GrigliaTest, NothingLoadsWithoutAnOpenAgendaOrAWorkingDay)
{
    archivio_.aggiungi(0, "12/03/2001", "08:00", "Rossi");
    settimana({1, 1, 1, 1, 1, 0, 0}, TData::fromDayMonthYear(12, 3, 2001));
    archivio_.aperto = false;
    // The dates move on a week but the store is closed, so the load must stop before it clears or
    // renames any cell.
    sett_.SpostaPeriodo(1);
    grigliaSett_.Carica(&sett_, &orari_);
    EXPECT_EQ(cella(0, 0).rec.Testo, "Rossi") << "the cells keep what they held";

    archivio_.aperto = true;
    // With no working day there are no cells at all. Painting and aligning have to stand this,
    // with an end of 0 and an index that lies outside the grid.
    settimana({}, TData::fromDayMonthYear(12, 3, 2001));
    EXPECT_EQ(grigliaSett_.NumeroCelle(), 0);
    gdi::RecordingCanvas dc;
    grigliaSett_.Disegna(dc, {0, 0, 80, 20});
    int i = 5;
    grigliaSett_.Allinea(i, true, 0);
    EXPECT_TRUE(dc.records().empty());
}

TEST_F(GrigliaTest, ColouringAndTheCurrentAppointment)
{
    archivio_.aggiungi(0, "12/03/2001", "08:00", "Rossi");
    settimana({1, 1, 1, 1, 1, 0, 0}, TData::fromDayMonthYear(12, 3, 2001));
    // Colora works on the current cell, here still the first one, and changes its colour only
    // after the store has accepted the new one.
    EXPECT_TRUE(grigliaSett_.Colora(255));
    EXPECT_EQ(cella(0, 0).rec.Colore, 255);
    archivio_.colora = false;
    EXPECT_FALSE(grigliaSett_.Colora(128));
    EXPECT_EQ(cella(0, 0).rec.Colore, 255) << "a refused change keeps the colour";

    TAppuntamentoRec nuovo;
    // Both texts are longer than a cell keeps: the text is cut from 50 to 41 characters and the
    // note from 60 to 40.
    nuovo.Testo = std::string(50, 'x');
    nuovo.Nota = std::string(60, 'n');
    nuovo.Tempo = 1;
    grigliaSett_.ImpostaCorrente(nuovo);
    EXPECT_EQ(grigliaSett_.Testo(), std::string(41, 'x'));
    EXPECT_EQ(cella(0, 0).rec.Nota, std::string(40, 'n'));
    EXPECT_EQ(grigliaSett_.Durata(), 1);
    grigliaSett_.Svuota();
    EXPECT_EQ(grigliaSett_.Testo(), "");
    // Emptying the cell keeps the date, which a new appointment in the same slot needs in order to
    // be stored.
    EXPECT_EQ(cella(0, 0).rec.Data, "12/03/2001") << "a new appointment can go in at once";
}

TEST_F(GrigliaTest, PaintingSkipsFreeSlotsAndMovesTheCursor)
{
    archivio_.aggiungi(0, "12/03/2001", "08:00", "Rossi", 2);
    settimana({1, 1, 1, 1, 1, 0, 0}, TData::fromDayMonthYear(12, 3, 2001));
    gdi::RecordingCanvas dc;
    // The cursor is put on an empty cell away from the appointment, so that it gives a rectangle
    // of its own.
    grigliaSett_.indice = 21; // a free slot of Tuesday
    grigliaSett_.Disegna(dc, {0, 0, 80, 20});
    const auto blocchi = dc.recordsOf(gdi::RecordKind::Rectangle);
    ASSERT_EQ(blocchi.size(), 2u) << "the appointment and the cursor";
    // Three slots of 20 make a height of 60. The block goes one pixel over the top and the right
    // edge of its cells.
    EXPECT_EQ(blocchi[0].rect, (gdi::Rect{0, -1, 81, 60}));
    // Index 21 is column 1, row 0, hence one cell width of 80 from the left.
    EXPECT_EQ(blocchi[1].rect.left, 80);

    dc.clearRecords();
    // Goes in as the rectangle of the first cell and comes out as that of the cursor's cell: index
    // 25 is column 1, row 4, so left 1 * 80 and top 4 * 20.
    gdi::Rect first{0, 0, 80, 20};
    grigliaSett_.DisegnaCursore(dc, 21 + 4, first);
    EXPECT_EQ(first, (gdi::Rect{80, 80, 160, 100}));
    EXPECT_EQ(grigliaSett_.Indice(), 25);
    // The old cursor cell is cleared white, the new one painted in the caption colour.
    const auto r = dc.recordsOf(gdi::RecordKind::Rectangle);
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r.back().brush, gdi::solidBrush(kColoreCursore));
}

TEST_F(GrigliaTest, BlocksOfTheClipboardRoundTrip)
{
    TAppuntamentoRec rec;
    rec.Data = "12/03/2001";
    rec.Ora = "09:30";
    rec.Testo = "Rossi Mario è già qui";
    rec.Colore = 0x00FF00;
    rec.Tempo = 2;
    rec.Stato = "5";
    rec.Badge = "B-17";
    BloccoAppuntamento b = ScriviBlocco(rec, "");
    // The heading alone takes 128 bytes. The accented letters of this text exist in Windows-1252,
    // so no tail is added.
    ASSERT_EQ(b.size(), 128u);
    auto letto = LeggiBlocco(b);
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->first, rec);
    EXPECT_EQ(letto->second, "");

    const std::string nota = "Portare le lastre. " + std::string(180, 'z'); // 199 bytes and its NUL
    b = ScriviBlocco(rec, nota);
    // 128 bytes of heading, 199 of note and one NUL. The note starts right after the heading.
    ASSERT_EQ(b.size(), 328u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 128)), nota);
    letto = LeggiBlocco(b);
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->second, nota);
    // The record itself holds only the first 40 characters of the note; the whole of it is
    // returned beside the record.
    EXPECT_EQ(letto->first.Nota, nota.substr(0, 40));

    // What is no block is refused: too short, a negative extra-slot count, a heading without its note,
    // bytes after the note, a slot without its NUL.
    BloccoAppuntamento corto(b.begin(), b.begin() + 127);
    BloccoAppuntamento negativo = b;
    // Bytes 65 and 66 hold the count of extra slots as a signed 16-bit number, so 0xFFFF reads as
    // -1.
    negativo[65] = 0xFF;
    negativo[66] = 0xFF;
    // The length is that of a good block without a note, but this heading comes from a block that
    // had one, and it announces a note that is no longer there.
    BloccoAppuntamento senzaNota(b.begin(), b.begin() + 128);
    BloccoAppuntamento oltre = b;
    oltre.push_back('x');
    BloccoAppuntamento senzaNul = b;
    // The text's slot runs from byte 19 to byte 60: 42 bytes, which are 41 characters and the NUL.
    // Filled to the end, it has no place where the text stops.
    std::fill(senzaNul.begin() + 19, senzaNul.begin() + 61, 'x');
    for (const auto* x : {&corto, &negativo, &senzaNota, &oltre, &senzaNul})
        EXPECT_FALSE(LeggiBlocco(*x));

    // Characters that Windows-1252 lacks go in a tail, so that nothing of the text is lost.
    rec.Testo = "Ștefan Popescu";
    rec.Badge = "Ș1";
    b = ScriviBlocco(rec, nota);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 19)), "?tefan Popescu");
    // The tail is six bytes, then the text and the badge in UTF-8, each with its NUL. Here that is
    // 6 + 16 + 4, because the first letter takes two bytes in both.
    EXPECT_EQ(b.size(), 328u + 6 + rec.Testo.size() + 1 + rec.Badge.size() + 1);
    letto = LeggiBlocco(b);
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->first.Testo, rec.Testo);
    EXPECT_EQ(letto->first.Badge, rec.Badge);
    EXPECT_EQ(letto->second, nota);
    // Without its last byte the badge has no NUL, so the tail is not complete.
    BloccoAppuntamento codaMonca(b.begin(), b.end() - 1);
    BloccoAppuntamento codaErrata = b;
    // Byte 328 is the first of the tail, right after the note's NUL. With a wrong start the whole
    // block is refused, not just the tail.
    codaErrata[328] = 'X';
    EXPECT_FALSE(LeggiBlocco(codaMonca));
    EXPECT_FALSE(LeggiBlocco(codaErrata));
}

// The search for the appointments like the current one: by its date and time, text and badge; an
// empty cell and a month cell search nothing.
TEST_F(GrigliaTest, SearchingLikeTheCurrentAppointment)
{
    archivio_.aggiungi(0, "12/03/2001", "08:00", "Rossi");
    settimana({1, 1, 1, 1, 1, 0, 0}, TData::fromDayMonthYear(12, 3, 2001));
    TAppuntamentoRec conBadge;
    conBadge.Testo = "Rossi";
    conBadge.Badge = "AB12";
    // The badge has to be put in by hand, as the store's walk gives only text, length and colour.
    // The date and time searched still come from the cell.
    grigliaSett_.ImpostaCorrente(conBadge);
    ElencoRicerca risultati;
    grigliaSett_.CercaUguali(&risultati, true);
    ASSERT_EQ(archivio_.cercati.size(), 1u);
    EXPECT_EQ(archivio_.cercati[0].Data, "12/03/2001");
    EXPECT_EQ(archivio_.cercati[0].Ora, "08:00");
    EXPECT_EQ(archivio_.cercati[0].Testo, "Rossi");
    EXPECT_EQ(archivio_.cercati[0].Badge, "AB12");
    EXPECT_TRUE(archivio_.daOggiChiesto);

    grigliaSett_.indice = 1; // 08:30, free
    grigliaSett_.CercaUguali(&risultati, false);
    TArrayCellaLDateMese mese;
    TData marzo = TData::fromDayMonthYear(12, 3, 2001);
    mese.ImpostaData(marzo);
    TArrayCellaMese griglia(&archivio_, &righe_, &cellaSchermo_);
    griglia.Carica(&mese, &orari_);
    griglia.CercaUguali(&risultati, false);
    // Still the one search from before: neither the free slot nor the month grid added another.
    EXPECT_EQ(archivio_.cercati.size(), 1u);
}

TEST_F(GrigliaTest, CopyingPutsTheBlockUnderTheBooksOwnFormat)
{
    // Must exist before the copy, because it is the clipboard that CopiaInAppunti writes to. This
    // fixture has no user interface of its own.
    ui::ScriptedUi ui;
    archivio_.aggiungi(0, "12/03/2001", "08:00", "Rossi");
    settimana({1, 1, 1, 1, 1, 0, 0}, TData::fromDayMonthYear(12, 3, 2001));
    archivio_.nota = std::string(199, 'n');
    ASSERT_TRUE(grigliaSett_.CopiaInAppunti());
    const auto dati = ui.clipboardData(kFormatoBloccoAppuntamento);
    ASSERT_TRUE(dati);
    // The store's note of 199 characters gives 128 + 199 + 1 bytes: the block reaches the
    // clipboard whole, note included.
    EXPECT_EQ(dati->size(), 328u);
    EXPECT_EQ(std::string(kFormatoBloccoAppuntamento).rfind("application/x-clinora-", 0), 0u);
}

} // namespace
} // namespace clinora::agenda::test
