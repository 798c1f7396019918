// Copying and moving patients between two temporary archives: whole patients, folders appended with
// their map, suppliers, a patient locked by another process, a move killed half-way, and the matured
// amount from due dates.
#include "core/CopiaPaziente.h"

#include "core/DatabaseCartelle.h"
#include "core/DatabaseContab.h"
#include "core/tests/CopiaFixture.h"
#include "dbkit/Data.h"
#include "platform/engine/Blob.h"

#include <csignal>

namespace clinora::core::test {
namespace {

// Each test copies or moves the patient Rossi from ORIG to DEST through `copia`, then compares the
// tables before and after. `righeDi` masks what may differ between two archives, so the rows of
// one patient can be compared under different codes, while `fotografia` compares a whole archive
// exactly.
class CopiaPazienteTest : public CopiaFixture
{
protected:
    void SetUp() override
    {
        CopiaFixture::SetUp();
        // Opened in this order, the archives get positions 0 and 1, and the tests that fork rely
        // on the same order when the archives are reopened.
        orig_ = creaEApri("ORIG");
        dest_ = creaEApri("DEST");
        // Four folders, each with one movement and two clinical entries, give the 4 movements and
        // 8 entries counted in the tests.
        pazienteCompleto(orig_, "Rossi", 3, {0, 1, 2, 3});
        pazienteCompleto(orig_, "Verdi", 4, {0}); // a neighbour that nothing may touch
        paziente_.Cognome = "Rossi";
        paziente_.Nome = "Anna";
        paziente_.Codice = 3;
    }

    // The whole patient `codice` of archive `n` without its code, folder numbers kept: what must arrive.
    std::vector<std::string> righeDi(short n, std::int64_t codice)
    {
        std::vector<std::string> out;
        // A picture row reads "table:field|field|...", where the table number is its place in
        // `Tutti()`, counted from 1.
        for (const std::string& r : fotografia(n)) {
            // Registry rows carry the code in field 3, the others in field 1.
            const std::size_t p = r.find(':');
            const int tabella = std::stoi(r.substr(0, p));
            std::vector<std::string> campi;
            std::size_t s = p + 1;
            // Each field ends with a bar, so the loop stops after the last one without leaving a
            // remainder.
            for (std::size_t e; (e = r.find('|', s)) != std::string::npos; s = e + 1)
                campi.push_back(r.substr(s, e - s));
            // Positions count from 0 here: field 3 of the registry is index 2, field 1 of the
            // other tables is index 0.
            const std::size_t campoCodice = tabella == 1 ? 2 : 0;
            if (campi.size() <= campoCodice || campi[campoCodice] != std::to_string(codice)) continue;
            // Masked so that rows stored under code 3 in one archive equal those stored under code
            // 8 in the other.
            campi[campoCodice] = "*";
            if (tabella == 2) campi[4] = "*"; // clinical entries: the engine's number
            if (tabella == 4) campi[2] = "*"; // movements: the engine's number
            std::string t = std::to_string(tabella);
            for (const auto& c : campi)
                t += "|" + c;
            out.push_back(t);
        }
        // The picture was sorted with the real codes and numbers in place; once they are masked
        // the order can differ, so the rows are sorted again.
        std::sort(out.begin(), out.end());
        return out;
    }

    // `codice` goes in and comes out: 0 asks for a new patient in the destination, another value
    // names one that must exist there. With `copia` false the rows are also deleted from the
    // source, which makes it a move.
    bool copia(short& codice, bool anagrafica, bool contabili, bool clinici, bool copia, bool aggiungi,
               const TListBoxData* sel = nullptr, TUint32Array* mappa = nullptr,
               TFileDB::Tipo tipo = TFileDB::Pazienti)
    {
        CopiaPaziente c(*fileDB_);
        return c.CopiaCursore({}, orig_, dest_, &paziente_, codice, anagrafica, contabili, clinici, copia,
                              aggiungi, true, tipo, sel, mappa);
    }

    short orig_ = 0, dest_ = 1;
    TRicercaStruct paziente_;
};

TEST_F(CopiaPazienteTest, AWholeCopyArrivesCompleteUnderANewCodeAndLeavesTheSourceAsItWas)
{
    // Makes 7 the highest code in the destination, so that the new patient must get 8 and not 1.
    pazienteCompleto(dest_, "Bianchi", 7, {0});
    const auto prima = fotografia(orig_);
    const auto atteso = righeDi(orig_, 3);
    short codice = 0;
    ASSERT_TRUE(copia(codice, true, true, true, true, false));
    EXPECT_EQ(codice, 8);                 // one above the highest code of the destination
    EXPECT_EQ(righeDi(dest_, 8), atteso); // registry with recall and photo, folders with notes, all rows
    EXPECT_EQ(fotografia(orig_), prima);
    EXPECT_EQ(cartelleDi(dest_, 7), std::vector<int>{0});
}

TEST_F(CopiaPazienteTest, AMoveArrivesCompleteAndTakesOnlyThatPatientFromTheSource)
{
    const auto atteso = righeDi(orig_, 3);
    const auto vicino = righeDi(orig_, 4);
    short codice = 0;
    ASSERT_TRUE(copia(codice, true, true, true, false, false));
    // The destination was empty, so numbering starts at 1.
    EXPECT_EQ(codice, 1);
    EXPECT_EQ(righeDi(dest_, 1), atteso);
    EXPECT_TRUE(righeDi(orig_, 3).empty());
    EXPECT_EQ(righeDi(orig_, 4), vicino);
}

TEST_F(CopiaPazienteTest, MovingOnlyTheMovementsKeepsTheSourceFoldersAndRegistry)
{
    short codice = 0;
    // Only the ledger flag is set, and it is a move: movements leave the source, the rest of the
    // patient stays.
    ASSERT_TRUE(copia(codice, false, true, false, false, false));
    // The folders are created in the destination although the clinical entries and the registry
    // row are not brought over.
    EXPECT_EQ(cartelleDi(dest_, codice), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(conta(*a(dest_).CursoreContab, codice), 4);
    EXPECT_EQ(conta(*a(dest_).CursoreClinica, codice), 0);
    EXPECT_EQ(conta(*a(dest_).CursoreAn, codice, 3), 0);
    EXPECT_EQ(conta(*a(orig_).CursoreContab, 3), 0);
    EXPECT_EQ(cartelleDi(orig_, 3), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(conta(*a(orig_).CursoreAn, 3, 3), 1);
    EXPECT_EQ(conta(*a(orig_).CursoreClinica, 3), 8);
}

TEST_F(CopiaPazienteTest, ChosenFoldersAppendAfterTheDestinationsOrReplaceItsRows)
{
    pazienteCompleto(dest_, "Rossi", 5, {0, 1, 2, 3, 4});
    TListBoxData sel;
    // The third argument marks the line as selected, so only folders 2 and 3 are copied.
    for (int c = 0; c < 4; ++c)
        sel.AddString("cartella " + std::to_string(c), c, c == 2 || c == 3);

    struct Caso
    {
        bool aggiungi;
        std::vector<int> cartelle; // of the destination patient afterwards
        TUint32Array mappa;
        int movimenti, clinici;
    };
    // Appending to folders 0 to 4 moves the chosen numbers up by 5, so 2 and 3 become 7 and 8, as
    // the map reports. Movements are then 5 + 2 = 7 and clinical entries 10 + 4 = 14. Replacing
    // leaves only folders 2 and 3 under their own numbers, with 2 movements, 4 entries and an
    // empty map. The second case runs on what the first one left.
    const Caso casi[] = {{true, {0, 1, 2, 3, 4, 7, 8}, {7, 8}, 7, 14}, {false, {2, 3}, {}, 2, 4}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.aggiungi ? "aggiunte" : "sostituite");
        const auto vicino = righeDi(dest_, 7);
        short codice = 5;
        TUint32Array mappa;
        ASSERT_TRUE(copia(codice, true, true, true, true, caso.aggiungi, &sel, &mappa));
        EXPECT_EQ(codice, 5);
        EXPECT_EQ(cartelleDi(dest_, 5), caso.cartelle);
        EXPECT_EQ(mappa, caso.mappa);
        EXPECT_EQ(conta(*a(dest_).CursoreContab, 5), caso.movimenti);
        EXPECT_EQ(conta(*a(dest_).CursoreClinica, 5), caso.clinici);
        // The registry is asked for too, but the patient already exists and must not get a second
        // row.
        EXPECT_EQ(conta(*a(dest_).CursoreAn, 5, 3), 1);
        // The notes travel with the folder under its new number.
        DatabaseCartelle cartelle;
        cartelle.SetDB(&a(dest_).CursoreCartelle, &a(dest_).BufferCartelle);
        cartelle.Cerca(5);
        std::string note;
        // Source folder 3 is folder 8 after appending and still 3 after replacing; its note must
        // be found there.
        ASSERT_TRUE(cartelle.LeggiNoteCliniche(note, caso.aggiungi ? 8 : 3));
        EXPECT_EQ(note, "{\\rtf1 note 3}");
        EXPECT_EQ(righeDi(dest_, 7), vicino);
    }
}

TEST_F(CopiaPazienteTest, AMissingDestinationPatientOrABadSelectionCopiesNothing)
{
    const auto prima = fotografia(dest_);
    TListBoxData fuori;
    fuori.AddString("x", 0);
    fuori.SelIndices = {3}; // no such line
    struct Caso
    {
        const char* nome;
        short codice;
        const TListBoxData* sel;
    };
    // The destination is empty, so code 9 names nobody. The other case asks for a new patient but
    // selects index 3 of a list with a single line.
    const Caso casi[] = {{"destinazione assente", 9, nullptr}, {"selezione errata", 0, &fuori}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        short codice = caso.codice;
        // Made as a move, to show that a refused call does not delete from the source either.
        EXPECT_FALSE(copia(codice, true, true, true, false, false, caso.sel));
        EXPECT_EQ(codice, caso.codice);
        EXPECT_EQ(fotografia(dest_), prima);
        EXPECT_FALSE(righeDi(orig_, 3).empty());
    }
}

TEST_F(CopiaPazienteTest, ASupplierGetsACodeBelowTheDestinationsLowest)
{
    // Supplier codes run downwards: with -4 as the lowest, the next one is -5.
    paziente(*a(dest_).CursoreAn, "Forniture", -4);
    short codice = 0;
    ASSERT_TRUE(copia(codice, true, true, true, true, false, nullptr, nullptr, TFileDB::Fornitori));
    EXPECT_EQ(codice, -5);
    EXPECT_EQ(conta(*a(dest_).CursoreAn, -5, 3), 1);
}

TEST_F(CopiaPazienteTest, APatientLockedByAnotherProcessIsInUseAndNothingChanges)
{
    // Two pipes keep the processes in step: on `aVoi` the child says that it holds the lock, on
    // `aMe` the parent tells it to let go.
    int aVoi[2], aMe[2];
    ASSERT_EQ(::pipe(aVoi), 0);
    ASSERT_EQ(::pipe(aMe), 0);
    // Must come before the fork, since the child may not inherit an open engine; both sides then
    // open their own.
    chiudiTutto();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Another workstation holds the patient open for editing: its registry row's record lock.
        riapri("altro");
        Cursore k;
        engine::Record r;
        bool ok = a(0).CursoreAn->clone(&k) == 0;
        if (ok) {
            r = k->makeRecord();
            ASSERT_EQ(r.putString(1, "Rossi"), engine::rc::Ok);
            ASSERT_EQ(r.putString(2, "Anna"), engine::rc::Ok);
            ASSERT_EQ(r.putInt(3, 3), engine::rc::Ok);
            // The search on the three key fields leaves the cursor before the row, `next` steps
            // onto it, and only the read with a write lock takes hold of it.
            ok = k->setToKey(engine::KeySearch::Exact, 3, r) == 0 && k->next(&r) == 0 &&
                 k->getRecord(&r, engine::LockType::Write) == 0;
        }
        char c = ok ? 'y' : 'n';
        if (::write(aVoi[1], &c, 1) != 1) ::_exit(2);
        // Blocks until the parent has made its attempt. The lock has to last that long, so the
        // child may not exit earlier.
        if (::read(aMe[0], &c, 1) != 1) ::_exit(2);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(aVoi[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    riapri();
    // Taken once the child has reported its lock and before the attempt, so a difference could
    // only come from the refused move.
    const auto origPrima = fotografia(orig_), destPrima = fotografia(dest_);
    short codice = 0;
    EXPECT_FALSE(copia(codice, true, true, true, false, false));
    EXPECT_TRUE(ui_.hasText("Dati attualmente in uso"));
    // The code stays 0, so the second attempt below can use the same variable to ask again for a
    // new patient.
    EXPECT_EQ(codice, 0);
    EXPECT_EQ(fotografia(orig_), origPrima);
    EXPECT_EQ(fotografia(dest_), destPrima);
    // The byte's value does not matter; its arrival ends the child's wait. The exit is awaited
    // before trying again, because the lock must be gone by then.
    ASSERT_EQ(::write(aMe[1], &c, 1), 1);
    int stato = 0;
    ::waitpid(pid, &stato, 0);
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
    // Once the other workstation lets go, the move goes through.
    ui_.boxes.clear();
    EXPECT_TRUE(copia(codice, true, true, true, false, false));
    EXPECT_FALSE(ui_.hasText("Dati attualmente in uso"));
}

TEST_F(CopiaPazienteTest, AMoveKilledHalfWayLeavesBothArchivesAsTheyWere)
{
    // Killed while the source rows are being deleted (everything copied), and while rows are copied.
    for (const std::string fase : {"cancellazione", "contabilita"}) {
        SCOPED_TRACE(fase);
        const auto origPrima = fotografia(orig_), destPrima = fotografia(dest_);
        // The lambda runs in the child after the archives are reopened, so `*fileDB_` is the
        // child's own object. When the call returns, the parent has opened its archives again.
        const int stato = nelFiglio([&] {
            CopiaPaziente c(*fileDB_);
            bool dentro = false;
            c.Passo = [&](std::string_view p) {
                if (p == fase) dentro = true;
                // `Passo` is told the name of each phase and "riga" for the rows. The first row
                // step after the wanted phase begins kills the process, and SIGKILL leaves no
                // chance for destructors or a rollback in the child.
                if (dentro && p == "riga") ::raise(SIGKILL);
            };
            short codice = 0;
            c.CopiaCursore({}, 0, 1, &paziente_, codice, 1, 1, 1, false, false, true, TFileDB::Pazienti,
                           nullptr, nullptr);
            ::_exit(4); // not reached when the step came
        });
        // Proves that the wanted step was reached: a child that ran to the end would have exited
        // with 4 and not by a signal.
        ASSERT_TRUE(WIFSIGNALED(stato)) << stato;
        EXPECT_EQ(fotografia(orig_), origPrima);
        EXPECT_EQ(fotografia(dest_), destPrima);
    }
    // And the archives are sound: the move can be made afterwards.
    short codice = 0;
    ASSERT_TRUE(copia(codice, true, true, true, false, false));
    EXPECT_TRUE(righeDi(orig_, 3).empty());
}

TEST_F(CopiaPazienteTest, MaturedAmountIsTheSumOfTheDueDatesReached)
{
    const dbkit::TData oggi = dbkit::TData::today();
    // The engine's date counts days, so adding or subtracting 1 moves by one day.
    const std::int64_t g = oggi.toEngineDate();
    // Adds a due date of 100 euro on the given day to a folder of patient 3.
    auto scadenza = [&](std::int64_t cartella, std::int64_t giorno) {
        riga(*a(orig_).CursoreContab, {{1, std::int64_t{3}},
                                       {2, cartella},
                                       {4, std::int64_t{DatabaseContab::Scadenza}},
                                       {6, giorno},
                                       {7, 100.0},
                                       {33, std::string("E")}});
    };
    scadenza(1, g - 1);
    scadenza(1, g);
    scadenza(1, g + 31);
    scadenza(2, g + 31);
    CopiaPaziente c(*fileDB_);
    struct Caso
    {
        // `atteso` is the amount left in the price structure, `scritto` the amount stored in
        // folder 1 if the case saves.
        short cartella;
        bool salva;
        double atteso, scritto;
    };
    // Folder 1: two due dates reached (the payment of the fixture is no due date); folder 2: none yet.
    const Caso casi[] = {{1, false, 200, 200}, {1, true, 200, 200}, {2, true, 42, 200}};
    // In folder 1 yesterday and today count and the date 31 days ahead does not: 100 + 100 = 200.
    // In folder 2 nothing is due yet, so the 42 passed in is kept.
    for (const Caso& caso : casi) {
        TPrezziStruct p(0, 0);
        p.Valuta = "E";
        p.Clin_Scad = 1;
        p.CureFatte = 42;
        c.VerificaPrimaScadenza(orig_, 3, caso.cartella, p, caso.salva);
        EXPECT_DOUBLE_EQ(p.CureFatte, caso.atteso) << caso.cartella;
        DatabaseCartelle cartelle;
        cartelle.SetDB(&a(orig_).CursoreCartelle, &a(orig_).BufferCartelle);
        cartelle.Cerca(3);
        // Folder 1 is read in the third case too, to show that working on folder 2 leaves the 200
        // saved there by the second case.
        ASSERT_TRUE(cartelle.PosizionaCartella(1));
        double scritto = 0;
        ASSERT_EQ(a(orig_).BufferCartelle.getDouble(campoCartella::CureFatte, &scritto), engine::rc::Ok);
        // A calculation without saving must leave the stored amount at 0, which is why that case
        // comes first.
        EXPECT_DOUBLE_EQ(scritto, caso.salva ? caso.scritto : 0);
    }
    // Without the due-date switch nothing happens.
    TPrezziStruct p(0, 0);
    p.CureFatte = 42;
    c.VerificaPrimaScadenza(orig_, 3, 1, p, true);
    EXPECT_DOUBLE_EQ(p.CureFatte, 42);
}

} // namespace
} // namespace clinora::core::test
