/*
 * These tests check the operators' balance: which movements are listed, how a percentage reduces a
 * receipt, and what the totals of an operator come to. The fixture builds a form over test
 * settings and one archive; a test then stores movements, sets the form's switches, runs it over
 * March 2025 and compares its in-memory tables as strings. A run fills the tables from the
 * movements and switches as they stand, so both must be in place first and a changed switch needs
 * another run.
 */
#include "plugins/summaries/BilancioMediciFrm.h"

#include "plugins/summaries/tests/ArchiviDiProva.h"

#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::summaries;
using namespace clinora::summaries::test;
using report::Money;

// A share is rounded to four decimals, and a tie goes to the even neighbour. 50% of 0.0003 is
// 0.00015 and 50% of 0.0005 is 0.00025: both give 0.0002, while half of 0.0001 falls to 0.0000.
// 33% of 33.33 is exactly 10.9989.
TEST(QuotaOperatore, HalvesGoToTheEvenFourthDecimal)
{
    struct Caso
    {
        const char* importo;
        int perc;
        const char* atteso;
    } casi[] = {{"100", 40, "40.0000"},   {"0.0001", 50, "0.0000"}, {"0.0003", 50, "0.0002"},
                {"0.0005", 50, "0.0002"}, {"33.33", 33, "10.9989"}, {"-10", 25, "-2.5000"}};
    for (const Caso& c : casi)
        EXPECT_EQ(QuotaOperatore(Money::parse(c.importo).value(), c.perc).toPlainText(), c.atteso)
            << c.importo;
}

class BilancioMedici : public ArchiviDiProva
{
protected:
    void SetUp() override
    {
        ArchiviDiProva::SetUp();
        // The settings come before the form because its constructor already reads the operators
        // from them.
        ini_ = std::make_unique<plugins::TClIniSetup>(
            impostazioni("[Operatori]\n0=00 - Medico 1\n1=07 - Dott.ssa Bianchi Annamaria Lucia\n[Perc "
                         "Operatori]\n00=40\n07=50\n"));
        f_ = std::make_unique<TBilancioMediciFrm>(*ini_, cvt_);
        rossi_ = archivio("ROSSI", false, false, true);
        // Code 1 is the default of movimento(), so a movement joins this registry row unless a
        // test passes another code.
        paziente(rossi_, 1, "Rossi", "Mario");
        cvt_.SetCurrentFormat(report::TEuroFieldCvt::Valuta::Euro);
    }
    // The defaults place a movement inside the days avvia() covers, in euro and on the known
    // patient, so a test states just what it varies.
    void movimento(int tipo, const char* dottore, double importo, int giornoDi = 10, const char* valuta = "E",
                   int codice = 1)
    {
        contab(rossi_, {{"Codice Cliente", valore(codice)},
                        {"Tipo", valore(tipo)},
                        {"Data", valore(giorno(giornoDi, 3, 2025))},
                        {"Importo", valore(importo)},
                        {"Dottore", valore(dottore)},
                        {"Cassa Banca", valore(1)},
                        {"Valuta", valore(valuta)}});
    }
    // "Medico:Entrata/Uscita" of each movement, in the list's order.
    std::vector<std::string> movimenti()
    {
        std::vector<std::string> out;
        report::MemTable& t = f_->dxMemData1;
        for (int i = 0; i < t.recordCount(); ++i) {
            t.moveTo(i);
            // An empty column is printed as nothing instead of as an amount, which tells a
            // receipt, "00:40.0000/", from a payment, "07:/20.0000".
            out.push_back(t.text("Medico") + ":" +
                          (t.text("Entrata").empty() ? "" : t.money("Entrata").toPlainText()) + "/" +
                          (t.text("Uscita").empty() ? "" : t.money("Uscita").toPlainText()));
        }
        return out;
    }
    // "Medico Descrizione Perc Entrate Uscite Saldo" of each operator row.
    std::vector<std::string> operatori()
    {
        std::vector<std::string> out;
        report::MemTable& t = f_->dxMemData2;
        for (int i = 0; i < t.recordCount(); ++i) {
            t.moveTo(i);
            // Two decimals hide the small shares here: receipts of 0.0002 print as 0.00, and
            // 0.0002 less 25 as -25.00.
            out.push_back(t.text("Medico") + "|" + t.text("Descrizione") + "|" + t.text("Perc") + "|" +
                          t.money("Entrate").toPlainText(2) + "|" + t.money("Uscite").toPlainText(2) + "|" +
                          t.money("Saldo").toPlainText(2));
        }
        return out;
    }
    void avvia() { f_->Avvia(*db(), archivi(), giorno(1, 3, 2025), giorno(31, 3, 2025)); }

    std::unique_ptr<plugins::TClIniSetup> ini_;
    report::TEuroFieldCvt cvt_;
    // Declared after the settings and the converter it is built from, so it is destroyed before
    // them.
    std::unique_ptr<TBilancioMediciFrm> f_;
    std::string rossi_;
};

TEST_F(BilancioMedici, OperatorsAndTheirSharesComeFromTheSettings)
{
    // The entry for all operators comes first, so a settings line n sits at index n + 1 here but
    // at n in dxMemOp.
    EXPECT_EQ(f_->VociOperatori, (std::vector<std::string>{"<Tutti gli operatori>", "0=00 - Medico 1",
                                                           "1=07 - Dott.ssa Bianchi Annamaria Lucia"}));
    ASSERT_EQ(f_->dxMemOp.recordCount(), 2);
    f_->dxMemOp.moveTo(1);
    EXPECT_EQ(f_->dxMemOp.text("Sigla"), "07");
    EXPECT_EQ(f_->dxMemOp.text("Descrizione"), "Dott.ssa Bianchi Ann"); // cut to its field
    EXPECT_EQ(f_->dxMemOp.text("Perc"), "50");
}

TEST_F(BilancioMedici, ReceiptsPaymentsAndTheOperatorsTotals)
{
    movimento(0, "00", 100, 1); // a patient's payment: 40% of it
    movimento(4, "00", 100, 2); // other income: never reduced
    movimento(10, "00", 30, 3); // a fee
    movimento(0, "07", 0.0001, 4);
    movimento(0, "07", 0.0003, 5);
    movimento(3, "07", 20, 6);
    movimento(8, "07", 5, 7);
    movimento(0, "99", 10, 8);           // an operator the settings do not know
    movimento(0, "", 500, 9);            // no operator: not listed
    movimento(11, "00", 500, 10);        // no cash
    movimento(0, "00", 500, 1, "E", 55); // no registry row: still listed
    movimento(0, "00", 100, 1);
    avvia();
    // Rows are ordered by operator, then day, then order of storing: 1 March gives 40, 200 (40% of
    // 500) and 40. Operator 99 has no percentage, so its 10 stays whole.
    EXPECT_EQ(movimenti(), (std::vector<std::string>{
                               "00:40.0000/", "00:200.0000/", "00:40.0000/", "00:100.0000/", "00:30.0000/",
                               "07:0.0000/", "07:0.0002/", "07:/20.0000", "07:/5.0000", "99:10.0000/"}));
    // For 00 the receipts are 40 + 200 + 40 + 100 + 30 = 410. An unknown operator still gets a
    // row, with empty description and percentage.
    EXPECT_EQ(operatori(), (std::vector<std::string>{"00|Medico 1|40|410.00|0.00|410.00",
                                                     "07|Dott.ssa Bianchi Ann|50|0.00|25.00|-25.00",
                                                     "99|||10.00|0.00|10.00"}));
    f_->dxMemData1.first();
    EXPECT_EQ(f_->dxMemData1.text("Cognome"), "Rossi");
    EXPECT_EQ(f_->dxMemData1.text("CB"), "1");

    // Without CheckBoxPerc amounts stay whole; without CheckBoxComp the movement of type 10 drops
    // out, which leaves nine rows of the ten.
    f_->CheckBoxPerc = false;
    f_->CheckBoxComp = false;
    avvia();
    EXPECT_EQ(movimenti(), (std::vector<std::string>{"00:100.0000/", "00:500.0000/", "00:100.0000/",
                                                     "00:100.0000/", "07:0.0001/", "07:0.0003/",
                                                     "07:/20.0000", "07:/5.0000", "99:10.0000/"}));
}

TEST_F(BilancioMedici, KindsOperatorAndNothingChosen)
{
    movimento(0, "00", 100);
    movimento(3, "00", 20);
    movimento(8, "07", 5);
    movimento(4, "07", 7);
    f_->CheckBoxR = false;
    avvia();
    EXPECT_EQ(movimenti(), (std::vector<std::string>{"00:/20.0000", "07:/5.0000"}));
    EXPECT_EQ(operatori(), (std::vector<std::string>{"00|Medico 1|40|0.00|20.00|-20.00",
                                                     "07|Dott.ssa Bianchi Ann|50|0.00|5.00|-5.00"}));
    f_->CheckBoxR = true;
    f_->CheckBoxP = false;
    // Index 2 is operator 07, as index 0 means all of them; with payments off, just its 7 remains.
    f_->ComboBoxOp = 2;
    avvia();
    EXPECT_EQ(movimenti(), std::vector<std::string>{"07:7.0000/"});
    EXPECT_EQ(operatori().size(), 1u);
    // neither receipts nor payments: an empty list, not the last one
    f_->CheckBoxR = false;
    avvia();
    EXPECT_TRUE(movimenti().empty());
    EXPECT_TRUE(operatori().empty());
}

TEST_F(BilancioMedici, TotalsAreInTheDisplayCurrency)
{
    movimento(4, "00", 100);
    // At 1936.27 lire to the euro this is 100 euro. The next amount has no currency and is taken
    // as lire, giving 50, so the total is 100 + 100 + 50 = 250.
    movimento(4, "00", 193627, 11, "L");
    movimento(4, "00", 96813.5, 12, "");
    avvia();
    EXPECT_EQ(operatori(), std::vector<std::string>{"00|Medico 1|40|250.00|0.00|250.00"});
    f_->dxMemData2.first();
    EXPECT_EQ(f_->dxMemData2.text("Valuta"), "E");
    // The row keeps the currency it was stored in; the converted amount is in EntrataVis.
    f_->dxMemData1.moveTo(1);
    EXPECT_EQ(f_->dxMemData1.money("EntrataVis").toPlainText(2), "100.00");
    EXPECT_EQ(f_->dxMemData1.text("Valuta"), "L");
}

TEST_F(BilancioMedici, AnArchiveThatIsNotTickedOrCannotBeReadDoesNotDisturb)
{
    movimento(4, "00", 100);
    archivi().push_back({"1=" + percorso("dati/ASSENTE.db"), false});
    // A ticked archive that cannot be read is named in the status text, while the unticked one
    // above is passed over silently.
    archivi().push_back({"2=" + percorso("dati/GUASTO.db"), true});
    avvia();
    EXPECT_EQ(movimenti(), std::vector<std::string>{"00:100.0000/"});
    EXPECT_EQ(f_->TestoStato, "Dati parziali: archivio non letto GUASTO.db");
}
