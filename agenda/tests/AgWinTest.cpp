// The client window: time and date labels from the settings, row heights, the network refresh timer,
// the command dispatcher's view transitions over a grid window of the test's own, the appointment text
// for the main program, and the header bands painted for each view (on a recording canvas and on screen).
#include "agenda/AgWin.h"
#include "agenda/ArrayCella.h"
#include "agenda/tests/AgendaFixture.h"
#include "agenda/views/AgWinView.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/ipc/Endpoint.h"
#include "platform/profile/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>

namespace clinora::agenda::test {
namespace {

// Copies the label texts out in order, so that a whole column or row of labels is compared with
// one list in a single check.
std::vector<std::string> testi(const TArrayCellaL& a)
{
    std::vector<std::string> t;
    for (const auto& c : a.celle)
        t.push_back(c->testo);
    return t;
}

// A timer without a clock: it keeps the callback it is started with, and a test plays one period
// by calling `scatto` itself.
class TimerFinto final : public TimerAgenda
{
public:
    // The window owns its timer, so the constructor leaves its own address in the test's pointer.
    // That pointer holds only as long as the window lives, and the next window's timer overwrites
    // it.
    explicit TimerFinto(TimerFinto** io) { *io = this; }
    void Avvia(int ms, std::function<void()> f) override
    {
        periodo = ms;
        scatto = std::move(f);
    }
    // Dropping the callback makes an empty `scatto` mean "not running", which the tests use to
    // tell a started timer from one that is not.
    void Ferma() override { scatto = nullptr; }
    int periodo = 0;
    std::function<void()> scatto;
};

// Records what the client window asks of its grid window.
class GrigliaFinta final : public GrigliaAgenda
{
public:
    void Esegui(int id) override { chiamate.push_back("cmd " + std::to_string(id)); }
    // Kept apart from `chiamate`, as are the refreshes, so the lists the tests compare hold only
    // commands, views, agenda choices and cell rebuilding.
    void ImpostaDate(TArrayCellaL* d) override { date = d; }
    void MostraVista(int vista, bool daNomi) override
    {
        chiamate.push_back("vista " + std::to_string(vista) + (daNomi ? " da nomi" : ""));
    }
    void SelezionaAgenda(int n) override { chiamate.push_back("agenda " + std::to_string(n)); }
    void CreaCelle() override { chiamate.push_back("celle"); }
    void AggiornaRete() override { ++refresh; }
    bool InRete() const override { return rete; }
    // Null unless a test puts a grid here; the window reads the appointment under the cursor
    // through it.
    TAbsArrayCellaPaint* Corrente() override { return corrente; }

    std::vector<std::string> chiamate;
    TArrayCellaL* date = nullptr;
    TAbsArrayCellaPaint* corrente = nullptr;
    bool rete = false;
    int refresh = 0;
};

class AgWinTest : public AgendaFixture
{
protected:
    // The base comes first because creating the tables needs its session. The view, the tick
    // counter, the busy flag and the names flag are globals that would otherwise carry over from
    // the test before; -1 stands for no view chosen yet.
    void SetUp() override
    {
        AgendaFixture::SetUp();
        creaAgenda("Poltrona1.db");
        creaAgenda("Poltrona2.db");
        agende_ = std::make_unique<TFileDBAg>(&db_);
        UltimaVista = -1;
        ContatoreTimer = 0;
        OperazioneInCorso = false;
        NomiVisibili = true;
    }
    // The window was built on a reference to the agendas, so it goes before them, and both go
    // before the base ends the session.
    void chiudiTutto() override
    {
        win_.reset();
        agende_.reset();
    }
    // Replaces the whole file, so anything else a test wants in it must be passed in `altro` or
    // written afterwards. "Uno" is agenda 1 and "Due" agenda 2 in the commands, but 0 and 1 as
    // indexes of the names labels.
    void definizioni(const std::string& altro = {})
    {
        scrivi("agenda.ini", "[Agenda]\nUno=Poltrona1.db\nDue=Poltrona2.db\n" + altro);
    }
    // The window takes its labels and settings from the files while it is being built, so they
    // must be written before this call. A second call destroys the first window, and references to
    // it are dead from then on.
    TAgWin& costruisci()
    {
        win_ = std::make_unique<TAgWin>(*agende_, std::make_unique<TimerFinto>(&timer_));
        win_->ImpostaGriglia(&griglia_);
        return *win_;
    }

    std::unique_ptr<TFileDBAg> agende_;
    std::unique_ptr<TAgWin> win_;
    TimerFinto* timer_ = nullptr;
    GrigliaFinta griglia_;
};

TEST_F(AgWinTest, TimeLabelsFollowTheWorkingHours)
{
    // The closing hour gets a label even when the steps do not land on it: from 08:00 by 45
    // minutes the last step is 12:30, the next would be 13:15, and 13:00 is added. A start after
    // the end leaves the end alone, and a length of 0 counts as 30 minutes.
    const struct
    {
        std::string orari;
        std::vector<std::string> attese;
        int intervallo = 30;
    } casi[] = {
        {"", {}}, // the defaults: checked by count below
        {"[Orari]\nOra Iniziale=08:00\nOra Finale=13:00\nIntervallo=45\n",
         {"08:00", "08:45", "09:30", "10:15", "11:00", "11:45", "12:30", "13:00"},
         45},
        {"[Orari]\nOra Iniziale=14:00\nOra Finale=13:00\n", {"13:00"}},
        {"[Orari]\nOra Iniziale=9:00\nOra Finale=10:00\nIntervallo=0\n", {"09:00", "09:30", "10:00"}},
        // A damaged setting: the hours stay within the day, nothing wraps round midnight.
        {"[Orari]\nOra Iniziale=22:00\nOra Finale=99:99\nIntervallo=60\n", {"22:00", "23:00", "23:59"}, 60},
        {"[Orari]\nOra Iniziale=25:70\nOra Finale=99:99\n", {"23:59"}},
        // A slot longer than the book offers is the longest one, as the free-slot checks take it.
        {"[Orari]\nOra Iniziale=09:00\nOra Finale=12:00\nIntervallo=90\n",
         {"09:00", "10:00", "11:00", "12:00"},
         60},
    };
    for (const auto& c : casi) {
        definizioni(c.orari);
        TArrayCellaLOrari o;
        RiempiOrari(o);
        if (c.attese.empty()) {
            // From 09:00 to 19:00 are ten hours of two slots each, plus the closing label: 21. The
            // check is fatal because the next two read the first and last label, which an empty
            // list does not have.
            ASSERT_EQ(o.Conta(), 21);
            EXPECT_EQ(o.celle.front()->testo, "09:00");
            EXPECT_EQ(o.celle.back()->testo, "19:00");
        } else {
            EXPECT_EQ(testi(o), c.attese) << c.orari;
        }
        EXPECT_EQ(o.IntervalloOrari, c.intervallo) << c.orari;
        // The agendas read the slot length on their own when a group is opened, so each case opens
        // it anew after the file has changed and closes it again for the next.
        agende_->ApriGruppo("");
        EXPECT_EQ(agende_->Intervallo, o.IntervalloOrari) << "one slot length for the grid and the checks";
        agende_->ChiudiTutto();
    }
}

TEST_F(AgWinTest, WorkingDaysRowHeightAndPrintColours)
{
    // The day keys count from Monday as 0, so 5 and 6 switch off Saturday and Sunday.
    definizioni("[Giorni]\n5=0\n6=0\n");
    {
        profile::IniFile locale(root_ / "agenda.ini");
        // Added after `definizioni`, which would have wiped them, and before the window is built,
        // which reads them.
        ASSERT_TRUE(locale.writeInt("Celle", "Altezza", 30));
        ASSERT_TRUE(locale.writeInt("Stampa", "Colori", 0));
    }
    TAgWin& w = costruisci();
    EXPECT_EQ(w.settimana.Conta(), 5) << "Monday to Friday";
    // Four full weeks of seven days: the days off shorten the week's labels but not the month's.
    EXPECT_EQ(w.mese.Conta(), 28);
    EXPECT_EQ(w.nomi.Conta(), 2);
    EXPECT_EQ(w.nomi.celle[1]->testo, "Due");
    EXPECT_EQ(w.settimana.celle[0]->testo.substr(0, 3), "Lun");
    EXPECT_FALSE(ColoriInStampa);
    gdi::RecordingCanvas dc;
    w.CalcolaMisure(dc);
    EXPECT_EQ(w.etichetta.cy, 30) << "whatever the font";
    EXPECT_EQ(w.cella.cy, 30);

    // Every row fits: no scrolling, the grid ends right under the last row.
    const Disposizione d = w.Disponi(800, 30 * 30);
    // The 21 time rows and the two header bands need 23 x 30 = 690 of the 900 pixels. The grid
    // therefore runs from 59 to 689, and at a height of 300 the same rows no longer fit.
    EXPECT_EQ(d.scorrimentoRighe, 0);
    EXPECT_EQ(d.griglia.top, 2 * 30 - 1);
    EXPECT_EQ(d.griglia.bottom, (21 + 2) * 30 - 1);
    // The column of time labels is taken off first, then the five days share the rest in whole
    // pixels.
    EXPECT_EQ(w.cella.cx, (800 - w.etichetta.cx) / 5);
    // A short window scrolls.
    EXPECT_GT(w.Disponi(800, 300).scorrimentoRighe, 0);
    // A font chosen now: the rows follow it, not [Celle] "Altezza".
    gdi::LogFont grande;
    // A negative height asks for a character height of 40, without the internal leading, so the
    // rows must come out taller than the configured 30.
    grande.height = -40;
    w.ImpostaCarattere(grande, dc);
    EXPECT_NE(w.etichetta.cy, 30);
    EXPECT_EQ(w.cella.cy, w.etichetta.cy);
    // No working day at all: the cell keeps a width.
    w.settimana.Riempi({0, 0, 0, 0, 0, 0, 0});
    // The column width is a division by the number of days, which is zero here.
    w.CalcolaCella(800);
    EXPECT_GT(w.cella.cx, 0);
}

TEST_F(AgWinTest, TheTimerRefreshesOnEveryNPlusOnethMinute)
{
    definizioni();
    scrivi("ordiva.ini", "[Rete]\nTimer Agenda=0\n");
    // Set before `SetupWindow`, where the window asks the grid whether it is networked and starts
    // the timer only if so.
    griglia_.rete = true;
    TAgWin& w = costruisci();
    w.SetupWindow();
    ASSERT_TRUE(timer_->scatto);
    EXPECT_EQ(timer_->periodo, 60000);
    EXPECT_EQ(w.MinutiRefresh(), 5u) << "0 counts as 5";
    // Five ticks bring the counter up to the limit of 5 without passing it; the sixth passes it,
    // refreshes and starts the count again from zero.
    for (int i = 0; i < 5; ++i)
        timer_->scatto();
    EXPECT_EQ(griglia_.refresh, 0);
    timer_->scatto();
    EXPECT_EQ(griglia_.refresh, 1) << "every 6 minutes";
    // Busy: the tick is counted, the refresh skipped.
    OperazioneInCorso = true;
    // The count restarts after the sixth tick even though nothing was refreshed, so a refresh
    // missed while busy is not made up at the next tick but waits for another full round.
    for (int i = 0; i < 6; ++i)
        timer_->scatto();
    EXPECT_EQ(griglia_.refresh, 1);
    EXPECT_EQ(ContatoreTimer, 0u);
    OperazioneInCorso = false;

    // A workstation that is not networked has no timer, and no refresh command.
    griglia_.rete = false;
    // This destroys the window behind `w`, and `timer_` now points to the new window's timer.
    TAgWin& locale = costruisci();
    locale.SetupWindow();
    EXPECT_FALSE(timer_->scatto);
    EXPECT_FALSE(locale.Esegui(cm::Refresh));
}

TEST_F(AgWinTest, ViewCommandsMoveBetweenLabelsAndAgendas)
{
    definizioni();
    TAgWin& w = costruisci();
    w.SetupWindow();
    // With no view chosen before, the window opens on the week and records that as the last view.
    EXPECT_EQ(UltimaVista, cm::Settimana);
    EXPECT_EQ(w.Vista(), cm::Settimana);
    EXPECT_EQ(w.correnti, &w.settimana);

    std::vector<int> bottoni;
    // Hooked up after `SetupWindow`, so the list holds only the buttons pressed by the commands
    // that follow.
    w.premiBottone = [&](int id) { bottoni.push_back(id); };
    // F10 from Wednesday's column: the names view of that day.
    w.settimana.corrente = 2;
    // A copy, because the week's labels are filled again when the view returns to the week further
    // down.
    const std::string mercoledi = w.settimana.celle[2]->testo;
    ASSERT_TRUE(w.Esegui(cm::GiorniAccoppiati));
    EXPECT_FALSE(w.SingolaAgenda());
    EXPECT_EQ(w.correnti, &w.nomi);
    EXPECT_EQ(griglia_.date, &w.nomi);
    EXPECT_EQ(w.nomi.testoData, mercoledi);
    EXPECT_EQ(w.TitoloCorrente(), mercoledi);
    // F10 again does nothing.
    griglia_.chiamate.clear();
    EXPECT_TRUE(w.Esegui(cm::GiorniAccoppiati));
    EXPECT_TRUE(griglia_.chiamate.empty());

    // F6 with the cursor on the second agenda: that agenda, in the week view.
    w.nomi.corrente = 1;
    ASSERT_TRUE(w.Esegui(cm::Settimana));
    EXPECT_TRUE(w.SingolaAgenda());
    EXPECT_EQ(w.correnti, &w.settimana);
    // The view changes first and the agenda is chosen after it; the cursor's index 1 becomes
    // agenda number 2.
    EXPECT_EQ(griglia_.chiamate, (std::vector<std::string>{"vista 109 da nomi", "agenda 2"}));
    EXPECT_EQ(w.settimana.primoGiorno, DataIntestazione(mercoledi) - 2) << "the week of the names view's day";

    // 123 comes from the names view, then leaving it presses both 109 for the week and 302 for the
    // second agenda. The repeated F10 added nothing.
    EXPECT_EQ(bottoni, (std::vector<int>{123, 109, 302})) << "the frame's buttons follow";
    // The month view, then F6: the week of the month column under the cursor.
    ASSERT_TRUE(w.Esegui(cm::Mese));
    EXPECT_EQ(w.correnti, &w.mese);
    EXPECT_EQ(UltimaVista, cm::Mese);
    // The month has seven columns a week from Monday, so index 10 is 7 + 3. Three days back from
    // that Thursday is the Monday the week must start on.
    w.mese.corrente = 10; // the second week's Thursday
    const dbkit::TData giovedi = DataIntestazione(w.mese.celle[10]->testo);
    ASSERT_TRUE(w.Esegui(cm::Settimana));
    EXPECT_EQ(w.settimana.primoGiorno, giovedi - 3);

    // F7: the day of the week's current column.
    w.settimana.corrente = 1;
    ASSERT_TRUE(w.Esegui(cm::Giorno));
    EXPECT_EQ(w.correnti, &w.giorno);
    EXPECT_EQ(w.Vista(), cm::Giorno);

    // Agenda buttons and grid commands.
    griglia_.chiamate.clear();
    EXPECT_TRUE(w.Esegui(302));
    EXPECT_TRUE(w.Esegui(cm::Avanti));
    EXPECT_TRUE(w.Esegui(15623));
    // An agenda button is translated into its number, 302 into 2, while the other two numbers
    // reach the grid unchanged.
    EXPECT_EQ(griglia_.chiamate, (std::vector<std::string>{"agenda 2", "cmd 101", "cmd 15623"}));
    EXPECT_FALSE(w.Esegui(99999));

    // A client built after the month view was chosen opens in the month view.
    w.Esegui(cm::Mese);
    TAgWin& nuova = costruisci();
    nuova.SetupWindow();
    EXPECT_EQ(nuova.correnti, &nuova.mese);
}

TEST_F(AgWinTest, ToggleCommandsAndCommandsOfOtherDialogs)
{
    definizioni();
    TAgWin& w = costruisci();
    // The flag is not reset by the fixture: the window sets it while being built, and without the
    // key in the file it is on.
    ASSERT_TRUE(ColoriInStampa);
    EXPECT_TRUE(w.Spuntato(cm::ColoriStampa));
    ASSERT_TRUE(w.Esegui(cm::ColoriStampa));
    EXPECT_FALSE(w.Spuntato(cm::ColoriStampa));
    // Read back through a fresh object, which shows that the command wrote the file at once and
    // did not just flip the flag.
    EXPECT_EQ(profile::IniFile(root_ / "agenda.ini").readString("Stampa", "Colori", ""), "0");
    ASSERT_TRUE(w.Esegui(cm::Nomi));
    EXPECT_FALSE(NomiVisibili);
    EXPECT_FALSE(w.Spuntato(cm::Nomi));

    EXPECT_FALSE(w.Esegui(cm::Orari)) << "nothing installed";
    int volte = 0;
    // Stands in for the hours dialog: it changes the file, then has the window read it again. From
    // 09:00 to 20:00 are 11 x 2 + 1 = 23 labels, and since the number of rows changed the grid is
    // told to rebuild its cells.
    w.ImpostaComando(cm::Orari, [&] {
        ++volte;
        definizioni("[Orari]\nOra Finale=20:00\n");
        w.RicaricaOrari();
    });
    EXPECT_TRUE(w.Esegui(cm::Orari));
    EXPECT_EQ(volte, 1);
    EXPECT_EQ(w.orari.Conta(), 23);
    EXPECT_EQ(griglia_.chiamate.back(), "celle");
}

TEST_F(AgWinTest, TheAppointmentTextGoesToTheMainProgramAsACopy)
{
    // The length is stored as extra slots, so 2 means three slots, and 3 x 20 minutes gives the 60
    // in the text. Each field ends with a line feed and the whole with a null character.
    EXPECT_EQ(ComponiTestoAppuntamento("Rossi Mario", 2, 20, "12/03/2001", "10:30", "123"),
              std::string("Rossi Mario\n60\n12/03/2001\n10:30\n123\n") + '\0');
    const std::string lungo =
        ComponiTestoAppuntamento(std::string(80, 'x'), 0, 30, "12/03/2001", "10:30", std::string(40, 'b'));
    EXPECT_LE(lungo.size(), 100u);

    definizioni();
    // A week grid with one appointment under the cursor.
    const int righe = 21;
    const gdi::Size dim{80, 16};
    ArchivioAgende archivio(*agende_);
    TArrayCellaSett sett(&archivio, &righe, &dim);
    sett.Crea(5);
    sett.indice = 3;
    Cella* c = sett.CellaA(3);
    c->rec.Data = "12/03/2001";
    c->rec.Ora = "10:30";
    c->rec.Testo = "Rossi Mario";
    c->rec.Tempo = 2;
    c->rec.Badge = "123";
    griglia_.corrente = &sett;
    // Written before the window is built, so the slot length of 20 minutes turns the stored 2 into
    // 60 again in the text sent.
    definizioni("[Orari]\nIntervallo=20\n");
    TAgWin& w = costruisci();

    std::vector<ipc::CopyData> ricevuti;
    // Plays the main program's window, found by its name. It is declared after the list its
    // handler fills, so it is destroyed first.
    ipc::Endpoint principale("ORDIVA_WINDOW");
    principale.onCopyData([&](const ipc::CopyData& d) -> std::int64_t {
        ricevuti.push_back(d);
        return 0;
    });
    EXPECT_FALSE(w.Abilitato(cm::Cartelle)) << "no main program";
    EXPECT_TRUE(w.Abilitato(cm::Esci));
    int principaleInProcesso = 0;
    // Only whether the pointer is null matters here, so any address will do. With a main program
    // in the same process the client may not be closed on its own.
    FinestraPrincipale = &principaleInProcesso;
    EXPECT_FALSE(w.Abilitato(cm::Esci));
    const bool inviato = w.Esegui(cm::Cartelle);
    // Cleared before the next check, which leaves the test when it fails and would leave the
    // global pointing at a dead local.
    FinestraPrincipale = nullptr;
    ASSERT_TRUE(inviato);
    QElapsedTimer t;
    t.start();
    // The text arrives through the event loop, so events are run until it comes or five seconds
    // have passed.
    while (ricevuti.empty() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(ricevuti.size(), 1u);
    EXPECT_EQ(ricevuti[0].dwData, 500);
    EXPECT_EQ(ricevuti[0].bytes, std::string("Rossi Mario\n60\n12/03/2001\n10:30\n123\n") + '\0');
    EXPECT_EQ(TestoAppuntamento, ricevuti[0].bytes);
}

TEST_F(AgWinTest, HeadersOfEveryViewArePainted)
{
    definizioni();
    TAgWin& w = costruisci();
    // A new canvas for each painting, so texts of an earlier view cannot satisfy a check on a
    // later one.
    const auto dipinti = [&] {
        gdi::RecordingCanvas dc;
        w.Disegna(dc, {0, 0, 800, 600});
        return dc.texts();
    };
    const auto contiene = [](const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    auto t = dipinti();
    EXPECT_TRUE(contiene(t, "Uno")) << "the title: the current agenda";
    for (const auto& l : w.settimana.celle)
        EXPECT_TRUE(contiene(t, l->testo)) << l->testo;
    w.Esegui(cm::Giorno);
    t = dipinti();
    EXPECT_TRUE(contiene(t, w.settimana.Corrente()->testo));
    w.Esegui(cm::Mese);
    t = dipinti();
    EXPECT_TRUE(contiene(t, w.mese.celle.front()->testo)) << "the first day, over the title band";
    // Back to the week first, so that the names view takes its day from the week's current column.
    w.Esegui(cm::Settimana);
    w.Esegui(cm::GiorniAccoppiati);
    t = dipinti();
    EXPECT_TRUE(contiene(t, "Uno"));
    EXPECT_TRUE(contiene(t, "Due"));
    EXPECT_TRUE(contiene(t, w.nomi.testoData)) << "the title: the day";
}

TEST_F(AgWinTest, TheWindowShowsEachViewOffscreen)
{
    definizioni();
    // The view builds its timer through this function, so no real timer runs and `timer_` follows
    // whichever was made last.
    AgWinView vista(*agende_, nullptr, [this] { return std::make_unique<TimerFinto>(&timer_); });
    vista.resize(900, 500);
    vista.show();
    QDir().mkpath(CLINORA_SCREENSHOTS);
    for (const int id : {cm::Settimana, cm::Giorno, cm::Mese, cm::GiorniAccoppiati}) {
        ASSERT_TRUE(vista.Esegui(id)) << id;
        const QImage img = vista.grab().toImage();
        ASSERT_FALSE(img.isNull());
        img.save(QString(CLINORA_SCREENSHOTS) + "/agenda-client-" + QString::number(id) + ".png");
        EXPECT_EQ(vista.Logica().Vista(), id);
    }

    // Another group: its agendas, its hours; the view last chosen stays.
    vista.Esegui(cm::Mese);
    // The table must exist before the group that names it is opened.
    creaAgenda("Chirurgia.db");
    definizioni("[Gruppi]\nAgenda=\nChirurgia=\n[Chirurgia]\nSala=Chirurgia.db\n"
                "[Orari Chirurgia]\nOra Iniziale=08:00\nOra Finale=12:00\nIntervallo=60\n");
    vista.ImpostaGruppo("Chirurgia");
    EXPECT_EQ(SezioneOrari, "Orari Chirurgia");
    EXPECT_EQ(vista.Logica().NumeroAgende(), 1u);
    EXPECT_EQ(vista.Logica().TitoloCorrente(), "Sala");
    // From 08:00 to 12:00 by 60 minutes, both ends included.
    EXPECT_EQ(vista.Logica().orari.Conta(), 5);
    EXPECT_EQ(vista.Logica().Vista(), cm::Mese);
    // The section names are global, so they are put back to the book's own group.
    ImpostaSezioniGruppo(kGruppoAgenda);
}

} // namespace
} // namespace clinora::agenda::test
