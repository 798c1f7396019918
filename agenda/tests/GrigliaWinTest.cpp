// The grid window and the list of found appointments over two real agenda tables: the cursor keys and
// their wrap, clicks on continuation slots, paste of blocks and names with its checks, cut that deletes
// only what reached the clipboard, the list sorted by date, "Vai a" to the appointment itself, the weak
// reference to the grid window, and the memo printed over all its pages and redrawn in its preview with
// the margins changed there.
#include "agenda/AppListBox.h"
#include "agenda/AppWin.h"
#include "agenda/tests/AgendaFixture.h"
#include "dbkit/MarginiDialog.h"
#include "dbkit/Preview.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QPrinter>

namespace clinora::agenda::test {
namespace {

using T = TAppWin::Tasto;

// Drops the callback it is given, so nothing ever fires by itself: in these tests the grid rereads
// its tables only when a test calls for it.
class TimerFermo final : public TimerAgenda
{
public:
    void Avvia(int, std::function<void()>) override {}
    void Ferma() override {}
};

// A user interface whose clipboard refuses every write, installed while it lives.
class AppuntiRifiutati final : public ui::Ui
{
public:
    // Keeps what ui::install hands back for the destructor to install again, so objects of this
    // class must end in the reverse order of their creation. A block scope is enough for that.
    AppuntiRifiutati() : prima_(ui::install(this)) {}
    ~AppuntiRifiutati() override { ui::install(prima_); }
    // Any question asked while this object is installed gets Cancel, without an expectation having
    // to be queued.
    ui::Answer messageBox(const ui::Box&) override { return ui::Answer::Cancel; }
    bool setClipboard(const ui::ClipboardContent&) override { return false; }

private:
    ui::Ui* prima_;
};

// Two agendas in a fixed order: p1_ is "Uno" with index 0, p2_ is "Due" with index 1. A test may
// still add rows or rewrite the ini files after SetUp, but the settings must be in place before it
// calls apri.
class GrigliaWinTest : public AgendaFixture
{
protected:
    void SetUp() override
    {
        AgendaFixture::SetUp();
        p1_ = creaAgenda("Poltrona1.db");
        p2_ = creaAgenda("Poltrona2.db");
        // Monday to Friday, 09:00 to 19:00 every 30 minutes: 21 rows, 5 columns.
        scrivi("agenda.ini", "[Agenda]\nUno=Poltrona1.db\nDue=Poltrona2.db\n[Giorni]\n5=0\n6=0\n");
        // Both start from a known value in each test, whatever an earlier one left there.
        UltimaVista = -1;
        OperazioneInCorso = false;
        lunedi_ = dbkit::TData::today();
        // Steps back to the Monday of the current week. On a Thursday GiornoSettimana gives 3, so
        // three days are taken off; on a Monday it gives 0 and the date stays.
        lunedi_ = lunedi_ - GiornoSettimana(lunedi_);
    }
    // Frees in the reverse order of apri: the grid was built on references to the window and the
    // tables, and the window on one to the tables. Resetting an empty pointer does nothing, so
    // this also works when apri never ran.
    void chiudiTutto() override
    {
        griglia_.reset();
        win_.reset();
        agende_.reset();
    }
    // Builds the tables, then the window over them, then the grid over both. The assertions check
    // the shape that cella() relies on; when one fails it ends this helper, not the test that
    // called it.
    void apri(int righe = 21)
    {
        agende_ = std::make_unique<TFileDBAg>(&db_);
        win_ = std::make_unique<TAgWin>(*agende_, std::make_unique<TimerFermo>());
        // Shared rather than unique, because the list of found appointments keeps a weak reference
        // to the grid.
        griglia_ = std::make_shared<TAppWin>(*agende_, *win_);
        // The window gets a plain pointer before SetupWindow runs; ownership stays with griglia_.
        win_->ImpostaGriglia(griglia_.get());
        griglia_->SetupWindow();
        ASSERT_EQ(griglia_->Righe(), righe);
        ASSERT_EQ(griglia_->Colonne(), 5);
    }
    // Day d of the shown week (0 Monday) as a table date, and as text.
    dbkit::EngineDate g(int d) const { return (lunedi_ + d).toEngineDate(); }
    std::string data(int d) const { return dbkit::FormatDate(g(d)); }
    // The cell of day d at row r (row 0 is 09:00).
    int cella(int d, int r) const { return d * 21 + r; }
    // Puts text alone on the clipboard, with no appointment block, so a paste has only a name to
    // work from.
    void appunti(const std::string& testo)
    {
        ui::ClipboardContent c;
        c.text = testo;
        ASSERT_TRUE(ui::current().setClipboard(c));
    }
    // Puts the block alone on the clipboard, with no text to fall back on, so a malformed block
    // must be refused.
    void appuntiBlocco(const ui::Bytes& b)
    {
        ui::ClipboardContent c;
        c.items.push_back({kFormatoBloccoAppuntamento, b});
        ASSERT_TRUE(ui::current().setClipboard(c));
    }
    // The record says Monday 09:00, but a paste files it under the cursor's day and hour. Tempo
    // counts the slots after the first: 3 takes four rows, 0 takes one.
    TAppuntamentoRec blocco(const std::string& testo, int tempo) const
    {
        TAppuntamentoRec r;
        r.Data = data(0);
        r.Ora = "09:00";
        r.Testo = testo;
        r.Tempo = static_cast<std::int16_t>(tempo);
        return r;
    }

    std::string p1_, p2_;
    dbkit::TData lunedi_;
    std::unique_ptr<TFileDBAg> agende_;
    std::unique_ptr<TAgWin> win_;
    std::shared_ptr<TAppWin> griglia_;
};

TEST_F(GrigliaWinTest, KeysWrapAtTheEdgesAndSkipContinuationSlots)
{
    // Times are minutes from midnight: 600 is 60 past the 09:00 start, which is row 2 at 30
    // minutes a row. The 2 at the end adds rows 3 and 4.
    riga(p1_, g(0), 10 * 60, "Rossi", 2); // rows 2, 3, 4
    apri();
    // Cells are numbered down each column in turn, so cella(4, 0) is 84 and cella(2, 20) is 62.
    // Moving sideways changes the number by 21, and a vertical wrap has to stay within its own 21.
    const struct
    {
        int da;
        T tasto;
        int a;
        const char* perche;
    } casi[] = {
        {cella(0, 0), T::Sinistra, cella(4, 0), "Left on the first column: last column, same row"},
        {cella(4, 7), T::Destra, cella(0, 7), "Right on the last column: first column, same row"},
        {cella(2, 0), T::Su, cella(2, 20), "Up on the first row: last row of the column"},
        {cella(2, 20), T::Giu, cella(2, 0), "Down on the last row: first row of the column"},
        {cella(0, 2), T::Giu, cella(0, 5), "Down from an appointment skips its continuation slots"},
        {cella(0, 5), T::Su, cella(0, 2), "Up into a continuation slot lands on the first slot"},
        {cella(3, 9), T::Inizio, cella(3, 0), "Home"},
        {cella(3, 9), T::Fine, cella(3, 20), "End"},
        {cella(1, 3), T::F9, cella(1, 3), "F9 only repaints the marks"},
    };
    for (const auto& c : casi) {
        // Each case places the cursor itself, so none depends on where the one before it ended.
        griglia_->PortaCursore(c.da);
        EXPECT_TRUE(griglia_->PremiTasto(c.tasto));
        EXPECT_EQ(griglia_->Cursore(), c.a) << c.perche;
        EXPECT_EQ(griglia_->Corrente()->Indice(), c.a) << "the grid follows the cursor: " << c.perche;
    }

    // A click on a continuation slot selects the appointment's first slot; outside the cells nothing.
    const gdi::Size e = win_->etichetta, k = win_->cella;
    // One pixel past the time labels and one pixel into row 3, a continuation of the appointment
    // that starts on row 2.
    EXPECT_TRUE(griglia_->Clic({e.cx + 1, 3 * e.cy + 1}));
    EXPECT_EQ(griglia_->Cursore(), cella(0, 2));
    EXPECT_FALSE(griglia_->Clic({e.cx - 1, 0})) << "the time column";
    EXPECT_FALSE(griglia_->Clic({e.cx + 5 * k.cx + 1, 0})) << "right of the last column";
    EXPECT_EQ(griglia_->Cursore(), cella(0, 2));
}

TEST_F(GrigliaWinTest, PasteOfANameTakesTheCursorsSlot)
{
    apri();
    // The last case shows that the badge follows the last comma: a split at the first one would
    // give "Verdi" as the name. Without a comma the whole text is the name and the badge stays
    // empty.
    const struct
    {
        const char* appunti;
        const char* testo;
        const char* badge;
    } casi[] = {
        {"Rossi Mario,123", "Rossi Mario", "123"},
        {"Bianchi Anna", "Bianchi Anna", ""},
        {"Verdi, Luca,77", "Verdi, Luca", "77"},
    };
    int r = 0;
    for (const auto& c : casi) {
        griglia_->PortaCursore(cella(1, r));
        appunti(c.appunti);
        ASSERT_TRUE(griglia_->Incolla()) << c.appunti;
        // Only date and hour are filled in, as the key; Leggi supplies the rest from agenda 0. The
        // hour is the row's own label, so it matches the text the grid writes.
        TAppuntamentoRec letto;
        letto.Data = data(1);
        letto.Ora = win_->orari.celle[static_cast<std::size_t>(r)]->testo;
        ASSERT_TRUE(agende_->Leggi(0, &letto, nullptr));
        EXPECT_EQ(letto.Testo, c.testo);
        EXPECT_EQ(letto.Badge, c.badge);
        EXPECT_EQ(letto.Tempo, 0);
        EXPECT_EQ(griglia_->Corrente()->Testo(), c.testo) << "the cell shows it at once";
        // Rows 0, 2 and 4 are used, so each paste meets a free slot and raises no question about
        // overwriting.
        r += 2;
    }
    EXPECT_EQ(righe(p1_).size(), 3u);
    EXPECT_TRUE(righe(p2_).empty());
}

TEST_F(GrigliaWinTest, PasteRefusesWhatIsNoAppointmentOrDoesNotFit)
{
    riga(p1_, g(0), 12 * 60, "Occupato");   // row 6
    riga(p1_, g(0), 15 * 60, "Vecchio", 1); // rows 12, 13
    apri();
    // Taken before the first refusal, as the state that the refused pastes must leave behind.
    const std::vector<std::string> prima = righe(p1_);

    // Neither format, and a block that is not one.
    ui::ClipboardContent vuoto;
    ASSERT_TRUE(ui::current().setClipboard(vuoto));
    // An expected box is announced before the call that raises it, since the answer is needed
    // while Incolla is still running.
    ui_.expect("", "Appunti non disponibili");
    EXPECT_FALSE(griglia_->Incolla());
    appuntiBlocco({1, 2, 3});
    ui_.expect("Attenzione", "Gli appunti non contengono un appuntamento valido");
    EXPECT_FALSE(griglia_->Incolla());
    ui::Bytes tagliato = ScriviBlocco(blocco("Rossi", 0), "");
    // With an empty note there is nothing after the record to lose, so the ten missing bytes come
    // out of the record itself.
    tagliato.resize(tagliato.size() - 10);
    appuntiBlocco(tagliato);
    ui_.expect("Attenzione", "Gli appunti non contengono un appuntamento valido");
    EXPECT_FALSE(griglia_->Incolla()) << "a block shorter than its record";

    // A block of three extra slots on the row before the last, and where its third slot is taken.
    appuntiBlocco(ScriviBlocco(blocco("Lungo", 3), ""));
    // Four slots from row 19 would need rows 19 to 22, and the last row is 20.
    griglia_->PortaCursore(cella(0, 19));
    ui_.expect("Attenzione", "Orario non disponibile");
    EXPECT_FALSE(griglia_->Incolla());
    // Here the block needs rows 3 to 6, and "Occupato" holds row 6. The first three are free, so
    // checking only the start would let it through.
    griglia_->PortaCursore(cella(0, 3));
    ui_.expect("Attenzione", "Orario non disponibile");
    EXPECT_FALSE(griglia_->Incolla());

    // Overwrite: Cancel changes nothing; OK that then does not fit leaves the old one intact.
    griglia_->PortaCursore(cella(0, 12));
    ui_.expect("Vecchio", "Ricoprire l'appuntamento corrente", ui::Answer::Cancel);
    EXPECT_FALSE(griglia_->Incolla());
    // 16:30 is 990 minutes, and (990 - 540) / 30 is row 15. "Lungo" placed on row 12 would need
    // rows 12 to 15, so it would fit over "Vecchio" but for this row.
    riga(p1_, g(0), 16 * 60 + 30, "Dopo"); // row 15, inside the longer block
    ui_.expect("Vecchio", "Ricoprire l'appuntamento corrente", ui::Answer::Ok);
    ui_.expect("Attenzione", "Orario non disponibile");
    // The row above went straight into the table, so the grid has to reread it before the paste
    // can find the slot taken.
    griglia_->Ricarica();
    EXPECT_FALSE(griglia_->Incolla());
    std::vector<std::string> attese = prima;
    attese.push_back(data(0) + " 16:30 Dopo");
    EXPECT_EQ(righe(p1_), attese);
    EXPECT_EQ(griglia_->Corrente()->Testo(), "Vecchio");

    // A block that fits over the old one: the row is replaced, with its note.
    TAppuntamentoRec b = blocco("Nuovo", 2);
    // The record has just the first line of the note, while ScriviBlocco also gets the full text.
    // The row expected below has both lines, so the stored note must come from the full text.
    b.Nota = "Portare lastre";
    appuntiBlocco(ScriviBlocco(b, "Portare lastre\nal controllo"));
    ui_.expect("Vecchio", "Ricoprire l'appuntamento corrente", ui::Answer::Ok);
    ASSERT_TRUE(griglia_->Incolla());
    EXPECT_EQ(righe(p1_),
              (std::vector<std::string>{data(0) + " 12:00 Occupato",
                                        data(0) + " 15:00 Nuovo [2] {Portare lastre\nal controllo}",
                                        data(0) + " 16:30 Dopo"}));
    // "Vecchio" covered rows 12 and 13 only. Row 14 being taken shows that the grid picked up the
    // new length, which stops just short of "Dopo" on row 15.
    EXPECT_TRUE(griglia_->Corrente()->Occupato(cella(0, 14)));
}

TEST_F(GrigliaWinTest, CutDeletesOnlyWhatReachedTheClipboard)
{
    riga(p1_, g(2), 10 * 60, "Rossi", 1);
    apri();
    griglia_->PortaCursore(cella(2, 2));
    {
        // Lives only for this block; after it the usual interface is back and the later cut can
        // reach the clipboard.
        AppuntiRifiutati rotti;
        EXPECT_FALSE(griglia_->Taglia());
    }
    EXPECT_EQ(righe(p1_), (std::vector<std::string>{data(2) + " 10:00 Rossi [1]"}));
    EXPECT_EQ(griglia_->Corrente()->Testo(), "Rossi");

    griglia_->PortaCursore(cella(1, 0));
    EXPECT_FALSE(griglia_->Taglia()) << "an empty cell has nothing to cut";

    // Cut and paste elsewhere: the appointment moves.
    griglia_->PortaCursore(cella(2, 2));
    ASSERT_TRUE(griglia_->Taglia());
    EXPECT_TRUE(righe(p1_).empty());
    EXPECT_TRUE(griglia_->Corrente()->Testo().empty());
    // The continuation slot is released together with the first one.
    EXPECT_FALSE(griglia_->Corrente()->Occupato(cella(2, 3)));
    griglia_->PortaCursore(cella(4, 10));
    ASSERT_TRUE(griglia_->Incolla());
    // Row 10 is 14:00, and the extra slot has travelled with the appointment.
    EXPECT_EQ(righe(p1_), (std::vector<std::string>{data(4) + " 14:00 Rossi [1]"}));

    // Deletion asks first, and asks nothing on an empty cell.
    griglia_->PortaCursore(cella(0, 0));
    // No box is announced here, as an empty cell must not raise one.
    griglia_->Elimina();
    griglia_->PortaCursore(cella(4, 10));
    ui_.expect("Rossi", "Confermi la cancellazione", ui::Answer::Cancel);
    griglia_->Elimina();
    EXPECT_EQ(righe(p1_).size(), 1u);
    ui_.expect("Rossi", "Confermi la cancellazione", ui::Answer::Ok);
    griglia_->Elimina();
    EXPECT_TRUE(righe(p1_).empty());
}

TEST_F(GrigliaWinTest, TheListSortsByDateAndGoesToTheAppointment)
{
    // The search starts from Tuesday, the cursor's day. It goes by date and not by hour: the
    // cursor is at 14:00, yet the 09:30 appointment of that day is found, while Monday's is left
    // out.
    riga(p1_, g(3), 11 * 60, "Rossi Mario");
    riga(p2_, g(1), 9 * 60 + 30, "Rossi Mario");
    riga(p1_, g(1), 14 * 60, "Rossi Mario");
    riga(p2_, g(0), 9 * 60, "Rossi Mario"); // before the search's start
    apri();
    griglia_->PortaCursore(cella(1, 10));
    ASSERT_EQ(griglia_->Corrente()->Testo(), "Rossi Mario");
    std::shared_ptr<TAppListBox> lista = griglia_->CercaCorrente();
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->Titolo(), "Appuntamenti Rossi Mario");
    EXPECT_EQ(lista->Modo(), TAppListBox::kPerNominativo) << "criteria without badge";
    std::vector<std::string> testi;
    // The first 29 characters hold the short day name, the date and "alle ore hh:mm": 3 + 1 + 10 +
    // 1 + 8 + 1 + 5. The agenda's name comes from the line's data instead.
    for (const LineaLista& l : lista->Linee())
        testi.push_back(l.Testo.substr(0, 29) + " " + l.Dati->NomeAgenda);
    const std::string d1 = data(1), d3 = data(3);
    // 14:00 stands before 09:30 because the sort compares dates alone and keeps the search order
    // for equal ones. A sort that also looked at the hour, or was not stable, could swap them.
    EXPECT_EQ(testi, (std::vector<std::string>{GiorniBrevi[1] + (" " + d1) + " alle ore 14:00 Uno",
                                               GiorniBrevi[1] + (" " + d1) + " alle ore 09:30 Due",
                                               GiorniBrevi[3] + (" " + d3) + " alle ore 11:00 Uno"}))
        << "by date; one date in the order of the search (agenda by agenda)";

    // "Vai a" on the other agenda's line, after the user changed its text: the appointment itself.
    lista->selezione = 1;
    ui_.queueInput("una nota qualsiasi");
    lista->ModificaLinea();
    EXPECT_EQ(lista->Linee()[1].Testo, "una nota qualsiasi");
    // The edited text no longer names a date or hour, so the jump can only work from the line's
    // data. It also has to switch agenda; 09:30 is row 1.
    EXPECT_TRUE(lista->VaiA());
    EXPECT_EQ(agende_->Corrente, 1);
    EXPECT_EQ(griglia_->Corrente()->agenda, 1);
    EXPECT_EQ(griglia_->Cursore(), cella(1, 1));
    EXPECT_EQ(griglia_->Corrente()->Testo(), "Rossi Mario");

    // A line of the user's own goes nowhere.
    lista->selezione = 0;
    ui_.queueInput("Richiamare");
    // The new line goes in at the selection and pushes the found ones down, so index 1 now holds
    // the 14:00 appointment of "Uno".
    lista->InserisciLinea();
    EXPECT_FALSE(lista->Linee()[0].Dati);
    // True although nothing moves: having no appointment behind the line is not a failure, unlike
    // the lost grid below.
    EXPECT_TRUE(lista->VaiA());
    EXPECT_EQ(griglia_->Cursore(), cella(1, 1));

    // The grid window rebuilt (a change of group): the list only holds a weak reference and closes.
    griglia_.reset();
    EXPECT_FALSE(lista->GrigliaViva());
    // A line that does have an appointment, so the refusal comes from the missing grid and not
    // from the line.
    lista->selezione = 1;
    EXPECT_FALSE(lista->VaiA());
}

TEST_F(GrigliaWinTest, TheNamesViewActsOnTheAgendaOfTheCursorsColumn)
{
    apri();
    ASSERT_TRUE(win_->Esegui(cm::GiorniAccoppiati));
    ASSERT_EQ(griglia_->Colonne(), 2);
    // In this view a column stands for an agenda instead of a day, still with 21 rows: cell 25 is
    // the second agenda at row 4, 11:00.
    griglia_->PortaCursore(1 * 21 + 4);
    appunti("Neri Paolo");
    ASSERT_TRUE(griglia_->Incolla());
    EXPECT_EQ(agende_->Corrente, 1) << "the column's agenda becomes current";
    EXPECT_TRUE(righe(p1_).empty());
    ASSERT_EQ(righe(p2_).size(), 1u);
    EXPECT_NE(righe(p2_)[0].find(" 11:00 Neri Paolo"), std::string::npos);
}

TEST_F(GrigliaWinTest, OnlyANetworkedWorkstationRereadsOnRefresh)
{
    // The ini file is rewritten before each apri, so that the newly built grid takes up the
    // setting.
    for (const bool rete : {false, true}) {
        scrivi("ordiva.ini", rete ? "[Rete]\nAttiva=1\n" : "");
        apri();
        EXPECT_EQ(griglia_->InRete(), rete);
        // The first pass leaves its 09:00 row in the table, where the second would load it on
        // opening. Using 09:30 the second time means that the text can only appear through the
        // refresh.
        const int r = rete ? 1 : 0;
        riga(p1_, g(0), 9 * 60 + 30 * r, "Da un'altra postazione");
        griglia_->AggiornaRete();
        griglia_->PortaCursore(cella(0, r));
        EXPECT_EQ(griglia_->Corrente()->Testo(), rete ? "Da un'altra postazione" : "") << rete;
        // Without this the next apri would replace agende_ while the old window and grid still
        // refer to it.
        chiudiTutto();
    }
}

TEST_F(GrigliaWinTest, ThePatientOnTheClipboardIsSearchedFromTomorrow)
{
    // Days 7 and 8 are next week's Monday and Tuesday. Even on a Sunday day 7 is tomorrow, so both
    // lie within the search whatever day the test runs.
    riga(p1_, g(7), 10 * 60, "Rossi Mario");
    // Upper case on purpose: the name must match regardless of case.
    riga(p2_, g(8), 9 * 60, "ROSSI MARIO");
    riga(p1_, (dbkit::TData::today() - 1).toEngineDate(), 9 * 60, "Rossi Mario"); // yesterday
    apri();
    ui::ClipboardContent vuoto;
    ASSERT_TRUE(ui::current().setClipboard(vuoto));
    ui_.expect("", "Appunti non disponibili");
    EXPECT_FALSE(griglia_->CercaPaziente());

    appunti("Rossi Mario");
    const std::shared_ptr<TAppListBox> lista = griglia_->CercaPaziente();
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->Linee().size(), 2u);
    EXPECT_EQ(lista->Linee()[0].Dati->Data, data(7));
    EXPECT_EQ(lista->Linee()[1].Dati->NomeAgenda, "Due");
    EXPECT_EQ(lista->Modo(), TAppListBox::kPerNominativo);
}

TEST_F(GrigliaWinTest, SearchOnAnEmptyCellFindsNothing)
{
    apri();
    // Both tables are empty, so wherever the cursor starts there is no name to look for. Each of
    // the two calls raises its own box.
    ui_.expect("", "Nessun appuntamento trovato");
    EXPECT_FALSE(griglia_->CercaCorrente());
    ui_.expect("", "Nessun appuntamento trovato");
    EXPECT_FALSE(griglia_->StampaMemo()) << "and prints nothing";
}

TEST_F(GrigliaWinTest, AWeekLongerThanAPagePrintsEveryPage)
{
    scrivi("agenda.ini", "[Agenda]\nUno=Poltrona1.db\n[Giorni]\n5=0\n6=0\n"
                         "[Orari]\nOra Iniziale=07:00\nOra Finale=22:00\nIntervallo=5\n");
    riga(p1_, g(0), 21 * 60 + 30, "Sera");
    // 07:00 to 22:00 is 900 minutes; at 5 a row that makes 180 steps and 181 rows, both ends
    // included. The 21:30 appointment is on row 174, near the end. cella() does not apply here,
    // since it counts 21 rows a column.
    apri(181);
    const auto pdf = root_ / "settimana.pdf";
    // Held by reference, so the PDF settings reach the very printer that Stampa uses and the
    // output lands in a file.
    QPrinter& stampante = StampanteAgenda();
    stampante.setOutputFormat(QPrinter::PdfFormat);
    stampante.setOutputFileName(QString::fromStdString(pdf.string()));
    ui_.queuePrint({});
    ASSERT_TRUE(griglia_->Stampa());
    EXPECT_GT(clinora::test::countPdfPages(pdf), 1) << "the evening slots go on over further pages";
    EXPECT_FALSE(InStampa) << "lowered after printing";
}

TEST_F(GrigliaWinTest, TheMemoPrintsEveryLineOverItsPages)
{
    ElencoRicerca e;
    for (int i = 0; i < 150; ++i)
        e.push_back({"Lun 04/03/2024 alle ore 10:30 - Uno - Paziente " + std::to_string(i), {}});
    std::vector<std::string> linee;
    for (const RigaRicerca& r : e)
        linee.push_back(r.Testo);
    gdi::Size m1{50, 50}, m2{50, 50};
    TMemoPrintout p(linee, m1, m2);
    const auto pdf = root_ / "memo.pdf";
    ASSERT_TRUE(gdi::PrintJob::printToPdf(p, pdf).ok);
    // Makes sure that 150 lines really overflow one page; otherwise the checks below would say
    // nothing about page breaks.
    EXPECT_GT(p.Pagine(), 1);
    EXPECT_EQ(clinora::test::countPdfPages(pdf), p.Pagine());

    // Every line once, the title on the first page only, on a recording canvas.
    gdi::RecordingCanvas dc(gdi::DeviceCaps::forPixels(2480, 3508, 300, 300));
    // The PDF run laid the printout out for its own device, so it is given this canvas and page
    // size before any page is asked for. The pixels are an A4 sheet at 300 dpi.
    p.setPrintParams(&dc, {2480, 3508});
    for (int page = 1; p.hasPage(page); ++page) {
        gdi::Rect r{0, 0, 2480, 3508};
        p.printPage(page, r, gdi::kPrintAll);
    }
    std::vector<std::string> attese = {"Memo Appuntamenti"};
    attese.insert(attese.end(), linee.begin(), linee.end());
    // Comparing the whole sequence catches a line lost or repeated at a page break, a wrong order,
    // and a title drawn again on a later page.
    EXPECT_EQ(dc.texts(), attese);
}

TEST_F(GrigliaWinTest, TheListPreviewRedrawsWithTheMarginsItWrote)
{
    riga(p1_, g(1), 14 * 60, "Rossi Mario");
    apri();
    griglia_->PortaCursore(cella(1, 10));
    const std::shared_ptr<TAppListBox> lista = griglia_->CercaCorrente();
    ASSERT_TRUE(lista);
    const gdi::DeviceCaps a4 =
        gdi::DeviceCaps::forPixels(2480, 3508, 300, 300, gdi::Technology::RasterPrinter);
    std::vector<int> sinistre; // the left edge of every text drawn after the change
    // Stands in for the preview dialog: while this object lives, Anteprima runs the handler
    // instead of opening a window.
    const ui::ScopedDialog<dbkit::RichiestaAnteprima> anteprima([&](dbkit::RichiestaAnteprima& r) {
        // The margins are passed on from the request itself, so what the margin dialog changes is
        // what the printout then draws with.
        dbkit::Preview v(*r.printout, a4, *r.margine1, *r.margine2, r.fileUtente);
        v.SetupWindow();
        // Fills in the left and top fields as typed text; CanClose then decides whether they are
        // accepted.
        const ui::ScopedDialog<dbkit::TMarginiDialog> margini([](dbkit::TMarginiDialog& d) {
            d.sinistro = "60";
            d.alto = "80";
            return d.CanClose();
        });
        EXPECT_TRUE(v.PPR_Margin());
        gdi::RecordingCanvas dc(a4);
        // Comes after the margin change, so the page recorded here is laid out with the new
        // values.
        r.printout->setPrintParams(&dc, {2480, 3508});
        gdi::Rect pagina{0, 0, 2480, 3508};
        r.printout->printPage(1, pagina, gdi::kPrintAll);
        for (const gdi::Record& t : dc.recordsOf(gdi::RecordKind::Text))
            sinistre.push_back(t.anchor.x);
        return true;
    });
    ASSERT_TRUE(lista->Anteprima());
    // Only the first pair changes, left 60 and top 80; the second keeps its 50s.
    EXPECT_EQ(profile::IniFile(root_ / "agenda.ini").readString("Stampante", "Margini"), "(60,80)(50,50)");
    // all_of is true for an empty range, so without this check a page with no text would pass, and
    // front() needs at least one element.
    ASSERT_FALSE(sinistre.empty());
    EXPECT_TRUE(std::all_of(sinistre.begin(), sinistre.end(), [](int x) { return x == 60; }))
        << "drawn at " << sinistre.front() << " instead of the new margin";
}

} // namespace
} // namespace clinora::agenda::test
