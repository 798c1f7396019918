// Appointments in the agenda tables: the walk of a day on a 30-minute grid, notes, moves, refusals of
// taken slots, texts that do not convert, changes made meanwhile by another workstation, two
// workstations booking at once, the clipboard block and the list of a period.
#include "agenda/FileDBAg.h"
#include "agenda/tests/AgendaFixture.h"

#include <barrier>
#include <thread>

namespace clinora::agenda::test {
namespace {

using Codice = int;
// Short names for the codes that the day walk returns, so the tables of steps below stay readable.
constexpr Codice Vuoto = TFileDBAg::kPostoVuoto, Letto = TFileDBAg::kLetto, Ultimo = TFileDBAg::kUltimo,
                 Fine = TFileDBAg::kFineGiorno;

// Adds to the fixture's open agenda, agende_, a second workstation that is started only by the
// tests that ask for it, and the helpers that build, read and check appointments.
class AppuntamentiTest : public AgendaApertaFixture
{
protected:
    void chiudiTutto() override
    {
        // The agendas go before the session: altre_ was built on altraDb_, which points into
        // altra_. The extra Engine::close is made only when altra() has started a second session.
        altre_.reset();
        agende_.reset();
        if (altra_) {
            altra_.reset();
            engine::Engine::close();
        }
    }
    // A second workstation: its own session on the same folders, the same agenda open.
    TFileDBAg& altra()
    {
        // Started on the first call and kept, so later calls in a test return the same agenda with
        // what it has read so far. The lock folder is shared with the first workstation, the
        // private folder is its own.
        if (!altre_) {
            altra_ = clinora::test::startTestSession(root_ / "lock", root_ / "privata2", "altra");
            altraDb_ = altra_.get();
            // TFileDBAg takes the address of a session pointer, not the session, so altraDb_ has
            // to be a member that outlives altre_.
            altre_ = std::make_unique<TFileDBAg>(&altraDb_);
            EXPECT_TRUE(altre_->ApriFile(percorso_));
        }
        return *altre_;
    }
    // With only date and time it serves as the key for Leggi. Tempo counts the slots taken beyond
    // the first: 0 is one slot, 2 at 09:00 also takes 09:30 and 10:00.
    static TAppuntamentoRec app(std::string data, std::string ora, std::string testo = {}, int tempo = 0)
    {
        TAppuntamentoRec r;
        r.Data = std::move(data);
        r.Ora = std::move(ora);
        r.Testo = std::move(testo);
        r.Tempo = static_cast<std::int16_t>(tempo);
        return r;
    }
    // The text of the appointment at that slot, or nothing.
    std::optional<std::string> a(const std::string& data, const std::string& ora)
    {
        TAppuntamentoRec r = app(data, ora);
        // This is a lookup on agende_ itself, so it replaces the row last read there. The tests
        // read a row again before updating it once this has been called.
        if (!agende_->Leggi(0, &r, nullptr)) return std::nullopt;
        return r.Testo;
    }
    // Reads the note past TFileDBAg, straight from the table, because Leggi returns the text
    // without the terminator that is stored with it.
    std::string notaGrezza(const std::string& data, const std::string& ora)
    {
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(db_->openTable(percorso_, &c), 0);
        engine::Record k = c->makeRecord();
        dbkit::EngineDate d = 0;
        OraMotore o = 0;
        EXPECT_EQ(TestoInData(&d, data), engine::rc::Ok);
        EXPECT_EQ(TestoInOra(&o, ora), engine::rc::Ok);
        EXPECT_EQ(k.putDate(1, d), engine::rc::Ok);
        EXPECT_EQ(k.putInt(2, o), engine::rc::Ok);
        // The two key fields are the date and the time in milliseconds. The search only positions
        // the cursor; next then loads the row into k, over the key values.
        EXPECT_EQ(c->setToKey(engine::KeySearch::Exact, 2, k), 0);
        EXPECT_EQ(c->next(&k), 0);
        // A blank field is told apart from a stored note, even one that holds no more than its
        // terminator.
        if (k.isBlank(campoAgenda::Note)) return "(blank)";
        std::string b;
        EXPECT_EQ(k.getBytes(campoAgenda::Note, &b), engine::rc::Ok);
        return b;
    }
    // Call it before the Scrivi that is to be refused. It takes the first line of the warning,
    // which changes with the slot, and adds the fixed second one.
    void attendiOccupato(const std::string& testo)
    {
        ui_.expect(ui::BoxExpectation{ui::Answer::Ok,
                                      "Attenzione",
                                      testo + "\nL'appuntamento non è stato registrato.",
                                      {},
                                      ui::Icon::Warning,
                                      ui::Buttons::Ok});
    }

    // Members are destroyed in reverse order, so altre_ must stay declared after the session and
    // the pointer it works on.
    std::unique_ptr<engine::Session> altra_;
    engine::Session* altraDb_ = nullptr;
    std::unique_ptr<TFileDBAg> altre_;
};

TEST_F(AppuntamentiTest, TheWalkOfADayOnAThirtyMinuteGrid)
{
    // Monday to Wednesday of one week, all inside the period set below. The rows give their time
    // in minutes from midnight, so 9 * 60 + 30 is 09:30.
    const dbkit::EngineDate lun = giorno(5, 2, 2024), mar = giorno(6, 2, 2024), mer = giorno(7, 2, 2024);
    riga(percorso_, lun, 9 * 60, "Rossi", 2);
    riga(percorso_, lun, 9 * 60 + 30, "Bianchi");
    riga(percorso_, mar, 9 * 60 + 15, "Neri");
    riga(percorso_, mer, 9 * 60, "");
    riga(percorso_, mer, 9 * 60 + 30, "Verdi", 1);
    ASSERT_TRUE(agende_->ImpostaPeriodo(0, "05/02/2024", "11/02/2024"));

    const std::string ricoperto =
        "L'appuntamento di %1 del %2 alle ore %3 è ricoperto da quello precedente.\n"
        "Diminuire le unità tempo dell'appuntamento precedente e rileggere la settimana.\n\n"
        "Il giorno %2 non è stato letto integralemnte.";
    // Fills in the markers and announces the box. The inner loop repeats because %2 occurs twice;
    // it searches from the start each time, so a value must not contain its own marker.
    auto avviso = [&](const std::string& testo, const std::string& data, const std::string& ora) {
        std::string t = ricoperto;
        for (const auto& [segno, valore] : {std::pair{"%1", testo}, {"%2", data}, {"%3", ora}})
            for (std::size_t p; (p = t.find(segno)) != std::string::npos;)
                t.replace(p, 2, valore);
        ui_.expect(
            ui::BoxExpectation{ui::Answer::Ok, "Avvertimento", t, {}, ui::Icon::None, ui::Buttons::Ok});
    };
    // One call of LeggiProssimo: the time asked for, the code it must return and the text then in
    // the record.
    struct Passo
    {
        std::string ora;
        Codice atteso;
        std::string testo; // the record's text afterwards
    };
    struct Giorno
    {
        std::string data;
        std::vector<Passo> passi;
        // Announces the boxes of the day. It is run before the steps, since an expectation has to
        // be in place when the box comes up.
        std::function<void()> avvisi;
    };
    // Each step compares the time asked for with the next row. A later row means an empty slot and
    // stays for the next step; an equal one is read; an earlier one can no longer be placed, which
    // brings the warning and ends the day. So 09:15 is still waiting at 09:00 and is too early at
    // 09:30.
    const Giorno giorni[] = {
        // 09:00 takes two further slots: 09:30 and 10:00 are not asked; the row at 09:30 lies under it.
        {"05/02/2024",
         {{"09:00", Letto, "Rossi"}, {"10:30", Fine, "Bianchi"}},
         [&] { avviso("Bianchi", "05/02/2024", "09:30"); }},
        // Off the grid: later than 09:00, earlier than 09:30.
        {"06/02/2024",
         {{"09:00", Vuoto, ""}, {"09:30", Fine, "Neri"}},
         [&] { avviso("Neri", "06/02/2024", "09:15"); }},
        // A blank row is an empty slot; the last row ends the rows; later slots are empty.
        {"07/02/2024", {{"09:00", Vuoto, ""}, {"09:30", Ultimo, "Verdi"}, {"10:30", Vuoto, "Verdi"}}, [] {}},
    };
    for (const Giorno& g : giorni) {
        SCOPED_TRACE(g.data);
        ASSERT_TRUE(agende_->InizioGiorno(g.data, 0));
        g.avvisi();
        // One record serves the whole day because an empty slot leaves its text alone: on 07/02,
        // 10:30 is empty and the record still says "Verdi" from 09:30.
        TAppuntamentoRec rec;
        for (const Passo& p : g.passi) {
            SCOPED_TRACE(p.ora);
            rec.Data = g.data;
            rec.Ora = p.ora;
            EXPECT_EQ(agende_->LeggiProssimo(&rec, 0), p.atteso);
            EXPECT_EQ(rec.Testo, p.testo);
        }
    }
    // The day lies within the period, so it is the lack of rows that makes the call return false.
    EXPECT_FALSE(agende_->InizioGiorno("08/02/2024", 0)) << "a day without rows";

    TAppuntamentoRec rec = app("05/02/2024", "09:00");
    EXPECT_TRUE(agende_->Leggi(0, &rec, nullptr));
    EXPECT_EQ(rec.Tempo, 2);

    // The month view: the first character only, and no word about the covered row.
    ASSERT_TRUE(agende_->InizioGiorno("05/02/2024", 0));
    TAppuntamentoMeseRec mese{"05/02/2024", "09:00", "", 0, 0};
    EXPECT_EQ(agende_->LeggiProssimoBreve(&mese, 0), Letto);
    EXPECT_EQ(mese.Iniziale, "R");
    EXPECT_EQ(mese.Tempo, 2);
    // The same jump as in the full walk: Rossi's Tempo of 2 takes 09:30 and 10:00, so 10:30 is
    // asked next and meets the covered row of 09:30.
    mese.Ora = "10:30";
    EXPECT_EQ(agende_->LeggiProssimoBreve(&mese, 0), Fine);
}

// The walk of a week in one read of the agenda: it holds the agenda against another workstation's
// writes while it reads, and lets them in before its overlap warning (a box may stay up for long) and
// once it is over.
TEST_F(AppuntamentiTest, TheWeeksReadHoldsTheAgendaOnlyWhileItReads)
{
    const dbkit::EngineDate lun = giorno(5, 2, 2024);
    riga(percorso_, lun, 9 * 60, "Rossi", 2);
    riga(percorso_, lun, 9 * 60 + 30, "Bianchi"); // under Rossi's slots: the warning
    // Another workstation that gives up at once when the agenda is held.
    engine::SessionOptions o;
    o.lockFolder = root_ / "lock";
    o.privateFolder = root_ / "privata2";
    o.user = "altra";
    // Both workstations run on this one thread, so the reader cannot let go while the other waits.
    // A short limit turns the wait into TableBusy after a tenth of a second.
    o.busyTimeoutMs = 100;
    std::filesystem::create_directories(o.privateFolder);
    engine::Result avvio = engine::rc::Ok;
    std::unique_ptr<engine::Session> altra = engine::Session::start(o, &avvio);
    ASSERT_TRUE(altra) << avvio;
    ASSERT_EQ(altra->openDatabase(), engine::rc::Ok);
    // Moved on by 30 before each attempt, refused ones included: the first is 15:30, the next
    // 16:00. No attempt repeats a key, so a failure can only come from the hold.
    int minuti = 15 * 60;
    auto scriveAltra = [&] {
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(altra->openTable(percorso_, &c), engine::rc::Ok);
        engine::Record r = c->makeRecord();
        // No other rows are put on 9 February. InizioGiorno finds that day further down only
        // because the write made during the warning went through.
        EXPECT_EQ(r.putDate(campoAgenda::Data, giorno(9, 2, 2024)), engine::rc::Ok);
        EXPECT_EQ(r.putInt(campoAgenda::Ora, (minuti += 30) * 60000), engine::rc::Ok);
        return c->append(r);
    };
    // The box records whether the other workstation could write while it was up.
    struct UiCheScrive : ui::Ui
    {
        std::function<engine::Result()> durante;
        std::vector<engine::Result> esiti;
        ui::Answer messageBox(const ui::Box&) override
        {
            esiti.push_back(durante());
            return ui::Answer::Ok;
        }
    } scatola;
    scatola.durante = scriveAltra;
    // The previous interface is kept for the last line to put back, since scatola is a local of
    // this test.
    ui::Ui* prima = ui::install(&scatola);

    agende_->IniziaLettura(0);
    ASSERT_TRUE(agende_->ImpostaPeriodo(0, "05/02/2024", "11/02/2024"));
    ASSERT_TRUE(agende_->InizioGiorno("05/02/2024", 0));
    EXPECT_EQ(scriveAltra(), engine::rc::TableBusy); // the read holds
    TAppuntamentoRec rec = app("05/02/2024", "09:00");
    EXPECT_EQ(agende_->LeggiProssimo(&rec, 0), Letto);
    // Reading a row does not end the hold, because the day still has a row to come.
    EXPECT_EQ(scriveAltra(), engine::rc::TableBusy);
    rec = app("05/02/2024", "10:30");
    EXPECT_EQ(agende_->LeggiProssimo(&rec, 0), Fine);
    // Exactly one box came up, and the write made during it succeeded, so the hold had ended
    // before the box was shown.
    EXPECT_EQ(scatola.esiti, std::vector<engine::Result>{engine::rc::Ok});
    // The next days are read on their own; then a new read, over once the walk says so.
    EXPECT_TRUE(agende_->InizioGiorno("09/02/2024", 0));
    agende_->IniziaLettura(0);
    EXPECT_TRUE(agende_->InizioGiorno("09/02/2024", 0));
    // Here no walk runs to its end, so the hold lasts until FineLettura.
    EXPECT_EQ(scriveAltra(), engine::rc::TableBusy);
    agende_->FineLettura();
    EXPECT_EQ(scriveAltra(), engine::rc::Ok);
    ui::install(prima);
}

TEST_F(AppuntamentiTest, NotesAreStoredWithTheirTerminator)
{
    TAppuntamentoRec rec = app("05/02/2024", "11:00", "Rossi Mario", 1);
    rec.Colore = 255;
    rec.Badge = "B123";
    rec.Stato = "2";
    const std::string dieci = "dieci car.";
    ASSERT_TRUE(agende_->Scrivi(0, &rec, &dieci, true));
    // Eleven bytes are stored for a note of ten: the text and a closing NUL.
    EXPECT_EQ(notaGrezza("05/02/2024", "11:00"), dieci + std::string(1, '\0'));

    TAppuntamentoRec letto = app("05/02/2024", "11:00");
    std::string nota;
    ASSERT_TRUE(agende_->Leggi(0, &letto, &nota));
    EXPECT_EQ(nota, dieci);
    // Leggi also puts the start of the note into Nota. Ten bytes fit whole, so the record read
    // back must equal the one written, colour, badge and state included.
    rec.Nota = dieci;
    EXPECT_EQ(letto, rec);

    // Over a row without note, no note writes nothing.
    ASSERT_TRUE(agende_->Scrivi(0, &letto, nullptr, false));
    // The row had a note until this update. A null note pointer clears the field rather than
    // leaving the old note in place.
    EXPECT_EQ(notaGrezza("05/02/2024", "11:00"), "(blank)");

    // The heading holds the first 40 bytes, never half a character.
    const std::string lunga = std::string(39, 'x') + "è e poi il resto della nota";
    TAppuntamentoRec altro = app("05/02/2024", "12:00", "Bianchi");
    ASSERT_TRUE(agende_->Scrivi(0, &altro, &lunga, true));
    altro = app("05/02/2024", "12:00");
    ASSERT_TRUE(agende_->Leggi(0, &altro, &nota));
    EXPECT_EQ(nota, lunga);
    // The "è" takes two bytes, the 40th and the 41st. A cut at 40 would split it, so the heading
    // stops after the 39 x's, while the note itself comes back whole.
    EXPECT_EQ(altro.Nota, std::string(39, 'x'));
}

TEST_F(AppuntamentiTest, TheClipboardBlock)
{
    TAppuntamentoRec rec = app("05/02/2024", "11:00", "Rossi Mario", 1);
    // A negative colour shows that the sign survives the trip through the block.
    rec.Colore = -5;
    rec.Badge = "B123";
    ASSERT_TRUE(agende_->Scrivi(0, &rec, nullptr, true));
    auto blocco = agende_->CopiaInMemoria(0, "05/02/2024", "11:00");
    ASSERT_TRUE(blocco);
    EXPECT_EQ(blocco->size(), kDimensioneRecordBlocco) << "the record alone";
    auto letto = LeggiBlocco(*blocco);
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->first, rec);
    EXPECT_EQ(letto->second, "");

    const std::string nota = "Portare le radiografie. Perché no?";
    TAppuntamentoRec r2 = app("05/02/2024", "11:00");
    ASSERT_TRUE(agende_->Leggi(0, &r2, nullptr));
    // The row is read first because an update works on the row last read, here to add a note to
    // it.
    ASSERT_TRUE(agende_->Scrivi(0, &r2, &nota, false));
    blocco = agende_->CopiaInMemoria(0, "05/02/2024", "11:00");
    ASSERT_TRUE(blocco);
    // A note follows the record with its NUL, hence the 1. The size counts bytes, so the accented
    // letter counts for more than one.
    EXPECT_EQ(blocco->size(), kDimensioneRecordBlocco + nota.size() + 1);
    letto = LeggiBlocco(*blocco);
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->second, nota);
    EXPECT_EQ(letto->first.Nota, nota);

    // 11:30 falls within the 11:00 appointment, whose Tempo is 1, but an appointment is found by
    // its start only.
    EXPECT_FALSE(agende_->CopiaInMemoria(0, "05/02/2024", "11:30"));

    // What is no block is refused.
    BloccoAppuntamento corto(blocco->begin(), blocco->begin() + 40);
    // Three ways to spoil a good block: cut to 40 bytes, a byte after the closing NUL so that the
    // note no longer ends in one, and a day of 99 in the date that opens the record.
    BloccoAppuntamento senzaNul = *blocco;
    senzaNul.push_back('x');
    BloccoAppuntamento dataErrata = *blocco;
    dataErrata[0] = '9';
    dataErrata[1] = '9';
    for (const auto* b : {&corto, &senzaNul, &dataErrata})
        EXPECT_FALSE(LeggiBlocco(*b));
}

TEST_F(AppuntamentiTest, AMovedAppointmentAndATakenTarget)
{
    // With a Tempo of 1 this row takes 14:00 and 14:30, the two targets refused below.
    riga(percorso_, giorno(5, 2, 2024), 14 * 60, "Bianchi", 1);
    TAppuntamentoRec rec = app("05/02/2024", "11:00", "Rossi");
    ASSERT_TRUE(agende_->Scrivi(0, &rec, nullptr, true));
    // Only the new time is put in the record. Which row has to move is known from the last write
    // or read on agende_.
    rec.Ora = "12:00";
    ASSERT_TRUE(agende_->Scrivi(0, &rec, nullptr, false)) << "moved";
    EXPECT_FALSE(a("05/02/2024", "11:00"));
    EXPECT_EQ(a("05/02/2024", "12:00"), "Rossi");

    // Onto another appointment's start, or into the slots it takes: refused, nothing moves.
    rec = app("05/02/2024", "12:00");
    // The checks above looked up other slots, so the row to be moved is read again. It then serves
    // both attempts, as a refusal does not lose it.
    ASSERT_TRUE(agende_->Leggi(0, &rec, nullptr));
    rec.Ora = "14:00";
    attendiOccupato("Il posto delle ore 14:00 del 05/02/2024 è già occupato dall'appuntamento di Bianchi "
                    "delle ore 14:00.");
    EXPECT_FALSE(agende_->Scrivi(0, &rec, nullptr, false));
    // No row has this key. The refusal comes from the slots that Bianchi takes, and the message
    // names both the slot wanted and the start of the appointment in the way.
    rec.Ora = "14:30";
    attendiOccupato("Il posto delle ore 14:30 del 05/02/2024 è già occupato dall'appuntamento di Bianchi "
                    "delle ore 14:00.");
    EXPECT_FALSE(agende_->Scrivi(0, &rec, nullptr, false));
    EXPECT_EQ(a("05/02/2024", "12:00"), "Rossi");
    {
        // The refusal leaves the row free for the other workstations.
        TAppuntamentoRec la = app("05/02/2024", "12:00");
        ASSERT_TRUE(altra().Leggi(0, &la, nullptr));
        la.Testo = "Rossi Mario";
        EXPECT_TRUE(altra().Scrivi(0, &la, nullptr, false));
    }

    // A new one whose slots reach the next appointment.
    TAppuntamentoRec nuovo = app("05/02/2024", "13:00", "Verdi", 2);
    attendiOccupato("Il posto delle ore 14:00 del 05/02/2024 è già occupato dall'appuntamento di Bianchi "
                    "delle ore 14:00.");
    EXPECT_FALSE(agende_->Scrivi(0, &nuovo, nullptr, true));
    EXPECT_FALSE(a("05/02/2024", "13:00"));
    nuovo.Tempo = 1;
    EXPECT_TRUE(agende_->Scrivi(0, &nuovo, nullptr, true)) << "13:00 and 13:30 are free";

    // An appointment may grow over its own slots, and to another day.
    rec = app("05/02/2024", "12:00");
    // The other workstation has changed the text meanwhile; without this read the write would be
    // refused as based on an old row.
    ASSERT_TRUE(agende_->Leggi(0, &rec, nullptr));
    EXPECT_EQ(rec.Testo, "Rossi Mario");
    // 12:00 and 12:30 are taken now, just up to Verdi at 13:00. The appointment's own row does not
    // count as an obstacle.
    rec.Tempo = 1;
    EXPECT_TRUE(agende_->Scrivi(0, &rec, nullptr, false));
    // No new read is needed after a write that succeeded: the row as written is the one the next
    // update starts from.
    rec.Data = "06/02/2024";
    EXPECT_TRUE(agende_->Scrivi(0, &rec, nullptr, false));
    EXPECT_EQ(a("06/02/2024", "12:00"), "Rossi Mario");
    EXPECT_FALSE(a("05/02/2024", "12:00"));
}

TEST_F(AppuntamentiTest, TextsThatDoNotConvertStopTheCall)
{
    riga(percorso_, giorno(5, 2, 2024), 9 * 60, "Rossi");
    TAppuntamentoRec rec = app("05/02/2024", "09:00");
    // This makes the test sharp: a call that went on with the last key after a failed conversion
    // would hit the 09:00 row, and the checks at the end would show it.
    ASSERT_TRUE(agende_->Leggi(0, &rec, nullptr)); // the last key looked up is 09:00
    const auto dataErrata = [&](const std::string& t) {
        ui_.expect("Errore", "La data \"" + t + "\" non è valida: l'operazione non è stata eseguita.");
    };
    const auto oraErrata = [&](const std::string& t) {
        ui_.expect("Errore", "L'ora \"" + t + "\" non è valida: l'operazione non è stata eseguita.");
    };
    // The form is right but the day does not exist. The cases after it are an hour out of range, a
    // wrong separator and an empty text.
    dataErrata("31/02/2024");
    EXPECT_FALSE(agende_->CambiaColore(0, 255, "31/02/2024", "09:00"));
    oraErrata("25:00");
    TAppuntamentoRec errato = app("05/02/2024", "25:00");
    EXPECT_FALSE(agende_->Cancella(0, &errato));
    oraErrata("9.00");
    rec.Ora = "9.00";
    EXPECT_FALSE(agende_->Scrivi(0, &rec, nullptr, false));
    dataErrata("");
    EXPECT_FALSE(agende_->ImpostaPeriodo(0, "", "11/02/2024"));

    // The row must still be there with its text and colour, so none of the refused calls deleted,
    // changed or recoloured it.
    rec = app("05/02/2024", "09:00");
    ASSERT_TRUE(agende_->Leggi(0, &rec, nullptr));
    EXPECT_EQ(rec.Testo, "Rossi");
    EXPECT_EQ(rec.Colore, 0) << "not recoloured";
}

TEST_F(AppuntamentiTest, AChangeMadeMeanwhileElsewhereIsNotOverwritten)
{
    riga(percorso_, giorno(5, 2, 2024), 9 * 60, "Rossi");
    riga(percorso_, giorno(5, 2, 2024), 10 * 60, "Bianchi");
    TAppuntamentoRec qui = app("05/02/2024", "09:00");
    ASSERT_TRUE(agende_->Leggi(0, &qui, nullptr));
    TAppuntamentoRec la = app("05/02/2024", "09:00");
    ASSERT_TRUE(altra().Leggi(0, &la, nullptr));
    la.Testo = "Rossi Mario";
    ASSERT_TRUE(altra().Scrivi(0, &la, nullptr, false));

    // The two workstations changed different fields, text there and colour here. The write is
    // refused all the same, because the row is no longer as it was read.
    qui.Colore = 255;
    ui_.expect("Attenzione", "L'appuntamento del 05/02/2024 alle ore 09:00 è stato modificato da un'altra "
                             "postazione dopo che era stato letto.\n"
                             "Le modifiche non sono state registrate: rileggere la settimana e ripeterle.");
    EXPECT_FALSE(agende_->Scrivi(0, &qui, nullptr, false));
    EXPECT_EQ(a("05/02/2024", "09:00"), "Rossi Mario");
    // Read again, the change goes through.
    ASSERT_TRUE(agende_->Leggi(0, &qui, nullptr));
    // The new read has put the stored colour back into the record, so the change must be made
    // again.
    qui.Colore = 255;
    EXPECT_TRUE(agende_->Scrivi(0, &qui, nullptr, false));

    // Deleted meanwhile.
    TAppuntamentoRec b = app("05/02/2024", "10:00");
    ASSERT_TRUE(agende_->Leggi(0, &b, nullptr));
    TAppuntamentoRec bLa = app("05/02/2024", "10:00");
    ASSERT_TRUE(altra().Cancella(0, &bLa));
    // The update is also a move. The message must name 10:00, where the row was read, and the
    // check after it shows that no row was created at 10:30.
    b.Ora = "10:30";
    ui_.expect("Attenzione", "L'appuntamento del 05/02/2024 alle ore 10:00 è stato cancellato da un'altra "
                             "postazione dopo che era stato letto.\n"
                             "Le modifiche non sono state registrate: rileggere la settimana e ripeterle.");
    EXPECT_FALSE(agende_->Scrivi(0, &b, nullptr, false));
    EXPECT_FALSE(a("05/02/2024", "10:30"));

    // One's own recolouring is no change by another.
    qui = app("05/02/2024", "09:00");
    ASSERT_TRUE(agende_->Leggi(0, &qui, nullptr));
    // The recolouring changes the stored row after it was read here. The agenda has to take note
    // of that, or the next write would blame another workstation.
    ASSERT_TRUE(agende_->CambiaColore(0, 65280, "05/02/2024", "09:00"));
    qui.Testo = "Rossi Mario Luigi";
    // The record still holds 255 from its read, and writing it as it is would undo the
    // recolouring.
    qui.Colore = 65280;
    EXPECT_TRUE(agende_->Scrivi(0, &qui, nullptr, false));
}

TEST_F(AppuntamentiTest, TwoWorkstationsBookingAtOnceGetOneAppointment)
{
    // Opened here, before the threads start, because altra() creates the session on first use
    // without any locking.
    TFileDBAg& b = altra();
    // The answer must be ready before the threads start, since either of them may be the one to
    // get the box.
    ui_.answer(ui::Answer::Ok); // the refusal of one of the two
    for (int prova = 0; prova < 5; ++prova) {
        SCOPED_TRACE(prova);
        // Each round has a day of its own, 01/03 to 05/03, so bookings of earlier rounds are not
        // in the way. The leading zero limits this to nine rounds.
        const std::string data = "0" + std::to_string(prova + 1) + "/03/2024";
        // Holds each thread just before its write until both are there, so that the two bookings
        // really compete.
        std::barrier via(2);
        // Each thread writes its own element and both are read only after the joins, so no lock is
        // needed.
        bool esito[2] = {false, false};
        auto prenota = [&](TFileDBAg& agende, int chi, std::string ora, int tempo) {
            TAppuntamentoRec rec = app(data, std::move(ora), chi == 0 ? "Rossi" : "Bianchi", tempo);
            via.arrive_and_wait();
            esito[chi] = agende.Scrivi(0, &rec, nullptr, true);
        };
        // 09:00 for two slots against 09:30: not the same key, the same chair.
        std::thread t1(prenota, std::ref(*agende_), 0, "09:00", 1);
        // With a Tempo of 1 the other booking covers 09:30 too. As the keys differ, a duplicate
        // key cannot stop the second; the check of the slots and the write must be one step across
        // workstations.
        std::thread t2(prenota, std::ref(b), 1, "09:30", 0);
        t1.join();
        t2.join();
        // Exactly one succeeds, whichever it is, and the table must agree with what each call
        // returned.
        EXPECT_NE(esito[0], esito[1]);
        EXPECT_EQ(a(data, "09:00").has_value(), esito[0]);
        EXPECT_EQ(a(data, "09:30").has_value(), esito[1]);
        // The boxes add up over the rounds, one refusal in each. The check is fatal because back()
        // below needs at least one box.
        ASSERT_EQ(ui_.boxes().size(), static_cast<std::size_t>(prova + 1));
        EXPECT_NE(ui_.boxes().back().text.find("è già occupato"), std::string::npos)
            << ui_.boxes().back().text;
        // One answer for the next round; after the last none is queued, so none is left unused.
        if (prova < 4) ui_.answer(ui::Answer::Ok);
    }
}

TEST_F(AppuntamentiTest, AFailedWriteIsReportedAndStoresNothing)
{
    engine::SessionOptions o;
    o.lockFolder = root_ / "lock";
    o.privateFolder = root_ / "privata";
    // The session can open the table but not write to it, so the failure comes from the engine and
    // not from a check of the appointment.
    o.readOnly = true;
    engine::Result r = 0;
    std::unique_ptr<engine::Session> solaLettura = engine::Session::start(o, &r);
    ASSERT_TRUE(solaLettura);
    ASSERT_EQ(solaLettura->openDatabase(), 0);
    // A named pointer is needed because TFileDBAg takes its address.
    engine::Session* sl = solaLettura.get();
    {
        TFileDBAg agende(&sl);
        ASSERT_TRUE(agende.ApriFile(percorso_));
        TAppuntamentoRec rec = app("05/02/2024", "09:00", "Rossi");
        const std::string nota = "una nota";
        // A new appointment is stored with an append, and that is the step the error message must
        // name.
        attendiErroreMotore("Append");
        EXPECT_FALSE(agende.Scrivi(0, &rec, &nota, true));
    }
    // Looked up through the fixture's own session, to see what is in the table and not what the
    // failed agenda believes.
    EXPECT_FALSE(a("05/02/2024", "09:00"));
}

TEST_F(AppuntamentiTest, RecolourDeleteAndTheListOfAPeriod)
{
    riga(percorso_, giorno(5, 2, 2024), 9 * 60, "Rossi");
    TAppuntamentoRec rec = app("06/02/2024", "10:00", "Bianchi");
    rec.Badge = "B77";
    ASSERT_TRUE(agende_->Scrivi(0, &rec, nullptr, true));
    // One day past the end of the period set below, so it must be missing from the list.
    riga(percorso_, giorno(12, 2, 2024), 9 * 60, "Fuori periodo");

    EXPECT_TRUE(agende_->CambiaColore(0, 255, "05/02/2024", "09:00"));
    rec = app("05/02/2024", "09:00");
    ASSERT_TRUE(agende_->Leggi(0, &rec, nullptr));
    EXPECT_EQ(rec.Colore, 255);

    ASSERT_TRUE(agende_->ImpostaPeriodo(0, "05/02/2024", "11/02/2024"));
    std::vector<std::string> elenco;
    agende_->ElencoAppuntamenti(0, &elenco);
    // In order of date, each entry is the text, a comma and the badge. Without a badge two blanks
    // stand in its place.
    EXPECT_EQ(elenco, (std::vector<std::string>{"Rossi,  ", "Bianchi,B77"}));

    ASSERT_TRUE(agende_->Cancella(0, &rec));
    EXPECT_FALSE(a("05/02/2024", "09:00"));
    // The deleted row can no longer be found, so the error names the search. Deleting and
    // recolouring both report it and return false.
    attendiErroreMotore("Set");
    EXPECT_FALSE(agende_->Cancella(0, &rec)) << "nothing left to delete";
    attendiErroreMotore("Set");
    EXPECT_FALSE(agende_->CambiaColore(0, 1, "05/02/2024", "09:00"));
}

TEST(TestiAppuntamento, TimeTexts)
{
    struct Caso
    {
        const char* testo;
        // Without a value the text must be refused.
        std::optional<int> minuti;
    };
    // The hour may have one digit, the minutes need two: "9:30" is 570, "09:3" is refused. The day
    // ends at 23:59, and a blank in front is not skipped.
    const Caso casi[] = {{"09:30", 570}, {"9:30", 570}, {"00:00", 0}, {"23:59", 1439},
                         {"24:00", {}},  {"09:60", {}}, {"9.30", {}}, {"0930", {}},
                         {"09:3", {}},   {"", {}},      {" 9:30", {}}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        // No time of day is negative, so a -1 still there after a refusal shows that the output
        // was not touched.
        OraMotore o = -1;
        const engine::Result r = TestoInOra(&o, c.testo);
        if (c.minuti) {
            EXPECT_EQ(r, 0);
            // Times are kept in milliseconds from midnight: 09:30 is 570 minutes, or 34,200,000.
            EXPECT_EQ(o, *c.minuti * 60000);
            // Five characters even when one digit was typed, as the hour is written with its
            // leading zero.
            EXPECT_EQ(OraInTesto(o).size(), 5u);
        } else {
            EXPECT_EQ(r, engine::rc::InvalidParameter);
            EXPECT_EQ(o, -1);
        }
    }
    EXPECT_EQ(OraInTesto(570 * 60000), "09:30");
}

} // namespace
} // namespace clinora::agenda::test
