/*
 * Checks the monthly summary that sets customers against suppliers, for invoices or for receipts
 * and payments. The static functions that pick record types, sides and month limits are tested
 * alone first. The fixture then writes accounting rows to temporary archives, and Avvia turns them
 * into twelve rows in dxMemDataFatt, from which Saldo gives the balance. Choices made on the form
 * take effect at the next Avvia, so tests that change one call it again.
 */
#include "plugins/summaries/StatisticheContFrm.h"

#include "plugins/summaries/tests/ArchiviDiProva.h"

#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::summaries;
using namespace clinora::summaries::test;
using report::Money;

namespace {

// Rows are counted from zero, so riga 2 is March. The call moves the table's cursor to that row
// and leaves it there.
std::string importo(report::MemTable& t, int riga, const char* campo)
{
    t.moveTo(riga);
    return t.money(campo).toPlainText(2);
}

} // namespace

// TipiLetti says which record types a choice reads and LatiDi on which side each one falls. The
// two must agree: a type that is read but has no side would add nothing.
TEST(StatisticheCont, KindsAndSidesOfEachChoice)
{
    using S = TStatisticheContFrm;
    EXPECT_EQ(S::TipiLetti(S::Fatture), (std::vector<int>{1, 7, 9}));
    EXPECT_EQ(S::TipiLetti(S::MovimentiEsclusiGiro), (std::vector<int>{0, 8, 3, 4}));
    EXPECT_EQ(S::TipiLetti(S::MovimentiConGiro), (std::vector<int>{0, 8, 3, 4, 5}));
    // Type 5 is the telling case. It falls on neither side when transfers are excluded and on both
    // when they are included; the other types listed keep to one side.
    struct Caso
    {
        int scelta, tipo;
        bool clienti, fornitori;
    } casi[] = {{S::Fatture, 1, true, false},
                {S::Fatture, 7, false, true},
                {S::Fatture, 9, false, true},
                {S::MovimentiEsclusiGiro, 0, true, false},
                {S::MovimentiEsclusiGiro, 4, true, false},
                {S::MovimentiEsclusiGiro, 8, false, true},
                {S::MovimentiEsclusiGiro, 3, false, true},
                {S::MovimentiEsclusiGiro, 5, false, false},
                {S::MovimentiConGiro, 5, true, true},
                {S::MovimentiConGiro, 0, true, false},
                {S::MovimentiConGiro, 3, false, true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::to_string(c.scelta) + "/" + std::to_string(c.tipo));
        EXPECT_EQ(S::LatiDi(c.scelta, c.tipo).clienti, c.clienti);
        EXPECT_EQ(S::LatiDi(c.scelta, c.tipo).fornitori, c.fornitori);
    }
    // A month is a pair of first and last day, both belonging to it. December must not run into
    // the next year, and February 2024 has 29 days.
    EXPECT_EQ(S::Mese(2025, 12), std::make_pair(giorno(1, 12, 2025), giorno(31, 12, 2025)));
    EXPECT_EQ(S::Mese(2024, 2), std::make_pair(giorno(1, 2, 2024), giorno(29, 2, 2024)));
    EXPECT_EQ(S::Mesi().front(), "Gennaio");
    EXPECT_EQ(S::Mesi().back(), "Dicembre");
    TStatisticheContFrm f(2026);
    // Unlike the statistics by kind, this list has no entry for all years, so index 0 is the year
    // given to the constructor.
    EXPECT_EQ(f.VociAnno, (std::vector<std::string>{"2026", "2025", "2024", "2023", "2022", "2021"}));
}

// Begins with one empty archive and amounts shown in euro; each test writes the movements it
// needs. Archives added later follow ROSSI in archivi().
class StatisticheContArchivi : public ArchiviDiProva
{
protected:
    void SetUp() override
    {
        ArchiviDiProva::SetUp();
        rossi_ = archivio("ROSSI");
        cvt_.SetCurrentFormat(report::TEuroFieldCvt::Valuta::Euro);
        // An index into VociAnno and not a year: with the form built for 2026, entry 1 is 2025.
        f_.ComboBoxAnno = 1; // 2025
    }
    // The defaults leave tax, VAT and ImportoRA at zero and the currency in euro, so a test passes
    // only the parts it is about. The parameter importo hides the free function of that name
    // inside this method.
    void movimento(const std::string& a, int tipo, report::Date quando, double importo, double tasse = 0,
                   double iva = 0, double ra = 0, const char* valuta = "E")
    {
        contab(a, {{"Codice Cliente", valore(1)},
                   {"Tipo", valore(tipo)},
                   {"Data", valore(quando)},
                   {"Importo", valore(importo)},
                   {"Importo Tasse", valore(tasse)},
                   {"ImportoIva", valore(iva)},
                   {"ImportoRA", valore(ra)},
                   {"Valuta", valore(valuta)}});
    }

    std::string rossi_;
    report::TEuroFieldCvt cvt_;
    TStatisticheContFrm f_{2026};
};

// No choice is set, so this also shows that a new form starts on invoices. Customers get 100 + 20
// + 22 + 4 = 146; ImportoRA is added like the others, not taken off. Suppliers get 30 + 12.20 =
// 42.20, from types 7 and 9.
TEST_F(StatisticheContArchivi, InvoicesAddTheirFourAmounts)
{
    movimento(rossi_, 1, giorno(10, 3, 2025), 100, 20, 22, 4);
    movimento(rossi_, 7, giorno(11, 3, 2025), 30);
    movimento(rossi_, 9, giorno(12, 3, 2025), 10, 0, 2.2);
    movimento(rossi_, 0, giorno(12, 3, 2025), 999); // a receipt: not an invoice
    f_.Avvia(*db(), archivi(), cvt_);
    EXPECT_EQ(f_.Titolo, "Riepilogo mensile fatture clienti e fornitori");
    EXPECT_EQ(f_.TitoloClienti, "Clienti");
    EXPECT_EQ(f_.TitoloFornitori, "Fornitori");
    ASSERT_EQ(f_.dxMemDataFatt.recordCount(), 12);
    f_.dxMemDataFatt.moveTo(2);
    EXPECT_EQ(f_.dxMemDataFatt.text("Mese"), "Marzo");
    EXPECT_EQ(f_.dxMemDataFatt.text("Valuta"), "E");
    EXPECT_EQ(importo(f_.dxMemDataFatt, 2, "Clienti"), "146.00");
    EXPECT_EQ(importo(f_.dxMemDataFatt, 2, "Fornitori"), "42.20");
    EXPECT_EQ(f_.Saldo(2).toPlainText(2), "103.80");
    // February has no movements but keeps its row, with a plain zero.
    EXPECT_EQ(importo(f_.dxMemDataFatt, 1, "Clienti"), "0.00");
}

// With the transfer, receipts are 200 + 10 + 50 = 260 and payments 80 + 20 + 50 = 150. Without it
// both sides drop by 50, so the balance is 110 either way.
TEST_F(StatisticheContArchivi, ATransferCountsOnBothSidesOnlyWhenIncluded)
{
    movimento(rossi_, 0, giorno(5, 6, 2025), 200);
    movimento(rossi_, 4, giorno(6, 6, 2025), 10);
    movimento(rossi_, 8, giorno(7, 6, 2025), 80);
    movimento(rossi_, 3, giorno(8, 6, 2025), 20);
    movimento(rossi_, 5, giorno(9, 6, 2025), 50);
    f_.ComboBox1 = TStatisticheContFrm::MovimentiConGiro;
    f_.Avvia(*db(), archivi(), cvt_);
    EXPECT_EQ(f_.Titolo, "Riepilogo mensile incassi e pagamenti");
    EXPECT_EQ(f_.TitoloClienti, "Incassi");
    EXPECT_EQ(f_.TitoloFornitori, "Pagamenti");
    EXPECT_EQ(importo(f_.dxMemDataFatt, 5, "Clienti"), "260.00");
    EXPECT_EQ(importo(f_.dxMemDataFatt, 5, "Fornitori"), "150.00");
    EXPECT_EQ(f_.Saldo(5).toPlainText(2), "110.00");
    // The same form is run a second time without being cleared by the test; had the first run's
    // amounts remained, the sums below would be too high.
    f_.ComboBox1 = TStatisticheContFrm::MovimentiEsclusiGiro;
    f_.Avvia(*db(), archivi(), cvt_);
    EXPECT_EQ(importo(f_.dxMemDataFatt, 5, "Clienti"), "210.00");
    EXPECT_EQ(importo(f_.dxMemDataFatt, 5, "Fornitori"), "100.00");
    EXPECT_EQ(f_.Saldo(5).toPlainText(2), "110.00");
}

// Rows sit on the edges of months and years. December is 7 + 1 = 8, with both its first and last
// day; January is 3 alone, so neither 900 from the next January nor 800 from the day before the
// year began has slipped in.
TEST_F(StatisticheContArchivi, MonthsEndOnTheirLastDay)
{
    movimento(rossi_, 1, giorno(31, 12, 2025), 7);
    movimento(rossi_, 1, giorno(1, 12, 2025), 1);
    movimento(rossi_, 1, giorno(30, 11, 2025), 5);
    movimento(rossi_, 1, giorno(1, 1, 2026), 900);
    movimento(rossi_, 1, giorno(31, 12, 2024), 800);
    movimento(rossi_, 1, giorno(1, 1, 2025), 3);
    f_.Avvia(*db(), archivi(), cvt_);
    EXPECT_EQ(importo(f_.dxMemDataFatt, 11, "Clienti"), "8.00");
    EXPECT_EQ(importo(f_.dxMemDataFatt, 10, "Clienti"), "5.00");
    EXPECT_EQ(importo(f_.dxMemDataFatt, 0, "Clienti"), "3.00");
}

// At 1936.27 lire to the euro, 193627 lire are 100 euro and 96813.5 are 50, giving 250 in all. The
// third row has a blank currency and is counted as lire; read as euro it would swamp the total.
TEST_F(StatisticheContArchivi, LireAndEuroOfOneMonthAddAfterConversion)
{
    movimento(rossi_, 1, giorno(10, 4, 2025), 100);
    movimento(rossi_, 1, giorno(11, 4, 2025), 193627, 0, 0, 0, "L");
    movimento(rossi_, 1, giorno(12, 4, 2025), 96813.5, 0, 0, 0, "");
    f_.Avvia(*db(), archivi(), cvt_);
    EXPECT_EQ(importo(f_.dxMemDataFatt, 3, "Clienti"), "250.00");
    cvt_.SetCurrentFormat(report::TEuroFieldCvt::Valuta::Lire);
    f_.Avvia(*db(), archivi(), cvt_);
    // The same rows in lire: 193627 + 193627 + 96813.50. The conversion now goes the other way,
    // for the euro row only.
    EXPECT_EQ(importo(f_.dxMemDataFatt, 3, "Clienti"), "484067.50");
    f_.dxMemDataFatt.first();
    EXPECT_EQ(f_.dxMemDataFatt.text("Valuta"), "L");
}

// NERI has no accounting table, so it is the one that fails, while ROSSI and VERDI add up to 100 +
// 40.
TEST_F(StatisticheContArchivi, ArchivesAddUpAndOneThatFailsIsSkippedAndNamed)
{
    const std::string verdi = archivio("VERDI");
    const std::string neri = archivio("NERI", true, true, false);
    movimento(rossi_, 1, giorno(10, 3, 2025), 100);
    movimento(verdi, 1, giorno(10, 3, 2025), 40);
    f_.Avvia(*db(), archivi(), cvt_);
    EXPECT_EQ(importo(f_.dxMemDataFatt, 2, "Clienti"), "140.00");
    EXPECT_EQ(f_.Saltati, std::vector<std::string>{neri});
    EXPECT_EQ(f_.TestoStato, "Dati parziali: archivio non letto NERI.db");
    // Unticking ROSSI removes its 100, and unticking NERI removes the cause of the warning, so the
    // status text must be empty again.
    archivi()[0].spuntato = false;
    archivi()[2].spuntato = false;
    f_.Avvia(*db(), archivi(), cvt_);
    EXPECT_EQ(importo(f_.dxMemDataFatt, 2, "Clienti"), "40.00");
    EXPECT_TRUE(f_.TestoStato.empty());
}

// Having nothing to read is not an error: the table keeps its twelve rows, so a chart drawn from
// it still has all its months.
TEST_F(StatisticheContArchivi, NoArchiveTickedGivesTwelveEmptyMonths)
{
    movimento(rossi_, 1, giorno(10, 3, 2025), 100);
    archivi()[0].spuntato = false;
    f_.Avvia(*db(), archivi(), cvt_);
    ASSERT_EQ(f_.dxMemDataFatt.recordCount(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(importo(f_.dxMemDataFatt, i, "Clienti"), "0.00");
        EXPECT_EQ(importo(f_.dxMemDataFatt, i, "Fornitori"), "0.00");
    }
}
