// The money summary of a folder: final prices, the euro step rounding, matured values, currency change,
// its settings and the money line of the status line.
#include "core/PrezziStruct.h"

#include "tests/support/SettingsFixture.h"

#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "platform/ui/scripted/ScriptedUi.h"

#include <gtest/gtest.h>

#include <string>

using namespace clinora;
using core::TPrezziStruct;

namespace {

// A summary with the amounts of a case: estimate, discount percentage and amount, currency, rule, step.
TPrezziStruct summary(double preventivo, int sconto, double scontoImporto, const char* valuta,
                      int calcolo = 0, int passo = 0)
{
    // The rule and step are passed to the constructor here, so these cases do not depend on a
    // settings file. Visibility, message bar, agreement estimate and due-date flag keep their
    // initial values until a test sets them.
    TPrezziStruct p(calcolo, passo);
    p.Preventivo = preventivo;
    p.Sconto = static_cast<std::int16_t>(sconto);
    p.ScontoImporto = scontoImporto;
    p.Valuta = valuta;
    return p;
}

// Both discounts are taken from the full estimate: 1000 less 10 % (100) less 50 is 850. Taking the
// 50 off first and then the percentage would give 855.
TEST(PrezziStruct, FinalPrice)
{
    struct Case
    {
        double preventivo;
        int sconto;
        double scontoImporto;
        const char* valuta;
        double expected;
    } cases[] = {
        {1000, 10, 50, "E", 850},           {1000, 0, 0, "E", 1000},
        {99.99, 15, 0, "E", 84.99}, // 84,9915 rounded to cents
        {0.07, 50, 0, "E", 0.04},   // 0,035: halves go away from zero
        {1000, 10, 950, "E", -50},  // discounts above the estimate are not hidden
        {1001, 10, 0, "", 900.9},   // lire: as computed, no rounding
        {1500000, 0, 250000, "L", 1250000}, {0, 10, 0, "E", 0},
    };
    for (const auto& c : cases) {
        const TPrezziStruct p = summary(c.preventivo, c.sconto, c.scontoImporto, c.valuta);
        EXPECT_DOUBLE_EQ(p.PrezzoFinale(), c.expected)
            << c.preventivo << " -" << c.sconto << "% -" << c.scontoImporto << " [" << c.valuta << "]";
    }

    // The agreement estimate takes the same discounts off.
    TPrezziStruct p = summary(1000, 10, 50, "E");
    // The percentage is worked out on the agreement estimate, while the fixed amount comes off
    // whole rather than in proportion: 500 - 50 - 50 = 400.
    p.PrevConv = 500;
    EXPECT_DOUBLE_EQ(p.PrezzoFinaleConv(), 400);
    p.Valuta = "";
    p.PrevConv = 333;
    EXPECT_DOUBLE_EQ(p.PrezzoFinaleConv(), 333 - 33.3 - 50);
}

// Codes 1, 2, 3 and 4 stand for steps of 1, 5, 10 and 50 euro, and an amount between two multiples
// goes up, never to the nearest: 341 with code 2 gives 345. Code 0 returns the amount unchanged,
// while the codes outside 0 to 4 tried here give 0. The sum (0.1 + 0.2) * 100 is slightly more
// than 30 in binary, so a bare round-up would turn it into 35.
TEST(PrezziStruct, EuroStepRounding)
{
    struct Case
    {
        double importo;
        int codice;
        double expected;
    } cases[] = {
        // On a multiple: stays.
        {340, 2, 340},
        {110, 2, 110},
        {10, 2, 10},
        {100, 3, 100},
        {50, 4, 50},
        // Above a multiple: up to the next one.
        {112, 2, 115},
        {12, 2, 15},
        {341, 2, 345},
        {99.99, 1, 100},
        {0.01, 1, 1},
        {101, 3, 110},
        {51, 4, 100},
        {340.01, 2, 345},
        {(0.1 + 0.2) * 100, 2, 30}, // a multiple that carries the noise of a sum: stays
        {123.45, 0, 123.45},        // no step
        {0, 3, 0},                  // nothing to round
        {340, 7, 0},                // unknown code
        {340, -1, 0},               // what the options page stores with no choice
        {340, 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(core::ArrotondaEuro(c.importo, c.codice), c.expected)
            << c.importo << " code " << c.codice;
}

// Rule 1 scales the work done by final price over estimate: 850 / 1000 * 410 = 348.50, which step
// 5 lifts to 350. Rule 0 subtracts the whole discounts from the work done, 400 - 100 - 50 = 250,
// and stops at 0. Rule 2 takes the work done up to the final price. The step applies to rule 1 in
// euro; lire keep the unrounded product, here 299999.7.
TEST(PrezziStruct, MaturedValue)
{
    struct Case
    {
        const char* what;
        double preventivo;
        int sconto;
        double scontoImporto;
        double cureFatte;
        const char* valuta;
        int calcolo;
        int passo;
        int clinScad;
        double expected;
    } cases[] = {
        {"rule 1 pro rata", 1000, 10, 50, 400, "E", 1, 0, 0, 340},
        {"rule 1 step 5, already a multiple", 1000, 10, 50, 400, "E", 1, 2, 0, 340},
        {"rule 1 step 5", 1000, 10, 50, 410, "E", 1, 2, 0, 350}, // 348,50
        {"rule 1 all done: final price, no step", 1000, 10, 50, 1000, "E", 1, 2, 0, 850},
        {"rule 1 unknown step", 1000, 10, 50, 400, "E", 1, 7, 0, 0},
        {"rule 1 nothing done", 1000, 10, 50, 0, "E", 1, 2, 0, 0},
        {"rule 1 cents", 300, 0, 0, 100, "E", 1, 0, 0, 100},
        {"rule 1 rounds to cents first", 3, 0, 1, 1, "E", 1, 0, 0, 0.67}, // 2/3 = 0,666...
        {"rule 1 lire unrounded", 1000000, 10, 0, 333333, "", 1, 2, 0, 900000.0 / 1000000.0 * 333333},
        {"rule 0 done less discounts", 1000, 10, 50, 400, "E", 0, 0, 0, 250},
        {"rule 0 discounts above done", 1000, 10, 50, 100, "E", 0, 0, 0, 0},
        {"rule 0 euro cents", 333.33, 7, 0, 100, "E", 0, 0, 0, 76.67},
        {"rule 0 lire as computed", 1001, 10, 0, 500, "", 0, 0, 0, 500 - 100.1},
        {"rule 2 capped at final price", 1000, 10, 50, 900, "E", 2, 0, 0, 850},
        {"rule 2 below final price", 1000, 10, 50, 400, "E", 2, 0, 0, 400},
        {"unknown rule", 1000, 10, 50, 400, "E", 5, 0, 0, 0},
        {"due dates: done as it stands", 1000, 10, 50, 123, "E", 1, 2, 1, 123},
        {"due dates, unknown rule", 1000, 10, 50, 123, "E", 9, 0, 1, 123},
        {"estimate 0", 0, 0, 0, 500, "E", 2, 0, 0, 0},
        {"estimate 0 with due dates", 0, 0, 0, 500, "E", 2, 0, 1, 0},
    };
    for (const auto& c : cases) {
        TPrezziStruct p = summary(c.preventivo, c.sconto, c.scontoImporto, c.valuta, c.calcolo, c.passo);
        p.CureFatte = c.cureFatte;
        // With the due-date flag set the work done is returned as it stands, before the rule is
        // looked at, so even unknown rule 9 gives 123. An estimate of 0 comes before both and
        // gives 0, which also keeps rule 1 from dividing by zero.
        p.Clin_Scad = static_cast<std::int16_t>(c.clinScad);
        EXPECT_DOUBLE_EQ(p.CureMaturate(), c.expected) << c.what;
    }
}

// The same rules are applied with the agreement estimate in place of the folder's: under rule 1 a
// final price of 400 on 500 turns 210 done into 168, and step 10 makes it 170. The work done
// arrives as an argument, whereas the estimate is read from the summary.
TEST(PrezziStruct, MaturedValueOfTheAgreementPart)
{
    struct Case
    {
        const char* what;
        double prevConv;
        double fatteConv;
        const char* valuta;
        int calcolo;
        int passo;
        int clinScad;
        double expected;
    } cases[] = {
        // Estimate 1000, 10 % and 50 off throughout; final agreement price of 500 is 400.
        {"rule 1 pro rata", 500, 200, "E", 1, 0, 0, 160},
        {"rule 1 step 10, already a multiple", 500, 200, "E", 1, 3, 0, 160},
        {"rule 1 step 10", 500, 210, "E", 1, 3, 0, 170}, // 168
        {"rule 1 all done", 500, 500, "E", 1, 3, 0, 400},
        {"rule 0", 500, 200, "E", 0, 0, 0, 100},
        {"rule 0 negative", 500, 90, "E", 0, 0, 0, 0},
        {"rule 0 euro cents", 333.33, 100, "E", 0, 0, 0, 16.67}, // 100 - 33,333 - 50
        {"rule 2", 500, 450, "E", 2, 0, 0, 400},
        {"no agreement estimate", 0, 200, "E", 1, 0, 0, 0},
        {"due dates", 500, 321, "E", 1, 0, 1, 321},
        {"lire", 500000, 100000, "", 1, 2, 0, (500000 - 50000 - 50.0) / 500000 * 100000},
    };
    for (const auto& c : cases) {
        // The folder's estimate of 1000 must stay out of the result. Under rule 0, 200 done gives
        // 200 - 50 - 50 = 100; taking the 10 % from 1000 instead would give 50.
        TPrezziStruct p = summary(1000, 10, 50, c.valuta, c.calcolo, c.passo);
        p.CureFatte = 900; // the folder's own figure must not leak into the agreement part
        p.PrevConv = c.prevConv;
        p.Clin_Scad = static_cast<std::int16_t>(c.clinScad);
        EXPECT_DOUBLE_EQ(p.CureMaturateConv(c.fatteConv), c.expected) << c.what;
    }
}

// The reset clears the estimates, work done, advances, discounts and the changed mark. The
// instalment plan, due-date flag, currency, rule, step and visibility must survive it. Every field
// starts with a value other than its cleared one, so a field wrongly cleared or wrongly kept shows
// up.
TEST(PrezziStruct, ResetKeepsPlanCurrencyAndRules)
{
    TPrezziStruct p = summary(1000, 10, 50, "E", 1, 2);
    p.PrevConv = 400;
    p.CureFatte = 300;
    p.Acconti = 200;
    p.Cambiato = true;
    p.Acconto = 100;
    p.NumRate = 6;
    p.MesiRata = 2;
    p.ImportoRata = 150;
    p.Clin_Scad = 1;
    p.Visibile = true;

    p.AzzeraPrezzi();
    EXPECT_EQ(p.Preventivo, 0);
    EXPECT_EQ(p.PrevConv, 0);
    EXPECT_EQ(p.CureFatte, 0);
    EXPECT_EQ(p.Acconti, 0);
    EXPECT_EQ(p.ScontoImporto, 0);
    EXPECT_EQ(p.Sconto, 0);
    // Clearing the amounts does not count as a change to be saved: the mark set above is taken
    // away as well.
    EXPECT_FALSE(p.Cambiato);
    EXPECT_EQ(p.Acconto, 100);
    EXPECT_EQ(p.NumRate, 6);
    EXPECT_EQ(p.MesiRata, 2);
    EXPECT_EQ(p.ImportoRata, 150);
    EXPECT_EQ(p.Clin_Scad, 1);
    EXPECT_EQ(p.Valuta, "E");
    EXPECT_EQ(p.Calcolo, 1);
    EXPECT_EQ(p.ArrotondamentoE, 2);
    EXPECT_TRUE(p.Visibile);
}

TEST(PrezziStruct, CopiesEveryField)
{
    ui::ScriptedUi bar;
    TPrezziStruct a = summary(1000, 10, 50, "E", 2, 3);
    // The bar is held by pointer, so a copied summary writes to the same bar as its source, and
    // the bar has to outlive both.
    a.MessageBar = &bar;
    a.Visibile = true;
    // The values from here to the instalment amount all differ, so a copy that swaps two similar
    // fields, such as Acconti and Acconto, fails the comparison.
    a.PrevConv = 1;
    a.CureFatte = 2;
    a.Acconti = 3;
    a.Acconto = 4;
    a.NumRate = 5;
    a.MesiRata = 6;
    a.ImportoRata = 7;
    a.Clin_Scad = 1;
    a.Cambiato = true;

    // A field added to the summary has to be added to this comparison too, otherwise a copy that
    // drops it would still pass.
    const auto same = [](const TPrezziStruct& x, const TPrezziStruct& y) {
        return x.MessageBar == y.MessageBar && x.Acconto == y.Acconto && x.NumRate == y.NumRate &&
               x.MesiRata == y.MesiRata && x.ImportoRata == y.ImportoRata && x.Preventivo == y.Preventivo &&
               x.PrevConv == y.PrevConv && x.CureFatte == y.CureFatte && x.Acconti == y.Acconti &&
               x.ScontoImporto == y.ScontoImporto && x.Sconto == y.Sconto && x.Clin_Scad == y.Clin_Scad &&
               x.Cambiato == y.Cambiato && x.Calcolo == y.Calcolo && x.ArrotondamentoE == y.ArrotondamentoE &&
               x.Valuta == y.Valuta && x.Visibile == y.Visibile;
    };
    const TPrezziStruct copied(a);
    EXPECT_TRUE(same(copied, a));
    // The target starts with rule 0 and step 0 while the source has 2 and 3, so the assignment
    // must carry these over as well.
    TPrezziStruct assigned(0, 0);
    EXPECT_EQ(&(assigned = a), &assigned);
    EXPECT_TRUE(same(assigned, a));
    TPrezziStruct viaCopia(0, 0);
    viaCopia.copia(a);
    EXPECT_TRUE(same(viaCopia, a));
}

// The conversion rate is set through a free function and outlives a single test. Restoring the
// default before and after keeps a rate set elsewhere out of these figures, and one set here out
// of later tests.
class CambiaValutaTest : public ::testing::Test
{
protected:
    void SetUp() override { dbkit::setEuroCvt(dbkit::kDefaultEuroCvt); }
    void TearDown() override { dbkit::setEuroCvt(dbkit::kDefaultEuroCvt); }
};

// At 1936.27 lire to the euro, 0.01 becomes 19.3627 and is stored as 19, since lire have no
// decimals. The discount percentage needs no conversion.
TEST_F(CambiaValutaTest, EuroToLireConvertsTheFiveAmountsOnly)
{
    TPrezziStruct p = summary(1000, 10, 50, "E");
    p.PrevConv = 500;
    p.CureFatte = 0.01;
    p.Acconti = 100;
    p.Acconto = 100;
    p.ImportoRata = 50;

    p.CambiaValuta("L");
    EXPECT_EQ(p.Valuta, ""); // "L" is kept as empty
    EXPECT_TRUE(p.Cambiato);
    EXPECT_DOUBLE_EQ(p.Preventivo, 1936270);
    EXPECT_DOUBLE_EQ(p.PrevConv, 968135);
    EXPECT_DOUBLE_EQ(p.CureFatte, 19); // whole lire
    EXPECT_DOUBLE_EQ(p.Acconti, 193627);
    EXPECT_DOUBLE_EQ(p.ScontoImporto, 96814); // 96813,5 rounds away from zero
    EXPECT_EQ(p.Sconto, 10);
    // The down payment and the instalment amount keep their numbers across the change, so they no
    // longer match the new currency until the plan is set again.
    EXPECT_DOUBLE_EQ(p.Acconto, 100);
    EXPECT_DOUBLE_EQ(p.ImportoRata, 50);
}

TEST_F(CambiaValutaTest, LireToEuroAndSameKind)
{
    TPrezziStruct p = summary(1936270, 0, 0, "");
    // 1000 / 1936.27 is 0.5164..., which is kept as 0.52.
    p.CureFatte = 1000;
    p.CambiaValuta("E");
    EXPECT_EQ(p.Valuta, "E");
    EXPECT_DOUBLE_EQ(p.Preventivo, 1000);
    EXPECT_DOUBLE_EQ(p.CureFatte, 0.52); // to cents

    // The mark is cleared first to show that the call sets it even when the currency stays the
    // same and no amount moves.
    p.Cambiato = false;
    p.CambiaValuta("E");
    EXPECT_DOUBLE_EQ(p.Preventivo, 1000);
    EXPECT_TRUE(p.Cambiato);

    TPrezziStruct q = summary(1000, 0, 0, "");
    q.CambiaValuta("");
    EXPECT_DOUBLE_EQ(q.Preventivo, 1000);
    EXPECT_EQ(q.Valuta, "");
}

// ---- Money line ----

class MessageBarTest : public ::testing::Test
{
protected:
    std::string field(ui::StatusField f) const { return bar.status(f); }
    ui::ScriptedUi bar;
};

// The summary is made visible so that the null bar pointer is the one thing that stops the write;
// the text set beforehand must still be there.
TEST_F(MessageBarTest, NoBarDoesNothing)
{
    bar.setStatus(ui::StatusField::Message, "prima");
    TPrezziStruct p = summary(1000, 10, 50, "E");
    p.Visibile = true;
    p.SetMessageBar();
    EXPECT_EQ(field(ui::StatusField::Message), "prima");
}

// The summary is left hidden, as it is when constructed. Old text is put in the three fields
// first, so finding them empty proves that the call cleared them.
TEST_F(MessageBarTest, HiddenEmptiesTheThreeTexts)
{
    for (auto f : {ui::StatusField::Message, ui::StatusField::Text1, ui::StatusField::Text2})
        bar.setStatus(f, "prima");
    TPrezziStruct p = summary(1000, 10, 50, "E");
    p.MessageBar = &bar;
    p.SetMessageBar();
    for (auto f : {ui::StatusField::Message, ui::StatusField::Text1, ui::StatusField::Text2})
        EXPECT_EQ(field(f), "");
}

// The line shows matured work rather than raw work done: 400 done under rule 1 appears as 340,00,
// and with advances of 100 the balance is 240,00. The balance may go negative. The agreement price
// appears when there is an agreement estimate, and the due-date flag changes the label F.te to
// M.te. Zero is written without decimals even in euro.
TEST_F(MessageBarTest, Texts)
{
    struct Case
    {
        const char* what;
        double preventivo;
        double prevConv;
        double cureFatte;
        double acconti;
        int clinScad;
        const char* valuta;
        int calcolo;
        const char* message;
        const char* text1;
        const char* text2;
    } cases[] = {
        {"euro", 1000, 0, 400, 100, 0, "E", 1, "€ P.vo 850,00  -  F.te 340,00", "A.ti 100,00", "S.do 240,00"},
        {"agreement estimate", 1000, 500, 400, 100, 0, "E", 1,
         "€ P.vo 850,00 P.vo Conv. 400,00  -  F.te 340,00", "A.ti 100,00", "S.do 240,00"},
        {"due dates", 1000, 0, 300, 0, 1, "E", 1, "€ P.vo 850,00  -  M.te 300,00", "A.ti 0", "S.do 300,00"},
        {"advances above matured", 1000, 0, 0, 200, 0, "E", 1, "€ P.vo 850,00  -  F.te 0", "A.ti 200,00",
         "S.do -200,00"},
        {"lire", 1500000, 0, 1000000, 250000, 0, "", 2, "L. P.vo 1.350.000  -  F.te 1.000.000",
         "A.ti 250.000", "S.do 750.000"},
        {"large euro amount keeps its cents", 1234567.89, 0, 0, 0, 0, "E", 2,
         "€ P.vo 1.111.111,10  -  F.te 0", "A.ti 0", "S.do 0"},
    };
    for (const auto& c : cases) {
        TPrezziStruct p = summary(c.preventivo, 10, 0, c.valuta, c.calcolo);
        if (c.valuta[0] == 'E') {
            p.Sconto = 10;
            // The fixed discount of 50 goes with the euro rows whose estimate is 1000, giving
            // 850,00. The large euro amount has the percentage alone: 1234567.89 less 10 % is
            // 1111111.101, shown as 1.111.111,10.
            p.ScontoImporto = c.preventivo == 1000 ? 50 : 0;
        }
        p.PrevConv = c.prevConv;
        p.CureFatte = c.cureFatte;
        p.Acconti = c.acconti;
        p.Clin_Scad = static_cast<std::int16_t>(c.clinScad);
        p.MessageBar = &bar;
        p.Visibile = true;
        // All cases share one bar, so every call has to replace all three texts or the previous
        // case's would remain.
        p.SetMessageBar();
        EXPECT_EQ(field(ui::StatusField::Message), c.message) << c.what;
        EXPECT_EQ(field(ui::StatusField::Text1), c.text1) << c.what;
        EXPECT_EQ(field(ui::StatusField::Text2), c.text2) << c.what;
    }
}

// ---- Settings ----

class PrezziSettingsTest : public clinora::test::SettingsFixture
{
};

TEST_F(PrezziSettingsTest, RuleAndStepComeFromTheAccountsSettings)
{
    writeSettings("[Cure Fatte]\r\nCalcolo=1\r\nArrotondamentoE=2\r\n");
    // The file has to be written before the settings are started, and the summary constructed
    // after that, because the default constructor takes its rule and step from them.
    startSettings();
    const TPrezziStruct p;
    EXPECT_EQ(p.Calcolo, 1);
    EXPECT_EQ(p.ArrotondamentoE, 2);
    EXPECT_EQ(p.MessageBar, nullptr);
    EXPECT_EQ(p.Preventivo, 0);
    EXPECT_EQ(p.Valuta, "");
    EXPECT_FALSE(p.Visibile);
    EXPECT_FALSE(p.Cambiato);
}

TEST_F(PrezziSettingsTest, MissingSettingsGiveRuleZero)
{
    {
        // Constructing a summary before the settings exist must work and fall back to rule 0 with
        // no step.
        const TPrezziStruct p; // no settings object yet
        EXPECT_EQ(p.Calcolo, 0);
        EXPECT_EQ(p.ArrotondamentoE, 0);
    }
    // The same key under another section must not be picked up, so the rule stays 0 despite the 2
    // written here.
    writeSettings("[Altro]\r\nCalcolo=2\r\n");
    startSettings();
    const TPrezziStruct p;
    EXPECT_EQ(p.Calcolo, 0);
    EXPECT_EQ(p.ArrotondamentoE, 0);
}

// 65538 is 65536 + 2, so its low sixteen bits leave rule 2. The value -1 fits and stays negative;
// as a step code, ArrotondaEuro answers it with 0. Section and key names are written in a
// different case here and are still found.
TEST_F(PrezziSettingsTest, ValuesAreTakenAsSixteenBits)
{
    writeSettings("[cure fatte]\r\nCALCOLO=65538\r\nArrotondamentoE=-1\r\n");
    startSettings();
    const TPrezziStruct p;
    EXPECT_EQ(p.Calcolo, 2);
    EXPECT_EQ(p.ArrotondamentoE, -1);
}

} // namespace
