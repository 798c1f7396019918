// The quote dialog: the quadrant map and exclusions, the golden texts of a quote and of a progress
// statement, the instalment plan posted on a fixture ledger (replacing an earlier one, or failing midway
// with the ledger as it was) and with the folder's row (stored together, or refused with nothing
// stored), what OK writes back and what Cancel leaves, and the entry.
#include "accounting/PrevDlg.h"
#include "accounting/tests/PrevDlgFixture.h"

#include "core/AcctEntries.h"
#include "core/Globali.h"
#include "core/Item.h"
#include "core/RateizzazioneCartella.h"
#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

// Drives the quote dialog mostly through its public state: a test fills the page fields, calls the
// handler that belongs to the edit, then reads the text lines, the sums and the recorded message
// boxes. The dialog works on its own copy of the treatments and of the summary, so edits reach the
// fixture's chart, `prezzi` and ledger through CanClose, and a test compares both sides.
// SetupWindow has to come before any edit; dialogo() calls it, while the ScopedDialog handlers
// call it themselves. The tests of the C entry go through core::_PrezziStruct, which is
// process-wide, so they reset it at the end.
extern "C" int32_t Preventivo(const ClAcctRichiestaPreventivo*);

namespace clinora::accounting::test {
namespace {

using core::Item;
using core::TContabRec;

// Empty on purpose: googletest names the suite after the class. Every TEST_F runs on a new object,
// so SetUp gives each test a fresh archive, chart and settings.
class PrevDlgTest : public PrevDlgFixture
{
};

TEST_F(PrevDlgTest, QuadrantsOfTeeth)
{
    // Pairs of tooth number and check box id. The ids do not follow the tooth tens: the 30s and
    // 70s give 104, the 40s and 80s give 103. Units run from 1 to 8 for permanent teeth and from 1
    // to 5 for milk teeth, so 55 gives 101 while 56 gives 0, no box. Tooth 0, a treatment on no
    // tooth, has box 105.
    const std::vector<std::pair<int, int>> casi{
        {11, 101}, {18, 101}, {51, 101}, {55, 101}, {21, 102}, {65, 102}, {31, 104}, {38, 104}, {71, 104},
        {75, 104}, {41, 103}, {85, 103}, {0, 105},  {19, 0},   {56, 0},   {10, 0},   {76, 0},   {99, 0}};
    for (auto [dente, box] : casi)
        EXPECT_EQ(TPrevDlg::Quadrante(dente), box) << dente;
}

TEST_F(PrevDlgTest, AnExclusionOn36MakesTheThirdQuadrantIndeterminateAndAClickTogglesIt)
{
    // The third argument is Stato, and 1 means excluded. This treatment therefore starts outside
    // the total: 150 + 50 + 200 + 30 + 20 = 450.
    terapia("36", 100, 1);
    Item* t31 = terapia("31", 150);
    Item* t72 = terapia("72", 50);
    terapia("11", 200);
    Item* t19 = terapia("19", 30);
    Item* t56 = terapia("56", 20);
    auto d = dialogo();
    // 1 is included, 0 excluded, 2 mixed. The third entry is box 104, where 36 is out while 31 and
    // 72 are in; quadrants without treatments count as included.
    EXPECT_EQ(d->Pg1.Quadranti, (std::array<short, 5>{1, 1, 2, 1, 1}));
    EXPECT_EQ(d->PrezziCopia.Preventivo, 450);
    // Looks up the dialog's copy of a chart treatment. The copies are other objects, so they are
    // matched by the Terapia code, which the fixture makes unique.
    auto stato = [&](const Item* orig) {
        for (const auto& dente : d->Prestazioni_)
            for (const auto& t : dente->Figli())
                if (t->Rec.Terapia == orig->Rec.Terapia) return t->Rec.Stato;
        // Both returns must have the same type for the lambda's result to be deduced, hence the
        // short. -1 is neither included nor excluded, so a missing copy fails the expectation.
        return short{-1};
    };
    // A click on a mixed quadrant excludes all of it, and the next click includes all of it. The
    // first state is not restored: 36 comes back with the others, and the total goes from 250 to
    // 550 instead of 450.
    d->CmQuadrante(104);
    EXPECT_EQ(d->Pg1.Quadrante(104), 0);
    EXPECT_EQ(stato(t31), 1);
    EXPECT_EQ(stato(t72), 1);
    EXPECT_EQ(d->PrezziCopia.Preventivo, 250); // 11, 19, 56
    EXPECT_EQ(d->Applicato, "250,00");
    d->CmQuadrante(104);
    EXPECT_EQ(d->Pg1.Quadrante(104), 1);
    EXPECT_EQ(stato(t31), 0);
    EXPECT_EQ(d->PrezziCopia.Preventivo, 550); // 36 included too
    // Excludes the remaining boxes. Teeth 19 and 56 belong to none of them, so no click can
    // exclude their treatments.
    for (int id : {101, 102, 103, 105})
        d->CmQuadrante(id);
    EXPECT_EQ(stato(t19), 0); // on no quadrant
    EXPECT_EQ(stato(t56), 0);
    EXPECT_EQ(t31->Rec.Stato, 0); // the chart itself waits for OK
}

TEST_F(PrevDlgTest, GoldenTextsOfAQuote)
{
    terapia("11", 600);
    // The fifth argument of terapia is left at its default; the fourth, 1, marks the treatment as
    // under an agreement. It still counts here, 600 + 400 = 1.000, because no filter is set.
    terapia("21", 400, 0, 1);
    auto d = dialogo();
    // An empty number of days drops the validity line, so the endings compared below hold the
    // price block alone.
    d->Pg3.Giorni.clear();
    d->AggiornaTesto();
    EXPECT_EQ(d->RigheTitolo, (std::vector<std::string>{"Preventivo/Accettazione del 30/06/2024", "",
                                                        "Descrizione\tPrezzo €", "^L"}));
    EXPECT_EQ(coda(*d), (std::vector<std::string>{"^L", "Prezzo\t1.000,00", "", ""}));
    EXPECT_EQ(d->Testo.substr(d->Testo.size() - 4), "\r\n\r\n"); // no line end after the last line

    // A discount is a percentage: 10 on 1.000 takes off 100 and leaves 900. EvSconto refreshes the
    // applied amount and the text, so no AggiornaTesto is needed after it.
    d->Pg1.Sconto = "10";
    d->EvSconto();
    EXPECT_EQ(d->Applicato, "900,00");
    EXPECT_EQ(coda(*d), (std::vector<std::string>{"^L", "Prezzo\t1.000,00", "Sconto effettuato\t100,00",
                                                  "Prezzo finale della cura\t900,00", "", ""}));

    // Set without EvSconto: AggiornaTesto reads the page fields again, and the discount lines are
    // gone from the next text.
    d->Pg1.Sconto = "0";
    d->Pg2.Acconto = "200";
    d->Pg2.NumRate = "3";
    d->Pg2.Rata = "300";
    // Cadenza counts from zero, so 1 prints as every 2 months. The terms are printed as entered:
    // 200 + 3 x 300 is 1.100 on a price of 1.000, and the text does not compare them.
    d->Pg2.Cadenza = 1;
    d->Pg3.Giorni = "30";
    d->AggiornaTesto();
    EXPECT_EQ(coda(*d), (std::vector<std::string>{"^L", "Prezzo\t1.000,00", "",
                                                  "Condizioni di pagamento:", "Acconto di € 200,00",
                                                  "N. 3 rate ogni 2 mese/i di € 300,00", "", "", "",
                                                  "Validita' preventivo 30 gg.", "", ""}));
}

TEST_F(PrevDlgTest, GoldenTextsInLire)
{
    // Must come before dialogo(), which hands this currency to the constructor. The treatments
    // below carry the same currency, so their prices enter the sums unconverted.
    prezzi.Valuta.clear();
    terapia("11", 600, 0, 0, 0, "");
    terapia("21", 400, 0, 1, 0, "");
    auto d = dialogo();
    d->Pg3.Giorni.clear();
    // Leaves out the treatment under an agreement, so the price is 600 and not 1.000. Amounts in
    // lire print without decimals.
    d->Pg1.Filtro = FiltroConvenzione::NonConvenzionate;
    d->Pg2.Acconto = "200";
    d->Pg2.NumRate = "3";
    d->Pg2.Rata = "300";
    d->Pg2.Cadenza = 1;
    d->AggiornaTesto();
    EXPECT_EQ(d->RigheTitolo[2], "Descrizione\tPrezzo L.");
    EXPECT_EQ(coda(*d), (std::vector<std::string>{"^L", "Prezzo\t600", "",
                                                  "Condizioni di pagamento:", "Acconto di L. 200",
                                                  "N. 3 rate ogni 2 mese/i di L. 300", "", "", ""}));
}

TEST_F(PrevDlgTest, GoldenTextsOfProgress)
{
    // The last argument, Fatto, marks the treatment as done. One done treatment is enough for the
    // dialog to open on the progress text instead of the quote.
    terapia("11", 600, 0, 0, 1);
    terapia("21", 400);
    prezzi.Acconti = 100;
    auto d = dialogo();
    EXPECT_TRUE(d->Pg1.Avanzamento); // something matured
    d->AggiornaTesto();
    EXPECT_EQ(d->RigheTitolo,
              (std::vector<std::string>{"Stato di avanzamento delle cure al 30/06/2024", ""}));
    EXPECT_EQ(d->RigheCorpo.front(), "Prestazioni fatte\tPrezzo");
    // How the figures follow from 600 done, 400 to do and 100 paid: the remaining amount is 1.000
    // - 600 = 400, the partial balance 600 - 100 = 500, the full balance 1.000 - 100 = 900.
    const std::vector<std::string> piede{"",
                                         "",
                                         "Importo cure effettuate\t600,00",
                                         "Importo rimanente a saldo\t400,00",
                                         "",
                                         "^L",
                                         "Acconti versati\t100,00",
                                         "Saldo parziale\t500,00",
                                         "Saldo\t900,00",
                                         "^L",
                                         "",
                                         ""};
    EXPECT_EQ(
        std::vector<std::string>(d->RigheCorpo.end() - static_cast<long>(piede.size()), d->RigheCorpo.end()),
        piede); // no validity in a progress text

    // The change is made on the fixture's chart behind the open dialog, so CalcolaPrezzi has to
    // run before the text can show 1.000 done.
    cartella.Denti()[1]->Figli()[0]->Rec.Fatto = 1; // everything done: M = F
    d->CalcolaPrezzi();
    // The paid amount lives in the folder's summary and in the dialog's copy taken at opening, so
    // it is cleared in both. With nothing paid and nothing left to do, the balance lines
    // disappear.
    prezzi.Acconti = 0;
    d->PrezziCopia.Acconti = 0;
    d->AggiornaTesto();
    EXPECT_EQ(d->RigheTitolo.size(), 4u); // one detailed list with its column heading
    const std::vector<std::string> fine{"", "", "Importo cure effettuate\t1.000,00", "", ""};
    EXPECT_EQ(std::vector<std::string>(d->RigheCorpo.end() - 5, d->RigheCorpo.end()), fine);

    // Rebuilds the text by itself. The search for the line of done treatments, `fine[2]`, must
    // come to the end of the body without a match.
    d->CmTipoTesto(false); // "&Preventivo": the quote again, without the progress lines
    EXPECT_FALSE(d->Pg1.Avanzamento);
    EXPECT_EQ(std::find(d->RigheCorpo.begin(), d->RigheCorpo.end(), fine[2]), d->RigheCorpo.end());
}

TEST_F(PrevDlgTest, APlanOf1200Less200Over4PostsFourInstalmentsThreeMonthsApart)
{
    terapia("11", 1200);
    auto d = dialogo();
    d->Pg2.Acconto = "200,00";
    d->Pg2.NumRate = "4";
    // Works out (1.200 - 200) / 4 = 250 and also turns on Scadenziario, the flag that makes
    // CanClose post the plan.
    d->CalcolaRata();
    EXPECT_EQ(d->Pg2.Rata, "250,00");
    EXPECT_TRUE(d->Pg2.Scadenziario);
    // Counted from zero, so 2 means every 3 months.
    d->Pg2.Cadenza = 2;
    d->Pg2.DataAcconto = "30/06/2024";
    d->Pg2.DataRata = "31/07/2024";
    ASSERT_TRUE(d->CanClose());
    const std::vector<TContabRec> s = scadenze();
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].Descrizione, "Acconto");
    EXPECT_EQ(s[0].Importo, "200,00");
    EXPECT_EQ(s[0].Data, "30/06/2024");
    // The first instalment falls on DataRata itself. Later ones keep day 31 where the month has it
    // and otherwise take the last day: April gives 30/04/2025.
    const std::vector<std::string> date{"31/07/2024", "31/10/2024", "31/01/2025", "30/04/2025"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s[i + 1].Descrizione, "Rata n. " + std::to_string(i + 1));
        EXPECT_EQ(s[i + 1].Importo, "250,00");
        EXPECT_EQ(s[i + 1].Data, date[i]);
        EXPECT_EQ(s[i + 1].Valuta, "E");
    }
    // CanClose also sets the flag in the folder's summary that records a posted plan.
    EXPECT_EQ(prezzi.Clin_Scad, 1);
}

TEST_F(PrevDlgTest, ThePlanIsCheckedBeforeAnythingIsPosted)
{
    terapia("11", 1000);
    // One faulty plan for each check, with a piece of the message expected: a down payment above
    // the price of 1.000, no instalments, and a date that does not exist, which the message
    // quotes.
    struct Caso
    {
        const char *acconto, *rate, *dataAcconto, *box;
    };
    const std::vector<Caso> casi{{"1200", "2", "30/06/2024", "Importo acconto non valido"},
                                 {"100", "0", "30/06/2024", "Importi della rateizzazione non validi"},
                                 {"100", "2", "31/02/2024", "31/02/2024"}};
    for (const Caso& c : casi) {
        auto d = dialogo();
        d->Pg2.Acconto = c.acconto;
        d->Pg2.NumRate = c.rate;
        d->Pg2.DataAcconto = c.dataAcconto;
        // Set by hand because CalcolaRata, which would turn it on, is not called here.
        d->Pg2.Scadenziario = true;
        // Emptied in each round, so the count of one below belongs to this case alone.
        ui.boxes.clear();
        EXPECT_FALSE(d->CanClose()) << c.box;
        ASSERT_EQ(ui.boxes.size(), 1u) << c.box;
        EXPECT_NE(ui.boxes[0].text.find(c.box), std::string::npos) << ui.boxes[0].text;
        EXPECT_TRUE(scadenze().empty());
        EXPECT_EQ(prezzi.Clin_Scad, 0);
    }
    // Lire: 1.000 in 3 proposes 333 each, and 999 is posted.
    prezzi.Valuta.clear();
    // The treatment was made in euro; it gets the same currency as the summary, so its 1.000 is
    // not converted.
    cartella.Denti()[0]->Figli()[0]->Rec.Valuta.clear();
    auto d = dialogo();
    d->Pg2.NumRate = "3";
    d->CalcolaRata();
    EXPECT_EQ(d->Pg2.Rata, "333");
    // 3 x 333 leaves 1 of the 1.000 uncovered, and that rounding remainder does not stop the plan.
    ASSERT_TRUE(d->CanClose());
    EXPECT_EQ(scadenze().size(), 3u);
}

TEST_F(PrevDlgTest, AnEarlierPlanIsReplacedKeptOrTheDialogStays)
{
    terapia("11", 1000);
    scadenza("vecchia");
    // Opens a new dialog for each answer with a plan of 2 x 500. The ledger is shared between
    // them, so each step starts from what the previous one left.
    auto piano = [&] {
        auto d = dialogo();
        d->Pg2.NumRate = "2";
        d->CalcolaRata();
        return d;
    };
    // The answer is queued before CanClose asks its question. Cancel keeps the dialog open and the
    // ledger untouched.
    ui.answer(ui::Answer::Cancel);
    EXPECT_FALSE(piano()->CanClose());
    EXPECT_EQ(scadenze().size(), 1u);
    EXPECT_EQ(ui.boxes.back().caption, "Attenzione");
    EXPECT_EQ(ui.boxes.back().text, "Esiste una precedente rateizzazione\n\nSostituire con l'attuale");

    // No keeps the earlier due date and adds the new ones: 1 + 2 = 3.
    ui.answer(ui::Answer::No);
    EXPECT_TRUE(piano()->CanClose());
    EXPECT_EQ(scadenze().size(), 3u); // both plans

    // Yes removes every due date found, including the two from the previous step, not just the
    // oldest: 3 become the 2 of this plan.
    ui.answer(ui::Answer::Yes);
    EXPECT_TRUE(piano()->CanClose());
    const std::vector<TContabRec> s = scadenze();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].Descrizione, "Rata n. 1");
}

TEST_F(PrevDlgTest, ASaveFailingMidwayLeavesTheLedgerAsItWas)
{
    terapia("11", 1000);
    scadenza("vecchia 1");
    scadenza("vecchia 2");
    const std::vector<TContabRec> prima = scadenze();
    auto d = dialogo();
    d->Pg2.Acconto = "100";
    d->Pg2.NumRate = "3";
    d->CalcolaRata();
    int salvate = 0;
    // Replaces the saving of each ledger entry. The first save, the down payment, really happens
    // and the second reports failure, so the removal of both old entries and one new entry have to
    // be undone.
    d->setSalvataggio([&](core::DatabaseContab& conto, TContabRec& r) {
        if (++salvate == 2) return false;
        return conto.Salva(&r, true);
    });
    ui.answer(ui::Answer::Yes);
    EXPECT_FALSE(d->CanClose());
    // Posting stops at the first failure; the plan has four entries, but the last two are never
    // tried.
    EXPECT_EQ(salvate, 2);
    EXPECT_EQ(scadenze(), prima);
    ASSERT_EQ(ui.boxes.size(), 2u); // the question, then what came back
    EXPECT_EQ(ui.boxes.back().caption, "Preventivo");
    // rfind from position 0 compares the beginning only, since the text may go on with the
    // engine's report.
    EXPECT_EQ(ui.boxes.back().text.rfind(core::kErroreRateizzazione, 0), 0u);
    EXPECT_EQ(prezzi.Clin_Scad, 0);
    EXPECT_EQ(d->PrezziCopia.Clin_Scad, 0);
}

// The folder window hands its folders' accessor and the folder's number: the plan and the summary as OK
// leaves it (the discount, the matured amount following the due dates) are stored together, and the
// folder's summary in memory is what its row holds.
TEST_F(PrevDlgTest, APlanPostedFromTheFolderStoresTheSummaryInTheFoldersRowWithIt)
{
    terapia("11", 1000);
    rigaCartella();
    ClAcctRichiestaPreventivo r = richiesta();
    r.cartelle = &cartelle;
    r.numeroCartella = 0;
    {
        // Takes the place of the modal run: the handler receives the dialog that the entry built,
        // and its result decides between OK and Cancel. It stays in force until the end of the
        // block.
        const ui::ScopedDialog<TPrevDlg> conferma([](TPrevDlg& d) {
            d.SetupWindow();
            d.Pg1.Sconto = "10";
            d.EvSconto();
            d.Pg2.NumRate = "2";
            d.CalcolaRata();
            return d.CanClose();
        });
        EXPECT_EQ(Preventivo(&r), 1);
    }
    const std::vector<TContabRec> s = scadenze();
    ASSERT_EQ(s.size(), 2u);
    // 1.000 less 10% is 900, split in two.
    EXPECT_EQ(s[1].Importo, "450,00");
    const core::TPrezziStruct salvati = prezziSalvati();
    EXPECT_EQ(salvati.Clin_Scad, 1);
    EXPECT_EQ(salvati.Sconto, 10);
    // The stored price is the one before the discount, which is kept apart as a percentage.
    EXPECT_DOUBLE_EQ(salvati.Preventivo, 1000);
    EXPECT_EQ(core::_PrezziStruct->Clin_Scad, 1);
    EXPECT_EQ(core::_PrezziStruct->Sconto, 10);
    EXPECT_EQ(core::_PrezziStruct->NumRate, 2);
    EXPECT_FALSE(core::_PrezziStruct->Cambiato); // nothing left for the folder's save
    EXPECT_TRUE(ui.boxes.empty());
    core::_PrezziStruct.reset();
}

// The folder's row held by another workstation: the earlier plan stays, the row and the summary in
// memory stay, one box tells it with the engine's report, and the dialog stays open to try again.
TEST_F(PrevDlgTest, ARowHeldElsewhereLeavesThePlanTheRowAndTheSummaryAsTheyWereInOneBox)
{
    terapia("11", 1000);
    rigaCartella();
    scadenza("vecchia");
    const std::vector<TContabRec> prima = scadenze();
    // A second session holds the folder's row until libera(), so the ledger can be written but the
    // row cannot.
    RigaPresa presa = rigaPresaAltrove("ROSSI", &core::TCursori::CursoreCartelle);
    ASSERT_TRUE(presa.presa);

    auto d = dialogo();
    // Gives the dialog what the entry would pass on from its request. Without it, CanClose would
    // have no row to store the summary in.
    d->setCartelle(&cartelle, 0);
    d->Pg1.Sconto = "10";
    d->Pg2.NumRate = "2";
    d->CalcolaRata();
    ui.answer(ui::Answer::Yes);
    EXPECT_FALSE(d->CanClose());
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].caption, "Preventivo");
    EXPECT_EQ(ui.boxes[1].icon, ui::Icon::Error);
    EXPECT_EQ(ui.boxes[1].text.rfind(core::kErroreRateizzazione, 0), 0u);
    // Longer than the fixed sentence by more than two characters, so something beyond a line break
    // follows it.
    EXPECT_GT(ui.boxes[1].text.size(), std::string(core::kErroreRateizzazione).size() + 2) << "the report";
    EXPECT_EQ(scadenze(), prima);
    EXPECT_EQ(prezziSalvati().Clin_Scad, 0);
    EXPECT_EQ(prezziSalvati().Sconto, 0);
    EXPECT_EQ(prezzi.Clin_Scad, 0);
    EXPECT_EQ(prezzi.Sconto, 0);
    EXPECT_EQ(d->PrezziCopia.Clin_Scad, 0);

    // Once the row is free the same OK stores it all.
    ASSERT_TRUE(presa.libera());
    // The question comes again because the failed attempt left the earlier plan in place.
    ui.answer(ui::Answer::Yes);
    EXPECT_TRUE(d->CanClose());
    ASSERT_EQ(scadenze().size(), 2u);
    EXPECT_EQ(prezziSalvati().Clin_Scad, 1);
    EXPECT_EQ(prezziSalvati().Sconto, 10);
    EXPECT_EQ(prezzi.Clin_Scad, 1);
    EXPECT_EQ(prezzi.Sconto, 10);
}

TEST_F(PrevDlgTest, OkWritesBackAndTheDescriptionIsStoredOnlyThen)
{
    Item* t = terapia("31", 100);
    terapia("11", 200);
    auto d = dialogo();
    d->Pg2.Descrizione = "Pagamento concordato";
    d->AggiornaTesto();
    // Building the text uses the description but stores nothing. "-" is the reader's default for a
    // key that is absent.
    EXPECT_EQ(preventivoIni("Descr rateizzazione"), "-");
    // Excludes tooth 31, leaving 200 of the 300. The later expectation of 200 also shows that the
    // price written back is the one before the 10% discount.
    d->CmQuadrante(104);
    d->Pg1.Sconto = "10";
    d->EvSconto();
    int avvisi = 0;
    d->setAvviso([&] { ++avvisi; });
    ASSERT_TRUE(d->CanClose());
    EXPECT_EQ(avvisi, 1);
    EXPECT_EQ(t->Rec.Stato, 1);
    EXPECT_EQ(prezzi.Sconto, 10);
    EXPECT_EQ(prezzi.Preventivo, 200);
    EXPECT_EQ(preventivoIni("Descr rateizzazione"), "Pagamento concordato");
}

TEST_F(PrevDlgTest, ACurrencyChangeKeepsTheExclusions)
{
    terapia("31", 100);
    terapia("11", 200);
    auto d = dialogo();
    d->CmQuadrante(104);
    d->Pg1.Valuta = "L";
    d->EvValuta();
    EXPECT_FALSE(d->PrezziCopia.isEuro());
    EXPECT_EQ(d->Pg1.Quadrante(104), 0);
    double lire = 200;
    // Converts its first argument in place, from the currency given last to the one before it.
    // Using the same function gives the same rounding, so exact equality is fair.
    dbkit::ConvertiPrezzo(lire, "", "E");
    EXPECT_EQ(d->PrezziCopia.Preventivo, lire); // 31 stays excluded
    d->Pg1.Valuta = "X";
    d->EvValuta(); // refused
    EXPECT_FALSE(d->PrezziCopia.isEuro());
}

TEST_F(PrevDlgTest, AChangeOfCurrencyIsAskedAtOkAndNoKeepsTheFolderAsItWas)
{
    // Makes euro the default currency. CanClose asks for confirmation when the dialog's currency
    // has moved away from it.
    writeSettings("[Rete]\nAttiva=0\n[Valuta]\nEuro=1\n");
    startSettings();
    terapia("11", 100);
    {
        auto d = dialogo();
        d->Pg1.Sconto = "5";
        d->Pg1.Valuta = "L";
        d->EvValuta();
        ui.answer(ui::Answer::No);
        // No still closes the dialog as accepted, but nothing is written back: the discount of 5
        // is dropped along with the currency.
        ASSERT_TRUE(d->CanClose());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].caption, "Conferma");
        EXPECT_TRUE(prezzi.isEuro());
        EXPECT_EQ(prezzi.Sconto, 0);
    }
    ui.boxes.clear();
    auto d = dialogo(); // euro, the default: nothing asked
    d->Pg1.Sconto = "5";
    ASSERT_TRUE(d->CanClose());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(prezzi.Sconto, 5);
}

TEST_F(PrevDlgTest, SettingsDefaultsSavingAndTheDefaultTemplate)
{
    // Without a [Preventivo] section the dialog falls back to its built-in defaults, which the
    // first expectations list.
    writeSettings("[Rete]\nAttiva=0\n");
    startSettings();
    const std::filesystem::path modelli =
        std::filesystem::path(dbkit::cFileIni()->GetDefaultDir(dbkit::e_sec_type::Lettere)) / "Preventivo";
    // The folder and its file must exist before the dialog is built, since the list of templates
    // is checked straight after setup.
    std::filesystem::create_directories(modelli);
    clinora::test::writeFile(modelli / "condizioni.txt", "Riga uno\r\nRiga due\r\n");
    terapia("11", 100);
    auto d = dialogo();
    EXPECT_TRUE(d->Pg3.StampaAllegati && d->Pg3.StampaPrezzi && d->Pg3.EscludiZero);
    EXPECT_EQ(d->Pg3.Giorni, "30");
    EXPECT_EQ(d->Pg3.TipoStampa, 2);
    EXPECT_TRUE(d->Pg3.MostraSconto);
    EXPECT_EQ(d->Pg2.DataRata, "30/06/2024");
    ASSERT_EQ(d->Pg4.Modelli, std::vector<std::string>{"condizioni.txt"});
    EXPECT_EQ(d->Pg4.Modello, -1);

    // Modello is an index into Modelli, -1 for none. With InserisciSempre on, the file's two lines
    // are added at the end of the body after a blank one.
    d->Pg4.Modello = 0;
    d->Pg4.InserisciSempre = true;
    d->AggiornaTesto();
    const std::vector<std::string> fine{"", "Riga uno", "Riga due", "", ""};
    EXPECT_EQ(std::vector<std::string>(d->RigheCorpo.end() - 5, d->RigheCorpo.end()), fine);
    d->CambiaPagina(0); // leaving another page writes nothing of page 4
    EXPECT_EQ(preventivoIni("Insert Txt"), "-");
    // The argument is the page being left. Leaving the notes page is what stores the template and
    // its flag.
    d->CambiaPagina(TPrevDlg::kPaginaNote);
    EXPECT_EQ(preventivoIni("Insert Txt"), "1");
    d->Pg3.TipoStampa = 0;
    d->Pg3.Giorni = "60";
    d->CmSalvaImpostazioni();
    // The last number is the days, now 60. The print type has a key of its own, so it is checked
    // through the next dialog instead.
    EXPECT_EQ(preventivoIni("Impostazioni Testo"), "1 1 1 60");
    auto again = dialogo();
    EXPECT_EQ(again->Pg4.Modello, 0);
    EXPECT_TRUE(again->Pg4.InserisciSempre);
    EXPECT_EQ(again->Pg3.TipoStampa, 0);
    EXPECT_EQ(again->Pg3.Giorni, "60");
}

TEST_F(PrevDlgTest, ThePasswordFlagLivesInThePasswordsFile)
{
    // The flag is saved with the rest of page 4 but in a separate settings file, so it is read
    // with the Password section type.
    auto d = dialogo();
    d->Pg4.Password = true;
    d->SalvaPagina4();
    EXPECT_EQ(preventivoIni("Password", dbkit::e_sec_type::Password), "1");
    EXPECT_TRUE(dialogo()->Pg4.Password);
    EXPECT_EQ(preventivoIni(preventivo::kTemplate), "-"); // none chosen: no key
}

TEST_F(PrevDlgTest, TheEntryCancelChangesNothingAndOkTellsTheFolderOnce)
{
    Item* t = terapia("31", 100);
    int avvisi = 0;
    ClAcctRichiestaPreventivo r = richiesta();
    // The C callback cannot capture, so the counter travels as the context pointer and is cast
    // back inside.
    r.contesto = &avvisi;
    r.esclusioniCambiate = [](void* c) { ++*static_cast<int*>(c); };
    {
        const ui::ScopedDialog<TPrevDlg> annulla([](TPrevDlg& d) {
            d.SetupWindow();
            d.CmQuadrante(104);
            d.Pg1.Sconto = "10";
            d.EvSconto();
            d.Pg2.NumRate = "2";
            d.CalcolaRata();
            d.Pg2.Descrizione = "Pagamento concordato";
            d.AggiornaTesto();
            // false stands for Cancel. Everything before it, exclusion, discount, plan and
            // description, stayed in the dialog's copies and fields.
            return false;
        });
        EXPECT_EQ(Preventivo(&r), 0);
    }
    EXPECT_EQ(t->Rec.Stato, 0);
    EXPECT_EQ(preventivoIni("Descr rateizzazione"), "-");
    EXPECT_EQ(core::_PrezziStruct->Sconto, 0);
    EXPECT_EQ(core::_PrezziStruct->Preventivo, 0);
    EXPECT_TRUE(scadenze().empty());
    EXPECT_EQ(avvisi, 0);
    {
        const ui::ScopedDialog<TPrevDlg> conferma([](TPrevDlg& d) {
            d.SetupWindow();
            d.CmQuadrante(104);
            return d.CanClose();
        });
        // The same request serves a second run, which shows that the cancelled one left nothing
        // behind in it or in the shared summary.
        EXPECT_EQ(Preventivo(&r), 1);
    }
    EXPECT_EQ(t->Rec.Stato, 1);
    EXPECT_EQ(avvisi, 1);
    core::_PrezziStruct.reset();
}

TEST_F(PrevDlgTest, TheWindowShowsThePagesAndForwardsAQuadrantClick)
{
    Item* t = terapia("31", 100);
    terapia("11", 200);
    ClAcctRichiestaPreventivo r = richiesta();
    r.disattiva = 1;
    bool visto = false;
    // Preventivo blocks in the dialog's own event loop. The timer is queued first and fires inside
    // that loop, when the window is the active modal one.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        // Checked after the entry returns, so the test cannot pass without these expectations
        // having run.
        visto = true;
        EXPECT_EQ(w->windowTitle(), "Preventivo");
        // Widgets carry their control id as object name, so they are found by number.
        auto* schede = w->findChild<QTabWidget*>("101");
        ASSERT_TRUE(schede);
        ASSERT_EQ(schede->count(), 5);
        EXPECT_EQ(schede->tabText(4), "Intestazioni");
        EXPECT_FALSE(w->findChild<QPushButton*>("1")->isEnabled());   // deactivated folder
        EXPECT_FALSE(w->findChild<QPushButton*>("107")->isEnabled()); // no printer
        EXPECT_TRUE(w->findChild<QPushButton*>("402"));
        EXPECT_EQ(w->findChild<QLabel*>("140")->text(), "300,00");
        EXPECT_TRUE(w->findChild<QRadioButton*>("117")->isChecked()); // both pairs of radios hold
        EXPECT_TRUE(w->findChild<QRadioButton*>("412")->isChecked());
        // A real click, to prove the box is wired to the quadrant's handler: both the total and
        // the text lose the 100 of tooth 31.
        schede->widget(0)->findChild<QCheckBox*>("104")->click();
        EXPECT_EQ(w->findChild<QLabel*>("140")->text(), "200,00");
        EXPECT_TRUE(w->findChild<QPlainTextEdit*>("102")->toPlainText().contains("Prezzo\t200,00"));
        // QPixmap::save does not create missing folders.
        std::filesystem::create_directories(CLINORA_SCREENSHOTS);
        w->grab().save(QString(CLINORA_SCREENSHOTS) + "/dialog-preventivo.png");
        // Ends the modal loop. The entry then returns 0, and the click on the quadrant must not
        // have reached the chart.
        w->reject();
    });
    EXPECT_EQ(Preventivo(&r), 0);
    EXPECT_TRUE(visto);
    EXPECT_EQ(t->Rec.Stato, 0);
    core::_PrezziStruct.reset();
}

} // namespace
} // namespace clinora::accounting::test
