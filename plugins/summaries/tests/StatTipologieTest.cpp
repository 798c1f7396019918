/*
 * Exercises the treatment statistics from the bare discount arithmetic up to the finished table of
 * bars. The year tests drive a form with no archives. The fixture below fills one archive with
 * rows that each differ in one respect, and its tests then choose year, grouping and price mode
 * before calling Avvia, which fills dxMemData1, the titles, Saltati and TestoStato. A rejected
 * year stays in force until CambiaAnno accepts another, so each computing test asserts that call
 * first. Expected totals are sums over the fixture's rows, so changing one row there moves figures
 * in several tests.
 */
#include "plugins/summaries/StatTipologieFrm.h"

#include "plugins/summaries/tests/ArchiviDiProva.h"
#include "tests/support/ExpectedBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace clinora;
using namespace clinora::summaries;
using namespace clinora::summaries::test;
using report::Money;

namespace {

// Unwraps the parse result without checking it, so the literals passed in must be well-formed
// amounts. Text keeps four-decimal values such as 0.0015 exact, which a double would not.
Money m(const char* testo)
{
    return Money::parse(testo).value();
}

// The statistics table as Sigla -> (Tipologia, Importo as plain text), and the order of its rows.
struct Barre
{
    // Keyed by Sigla, so a second row with the same code would replace the first, while ordine
    // would still list both.
    std::map<std::string, std::pair<std::string, std::string>> per;
    std::vector<std::string> ordine;
};

using Voce = std::pair<std::string, std::string>;

// Walks the table by moving its cursor, which is left on the last row; a test that reads a field
// straight from the table afterwards has to position it again. The rows are taken in table order,
// so ordine shows the sorting done by the form.
Barre barre(report::MemTable& t)
{
    Barre b;
    for (int i = 0; i < t.recordCount(); ++i) {
        t.moveTo(i);
        b.per[t.text("Sigla")] = {t.text("Tipologia"), t.money("Importo").toPlainText(2)};
        b.ordine.push_back(t.text("Nome"));
    }
    return b;
}

} // namespace

// The expected price is the list price times what remains of the quote, divided by the quote. With
// both discounts, 1000 loses 100 for the 10% and another 100 as an amount, so 200 becomes 200 *
// 800 / 1000 = 160. A remainder below zero counts as zero, as at 150%, and a negative quote is
// treated like no quote, even with an amount of 50 to take off.
TEST(PrezzoScontato, Table)
{
    // Results are compared as text with four decimals, so the rounding of each step shows. In the
    // last row 33% of 99.9999 is 32.999967, which rounds to 33.0000; that leaves 66.9999, and a
    // third of it is 22.3333.
    struct Caso
    {
        const char* prezzo;
        const char* preventivo;
        int sconto;
        const char* scontoImporto;
        const char* atteso;
    } casi[] = {
        {"200", "1000", 10, "0", "180.0000"}, // a tenth off the quote
        {"200", "0", 10, "0", "200.0000"},    // no quote: the list price
        {"200", "-5", 10, "50", "200.0000"},        {"200", "1000", 100, "0", "0.0000"}, // all of it off
        {"200", "1000", 150, "0", "0.0000"},        {"200", "1000", 0, "0", "200.0000"}, // no discount
        {"200", "1000", 0, "100", "180.0000"},   // an amount off the quote
        {"200", "1000", 10, "100", "160.0000"},  // both
        {"0.0001", "2", 0, "1", "0.0000"},       // 0.00005: the half goes to the even 0
        {"0.0003", "2", 0, "1", "0.0002"},       // 0.00015: to the even 2
        {"0.0015", "0.0015", 10, "0", "0.0013"}, // the discount 0.00015 rounds to 0.0002 first
        {"33.3333", "99.9999", 33, "0", "22.3333"},
    };
    for (const Caso& c : casi) {
        // Names the failing row in the output, since all rows share the same assertion.
        SCOPED_TRACE(std::string(c.prezzo) + " / " + c.preventivo + " / " + std::to_string(c.sconto) + " / " +
                     c.scontoImporto);
        EXPECT_EQ(PrezzoScontato(m(c.prezzo), m(c.preventivo), c.sconto, m(c.scontoImporto)).toPlainText(),
                  c.atteso);
    }
}

// CambiaAnno answers whether the typed text calls for a new computation. One to three characters,
// or five, give false without a word, because the user may still be editing; the list's own
// no-filter entry gives true although it is no number.
TEST(StatTipologie, YearComboRecomputesOnAWholeYearOnly)
{
    ui::ScriptedUi ui;
    TStatTipologieFrm f(2026);
    // The list is built from the year given to the constructor: the no-filter entry first, then
    // that year and the five before it. The given year is the initial choice.
    EXPECT_EQ(f.VociAnno, (std::vector<std::string>{"Escludi filtro anno", "2026", "2025", "2024", "2023",
                                                    "2022", "2021"}));
    EXPECT_EQ(f.TestoAnno, "2026");
    EXPECT_FALSE(f.CambiaAnno("2"));
    EXPECT_FALSE(f.CambiaAnno("20"));
    EXPECT_FALSE(f.CambiaAnno("200"));
    EXPECT_TRUE(f.CambiaAnno("2001"));
    EXPECT_TRUE(f.CambiaAnno("Escludi filtro anno"));
    EXPECT_FALSE(f.CambiaAnno("20012"));
    // Partial and overlong texts must stay silent; a message here would interrupt the user at each
    // key.
    EXPECT_TRUE(ui.boxes().empty());
}

// Exactly four characters count as a finished entry, so a bad one is answered with a warning.
// Digits alone are not enough: 0000 is refused as well.
TEST(StatTipologie, AYearThatIsNoNumberIsRefusedAndSaid)
{
    ui::ScriptedUi ui;
    TStatTipologieFrm f(2026);
    // The box is announced before the call that raises it, and each refusal needs its own
    // expectation.
    ui.expect(clinora::test::boxContaining("Attenzione", "\"20a1\" non è un anno"));
    EXPECT_FALSE(f.CambiaAnno("20a1"));
    ui.expect(clinora::test::boxContaining("Attenzione", "\"0000\" non è un anno"));
    EXPECT_FALSE(f.CambiaAnno("0000"));
}

// Holds one archive, ROSSI, whose treatments cover each reason to count a row, convert it or leave
// it out. Tests add further archives after it, so ROSSI stays at index 0 of archivi().
class StatTipologieArchivi : public ArchiviDiProva
{
protected:
    void SetUp() override
    {
        // GoogleTest does not chain SetUp through the class hierarchy, so the base must be called
        // by hand before its helpers are used.
        ArchiviDiProva::SetUp();
        // Three kinds are declared, but no treatment has kind 03, which makes it the case of a
        // preset row with nothing to add. An operator's value holds code and name together: "07 -
        // Dott. Bianchi" must yield code 07 and the name alone.
        ini_ = std::make_unique<plugins::TClIniSetup>(
            impostazioni("[Tipologie]\n01=Conservativa\n02=Protesi\n03=Igiene\n[Operatori]\n0=00 - Medico "
                         "1\n1=07 - Dott. Bianchi\n"));
        rossi_ = archivio("ROSSI");
        // folder 1: quote 1000 with 10% off; folder 2: no quote; folder 3: 100% off
        inCartelle(rossi_, {{"Codice Cliente", valore(1)},
                            {"Numero Cartella", valore(1)},
                            {"Preventivo", valore(1000.0)},
                            {"Sconto", valore(10)},
                            {"ScontoImporto", valore(0.0)}});
        inCartelle(rossi_, {{"Codice Cliente", valore(1)},
                            {"Numero Cartella", valore(2)},
                            {"Preventivo", valore(0.0)},
                            {"Sconto", valore(10)}});
        inCartelle(rossi_, {{"Codice Cliente", valore(2)},
                            {"Numero Cartella", valore(1)},
                            {"Preventivo", valore(500.0)},
                            {"Sconto", valore(100)}});
        // The defaults describe a row that counts: done, Stato 0, in euro. The calls below
        // override just what makes their row special.
        const auto fatta = [&](int cliente, int numero, const char* terapia, const char* tipo,
                               const char* dottore, double prezzo, report::Date quando, int fatto = 1,
                               int stato = 0, const char* valuta = "E") {
            clinica(rossi_, {{"Codice Cliente", valore(cliente)},
                             {"Numero Cartella", valore(numero)},
                             {"Terapia", valore(terapia)},
                             {"Tipo", valore(tipo)},
                             {"Dottore", valore(dottore)},
                             {"Prezzo", valore(prezzo)},
                             {"DataFatto", valore(quando)},
                             {"Fatto", valore(fatto)},
                             {"Stato", valore(stato)},
                             {"Valuta", valore(valuta)}});
        };
        fatta(1, 1, "A1", "01", "00", 200, giorno(3, 3, 2025));
        // This row and the next fall on the last and the first day of 2025, so the year's totals
        // hold only if both ends of the range are included.
        fatta(1, 2, "A2", "02", "07", 300, giorno(31, 12, 2025));
        fatta(2, 1, "A1", "01", "07", 400, giorno(1, 1, 2025));
        fatta(1, 1, "X9", "09", "00", 50, giorno(4, 4, 2025));                // a kind not in [Tipologie]
        fatta(1, 1, "A1", "01", "00", 1000, giorno(5, 5, 2025), 0);           // planned, not done
        fatta(1, 1, "A1", "01", "00", 2000, giorno(6, 5, 2025), 1, 1);        // Stato 1
        fatta(1, 2, "A2", "02", "07", 193627, giorno(7, 7, 2025), 1, 0, "L"); // lire: 100 euro
        fatta(1, 2, "A2", "02", "00", 70, giorno(2, 1, 2024));                // another year
        cvt_.SetCurrentFormat(report::TEuroFieldCvt::Valuta::Euro);
    }

    std::unique_ptr<plugins::TClIniSetup> ini_;
    std::string rossi_;
    report::TEuroFieldCvt cvt_;
    // Built for 2026, a year with no rows in the fixture, so a test that forgets to choose a year
    // would find only zero amounts.
    TStatTipologieFrm f_{2026};
};

// Kind 01 is 200 + 400 = 600; the 1000 that is not done and the 2000 with Stato 1 stay out.
TEST_F(StatTipologieArchivi, KindsAtListPricesForOneYear)
{
    ASSERT_TRUE(f_.CambiaAnno("2025"));
    f_.Avvia(*db(), archivi(), *ini_, cvt_);
    EXPECT_EQ(f_.Titolo1, "Statistiche economiche per Tipologie di prestazione");
    EXPECT_EQ(f_.Titolo2, "Anno 2025");
    EXPECT_TRUE(f_.TestoStato.empty()) << f_.TestoStato;
    const Barre b = barre(f_.dxMemData1);
    EXPECT_EQ(b.per.at("01"), (Voce("Conservativa", "600.00")));
    // the lire row converted before it is added
    EXPECT_EQ(b.per.at("02"), (Voce("Protesi", "400.00")));
    EXPECT_EQ(b.per.at("03"), (Voce("Igiene", "0.00")));
    // its own bar, with no description
    EXPECT_EQ(b.per.at("09"), (Voce("", "50.00")));
    // Rows run from the largest amount to the smallest, 600, 400, 50, 0, and not by code, so the
    // undeclared 09 comes before the declared but empty 03.
    EXPECT_EQ(b.ordine, (std::vector<std::string>{"01 Conservativa", "02 Protesi", "09 ", "03 Igiene"}));
}

// The discount belongs to the folder, found by client and folder number together: client 1 and
// client 2 both have a folder 1, with different terms. Mixing them up would change the A1 total.
TEST_F(StatTipologieArchivi, DiscountedPricesPerFolder)
{
    ASSERT_TRUE(f_.CambiaAnno("2025"));
    f_.RGPrezzi = 1;
    f_.ComboBoxTipo = TStatTipologieFrm::Prestazione;
    f_.Avvia(*db(), archivi(), *ini_, cvt_);
    const Barre b = barre(f_.dxMemData1);
    // A1: 200 at 10% off the quote, 400 in a folder with everything off
    EXPECT_EQ(b.per.at("A1").second, "180.00");
    // A2: 300 and 100 euro in a folder with no quote, at their list prices
    EXPECT_EQ(b.per.at("A2").second, "400.00");
    // X9 lies in the same folder as the first A1 row, so its 50 also loses a tenth.
    EXPECT_EQ(b.per.at("X9").second, "45.00");
    EXPECT_EQ(b.per.size(), 3u); // no preset rows for treatment codes
}

// With no year filter the 70 of 2024 joins in: operator 00 has 200 + 50 + 70 = 320 and operator 07
// has 300 + 400 + 100 = 800.
TEST_F(StatTipologieArchivi, OperatorsFromTheirSectionAndEveryYear)
{
    ASSERT_TRUE(f_.CambiaAnno("Escludi filtro anno"));
    f_.ComboBoxTipo = TStatTipologieFrm::Operatore;
    f_.Avvia(*db(), archivi(), *ini_, cvt_);
    EXPECT_EQ(f_.Titolo1, "Statistiche economiche per Operatore");
    const Barre b = barre(f_.dxMemData1);
    EXPECT_EQ(b.per.at("00"), (Voce("Medico 1", "320.00")));
    EXPECT_EQ(b.per.at("07"), (Voce("Dott. Bianchi", "800.00")));
}

TEST_F(StatTipologieArchivi, LireShownInLire)
{
    ASSERT_TRUE(f_.CambiaAnno("2025"));
    cvt_.SetCurrentFormat(report::TEuroFieldCvt::Valuta::Lire);
    f_.ComboBoxTipo = TStatTipologieFrm::Prestazione;
    f_.Avvia(*db(), archivi(), *ini_, cvt_);
    const Barre b = barre(f_.dxMemData1);
    EXPECT_EQ(b.per.at("A2").second, "774508.00"); // 300 euro at 1936,27 plus 193627 lire
    // The cursor was left on the last row by barre(), so it is moved before the currency mark is
    // read.
    f_.dxMemData1.first();
    EXPECT_EQ(f_.dxMemData1.text("Valuta"), "L");
}

// One unreadable archive must not stop the others: ROSSI's 600 is still reported, and the status
// line tells the user that the figures are partial.
TEST_F(StatTipologieArchivi, AnArchiveThatCannotBeReadIsSkippedAndNamed)
{
    const std::string vuoto = archivio("VERDI", false, false, true); // no clinical table
    const std::string senza = archivio("NERI", true, false, true);   // no folders table
    ASSERT_TRUE(f_.CambiaAnno("2025"));
    f_.Avvia(*db(), archivi(), *ini_, cvt_);
    // Only VERDI is skipped here, because list prices need no folders; NERI fails once discounted
    // prices are asked for.
    EXPECT_EQ(f_.Saltati, std::vector<std::string>{vuoto});
    EXPECT_EQ(f_.TestoStato, "Dati parziali: archivio non letto VERDI.db");
    EXPECT_EQ(barre(f_.dxMemData1).per.at("01").second, "600.00");
    EXPECT_FALSE(std::filesystem::exists(TabellaCompagna(vuoto, "clinica"))); // nothing made by the read

    // The second run names VERDI once, so the list of skipped archives starts afresh at each
    // Avvia. The status text also changes from singular to plural.
    f_.RGPrezzi = 1;
    f_.Avvia(*db(), archivi(), *ini_, cvt_);
    EXPECT_EQ(f_.Saltati, (std::vector<std::string>{vuoto, senza}));
    EXPECT_EQ(f_.TestoStato, "Dati parziali: archivi non letti VERDI.db, NERI.db");

    // unticked, it is not read at all
    archivi()[1].spuntato = false;
    archivi()[2].spuntato = false;
    f_.Avvia(*db(), archivi(), *ini_, cvt_);
    EXPECT_TRUE(f_.Saltati.empty());
    EXPECT_TRUE(f_.TestoStato.empty());
}

// The rejected text is remembered by the form, so a computation requested from elsewhere cannot
// fall back on the previous year and show figures under the wrong heading.
TEST_F(StatTipologieArchivi, AYearStillBeingTypedComputesNothingAndSaysSo)
{
    EXPECT_FALSE(f_.CambiaAnno("20"));
    // the period window asks for a computation meanwhile
    f_.Avvia(*db(), archivi(), *ini_, cvt_);
    EXPECT_EQ(f_.dxMemData1.recordCount(), 0);
    EXPECT_EQ(f_.Titolo2, "Anno non valido: \"20\"");
    EXPECT_EQ(f_.TestoStato, "Statistiche non calcolate: \"20\" non è un anno");
}

// The archive name contains both a single and a double quote, the characters that could end a
// quoted name early in a query. The row must be read and the archive must not appear among the
// skipped ones.
TEST_F(StatTipologieArchivi, ANameWithAQuoteStaysOneTableName)
{
    const std::string strano = archivio("O'\"Brien");
    clinica(strano, {{"Terapia", valore("B1")},
                     {"Tipo", valore("03")},
                     {"Prezzo", valore(10.0)},
                     {"Fatto", valore(1)},
                     {"DataFatto", valore(giorno(1, 2, 2025))},
                     {"Valuta", valore("E")}});
    ASSERT_TRUE(f_.CambiaAnno("2025"));
    f_.Avvia(*db(), archivi(), *ini_, cvt_);
    EXPECT_TRUE(f_.Saltati.empty()) << f_.TestoStato;
    EXPECT_EQ(barre(f_.dxMemData1).per.at("03").second, "10.00"); // a blank Stato is not 1
}
