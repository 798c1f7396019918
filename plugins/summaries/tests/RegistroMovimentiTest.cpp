/*
 * Tests the register of movements against real archive files: listing a period, adding, editing,
 * deleting, copying and moving. A test writes rows into the archives, ticks or unticks them in the
 * period, has the register read them with Avvia and then compares both the register's table and
 * the files themselves. A second session on the same folders plays another workstation that
 * changes, deletes or locks rows. The last test kills a child process in the middle of a move and
 * checks that the archives are unchanged when a session is started again.
 */
#include "plugins/summaries/RegistroMovimenti.h"
#include "plugins/summaries/RegMovDlg.h"
#include "plugins/summaries/tests/MovimentiFixture.h"

#include "platform/ui/Dialogs.h"
#include "tests/support/Figlio.h"

namespace clinora::summaries::test {

namespace {

// Adds to the practice fixture a compact text form of the register, a way to select a row and a
// second session.
class Registro : public Pratica
{
protected:
    // The register's rows as "dd/mm Entrata Uscita CB>BancaGiro nFile" lines.
    std::vector<std::string> elenco()
    {
        std::vector<std::string> out;
        auto& t = registro_->Registro;
        for (int i = 0; i < t.recordCount(); ++i) {
            // Reading a row means moving the table onto it, so elenco() leaves the last row
            // current. Call seleziona or moveTo afterwards before anything that works on the
            // current row.
            t.moveTo(i);
            // Only day and month are kept. An empty field leaves its separators, so "12/03 50,00
            // 0> 0" has an amount in Entrata, nothing in Uscita, account 0 and no transfer
            // account.
            out.push_back(t.text("Data").substr(0, 5) + " " + t.text("Entrata") + " " + t.text("Uscita") +
                          " " + t.text("CB") + ">" + t.text("BancaGiro") + " " + t.text("nFile"));
        }
        return out;
    }
    // Selects the register row of movement `id`.
    void seleziona(std::int32_t id)
    {
        // The identifier is widened to 64 bits to build the value that locate compares. A row that
        // isn't listed fails the test here.
        ASSERT_TRUE(registro_->Registro.locate("ID", {report::Value{std::int64_t{id}}}));
    }
    // Another workstation on the same folders.
    std::unique_ptr<engine::Session> altra()
    {
        // The lock folder is shared, so the two sessions see each other's locks; the private
        // folder and the name must be its own.
        return clinora::test::startTestSession(tmp_ / "lock", tmp_ / "privata2", "altra");
    }
};

} // namespace

TEST_F(Registro, SignsPutEachKindInItsColumn)
{
    // A positive amount goes in the column of its kind, while a zero or negative one goes in the
    // opposite column without its sign: an Uscita of -50 reads 50,00 under Entrata, an Entrata of
    // 0 reads 0,00 under Uscita. A transfer fills both columns, and kNoCassa stands under Entrata
    // with no account even though one was stored. The row of 20 with a final 2 is listed as 22,00.
    scrivi("ROSSI.db", {kGiroconto, d(11, 3, 2026), 100, 0, 1});
    scrivi("ROSSI.db", {kUscita, d(12, 3, 2026), -50});
    scrivi("ROSSI.db", {kEntrata, d(13, 3, 2026), -50, 1});
    scrivi("ROSSI.db", {kNoCassa, d(14, 3, 2026), 30, 1});
    scrivi("ROSSI.db", {kUscita, d(15, 3, 2026), 0});
    scrivi("ROSSI.db", {kEntrata, d(16, 3, 2026), 0});
    scrivi("ROSSI.db", {kUscita, d(17, 3, 2026), 20, 0, std::nullopt, "iva", "", 2});
    scrivi("ROSSI.db", {0, d(17, 3, 2026), 99}); // a patient's payment is no general movement
    ASSERT_TRUE(registro_->Avvia());
    EXPECT_EQ(elenco(), (std::vector<std::string>{"11/03 100,00 100,00 0>1 0", "12/03 50,00  0> 0",
                                                  "13/03  50,00 1> 0", "14/03 30,00  > 0", "15/03 0,00  0> 0",
                                                  "16/03  0,00 0> 0", "17/03  22,00 0> 0"}));
    auto& t = registro_->Registro;
    t.moveTo(0);
    EXPECT_EQ(t.text("Banca1"), "Cassa");
    EXPECT_EQ(t.text("Banca2"), "Banca");
    t.moveTo(6);
    EXPECT_EQ(t.text("Valuta"), "L"); // stored empty
}

TEST_F(Registro, ThePeriodListsAndDeletesItsOwnDaysOnly)
{
    // Days on both sides of the two limits: the 10th and the 20th belong to the period, the 9th
    // and the 21st don't.
    for (const Date g : {d(9, 3, 2026), d(10, 3, 2026), d(20, 3, 2026), d(21, 3, 2026)})
        scrivi("ROSSI.db", {kUscita, g, 10});
    // Kind 0 inside the period: it must be neither listed nor deleted.
    scrivi("ROSSI.db", {0, d(15, 3, 2026), 10});
    scrivi("VERDI.db", {kEntrata, d(15, 3, 2026), 10});
    scrivi("BIANCHI.db", {kEntrata, d(15, 3, 2026), 10});
    // Leaves VERDI out. Archives keep their number when one is unticked, so the BIANCHI row is
    // still listed as file 2 and not 1.
    periodo_->Spunta(1, false);
    ASSERT_TRUE(registro_->Avvia());
    EXPECT_EQ(elenco(),
              (std::vector<std::string>{"10/03  10,00 0> 0", "15/03 10,00  0> 2", "20/03  10,00 0> 0"}));

    // Only the first question is answered with Cancel; the second call finds no such answer
    // waiting and goes ahead.
    ui_.answer(ui::Answer::Cancel);
    EXPECT_FALSE(registro_->ChiediEliminaPeriodo());
    EXPECT_EQ(righe("ROSSI.db").size(), 5u);
    EXPECT_TRUE(registro_->ChiediEliminaPeriodo());
    EXPECT_EQ(ui_.boxes.back().text, "Eliminare tutti i movimenti visualizzati?");
    EXPECT_EQ(ui_.boxes.back().caption, "Conferma eliminazione");
    // Survivors are the two days outside the period and the kind 0 row, which comes last because
    // it was written last: the file is read in the order of its rows, not of their dates.
    EXPECT_EQ(date("ROSSI.db"), (std::vector<std::string>{"09/03", "21/03", "15/03"}));
    EXPECT_EQ(righe("VERDI.db").size(), 1u); // not ticked
    EXPECT_TRUE(righe("BIANCHI.db").empty());
    EXPECT_EQ(registro_->Registro.recordCount(), 0);
}

TEST_F(Registro, NoTickedArchiveGivesAnEmptyRegister)
{
    scrivi("ROSSI.db", {});
    for (int i = 0; i < 3; ++i)
        periodo_->Spunta(i, false);
    ASSERT_TRUE(registro_->Avvia());
    EXPECT_EQ(registro_->Registro.recordCount(), 0);
    // A copy with no source archive is a success that writes nothing, not an error. VERDI can be
    // the target since it isn't ticked.
    EXPECT_TRUE(registro_->CopiaSpostaMovimenti(archivio("VERDI.db"), false));
    EXPECT_TRUE(righe("VERDI.db").empty());
}

TEST_F(Registro, NewAndEditedMovementsAreSavedAndShown)
{
    ASSERT_TRUE(registro_->Avvia());
    int chiamate = 0;
    {
        // The handler is scoped in braces so that it is gone before the next block installs
        // another for the same dialog type.
        ui::ScopedDialog<TRegMovDlg> vista([&](TRegMovDlg& dlg) {
            ++chiamate;
            EXPECT_TRUE(dlg.FileAbilitato);
            // Sends the new row to archive 1, VERDI, instead of the one chosen at the start; the
            // list then shows it with file number 1.
            dlg.ComboBoxFileChange(1);
            dlg.Riga().Importo = euro(40);
            dlg.Riga().Data = d(1, 1, 2025); // outside the period: listed all the same
            dlg.ImpostaTipo(kEntrata);
            return dlg.FormCloseQuery(true);
        });
        ASSERT_TRUE(registro_->Nuovo());
    }
    ASSERT_EQ(righe("VERDI.db").size(), 1u);
    EXPECT_EQ(elenco(), std::vector<std::string>{"01/01 40,00  0> 1"});

    // A zero amount is refused at the save: nothing written, nothing listed.
    {
        // The user confirms without touching the row, whose amount is still zero.
        ui::ScopedDialog<TRegMovDlg> vista([&](TRegMovDlg& dlg) { return dlg.FormCloseQuery(true); });
        EXPECT_FALSE(registro_->Nuovo());
    }
    EXPECT_TRUE(ui_.hasText("Importo non inserito. Registrazione non salvata"));
    EXPECT_TRUE(righe("ROSSI.db").empty());
    EXPECT_EQ(registro_->Registro.recordCount(), 1);

    // The edit works on the row as it stands in its archive.
    seleziona(righe("VERDI.db")[0].Auto);
    {
        ui::ScopedDialog<TRegMovDlg> vista([&](TRegMovDlg& dlg) {
            EXPECT_FALSE(dlg.FileAbilitato);
            EXPECT_EQ(dlg.FileScelto, 1);
            // The archive keeps the sign, and only the list turns it round: an Entrata of -15 is
            // stored as -15 and shown as 15,00 under Uscita. The file can't be changed during an
            // edit.
            dlg.Riga().Importo = euro(-15);
            return dlg.FormCloseQuery(true);
        });
        ASSERT_TRUE(registro_->ModificaMovimento());
    }
    EXPECT_EQ(righe("VERDI.db")[0].Importo, euro(-15));
    EXPECT_EQ(elenco(), std::vector<std::string>{"01/01  15,00 0> 1"});
    // Only the first handler counts its calls, so this shows that neither the refused row nor the
    // edit reached it.
    EXPECT_EQ(chiamate, 1);
}

TEST_F(Registro, AMovementChangedOrDeletedElsewhereIsReadAgainOrTold)
{
    const std::int32_t primo = scrivi("ROSSI.db", {kUscita, d(12, 3, 2026), 10});
    const std::int32_t secondo = scrivi("ROSSI.db", {kUscita, d(13, 3, 2026), 20});
    ASSERT_TRUE(registro_->Avvia());
    auto altro = altra();
    ASSERT_TRUE(altro);
    {
        // Changed since the list was shown: the dialog shows the row as it is now.
        std::unique_ptr<engine::Cursor> c;
        // Engine calls return 0 for success. The cursor lives in this block only, so the other
        // workstation has let go of the archive before the register opens the row.
        ASSERT_EQ(altro->openTable(contab("ROSSI.db"), &c), 0);
        ASSERT_EQ(CercaRiga(*c, 0, 0, primo), 0);
        engine::Record r = c->makeRecord();
        ASSERT_EQ(c->getRecord(&r), 0);
        // The change goes around the register, which still lists 10 while the archive now says 77.
        ASSERT_EQ(r.putDouble(r.fieldNumber("Importo"), 77), 0);
        ASSERT_EQ(c->modify(r), 0);
    }
    seleziona(primo);
    int chiamate = 0;
    // This handler stays installed to the end of the test, so the counter tells whether a later
    // attempt opened the dialog at all: it must stay at 1.
    ui::ScopedDialog<TRegMovDlg> vista([&](TRegMovDlg& dlg) {
        ++chiamate;
        EXPECT_EQ(dlg.Riga().Importo, euro(77));
        dlg.Riga().Descrizione = "riletto";
        return dlg.FormCloseQuery(true);
    });
    ASSERT_TRUE(registro_->ModificaMovimento());
    EXPECT_EQ(righe("ROSSI.db")[0].Descrizione, "riletto");
    // Only the description was edited; the 77 written by the other session has to survive the save
    // and not fall back to the listed 10.
    EXPECT_EQ(righe("ROSSI.db")[0].Importo, euro(77));

    // Deleted since: told, and no other row is edited in its place.
    {
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(altro->openTable(contab("ROSSI.db"), &c), 0);
        ASSERT_EQ(CercaRiga(*c, 0, 0, secondo), 0);
        ASSERT_EQ(c->remove(), 0);
    }
    // The deleted row can still be selected, because the register hasn't read the archive since.
    // The edit has to look the movement up by its identifier and must not settle for a neighbour.
    seleziona(secondo);
    EXPECT_FALSE(registro_->ModificaMovimento());
    EXPECT_TRUE(ui_.hasText("non è più nell'archivio"));
    EXPECT_EQ(chiamate, 1);
    ASSERT_EQ(righe("ROSSI.db").size(), 1u);
    EXPECT_EQ(righe("ROSSI.db")[0].Descrizione, "riletto");

    // Held by the other workstation: told, not edited.
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(altro->openTable(contab("ROSSI.db"), &c), 0);
    ASSERT_EQ(CercaRiga(*c, 0, 0, primo), 0);
    engine::Record r = c->makeRecord();
    // Reading with a write lock holds the row until the cursor is closed, so c has to outlive the
    // refused attempts below.
    ASSERT_EQ(c->getRecord(&r, engine::LockType::Write), 0);
    seleziona(primo);
    EXPECT_FALSE(registro_->ModificaMovimento());
    EXPECT_TRUE(ui_.hasText("in uso su un'altra postazione"));
    EXPECT_EQ(chiamate, 1);

    // And its delete is refused, told, and the row stays listed.
    const std::size_t prima = ui_.boxes.size();
    ui_.answer(ui::Answer::Ok);
    EXPECT_FALSE(registro_->Elimina());
    ASSERT_EQ(ui_.boxes.size(), prima + 2);
    EXPECT_EQ(ui_.boxes[prima].text, "Eliminare il movimento selezionato");
    EXPECT_TRUE(ui_.boxes[prima + 1].text.starts_with("Il movimento non è stato eliminato"));
    EXPECT_EQ(righe("ROSSI.db").size(), 1u);
    EXPECT_TRUE(registro_->Registro.locate("ID", {report::Value{std::int64_t{primo}}}));
    // As is the delete of the period, all or nothing.
    scrivi("ROSSI.db", {kUscita, d(14, 3, 2026), 5});
    EXPECT_FALSE(registro_->EliminaPeriodo());
    EXPECT_TRUE(ui_.hasText("non sono stati eliminati"));
    EXPECT_EQ(righe("ROSSI.db").size(), 2u);
    EXPECT_EQ(registro_->Registro.recordCount(), 2);

    // Closing the cursor releases the lock, and it goes before the session it was opened from. The
    // same delete that was refused above then succeeds.
    c.reset();
    altro.reset();
    ui_.answer(ui::Answer::Ok);
    seleziona(primo);
    EXPECT_TRUE(registro_->Elimina());
    EXPECT_EQ(righe("ROSSI.db").size(), 1u);
    EXPECT_EQ(registro_->Registro.recordCount(), 1);
}

TEST_F(Registro, CopyingTwiceAppendsTwiceAndAMoveEmptiesThePeriod)
{
    // The 9th lies outside the period and must stay in ROSSI through the copies and the move.
    for (const Date g : {d(9, 3, 2026), d(10, 3, 2026), d(20, 3, 2026)})
        scrivi("ROSSI.db", {kUscita, g, 10});
    scrivi("VERDI.db", {kEntrata, d(15, 3, 2026), 10});
    scrivi("BIANCHI.db", {kEntrata, d(15, 3, 2026), 10});
    // The target has to be unticked: an archive can't be source and target at once.
    periodo_->Spunta(2, false);
    ASSERT_TRUE(registro_->Avvia());
    EXPECT_TRUE(registro_->CopiaSpostaMovimenti(archivio("BIANCHI.db"), false));
    EXPECT_TRUE(registro_->CopiaSpostaMovimenti(archivio("BIANCHI.db"), false));
    const auto copiate = righe("BIANCHI.db");
    // A copy takes three rows, two from ROSSI and one from VERDI, and doesn't look for duplicates:
    // 1 + 3 + 3 = 7.
    ASSERT_EQ(copiate.size(), 7u);
    EXPECT_EQ(date("BIANCHI.db"),
              (std::vector<std::string>{"15/03", "10/03", "20/03", "15/03", "10/03", "20/03", "15/03"}));
    // Copied rows get new identifiers in the target, rising in the order they are appended, and
    // don't bring those of their source.
    for (std::size_t i = 1; i < copiate.size(); ++i)
        EXPECT_GT(copiate[i].Auto, copiate[i - 1].Auto);
    EXPECT_EQ(righe("ROSSI.db").size(), 3u);
    EXPECT_EQ(registro_->Registro.recordCount(), 3);

    // A target among the ticked archives is refused.
    EXPECT_FALSE(registro_->CopiaSpostaMovimenti(archivio("VERDI.db"), true));
    EXPECT_TRUE(ui_.hasText("è tra i file selezionati"));
    EXPECT_EQ(righe("VERDI.db").size(), 1u);

    // The move appends the three rows once more, 7 + 3 = 10, and then takes them out of their
    // archives. Nothing is left in the period, so the register is empty as well.
    EXPECT_TRUE(registro_->CopiaSpostaMovimenti(archivio("BIANCHI.db"), true));
    EXPECT_EQ(date("ROSSI.db"), std::vector<std::string>{"09/03"});
    EXPECT_TRUE(righe("VERDI.db").empty());
    EXPECT_EQ(righe("BIANCHI.db").size(), 10u);
    EXPECT_EQ(registro_->Registro.recordCount(), 0);
}

// A user interface whose status line stops the move when it comes to the second archive: the child
// tells the test and waits there to be killed.
class FermaAlSecondo final : public ui::Ui
{
public:
    // The object makes itself the user interface of the process for as long as it lives, so it has
    // to be built before the register starts to work and stay until it ends.
    FermaAlSecondo(int su, int giu) : su_(su), giu_(giu) { ui::install(this); }
    ~FermaAlSecondo() override { ui::install(nullptr); }
    ui::Answer messageBox(const ui::Box&) override { return ui::Answer::Ok; }
    // Relies on the status text naming the archive at work: other texts pass, the one with VERDI
    // reports 'm' and then blocks on a byte the parent doesn't send.
    void setStatus(ui::StatusField, std::string_view text) override
    {
        if (text.find("VERDI") == std::string_view::npos) return;
        clinora::test::scriviByte(su_, 'm');
        clinora::test::leggiByte(giu_);
    }

private:
    // The pipe ends: su_ carries bytes up to the test, giu_ brings them down to the child.
    int su_, giu_;
};

TEST_F(Registro, AMoveKilledMidwayLeavesEveryArchiveAsItWas)
{
    scrivi("ROSSI.db", {kUscita, d(12, 3, 2026), 10});
    scrivi("ROSSI.db", {kUscita, d(13, 3, 2026), 20});
    scrivi("VERDI.db", {kEntrata, d(15, 3, 2026), 30});
    scrivi("BIANCHI.db", {kEntrata, d(16, 3, 2026), 40});
    periodo_->Spunta(2, false);
    // The register uses the session, so it goes first. Both are closed before the child starts,
    // which leaves the child as the only one working on the archives.
    registro_.reset();
    clinora::test::stopTestSession(sessione_);

    clinora::test::Figlio figlio([&](int su, int giu) {
        // The child needs a session of its own, with its own private folder, on the same lock
        // folder.
        auto s = clinora::test::startTestSession(tmp_ / "lock", tmp_ / "privata-figlio", "figlio");
        if (!s) return 1;
        FermaAlSecondo ui(su, giu);
        // No Avvia here: copying and moving read the archives through the period and don't need
        // the list to be filled.
        TRegistroMovimenti r(*s, *periodo_);
        r.CopiaSpostaMovimenti(archivio("BIANCHI.db"), true);
        clinora::test::scriviByte(su, 'f'); // never reached
        return 0;
    });
    ASSERT_TRUE(figlio.avviato());
    ASSERT_EQ(figlio.risposta(), 'm'); // the first archive copied and deleted, inside the transaction
    // A killed process runs no destructor, so the child has no chance to undo its transaction in
    // an orderly way.
    figlio.uccidi();

    sessione_ = clinora::test::startTestSession(tmp_ / "lock", tmp_ / "privata");
    ASSERT_TRUE(sessione_);
    // At the kill ROSSI had been emptied and its rows were in BIANCHI. Both halves must be undone:
    // if only one were, the movements would be lost or doubled.
    EXPECT_EQ(date("ROSSI.db"), (std::vector<std::string>{"12/03", "13/03"}));
    EXPECT_EQ(date("VERDI.db"), std::vector<std::string>{"15/03"});
    EXPECT_EQ(date("BIANCHI.db"), std::vector<std::string>{"16/03"});
}

} // namespace clinora::summaries::test
