/*
 * Checks the money arithmetic of a single folder, then the logic of the outstanding payments and
 * forecast windows with no view involved. The fixture writes patients, folders and advances into
 * an archive; Avvia reads the ticked archives into dxMemData1, with totals in dxMemData2, and the
 * tests compare those rows as text. Filters are plain fields on the window object, so a change
 * shows up in the list after another Avvia. Notes take the opposite path, from a list row back to
 * the archive, and are checked at both ends.
 */
#include "plugins/summaries/ImportiCartella.h"
#include "plugins/summaries/PrevisioniFrm.h"
#include "plugins/summaries/SospesiFrm.h"

#include "plugins/summaries/tests/ArchiviDiProva.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestSession.h"

#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::summaries;
using namespace clinora::summaries::test;
using report::Money;

TEST(ImportiCartella, NetQuoteAndAccruedValueByMethod)
{
    // Amounts are held as text and parsed to Money, so no expected figure passes through a double.
    // calcolo is not part of the folder: it goes to CureMaturate separately, and PrezzoFinale does
    // not depend on it.
    struct Caso
    {
        const char* preventivo;
        const char* cureFatte;
        int sconto;
        const char* scontoImporto;
        int clinScad;
        int calcolo;
        const char* prezzoFinale;
        const char* maturato;
    } casi[] = {
        {"0", "300", 10, "5", 0, 0, "-5.0000", "0.0000"},         // no quote: nothing accrued
        {"1000", "100", 10, "50", 0, 0, "850.0000", "-50.0000"},  // discount beyond the work done
        {"1000", "1000", 10, "50", 0, 1, "850.0000", "850.0000"}, // all done: exactly the net quote
        {"1000", "0", 10, "50", 0, 1, "850.0000", "0.0000"},      // nothing done
        {"300", "100", 0, "100", 0, 1, "200.0000", "66.6667"},    // spread in proportion
        {"1000", "400", 10, "50", 0, 2, "850.0000", "400.0000"},  // the smaller: the work done
        {"1000", "900", 10, "50", 0, 2, "850.0000", "850.0000"},  // the smaller: the net quote
        {"1000", "400", 10, "50", 1, 0, "850.0000", "400.0000"},  // billed as due: no discount
        {"1000", "400", 10, "50", 1, 2, "850.0000", "400.0000"},  // whatever the method
        {"1000", "400", 10, "50", 0, 7, "850.0000", "0.0000"},    // an unknown method
        {"33.33", "33.33", 33, "0", 0, 0, "22.3311", "22.3311"},  // percentage at four decimals
    };
    const auto m = [](const char* testo) { return Money::parse(testo).value(); };
    for (const Caso& c : casi) {
        // The initialiser is positional: quote, work done, percentage, fixed discount, clinScad.
        // Swapping two amounts would still compile.
        const ImportiCartella i{m(c.preventivo), m(c.cureFatte), c.sconto, m(c.scontoImporto), c.clinScad};
        EXPECT_EQ(PrezzoFinale(i).toPlainText(), c.prezzoFinale) << c.preventivo << " " << c.calcolo;
        EXPECT_EQ(CureMaturate(i, c.calcolo).toPlainText(), c.maturato) << c.preventivo << " " << c.calcolo;
    }
}

namespace {

// Archives whose registry has the suite's primary key, folders read through the two windows' logic.
class Cartelle : public ArchiviDiProva
{
protected:
    // The euro is set as display currency before any window receives cvt_; the totals test relies
    // on it. rossi_ then names the archive that the row helpers below write to.
    void SetUp() override
    {
        ArchiviDiProva::SetUp();
        cvt_.SetCurrentFormat(report::TEuroFieldCvt::Valuta::Euro);
        rossi_ = archivioConChiave("ROSSI");
    }
    // Must run before a window is built, because the tests dereference ini_, which is null until
    // then.
    void ini(const std::string& testo) { ini_ = std::make_unique<plugins::TClIniSetup>(impostazioni(testo)); }
    void pazienteCon(int codice, const char* cognome, const char* nome, Campi altri = {})
    {
        // The common fields go in front, so those passed by the test come after them in the row.
        altri.insert(
            altri.begin(),
            {{"Codice Cliente", valore(codice)}, {"Cognome", valore(cognome)}, {"Nome", valore(nome)}});
        riga(rossi_, altri);
    }
    // By default a folder is open, in euro, opened on 10 March 2025 and with all its quoted work
    // done. Without a discount its accrued value therefore equals its quote.
    void aggiungiCartella(int codice, int numero, double preventivo, double acconti, Campi altri = {})
    {
        // A field given in altri appears twice, first with the default and then with the test's
        // value. The override works because the later one wins, as with {"Disattiva", 1} for a
        // closed folder, so the defaults must stay in front.
        altri.insert(altri.begin(), {{"Codice Cliente", valore(codice)},
                                     {"Numero Cartella", valore(numero)},
                                     {"Preventivo", valore(preventivo)},
                                     {"CureFatte", valore(preventivo)},
                                     {"Acconti", valore(acconti)},
                                     {"Disattiva", valore(0)},
                                     {"Data apertura", valore(giorno(10, 3, 2025))},
                                     {"Valuta", valore("E")}});
        inCartelle(rossi_, altri);
    }
    // "Cognome Nome|Preventivo|Maturato|Acconti|<saldo>" of each row.
    static std::vector<std::string> righe(TElencoCartelle& f)
    {
        // Rows come out in table order, so comparing the vectors checks the sorting by surname as
        // well. The walk leaves the table on its last row; callers must reposition it before
        // reading fields.
        std::vector<std::string> out;
        report::MemTable& t = f.dxMemData1;
        for (int i = 0; i < t.recordCount(); ++i) {
            t.moveTo(i);
            out.push_back(t.text("Cognome") + " " + t.text("Nome") + "|" +
                          t.money("Preventivo").toPlainText(2) + "|" + t.money("Maturato").toPlainText(2) +
                          "|" + t.money("Acconti").toPlainText(2) + "|" +
                          t.money(f.CampoSaldo()).toPlainText(2));
        }
        return out;
    }
    // The period is fixed to March 2025, which contains the default opening date. It narrows the
    // list only when ComboBoxTempo asks for it.
    void avvia(TElencoCartelle& f) { f.Avvia(*db(), archivi(), giorno(1, 3, 2025), giorno(31, 3, 2025)); }
    // The first registry row, locked by `altra` (another workstation).
    std::unique_ptr<engine::Cursor> bloccaPrimo(engine::Session& altra)
    {
        std::unique_ptr<engine::Cursor> c;
        // EXPECT is used because ASSERT cannot return from a function that has a result. The
        // cursor goes back still holding the write lock, and the caller decides when to release
        // it.
        EXPECT_EQ(altra.openTable(rossi_, &c), 0);
        engine::Record r = c->makeRecord();
        EXPECT_EQ(c->first(&r, engine::LockType::Write), 0);
        return c;
    }
    // Reads the note from the archive, not from the list, so that a stored note can be told from
    // one merely displayed.
    std::string altro(int codice) { return testoAnagrafica(rossi_, codice, "Altro"); }

    // The settings and the converter are fixture members, so they outlive the windows, which are
    // locals of each test body.
    std::unique_ptr<plugins::TClIniSetup> ini_;
    report::TEuroFieldCvt cvt_;
    std::string rossi_;
    clinora::test::RecordingUi ui_;
};

} // namespace

TEST_F(Cartelle, BalancesByMethodSignAndCycle)
{
    ini("[Cure Fatte]\nCalcolo=1\n");
    TSospesiFrm f(*ini_, cvt_);
    EXPECT_EQ(f.Calcolo, 1);
    pazienteCon(1, "Rossi", "Mario");
    pazienteCon(2, "Bianchi", "Anna");
    pazienteCon(3, "Verdi", "Luca");
    pazienteCon(-4, "Fornitore", "Spa");                          // a supplier's registry row is no patient
    aggiungiCartella(1, 1, 1000, 200, {{"Sconto", valore(10)}});  // accrued 900, balance 700
    aggiungiCartella(2, 1, 0, 50);                                // no quote: balance -50
    aggiungiCartella(3, 1, 400, 400, {{"Disattiva", valore(1)}}); // closed, settled
    // Open and with a balance of 100, this folder would pass the initial filters; only the
    // negative code keeps it out.
    aggiungiCartella(-4, 1, 100, 0);
    avvia(f);
    // The initial filters are open folders with a positive balance, which drop the -50 of folder 2
    // and the closed folder 3. The 900 is 1000 less 10%, accrued in full because all the work is
    // done.
    EXPECT_EQ(righe(f), (std::vector<std::string>{"Rossi Mario|900.00|900.00|200.00|700.00"}));
    f.ComboBoxSaldo = 2; // negative
    avvia(f);
    EXPECT_EQ(righe(f), (std::vector<std::string>{"Bianchi Anna|0.00|0.00|50.00|-50.00"}));
    f.ComboBoxSaldo = 3; // nought: the closed folder only once the cycle filter allows it
    avvia(f);
    EXPECT_TRUE(righe(f).empty());
    f.ComboBoxCure = 2; // open and closed: no condition on Disattiva
    avvia(f);
    EXPECT_EQ(righe(f), (std::vector<std::string>{"Verdi Luca|400.00|400.00|400.00|0.00"}));
    f.ComboBoxCure = 1;
    f.ComboBoxSaldo = 1;
    avvia(f);
    EXPECT_TRUE(righe(f).empty()); // the closed one balances to 0
}

TEST_F(Cartelle, FiltersPeriodRecallAndLastAdvance)
{
    // No method is configured. It makes no difference here: with the work complete and no
    // discount, methods 0, 1 and 2 all give 500.
    ini("");
    TSospesiFrm f(*ini_, cvt_);
    pazienteCon(1, "Rossi", "Mario", {{"In Richiamo", valore(1)}, {"Altro", valore("paga a rate")}});
    pazienteCon(2, "Bianchi", "Anna"); // recall blank: never put in recall
    aggiungiCartella(1, 1, 500, 100);
    // This opening date lies outside March, so the period filter further down has something to
    // drop.
    aggiungiCartella(2, 1, 500, 100, {{"Data apertura", valore(giorno(10, 1, 2025))}});
    contab(rossi_, {{"Codice Cliente", valore(1)},
                    {"Numero Cartella", valore(1)},
                    {"Tipo", valore(0)},
                    {"Data", valore(giorno(5, 3, 2025))}});
    contab(rossi_, {{"Codice Cliente", valore(1)},
                    {"Numero Cartella", valore(1)},
                    {"Tipo", valore(0)},
                    {"Data", valore(giorno(20, 3, 2025))}});
    // Dated after both advances, this entry would win as the latest date if the type were not
    // looked at.
    contab(rossi_, {{"Codice Cliente", valore(1)},
                    {"Numero Cartella", valore(1)},
                    {"Tipo", valore(1)},
                    {"Data", valore(giorno(25, 3, 2025))}}); // an invoice is no advance
    f.CBAcconto = true;
    avvia(f);
    // Two rows for two folders: the several entries of folder 1 must not repeat its row.
    ASSERT_EQ(f.dxMemData1.recordCount(), 2);
    // Rows are sorted by surname, so Rossi follows Bianchi at position 1.
    f.dxMemData1.moveTo(1);
    EXPECT_EQ(f.dxMemData1.text("Cognome"), "Rossi");
    EXPECT_EQ(f.dxMemData1.text("DAcconto"), "20/03/2025");
    EXPECT_EQ(f.dxMemData1.text("Altro"), "paga a rate");
    EXPECT_EQ(f.dxMemData1.text("Codice"), "1");
    // This option leaves out patients who are in recall. A blank recall field counts as not in
    // recall, so Bianchi stays.
    f.CBichiamo = true;
    avvia(f);
    EXPECT_EQ(righe(f), (std::vector<std::string>{"Bianchi Anna|500.00|500.00|100.00|400.00"}));
    f.CBichiamo = false;
    f.ComboBoxTempo = 1; // opened in March only
    avvia(f);
    EXPECT_EQ(righe(f), (std::vector<std::string>{"Rossi Mario|500.00|500.00|100.00|400.00"}));
    EXPECT_EQ(f.Condizione(giorno(1, 3, 2025), giorno(31, 3, 2025)),
              "Cartelle aperte dal 01/03/2025 al 31/03/2025 - Con ciclo di cure aperto - Con saldo positivo");
    // Without the period filter the description drops the dates, even though they are still passed
    // in.
    f.ComboBoxTempo = 0;
    EXPECT_EQ(f.Condizione(giorno(1, 3, 2025), giorno(31, 3, 2025)),
              "Tutti i pazienti - Con ciclo di cure aperto - Con saldo positivo");
}

TEST_F(Cartelle, TotalsAreInTheDisplayCurrencyOnly)
{
    ini("");
    TSospesiFrm f(*ini_, cvt_);
    pazienteCon(1, "Rossi", "Mario");
    pazienteCon(2, "Bianchi", "Anna");
    aggiungiCartella(1, 1, 100, 0);
    aggiungiCartella(2, 1, 193627, 0, {{"Valuta", valore("")}}); // lire, stored without a letter
    avvia(f);
    ASSERT_EQ(f.dxMemData1.recordCount(), 2);
    f.dxMemData1.first();
    // Bianchi sorts first. The list row keeps the folder's own currency; conversion concerns the
    // totals alone.
    EXPECT_EQ(f.dxMemData1.text("Valuta"), "L");
    ASSERT_EQ(f.dxMemData2.recordCount(), 1);
    f.dxMemData2.first();
    EXPECT_EQ(f.dxMemData2.text("Valuta"), "E");
    // At the fixed rate of 1936.27 lire to the euro, 193627 lire are 100 euro, which with the
    // other folder's 100 makes 200. Adding the stored figures unconverted would give 193727.
    EXPECT_EQ(f.dxMemData2.money("Sospeso").toPlainText(2), "200.00");
    EXPECT_EQ(f.dxMemData2.money("Preventivo").toPlainText(2), "200.00");
}

TEST_F(Cartelle, AnUntickedArchiveIsNeverOpened)
{
    ini("");
    TSospesiFrm f(*ini_, cvt_);
    pazienteCon(1, "Rossi", "Mario");
    aggiungiCartella(1, 1, 100, 0);
    // The entry pairs an index=path text with its tick. It starts unticked, and the test creates
    // no such file.
    archivi().push_back({"1=" + percorso("dati/MANCA.db"), false});
    avvia(f);
    EXPECT_EQ(f.dxMemData1.recordCount(), 1);
    // An archive that cannot be opened is recorded in Saltati, as the second run shows, so an
    // empty list here means that no attempt was made.
    EXPECT_TRUE(f.Saltati.empty());
    archivi().back().spuntato = true;
    avvia(f);
    EXPECT_EQ(f.dxMemData1.recordCount(), 1); // the missing one skipped, the others listed
    EXPECT_EQ(f.Saltati.size(), 1u);
}

TEST_F(Cartelle, TheNoteGoesToTheRowOfTheFullKey)
{
    ini("");
    TSospesiFrm f(*ini_, cvt_);
    pazienteCon(1, "Rossi", "Mario", {{"Altro", valore("vecchia")}});
    pazienteCon(2, "Rossi", "Mario", {{"Altro", valore("dell'omonimo")}}); // same name, another code
    // Only patient 2 has a folder, so list row 0 is his, while a search by name could stop at
    // patient 1.
    aggiungiCartella(2, 1, 100, 0);
    avvia(f);
    ASSERT_EQ(f.dxMemData1.recordCount(), 1);
    EXPECT_TRUE(f.ScriviNota(*db(), archivi(), 0, "chiamare lunedì"));
    EXPECT_EQ(altro(2), "chiamare lunedì");
    EXPECT_EQ(altro(1), "vecchia");
    // The list row is updated by ScriviNota itself, with no new Avvia.
    f.dxMemData1.first();
    EXPECT_EQ(f.dxMemData1.text("Altro"), "chiamare lunedì");
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(Cartelle, ANoteThatCannotBeWrittenIsToldAndTheListKeepsTheOld)
{
    ini("");
    TSospesiFrm f(*ini_, cvt_);
    pazienteCon(1, "Rossi", "Mario", {{"Altro", valore("vecchia")}});
    aggiungiCartella(1, 1, 100, 0);
    avvia(f);
    // another workstation has the patient's card open
    auto altra = clinora::test::startTestSession(cartella() / "lock", cartella() / "privata2", "altra");
    // The registry holds one patient, so the first row is the one the note goes to. The cursor is
    // declared after its session and is therefore destroyed before it.
    std::unique_ptr<engine::Cursor> c = bloccaPrimo(*altra);
    engine::Record r = c->makeRecord();
    EXPECT_TRUE(f.ScriviNota(*db(), archivi(), 0, "vecchia")); // unchanged: no write is tried
    EXPECT_TRUE(ui_.boxes.empty());
    // A changed text needs the write, which the lock refuses: the result is false, a message is
    // shown, and both list and archive keep the old note.
    EXPECT_FALSE(f.ScriviNota(*db(), archivi(), 0, "nuova"));
    EXPECT_TRUE(ui_.hasText("in uso su un'altra postazione"));
    f.dxMemData1.first();
    EXPECT_EQ(f.dxMemData1.text("Altro"), "vecchia");
    EXPECT_EQ(altro(1), "vecchia");
    // The lock is released first, so that the next failure can come only from the missing row.
    ASSERT_EQ(c->releaseLock(), 0);

    // the patient deleted meanwhile
    ASSERT_EQ(c->first(&r), 0);
    ASSERT_EQ(c->remove(), 0);
    // The list still shows the deleted patient, because it was computed earlier. Writing finds no
    // row for the key and gives a different message from the lock.
    EXPECT_FALSE(f.ScriviNota(*db(), archivi(), 0, "nuova"));
    EXPECT_TRUE(ui_.hasText("non è più nell'archivio"));
    EXPECT_EQ(f.dxMemData1.text("Altro"), "vecchia");
}

TEST_F(Cartelle, TheForecastListsOpenFoldersOnly)
{
    ini("[Cure Fatte]\nCalcolo=0\n");
    TPrevisioniFrm f(*ini_, cvt_);
    pazienteCon(1, "Rossi", "Mario");
    pazienteCon(2, "Bianchi", "Anna");
    pazienteCon(3, "Verdi", "Luca");
    pazienteCon(4, "Neri", "Sara");
    // The forecast balance is quote less advances, 1000 - 200 = 800. Taken from the accrued value
    // it would be 300 - 200 = 100.
    aggiungiCartella(1, 1, 1000, 200, {{"CureFatte", valore(300.0)}});
    aggiungiCartella(2, 1, 0, 0);                                   // a quote of 0, nothing accrued
    aggiungiCartella(3, 1, 1000, 0, {{"Disattiva", valore(1)}});    // closed: never listed
    aggiungiCartella(4, 1, 100, 150, {{"CureFatte", valore(0.0)}}); // advances beyond the quote
    // Sets the balance filter and recomputes, as the filter has no effect on a list already built.
    const auto con = [&](int saldo) {
        f.ComboBoxSaldo = saldo;
        avvia(f);
        return righe(f);
    };
    // The selections in turn: 0 positive, 1 other than zero, 2 negative, 3 zero, 4 zero or
    // negative. Verdi appears under none of them, despite a balance of 1000.
    EXPECT_EQ(con(0), (std::vector<std::string>{"Rossi Mario|1000.00|300.00|200.00|800.00"}));
    EXPECT_EQ(con(1), (std::vector<std::string>{"Neri Sara|100.00|0.00|150.00|-50.00",
                                                "Rossi Mario|1000.00|300.00|200.00|800.00"}));
    EXPECT_EQ(con(2), (std::vector<std::string>{"Neri Sara|100.00|0.00|150.00|-50.00"}));
    EXPECT_EQ(con(3), (std::vector<std::string>{"Bianchi Anna|0.00|0.00|0.00|0.00"}));
    EXPECT_EQ(con(4), (std::vector<std::string>{"Bianchi Anna|0.00|0.00|0.00|0.00",
                                                "Neri Sara|100.00|0.00|150.00|-50.00"}));
    f.ComboBoxTempo = 1;
    EXPECT_EQ(f.Condizione(giorno(1, 3, 2025), giorno(31, 3, 2025)),
              "Cartelle aperte dal 01/03/2025 al 31/03/2025 - Solo preventivi non maturati");
    // a new period is taken at each computation
    f.Avvia(*db(), archivi(), giorno(1, 4, 2025), giorno(30, 4, 2025));
    // The period filter is still on and every folder was opened on 10 March, so April leaves
    // nothing. Balance selection 4 alone would have kept two rows.
    EXPECT_EQ(f.dxMemData1.recordCount(), 0);
}
