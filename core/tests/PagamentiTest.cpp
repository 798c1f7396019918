// Payment entry through the accounting library (a stand-in library built beside the tests), the months
// of a payment plan, the posting of the plan as due dates and the lines of the statement of account.
#include "core/tests/ArchivioFixture.h"

#include "core/Globali.h"
#include "core/Pagamenti.h"
#include "dbkit/Money.h"
#include "platform/module/Module.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <cstring>
#include <tuple>

namespace clinora::core::test {
namespace {

// AvanzaMesi rewrites the date in place, going by month length: a day too high for the target
// month is cut to its last day, and a date on the last day of its month lands on the last day of
// the target. 28/02/2011 plus 1 gives 31/03/2011, yet 28/02/2012 gives 28/03/2012 because that
// February has 29 days.
TEST(AvanzaMesiTest, MonthsHaveTheirRealLengths)
{
    struct Caso
    {
        std::string da;
        int mesi;
        std::string a;
    };
    for (const Caso& c : std::vector<Caso>{
             {"31/01/2011", 1, "28/02/2011"}, // clipped to a short month
             {"28/02/2011", 1, "31/03/2011"}, // a month's last day stays the last day
             {"30/01/2011", 1, "28/02/2011"},
             {"31/01/2012", 1, "29/02/2012"}, // leap year
             {"29/02/2012", 1, "31/03/2012"},
             {"28/02/2012", 1, "28/03/2012"}, // not the last day in a leap year
             {"29/02/2012", 12, "28/02/2013"},
             {"28/02/2011", 12, "29/02/2012"},
             {"01/11/2011", 3, "01/02/2012"}, // year change, the 1st stays the 1st
             {"15/12/2011", 1, "15/01/2012"},
             {"30/11/2011", 3, "29/02/2012"},
             {"31/12/2011", 14, "28/02/2013"},
             {"15/03/2012", -3, "15/12/2011"}, // backward
             {"31/03/2012", -1, "29/02/2012"},
             {"15/01/2012", 0, "15/01/2012"},
             {"5/3/2012", 1, "05/04/2012"},
             {"05-03-2012", 1, "05/04/2012"},
             {"29/02/2000", 12, "28/02/2001"}, // 2000 was leap, 2100 is not
             {"31/01/2100", 1, "28/02/2100"},
         }) {
        std::string data = c.da;
        EXPECT_TRUE(AvanzaMesi(data, c.mesi)) << c.da;
        EXPECT_EQ(data, c.a) << c.da << " + " << c.mesi;
    }
}

// A refusal is reported by false, with the text untouched. The list covers blanks, days the month
// lacks, a two-digit year and a valid date whose next month would need a fifth year digit:
// 31/12/9999 plus 1.
TEST(AvanzaMesiTest, TextsThatAreNoDatesStayAsTheyWere)
{
    for (const std::string testo : {"", "  ", "32/01/2011", "29/02/2011", "abc", "01/01/11", "31/12/9999"}) {
        std::string data = testo;
        EXPECT_FALSE(AvanzaMesi(data, 1)) << testo;
        EXPECT_EQ(data, testo);
    }
    std::string primo = "15/01/0001";
    EXPECT_FALSE(AvanzaMesi(primo, -1));
}

TEST(MovimentoPerLibreriaTest, TheRecordCrossesTheLibraryAndComesBack)
{
    TContabRec r;
    r.Data = "10/01/2002";
    r.Numero = "12";
    r.Descrizione = "Visita più controllo";
    r.Importo = "1234,50";
    r.ImportoTasse = "2,00";
    r.Tipo = 10;
    // Above 2147483647, so a signed 32-bit member on the way could not hold it.
    r.Auto = 4000000000u;
    r.CassaBanca = 3;
    r.BancaDiGiro = -1;
    r.Dottore = "AB";
    r.DataScad = "11/01/2002";
    r.Conto = "RC";
    r.DescrMov = "Fattura";
    r.Suffisso = "ABC"; // the field's three characters
    r.ImportoIva = 12.5;
    r.ImportoRA = -3.25;
    r.Pagato = 1;
    r.InScadenza = 1;
    r.ConIva = 1;
    r.ConRA = 1;
    r.QuoteOperatori = 1;
    r.Intestazione = "intest";
    r.Valuta = "E";
    r.FattConv = "S";
    TContabRec indietro;
    MovimentoDaLibreria(MovimentoPerLibreria(r), indietro);
    EXPECT_EQ(indietro, r);
    EXPECT_EQ(indietro.QuoteOperatori, 1);

    // Too long for the member: cut at a character, never inside one.
    TContabRec lungo;
    // 40 characters exceed the member; the copy stops at sizeof - 1 to leave room for the
    // terminator.
    lungo.Conto = std::string(40, 'x');
    lungo.Descrizione = std::string(200, 'e') + "è";
    lungo.Dottore = std::string(8, 'a') + "è";
    const ClAcctMovimento m = MovimentoPerLibreria(lungo);
    TContabRec letto;
    MovimentoDaLibreria(m, letto);
    EXPECT_EQ(letto.Conto.size(), sizeof m.Conto - 1);
    EXPECT_EQ(letto.Descrizione.size(), sizeof m.Descrizione - 1);
    EXPECT_EQ(letto.Dottore, std::string(8, 'a')); // the two bytes of "è" do not fit in the last one

    // What comes back unterminated or in Windows-1252 is read safely.
    ClAcctMovimento guasto{};
    // Fills the member to its last byte with no terminator, so reading has to stop at the member's
    // size instead of running into the next one.
    std::memset(guasto.Numero, '7', sizeof guasto.Numero);
    std::strcpy(guasto.Descrizione, "caff\xE8");
    MovimentoDaLibreria(guasto, letto);
    EXPECT_EQ(letto.Numero, std::string(sizeof guasto.Numero, '7'));
    EXPECT_EQ(letto.Descrizione, "caffè");
}

// Opens the ROSSI archive with db bound to folder 1, 0, and takes the global price record away
// until the test ends. Tests add movements through aggiungi, Salva or the posting functions and
// read them back with movimenti.
class PagamentiTest : public ArchivioFixture
{
protected:
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        creaEApri("ROSSI");
        db.SetDB(&a(0).CursoreContab, &a(0).BufferContab, 1, 0, db_);
        // Moving from the global leaves it null, so a test that needs prices or a currency there
        // sets its own.
        prezziPrima_ = std::move(_PrezziStruct);
    }
    void TearDown() override
    {
        _PrezziStruct = std::move(prezziPrima_);
        ArchivioFixture::TearDown();
    }
    // Cerca starts the search and IsCliente fills m with one movement per call until it returns
    // false. The list is read afresh from the ledger, so it shows what was stored and not what the
    // caller's record holds.
    std::vector<TContabRec> movimenti()
    {
        std::vector<TContabRec> out;
        EXPECT_TRUE(db.Cerca());
        TContabRec m;
        while (db.IsCliente(&m))
            out.push_back(m);
        return out;
    }
    static std::filesystem::path cartellaLibreria(const char* nome) { return module::programFolder() / nome; }
    // A failed ASSERT here leaves just this helper; the calling test goes on, already marked as
    // failed.
    void aggiungi(std::int16_t tipo, const std::string& data, const std::string& importo,
                  const std::string& valuta, const std::string& descrizione = {})
    {
        TContabRec m;
        m.Tipo = tipo;
        m.Data = data;
        m.Importo = importo;
        m.ImportoTasse = "0";
        m.Valuta = valuta;
        m.Descrizione = descrizione;
        m.BancaDiGiro = -1;
        ASSERT_TRUE(db.Salva(&m, true));
    }
    static std::string giorno(int scarto) { return (dbkit::TData::today() + scarto).text(); }

    DatabaseContab db;
    std::unique_ptr<TPrezziStruct> prezziPrima_;
};

TEST_F(PagamentiTest, APaymentConfirmedInTheDialogIsRecorded)
{
    const std::vector<std::string> operatori{"00 - Medico 1", "01 - Igienista"};
    TContabRec rec;
    rec.Importo = "150,00";
    rec.Valuta = "E";
    rec.CassaBanca = 1;
    rec.Data = "01/01/1999"; // replaced by today
    ASSERT_TRUE(RegistraPagamento(db, cartellaLibreria("acct-test"), {}, &operatori, 0, &rec));
    EXPECT_EQ(rec.Data, dbkit::TData::today().text());
    EXPECT_EQ(rec.Descrizione, "Incasso");
    EXPECT_EQ(rec.Dottore, "00");
    EXPECT_EQ(rec.Numero, "2");       // the operators reached the library
    EXPECT_EQ(rec.DescrMov, "nuovo"); // as a new movement
    // The saved movement's number is copied back into the caller's record, so that it can be
    // matched with the stored one below.
    EXPECT_GT(rec.Auto, 0u);

    const std::vector<TContabRec> salvati = movimenti();
    ASSERT_EQ(salvati.size(), 1u);
    EXPECT_EQ(salvati[0].Auto, rec.Auto);
    EXPECT_EQ(salvati[0].Data, rec.Data);
    EXPECT_EQ(salvati[0].Importo, "150,00");
    EXPECT_EQ(salvati[0].Descrizione, "Incasso");
    EXPECT_EQ(salvati[0].Dottore, "00");
    EXPECT_EQ(salvati[0].CassaBanca, 1);
}

TEST_F(PagamentiTest, ACancelledOrRefusedPaymentRecordsNothing)
{
    TContabRec annullato;
    annullato.Descrizione = "Annulla";
    EXPECT_FALSE(RegistraPagamento(db, cartellaLibreria("acct-test"), {}, nullptr, 0, &annullato));
    TContabRec disattivata;
    EXPECT_FALSE(RegistraPagamento(db, cartellaLibreria("acct-test"), {}, nullptr, 1, &disattivata));
    EXPECT_FALSE(RegistraPagamento(db, cartellaLibreria("acct-test"), {}, nullptr, 0, nullptr));
    // A library without the entry.
    TContabRec senza;
    // A library that loads but lacks the entry gives a plain false, whereas one that cannot be
    // loaded throws, as AMissingLibraryRaisesTheModuleError shows.
    EXPECT_FALSE(RegistraPagamento(db, cartellaLibreria("acct-test-vuoto"), {}, nullptr, 0, &senza));
    EXPECT_TRUE(movimenti().empty());
}

// The accounting library itself, loaded by name from the program's folder, with its window answered as a
// user would: the operator picked, the amount changed, OK.
TEST_F(PagamentiTest, APaymentGoesThroughTheAccountingLibrary)
{
    const std::vector<std::string> operatori{"00 - Medico 1", "01 - Igienista"};
    TContabRec rec;
    rec.Importo = "150,00";
    rec.Valuta = "E";
    rec.CassaBanca = 1;
    bool visto = false;
    // RegistraPagamento blocks while its modal window is open, so the answer is queued first; the
    // zero timer fires once the window's event loop runs.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        visto = true;
        EXPECT_EQ(w->windowTitle(), "Pagamento");
        // The controls are found by object name, and the names are numbers: 103 is the
        // description, 106 the operator and 101 the amount.
        EXPECT_EQ(w->findChild<QLineEdit*>("103")->text(), "Incasso");
        auto* op = w->findChild<QComboBox*>("106");
        op->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt sends for a user's choice, so it is
        // emitted by hand for code that listens to it.
        emit op->activated(1);
        w->findChild<QLineEdit*>("101")->setText("120,00");
        w->accept();
    });
    ASSERT_TRUE(RegistraPagamento(db, module::programFolder(), {}, &operatori, 0, &rec));
    EXPECT_TRUE(visto);
    const std::vector<TContabRec> salvati = movimenti();
    ASSERT_EQ(salvati.size(), 1u);
    EXPECT_EQ(salvati[0].Data, dbkit::TData::today().text());
    EXPECT_EQ(salvati[0].Importo, "120,00");
    EXPECT_EQ(salvati[0].Descrizione, "Incasso");
    EXPECT_EQ(salvati[0].Dottore, "01");
    EXPECT_EQ(salvati[0].CassaBanca, 1);
    EXPECT_EQ(rec.BancaDiGiro, -1); // none: stored blank

    // Cancelled in the window: nothing recorded.
    QTimer::singleShot(0, [] {
        if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) w->reject();
    });
    TContabRec annullato;
    EXPECT_FALSE(RegistraPagamento(db, module::programFolder(), {}, &operatori, 0, &annullato));
    EXPECT_EQ(movimenti().size(), 1u);
}

TEST_F(PagamentiTest, AMissingLibraryRaisesTheModuleError)
{
    TContabRec rec;
    try {
        // root_ holds no accounting library, so loading fails. The error names the library and
        // leaves the entry empty, because the failure came before an entry was looked up.
        RegistraPagamento(db, root_, {}, nullptr, 0, &rec);
        FAIL() << "no error";
    } catch (const module::ModuleError& e) {
        EXPECT_EQ(e.library(), "clacct32");
        EXPECT_TRUE(e.entry().empty());
    }
    EXPECT_TRUE(movimenti().empty());
}

TEST_F(PagamentiTest, APlanIsPostedAsDueDates)
{
    struct Caso
    {
        double acconto;
        int rate, mesi;
        double rata;
        // An empty currency means lire, whose amounts are stored without decimals: 500000, against
        // 100,00 in euro.
        std::string valuta;
        // Empty in the last case, which is accepted because a plan with no instalments has no use
        // for the date.
        std::string primaRata;
        std::vector<std::tuple<std::string, std::string, std::string>> attesi; // date, description, amount
    };
    // An instalment is reckoned from the one before it, not from the first: 30/01/2011 gives
    // 28/02, and from that last day of February comes 31/03, not 30/03.
    const std::vector<Caso> casi{
        {0,
         3,
         1,
         100,
         "E",
         "31/01/2011",
         {{"31/01/2011", "Rata n. 1", "100,00"},
          {"28/02/2011", "Rata n. 2", "100,00"},
          {"31/03/2011", "Rata n. 3", "100,00"}}},
        {0,
         3,
         1,
         80.5,
         "E",
         "30/01/2011",
         {{"30/01/2011", "Rata n. 1", "80,50"},
          {"28/02/2011", "Rata n. 2", "80,50"},
          {"31/03/2011", "Rata n. 3", "80,50"}}},
        {0,
         3,
         1,
         100,
         "E",
         "31/01/2012",
         {{"31/01/2012", "Rata n. 1", "100,00"},
          {"29/02/2012", "Rata n. 2", "100,00"},
          {"31/03/2012", "Rata n. 3", "100,00"}}},
        {500000,
         3,
         3,
         150000,
         "",
         "01/11/2011",
         {{"15/10/2011", "Acconto", "500000"},
          {"01/11/2011", "Rata n. 1", "150000"},
          {"01/02/2012", "Rata n. 2", "150000"},
          {"01/05/2012", "Rata n. 3", "150000"}}},
        {100, 0, 0, 0, "E", "", {{"15/10/2011", "Acconto", "100,00"}}},
    };
    for (const Caso& c : casi) {
        // The cases share one folder, so the movements of the previous case are removed and db is
        // bound again before the next plan is posted.
        ASSERT_TRUE(db.CancellaCartella(1, 0));
        db.SetDB(&a(0).CursoreContab, &a(0).BufferContab, 1, 0, db_);
        TPrezziStruct prezzi(0, 0);
        prezzi.Acconto = c.acconto;
        prezzi.NumRate = static_cast<std::int16_t>(c.rate);
        prezzi.MesiRata = static_cast<std::int16_t>(c.mesi);
        prezzi.ImportoRata = c.rata;
        prezzi.Valuta = c.valuta;
        // The first date belongs to the down payment; where Acconto is 0 it is passed but no
        // movement carries it.
        ASSERT_TRUE(ContabilizzaRatei(db, "15/10/2011", c.primaRata, prezzi)) << c.primaRata;
        const std::vector<TContabRec> m = movimenti();
        ASSERT_EQ(m.size(), c.attesi.size()) << c.primaRata;
        for (std::size_t i = 0; i < m.size(); ++i) {
            EXPECT_EQ(m[i].Tipo, DatabaseContab::Scadenza);
            EXPECT_EQ(m[i].Data, std::get<0>(c.attesi[i]));
            EXPECT_EQ(m[i].Descrizione, std::get<1>(c.attesi[i]));
            EXPECT_EQ(m[i].Importo, std::get<2>(c.attesi[i]));
            EXPECT_EQ(m[i].Valuta, c.valuta);
        }
    }
}

TEST_F(PagamentiTest, APlanIsPostedWholeOrNotAtAllWithTheDeletionOfThePlanItReplaces)
{
    // A ledger that refuses two movements of one folder on one day: the second instalment of the new
    // plan falls on the day of a payment.
    fileDB_->Chiudi();
    engine::IndexDesc giornoUnico;
    giornoUnico.name = "GiornoUnico";
    giornoUnico.fields = {1, 2, 6};
    giornoUnico.unique = true;
    // This unique index is what makes a save fail later. It is added while the archive is closed;
    // the archive is then opened again, so the binding made in SetUp has to be renewed.
    ASSERT_EQ(db_->addIndex(PercorsoTabella(archivio("ROSSI"), dbkit::TblType::Contabilita), giornoUnico), 0)
        << engine::lastError().text;
    ASSERT_TRUE(fileDB_->AggiungiFileDB(archivio("ROSSI")));
    db.SetDB(&a(0).CursoreContab, &a(0).BufferContab, 1, 0, db_);
    aggiungi(DatabaseContab::Scadenza, "15/01/2011", "100", "E", "Rata n. 1");
    aggiungi(DatabaseContab::Scadenza, "15/02/2011", "100", "E", "Rata n. 2");
    // The plan tried below falls on 31/01, 28/02 and 31/03: the first save succeeds and the second
    // clashes with this payment, which leaves something to undo.
    aggiungi(DatabaseContab::Pagamento, "28/02/2011", "50", "E", "Pagamento");
    auto elenco = [&] {
        std::vector<std::string> out;
        for (const TContabRec& m : movimenti())
            out.push_back(m.Data + " " + m.Descrizione);
        return out;
    };
    const std::vector<std::string> prima = elenco();

    TPrezziStruct prezzi(0, 0);
    prezzi.NumRate = 3;
    prezzi.MesiRata = 1;
    prezzi.ImportoRata = 80.5;
    prezzi.Valuta = "E";
    for (const bool sostituisci : {false, true}) {
        ui_.boxes.clear();
        EXPECT_FALSE(ContabilizzaRatei(db, "", "31/01/2011", prezzi, sostituisci)) << sostituisci;
        EXPECT_FALSE(ui_.boxes.empty());           // the refused save was told
        EXPECT_EQ(elenco(), prima) << sostituisci; // neither the first instalment nor the deletion stays
        // A transaction left open here would draw the saves that follow into it.
        EXPECT_FALSE(db_->inTransaction());
    }

    // The dates 01/03, 01/04 and 01/05 miss the payment's day, so the plan goes in. The two old
    // due dates are gone and the payment stays, since the replacement removes due dates and not
    // payments. The empty first date is accepted because no down payment is set.
    ASSERT_TRUE(ContabilizzaRatei(db, "", "01/03/2011", prezzi, true));
    EXPECT_EQ(elenco(), (std::vector<std::string>{"28/02/2011 Pagamento", "01/03/2011 Rata n. 1",
                                                  "01/04/2011 Rata n. 2", "01/05/2011 Rata n. 3"}));
}

TEST_F(PagamentiTest, APlanWithoutItsDatesOrWithoutALedgerPostsNothing)
{
    TPrezziStruct prezzi(0, 0);
    prezzi.Acconto = 100;
    prezzi.NumRate = 2;
    prezzi.MesiRata = 1;
    prezzi.ImportoRata = 50;
    EXPECT_FALSE(ContabilizzaRatei(db, "15/10/2011", "31/02/2011", prezzi));
    // Here the instalment date is good, but a down payment of 100 with no date stops the plan.
    EXPECT_FALSE(ContabilizzaRatei(db, "", "01/03/2011", prezzi));
    EXPECT_TRUE(movimenti().empty());

    DatabaseContab slegato; // no cursor: the first save fails and the posting stops
    EXPECT_FALSE(ContabilizzaRatei(slegato, "15/10/2011", "01/03/2011", prezzi));
    EXPECT_TRUE(movimenti().empty());
}

TEST_F(PagamentiTest, TheStatementListsPaymentsInvoicesAndComingDueDates)
{
    // The totals are given in the currency of this global record, so euro is set before the report
    // is made.
    _PrezziStruct = std::make_unique<TPrezziStruct>(0, 0);
    _PrezziStruct->Valuta = "E";
    aggiungi(DatabaseContab::Pagamento, "10/01/2002", "100,00", "E");
    {
        TContabRec p;
        p.Tipo = DatabaseContab::Pagamento;
        p.Data = "11/01/2002";
        // The statement adds the four figures of this record: 1000,00 + 2,00 + 10,50 + 0,25 gives
        // the € 1.012,75 expected below.
        p.Importo = "1000,00";
        p.ImportoTasse = "2,00";
        p.ImportoIva = 10.5;
        p.ImportoRA = 0.25;
        p.Valuta = "E";
        ASSERT_TRUE(db.Salva(&p, true));
    }
    // 193627 at the fixed 1936,27 lire per euro is 100, so the block's total is 100,00 + 1.012,75
    // + 100,00 = 1.212,75, while the line itself stays in lire.
    aggiungi(DatabaseContab::Pagamento, "12/01/2002", "193627", ""); // lire: 100 euro in the total
    {
        TContabRec f;
        f.Tipo = DatabaseContab::Fattura;
        f.Data = "13/01/2002";
        f.Numero = "12";
        f.Suffisso = "A";
        f.DescrMov = "Fattura";
        f.Importo = "50,00";
        f.Valuta = "E";
        ASSERT_TRUE(db.Salva(&f, true));
        f.Numero = "13";
        f.Suffisso.clear();
        f.DescrMov.clear();
        // Saving the same object a second time with true adds a second invoice instead of changing
        // the first. Without suffix and description its line reads just "N. 13", where the first
        // reads "Fattura N. 12/A".
        ASSERT_TRUE(db.Salva(&f, true));
    }
    // The statement goes by today's date, so the due dates are set relative to it: yesterday's is
    // left out, today's counts as still to come, and the one 31 days ahead is listed too.
    aggiungi(DatabaseContab::Scadenza, giorno(-1), "70,00", "E", "Rata n. 1");
    aggiungi(DatabaseContab::Scadenza, giorno(0), "70,00", "E", "Rata n. 2");
    aggiungi(DatabaseContab::Scadenza, giorno(31), "70,00", "E", "Rata n. 3");
    aggiungi(10, "14/01/2002", "30,00", "E"); // an operator's fee is not listed

    std::vector<std::string> righe{"prima"};
    // With no price record passed, the statement ends without the summary.
    CreaReport(db, righe, nullptr);
    // The block of due dates closes with "^L" but no total, unlike the two above it.
    const std::vector<std::string> attese{
        "prima",
        "",
        "PAGAMENTI EFFETTUATI",
        "^L",
        "10/01/2002\t€ 100,00",
        "11/01/2002\t€ 1.012,75",
        "12/01/2002\tL. 193.627",
        "^L",
        "Totale\t€ 1.212,75",
        "",
        "",
        "FATTURE EMESSE",
        "^L",
        "13/01/2002 Fattura N. 12/A\t€ 50,00",
        "13/01/2002 N. 13\t€ 50,00",
        "^L",
        "Totale\t€ 100,00",
        "",
        "",
        "SCADENZE DI PAGAMENTO",
        "^L",
        giorno(0) + " Rata n. 2\t€ 70,00",
        giorno(31) + " Rata n. 3\t€ 70,00",
        "^L",
        "",
    };
    EXPECT_EQ(righe, attese);
}

// A block whose movements cancel out closes without a total, whatever its cents: summed as doubles
// 0,10 + 0,20 - 0,30 left 0,00000000000000006 and printed a total of 0,00.
TEST_F(PagamentiTest, ABlockThatCancelsOutHasNoTotalInCentsAsInLire)
{
    _PrezziStruct = std::make_unique<TPrezziStruct>(0, 0);
    _PrezziStruct->Valuta = "E";
    aggiungi(DatabaseContab::Pagamento, "10/01/2002", "0,10", "E");
    aggiungi(DatabaseContab::Pagamento, "11/01/2002", "0,20", "E");
    aggiungi(DatabaseContab::Pagamento, "12/01/2002", "-0,30", "E");
    aggiungi(DatabaseContab::Fattura, "13/01/2002", "1000", "");
    aggiungi(DatabaseContab::Fattura, "14/01/2002", "-1000", "");
    std::vector<std::string> righe;
    CreaReport(db, righe, nullptr);
    // 10 + 20 - 30 cents is exactly 0. Such a block drops both its closing "^L" and its total, and
    // a single blank line comes before the next heading.
    const std::vector<std::string> attese{"",
                                          "PAGAMENTI EFFETTUATI",
                                          "^L",
                                          "10/01/2002\t€ 0,10",
                                          "11/01/2002\t€ 0,20",
                                          "12/01/2002\t€ -0,30",
                                          "",
                                          "FATTURE EMESSE",
                                          "^L",
                                          "13/01/2002 N. \tL. 1.000",
                                          "14/01/2002 N. \tL. -1.000"};
    EXPECT_EQ(righe, attese);
}

TEST_F(PagamentiTest, TheSummaryClosesTheStatement)
{
    _PrezziStruct = std::make_unique<TPrezziStruct>(0, 0); // lire
    const dbkit::TData oggi = dbkit::TData::fromDayMonthYear(5, 3, 2012);
    struct Caso
    {
        // The partial balance is matured less paid and the total balance is estimate less paid:
        // 400.000 - 300.000 = 100.000 and 1.500.000 - 300.000 = 1.200.000.
        double preventivo, fatte, acconti;
        // 0 and 1 must give the same summary: the third case repeats the second with just this
        // value changed.
        std::int16_t clinScad;
        std::vector<std::string> attese;
    };
    for (const Caso& c : std::vector<Caso>{
             {1500000,
              400000,
              300000,
              0,
              {"Preventivo\tL. 1.500.000", "Maturato\tL. 400.000", "Saldo Parziale\tL. 100.000",
               "Saldo Totale\tL. 1.200.000"}},
             // The patient paid more than matured: the credit shows, as the account view shows it.
             {1500000,
              200000,
              300000,
              0,
              {"Preventivo\tL. 1.500.000", "Maturato\tL. 200.000", "Saldo Parziale\tL. -100.000",
               "Saldo Totale\tL. 1.200.000"}},
             {1500000,
              200000,
              300000,
              1,
              {"Preventivo\tL. 1.500.000", "Maturato\tL. 200.000", "Saldo Parziale\tL. -100.000",
               "Saldo Totale\tL. 1.200.000"}},
         }) {
        TPrezziStruct prezzi(0, 0);
        prezzi.Preventivo = c.preventivo;
        prezzi.CureFatte = c.fatte;
        prezzi.Acconti = c.acconti;
        prezzi.Clin_Scad = c.clinScad;
        std::vector<std::string> righe;
        CreaReport(db, righe, &prezzi, oggi); // no movements: no blocks, the summary all the same
        std::vector<std::string> attese{"", "", "RIEPILOGO AL 05/03/2012", "^L"};
        attese.insert(attese.end(), c.attese.begin(), c.attese.end());
        attese.emplace_back("^L");
        EXPECT_EQ(righe, attese);
    }

    // A summary in euro of an estimate kept in lire is converted.
    _PrezziStruct->Valuta = "E";
    TPrezziStruct lire(0, 0);
    // This record leaves its own currency unset and so counts as lire, while the global one now
    // asks for euro: 1936270 / 1936,27 = 1000.
    lire.Preventivo = 1936270;
    std::vector<std::string> righe;
    CreaReport(db, righe, &lire, oggi);
    ASSERT_EQ(righe.size(), 9u);
    EXPECT_EQ(righe[4], "Preventivo\t€ 1.000,00");
    // A zero amount is printed without decimals, unlike the 1.000,00 above.
    EXPECT_EQ(righe[5], "Maturato\t€ 0");
}

} // namespace
} // namespace clinora::core::test
