/*
 * Checks copying and moving a supplier between archives, and deleting a supplier's ledger rows
 * between two dates. The fixture fills FORN.db and ALTRO.db with documents and instalments tied
 * together by number, and the tests compare rows or whole-archive snapshots before and after an
 * operation. A copy must give the supplier and its documents new numbers, point the instalments at
 * them and leave the source alone. A move also removes what it copied, and if its process is
 * killed midway both archives must read as before.
 */
#include "plugins/suppliers/CopiaSposta.h"
#include "plugins/suppliers/tests/Fornitori.h"

#include "platform/engine/Blob.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace clinora;
using namespace clinora::suppliers;
using namespace clinora::suppliers::test;
using clinora::test::ExpectedBox;

namespace {

// An accounting row as the tests compare it: code, kind, date, amount, number.
struct Vista
{
    int codice, tipo;
    std::string data;
    double importo;
    std::string numero;
    // The row's own "Auto" number. An instalment names its document by holding this number, as
    // text, in "Numero".
    std::int64_t id;
};

// Supplier -1 of FORN.db is the one copied or moved. Its six rows include a 2025 document and a
// 2026 instalment of that document, which lies inside the period while its document does not.
class CopiaSposta : public Fornitori
{
protected:
    ui::ScriptedUi ui;
    std::unique_ptr<TClFornMain> f;
    std::int64_t fattura2026 = 0, fattura2025 = 0;

    void SetUp() override
    {
        Fornitori::SetUp();
        fornitore(-1, "DENTALIA", "VE", "1");
        fornitore(-2, "BETA");
        fornitore(3, "PAZIENTE");
        riga({-1, 9, d(10, 3, 2025), 100});
        // Has to be read straight after the row is added, because it takes the highest number in
        // the table to be that of the latest row.
        fattura2025 = ultimoAuto();
        riga({-1, 9, d(10, 3, 2026), 200});
        fattura2026 = ultimoAuto();
        riga({-1, 2, d(10, 4, 2026), 120, "E", false, std::to_string(fattura2026)});
        riga({-1, 2, d(10, 5, 2026), 80, "E", false, std::to_string(fattura2026)});
        // an instalment in the period of a document before it
        riga({-1, 2, d(10, 2, 2026), 50, "E", false, std::to_string(fattura2025)});
        riga({-1, 8, d(11, 3, 2026), 30});
        riga({-2, 9, d(10, 3, 2026), 300});
        fornitore(-3, "ZETA", {}, {}, "ALTRO.db");
        for (int i = 0; i < 3; ++i)
            riga({-3, 9, d(1, 6, 2026), 10}, "ALTRO.db"); // so that the target's numbers differ
    }

    void apri()
    {
        f = std::make_unique<TClFornMain>(ambiente());
        // The period decides which rows are in view, and with that which rows a copy or a move
        // takes.
        f->ImpostaPeriodo(d(1, 1, 2026));
        f->ScegliArchivio(0);
        ASSERT_TRUE(f->Libro.VaiACodice(-1));
    }

    // The second archive as the window itself lists it, so apri must have been called first.
    std::string rigaAltro() const { return f->Archivi()[1]; }

    std::int64_t ultimoAuto(const std::string& nome = "FORN.db")
    {
        auto c = contab(nome);
        engine::Record r = c->makeRecord();
        // An empty ledger gives 0.
        std::int64_t massimo = 0;
        while (c->next(&r) == 0)
            massimo = std::max(massimo, plugins::InteroCampo(r, "Auto"));
        return massimo;
    }

    std::vector<Vista> righe(const std::string& nome, int codice)
    {
        std::vector<Vista> v;
        auto c = contab(nome);
        engine::Record r = c->makeRecord();
        while (c->next(&r) == 0) {
            if (plugins::InteroCampo(r, "Codice Cliente") != codice) continue;
            std::int32_t g = 0;
            (void)r.getDate(r.fieldNumber("Data"), &g);
            double importo = 0;
            (void)r.getDouble(r.fieldNumber("Importo"), &importo);
            v.push_back(
                {codice, static_cast<int>(plugins::InteroCampo(r, "Tipo")),
                 report::MemTable::format(report::FieldDef("Data", report::FieldType::Date), *DataMotore(g)),
                 importo, plugins::TestoCampo(r, "Numero"), plugins::InteroCampo(r, "Auto")});
        }
        // Sorting by number puts the rows in the order they were added, which lets tests address
        // them by position whatever order the cursor reads them in.
        std::sort(v.begin(), v.end(), [](const Vista& a, const Vista& b) { return a.id < b.id; });
        return v;
    }

    // Code of each supplier of an archive by name ("" for none).
    std::map<std::string, std::vector<int>> fornitori(const std::string& nome)
    {
        // A list of codes for each name, because namesakes share a surname.
        std::map<std::string, std::vector<int>> m;
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(sessione->openTable(percorso(nome), &c), 0);
        engine::Record r = c->makeRecord();
        while (c->next(&r) == 0)
            m[plugins::TestoCampo(r, "Cognome")].push_back(
                static_cast<int>(plugins::InteroCampo(r, "Codice Cliente")));
        return m;
    }

    // Every row of both tables of an archive, as text.
    std::vector<std::string> fotografia(const std::string& nome)
    {
        std::vector<std::string> out;
        std::unique_ptr<engine::Cursor> an;
        EXPECT_EQ(sessione->openTable(percorso(nome), &an), 0);
        for (engine::Cursor* c : {an.get(), contab(nome).release()}) {
            // The ledger's cursor was released from its owner to fit in the loop's list, so it is
            // owned again here and freed at the end of its pass. The registry's cursor still
            // belongs to `an` and must not be freed twice.
            std::unique_ptr<engine::Cursor> tieni(c == an.get() ? nullptr : c);
            engine::Record r = c->makeRecord();
            while (c->next(&r) == 0) {
                std::string riga;
                for (int n = 1; n <= r.fieldCount(); ++n) {
                    std::string v;
                    // Blob fields are left as an empty column, so a snapshot does not notice a
                    // changed picture; the copy test reads the logo by itself.
                    if (!engine::isBlob(r.field(n)->type)) (void)r.getString(n, &v);
                    riga += v + "|";
                }
                out.push_back(riga);
            }
        }
        // Only the content counts, so two snapshots are equal even if the rows are read in a
        // different order.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Adds a DENTALIA to the target archive. The address tells namesakes apart, and the single row
    // of 999 shows later whether the old rows are still there.
    void unOmonimo(int codice, const std::string& indirizzo)
    {
        fornitore(codice, "DENTALIA", {}, {}, "ALTRO.db");
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(sessione->openTable(percorso("ALTRO.db"), &c), 0);
        engine::Record r = c->makeRecord();
        while (c->next(&r) == 0)
            if (plugins::InteroCampo(r, "Codice Cliente") == codice) {
                ASSERT_EQ(r.putString(r.fieldNumber("Indirizzo"), indirizzo), 0);
                ASSERT_EQ(c->modify(r), 0);
            }
        riga({codice, 9, d(1, 1, 2026), 999}, "ALTRO.db");
    }
};

TEST_F(CopiaSposta, TheDialogNeverListsTheArchiveShownAndRefusesOkWithoutOne)
{
    apri();
    TCopiaSpostaDlg dlg(*f);
    ASSERT_EQ(dlg.Archivi, std::vector<std::string>{rigaAltro()});
    EXPECT_EQ(dlg.Scelto, 0);
    EXPECT_FALSE(dlg.Sposta()) << "\"&Copia\" by default";
    // With -1 no archive is chosen. Closing with OK is then refused with a box, while closing
    // without OK is allowed and asks nothing.
    dlg.Scelto = -1;
    ui.expect(ExpectedBox()
                  .caption("Errore introduzione dati")
                  .text("File su cui effettuare l'operazione non selezionato"));
    EXPECT_FALSE(dlg.FormCloseQuery(true));
    EXPECT_TRUE(dlg.FormCloseQuery(false));
    f->ScegliArchivio(1);
    EXPECT_EQ(TCopiaSpostaDlg(*f).Archivi, std::vector<std::string>{f->Archivi()[0]});
}

TEST_F(CopiaSposta, ACopyAddsTheSupplierWithANewCodeAndTheRowsOfThePeriodAndKeepsTheSource)
{
    {
        // the supplier's logo goes with it
        std::unique_ptr<engine::Cursor> c;
        // The cursor lives only in this block, so it is closed before the window opens the
        // archive.
        ASSERT_EQ(sessione->openTable(percorso("FORN.db"), &c), 0);
        engine::Record r = c->makeRecord();
        while (c->next(&r) == 0)
            if (plugins::InteroCampo(r, "Codice Cliente") == -1) {
                ASSERT_EQ(r.putBytes(r.fieldNumber("Foto"), std::string("\x89PNG logo")), 0);
                ASSERT_EQ(c->modify(r), 0);
            }
    }
    apri();
    const auto prima = fotografia("FORN.db");
    ui.expect(ExpectedBox().text("Operazione completata con successo"));
    // The dialog is accepted untouched, which means its defaults: the first archive listed, and a
    // copy rather than a move.
    ui::ScopedDialog<TCopiaSpostaDlg> finto([](TCopiaSpostaDlg&) { return true; });
    ASSERT_TRUE(ApriCopiaSposta(*f));
    EXPECT_EQ(fotografia("FORN.db"), prima) << "the source keeps everything";
    // The lowest code in ALTRO.db is -3, so the copy becomes -4 there instead of keeping -1.
    EXPECT_EQ(fornitori("ALTRO.db")["DENTALIA"], std::vector<int>{-4});
    const auto copiate = righe("ALTRO.db", -4);
    // Of the six rows, the 2025 document is outside the period and the instalment of 10 February
    // belongs to it. That leaves the document of 200, its instalments of 120 and 80, and the row
    // of 30.
    ASSERT_EQ(copiate.size(), 4u) << "the 2026 rows but the instalment of the 2025 document";
    EXPECT_EQ(copiate[0].tipo, 9);
    EXPECT_EQ(copiate[0].data, "10/03/2026");
    // In the source this row was added after the instalments, in the copy it comes before them:
    // documents are written first, so their new numbers are known when the instalments are.
    EXPECT_EQ(copiate[1].tipo, 8);
    for (int i : {2, 3}) {
        EXPECT_EQ(copiate[static_cast<std::size_t>(i)].tipo, 2);
        EXPECT_EQ(copiate[static_cast<std::size_t>(i)].numero, std::to_string(copiate[0].id))
            << "the instalments point at the copied document";
    }
    // Were the numbers equal, the check on the instalments would pass even if their reference had
    // been copied unchanged.
    EXPECT_NE(copiate[0].id, fattura2026);
    std::unique_ptr<engine::Cursor> an;
    ASSERT_EQ(sessione->openTable(percorso("ALTRO.db"), &an), 0);
    engine::Record r = an->makeRecord();
    std::string logo;
    while (an->next(&r) == 0)
        if (plugins::InteroCampo(r, "Codice Cliente") == -4) {
            std::unique_ptr<engine::Blob> b;
            std::int64_t n = 0;
            ASSERT_EQ(an->openBlob(r.fieldNumber("Foto"), engine::BlobMode::ReadOnly, &b), 0);
            ASSERT_EQ(b->size(&n), 0);
            ASSERT_EQ(b->read(0, n, &logo), 0);
        }
    EXPECT_EQ(logo, "\x89PNG logo");
    EXPECT_EQ(ui.pendingAnswers(), 0u);
    EXPECT_EQ(f->Libro.Codice(), -1) << "the window stays on the supplier";
}

TEST_F(CopiaSposta, AMoveTakesTheSupplierAndItsRowsInViewOnly)
{
    apri();
    ui.expect(ExpectedBox().text("Operazione completata con successo"));
    ASSERT_TRUE(CopiaSpostaFornitore(*f, rigaAltro(), true));
    EXPECT_EQ(fornitori("FORN.db").count("DENTALIA"), 0u);
    const auto rimaste = righe("FORN.db", -1);
    ASSERT_EQ(rimaste.size(), 2u) << "the row before the period and the instalment not copied";
    EXPECT_EQ(rimaste[0].data, "10/03/2025");
    EXPECT_EQ(rimaste[1].numero, std::to_string(fattura2025));
    EXPECT_EQ(righe("FORN.db", -2).size(), 1u);
    EXPECT_EQ(righe("ALTRO.db", -4).size(), 4u);
    // The moved supplier is gone from the archive, so the window has to show another one; the
    // other row left in the registry is a patient.
    EXPECT_EQ(f->Libro.CampoFornitore("Cognome"), "BETA");
}

TEST_F(CopiaSposta, ANamesakeIsReplacedOnlyOnceTheUserConfirms)
{
    unOmonimo(-5, "Via Vecchia");
    apri();
    const auto prima = fotografia("ALTRO.db");
    ui.expect(ExpectedBox(ui::Answer::Cancel).caption("Conferma").containing("DENTALIA"));
    EXPECT_FALSE(CopiaSpostaFornitore(*f, rigaAltro(), false));
    EXPECT_EQ(fotografia("ALTRO.db"), prima);

    ui.expect(ExpectedBox(ui::Answer::Ok).caption("Conferma"));
    ui.expect(ExpectedBox().text("Operazione completata con successo"));
    ASSERT_TRUE(CopiaSpostaFornitore(*f, rigaAltro(), false));
    // The namesake's -5 is removed before the code is worked out, so the lowest left is -3 and the
    // copy gets -4. Counting -5 as still in use would give -6.
    EXPECT_EQ(fornitori("ALTRO.db")["DENTALIA"], std::vector<int>{-4}) << "below the codes left in use";
    EXPECT_TRUE(righe("ALTRO.db", -5).empty()) << "the namesake's rows went with it";
    EXPECT_EQ(righe("ALTRO.db", -4).size(), 4u);
}

TEST_F(CopiaSposta, TwoNamesakesAreChosenFromAndCancelChangesNothing)
{
    unOmonimo(-5, "Via Uno");
    unOmonimo(-6, "Via Due");
    apri();
    const auto origine = fotografia("FORN.db"), destinazione = fotografia("ALTRO.db");
    {
        // The inner block ends this scripted dialog before the next one, which answers
        // differently, is set up.
        ui::ScopedDialog<TSceltaFornDlg> annulla([](TSceltaFornDlg& s) {
            EXPECT_EQ(s.Omonimi.recordCount(), 2);
            return false;
        });
        EXPECT_FALSE(CopiaSpostaFornitore(*f, rigaAltro(), true));
    }
    EXPECT_EQ(fotografia("FORN.db"), origine);
    EXPECT_EQ(fotografia("ALTRO.db"), destinazione);
    EXPECT_TRUE(ui.boxes().empty()) << "the choice is the confirmation";

    ui::ScopedDialog<TSceltaFornDlg> seconda([](TSceltaFornDlg& s) {
        EXPECT_TRUE(s.Omonimi.locate("Indirizzo", {std::string("Via Due")}));
        return true;
    });
    ui.expect(ExpectedBox().text("Operazione completata con successo"));
    ASSERT_TRUE(CopiaSpostaFornitore(*f, rigaAltro(), false));
    auto codici = fornitori("ALTRO.db")["DENTALIA"];
    std::sort(codici.begin(), codici.end());
    // With -6 replaced, the lowest code left is -5 and the copy is given -6 again. The codes alone
    // therefore do not show a replacement, and the amount of 999 is looked for below.
    EXPECT_EQ(codici, (std::vector<int>{-6, -5}));
    EXPECT_EQ(righe("ALTRO.db", -5).size(), 1u) << "the other namesake keeps its rows";
    const auto nuove = righe("ALTRO.db", -6);
    EXPECT_EQ(nuove.size(), 4u);
    EXPECT_TRUE(std::none_of(nuove.begin(), nuove.end(), [](const Vista& v) { return v.importo == 999; }))
        << "the replaced namesake's rows are gone";
}

TEST_F(CopiaSposta, AMoveKilledMidwayLeavesBothArchivesAsBefore)
{
    const auto origine = fotografia("FORN.db"), destinazione = fotografia("ALTRO.db");
    // The three stages the operation reports on its way: the supplier, a row, and the commit.
    for (const char* dove : {"fornitore", "riga", "commit"}) {
        SCOPED_TRACE(dove);
        // The session is stopped before the fork so that parent and child do not share one that is
        // open. The parent never calls apri in this test, so no window is using it.
        clinora::test::stopTestSession(sessione);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child gets a private folder of its own but the same lock folder as the parent's
            // sessions.
            sessione = clinora::test::startTestSession(tmp / "lock", tmp / "figlio");
            if (!sessione) ::_exit(3);
            apri();
            int righe = 0;
            CopiaSpostaFornitore(*f, rigaAltro(), true, [&](std::string_view p) {
                // SIGKILL cannot be caught, so the child does no cleaning up of its own. For
                // "riga" it strikes at the fifth report, when several rows have already been
                // handled.
                if (p == dove && (p != "riga" || ++righe == 5)) ::raise(SIGKILL);
            });
            ::_exit(4);
        }
        int stato = 0;
        ::waitpid(pid, &stato, 0);
        // The archives are read through a new session, as the next program to open them would.
        // Both must match the first snapshots, which also makes them the starting point of the
        // next round.
        sessione = clinora::test::startTestSession(tmp / "lock", tmp / "privata");
        ASSERT_NE(sessione, nullptr);
        // A child that exits by itself, with 3 for no session or 4 for never having been killed,
        // fails here and its status is printed.
        ASSERT_TRUE(WIFSIGNALED(stato)) << stato;
        EXPECT_EQ(fotografia("FORN.db"), origine);
        EXPECT_EQ(fotografia("ALTRO.db"), destinazione);
    }
}

TEST_F(CopiaSposta, AMarchDeletionWithTheBoxKeepsTheDocumentsToPayAndTheirInstalments)
{
    // Eight rows, six of them in March. The document of 100 has an unpaid instalment, so both
    // stay. The one of 70 with a paid instalment goes together with it, and so do the row of 7
    // March without instalments and the due date of no document. The rows of 1 April and 28
    // February are outside the dates.
    fornitore(-9, "MARZO");
    riga({-9, 9, d(5, 3, 2026), 100});
    const std::int64_t daPagare = ultimoAuto();
    riga({-9, 2, d(20, 3, 2026), 50, "E", false, std::to_string(daPagare)});
    riga({-9, 7, d(6, 3, 2026), 70});
    const std::int64_t pagata = ultimoAuto();
    riga({-9, 2, d(21, 3, 2026), 70, "E", true, std::to_string(pagata)});
    riga({-9, 8, d(7, 3, 2026), 70});
    riga({-9, 2, d(22, 3, 2026), 10}); // a due date of no document
    riga({-9, 9, d(1, 4, 2026), 5});
    riga({-9, 8, d(28, 2, 2026), 5});
    apri();
    ASSERT_TRUE(f->Libro.VaiACodice(-9));
    // Stays in force for both openings below, so the cancelled and the confirmed deletion use the
    // same dates and the same box.
    ui::ScopedDialog<TCanPeriodoDlg> marzo([](TCanPeriodoDlg& c) {
        EXPECT_EQ(c.Dal, d(23, 12, 2026)) << "today";
        c.Dal = d(1, 3, 2026);
        c.Al = d(31, 3, 2026);
        c.NonEliminareDaPagare = true;
        return true;
    });
    ui.expect(
        ExpectedBox(ui::Answer::Cancel).caption("Conferma").containing("MARZO dal 01/03/2026 al 31/03/2026"));
    EXPECT_FALSE(ApriCancPeriodo(*f, f->Oggi()));
    EXPECT_EQ(righe("FORN.db", -9).size(), 8u);

    ui.expect(ExpectedBox(ui::Answer::Ok).caption("Conferma"));
    ASSERT_TRUE(ApriCancPeriodo(*f, f->Oggi()));
    std::vector<std::pair<int, std::string>> rimaste;
    for (const Vista& v : righe("FORN.db", -9))
        rimaste.emplace_back(v.tipo, v.data);
    // In the order the rows were added, not by date, which is why February comes last.
    EXPECT_EQ(rimaste, (std::vector<std::pair<int, std::string>>{
                           {9, "05/03/2026"}, {2, "20/03/2026"}, {9, "01/04/2026"}, {8, "28/02/2026"}}));
    EXPECT_EQ(righe("FORN.db", -1).size(), 6u) << "another supplier's rows stay";
    EXPECT_EQ(ui.pendingAnswers(), 0u);

    // without the box every row of the dates goes
    ASSERT_TRUE(EliminaPeriodo(f->Libro, d(1, 3, 2026), d(31, 3, 2026), false));
    // The unpaid document of 5 March and its instalment are now gone too, leaving the rows of 1
    // April and 28 February.
    EXPECT_EQ(righe("FORN.db", -9).size(), 2u);
}

} // namespace
