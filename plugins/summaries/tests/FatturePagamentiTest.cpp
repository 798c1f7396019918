/*
 * Checks the list of invoices and payments by client or supplier. Each database test writes
 * movements straight into an archive table, calls Avvia with the database, the archives and the
 * period, and reads the rows back from dxMemData1. Amounts stay there as stored, beside values in
 * the display currency that come from the shared converter. The last test needs no database and
 * checks the rule that marks open balances.
 */
#include "plugins/summaries/FatturePagamentiForm.h"

#include "plugins/summaries/tests/ArchiviDiProva.h"

#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::summaries;
using namespace clinora::summaries::test;
using report::Money;

// The starting archive holds one registry row for each range of codes: 1 is a client, -1 a
// supplier and 0 the general entry that both lists accept.
class FatturePagamenti : public ArchiviDiProva
{
protected:
    void SetUp() override
    {
        ArchiviDiProva::SetUp();
        rossi_ = archivio("ROSSI", false, false, true);
        paziente(rossi_, 1, "Rossi", "Mario");
        paziente(rossi_, -1, "Forniture", "Srl");
        paziente(rossi_, 0, "Studio", "");
        cvt_.SetCurrentFormat(report::TEuroFieldCvt::Valuta::Euro);
    }
    void movimento(const std::string& a, int codice, int tipo, report::Date quando, double importo,
                   const char* valuta = "E", const char* numero = "", double tasse = 0)
    {
        // Each movement also carries its own name, different from the registry's, so a test can
        // tell which of the two was shown.
        contab(a, {{"Codice Cliente", valore(codice)},
                   {"Tipo", valore(tipo)},
                   {"Data", valore(quando)},
                   {"Numero", valore(numero)},
                   {"Importo", valore(importo)},
                   {"Importo Tasse", valore(tasse)},
                   {"Valuta", valore(valuta)},
                   {"Cognome", valore("Scritto")},
                   {"Nome", valore("Sul documento")}});
    }
    std::string testo(int riga, const char* campo)
    {
        f_.dxMemData1.moveTo(riga);
        return f_.dxMemData1.text(campo);
    }
    std::string importo(int riga, const char* campo)
    {
        // Reads an amount with two decimals. The tests check for a blank cell through testo
        // instead.
        f_.dxMemData1.moveTo(riga);
        return f_.dxMemData1.money(campo).toPlainText(2);
    }

    std::string rossi_;
    // Must stay above f_, which is built on it: members are created in this order and destroyed in
    // reverse.
    report::TEuroFieldCvt cvt_;
    TFatturePagamentiForm f_{cvt_};
    const report::Date dal_ = giorno(1, 1, 2025), al_ = giorno(31, 12, 2025);
};

TEST_F(FatturePagamenti, InvoicesAndPaymentsOfEachClientInThePeriod)
{
    movimento(rossi_, 1, 1, giorno(10, 2, 2025), 100, "E", "1", 2);
    movimento(rossi_, 1, 0, giorno(11, 2, 2025), 200);
    movimento(rossi_, 1, 3, giorno(12, 2, 2025), 999);   // an expense: not listed
    movimento(rossi_, 1, 1, giorno(1, 1, 2026), 500);    // after the period
    movimento(rossi_, -1, 9, giorno(13, 2, 2025), 70);   // a supplier's
    movimento(rossi_, 0, 1, giorno(14, 2, 2025), 5, ""); // a general one, no currency
    f_.Avvia(*db(), archivi(), dal_, al_);
    ASSERT_EQ(f_.dxMemData1.recordCount(), 3);
    EXPECT_EQ(testo(0, "Cognome"), "Rossi Mario");
    // The invoiced amount includes the tax: 100 + 2.
    EXPECT_EQ(importo(0, "Fatturato"), "102.00");
    EXPECT_EQ(testo(0, "Importo"), "");
    EXPECT_EQ(testo(0, "Numero"), "1");
    EXPECT_EQ(testo(0, "nFile"), "0");
    EXPECT_EQ(importo(1, "Importo"), "200.00");
    EXPECT_EQ(testo(1, "Fatturato"), "");
    EXPECT_EQ(importo(1, "Saldo"), "-200.00"); // a payment without its invoice
    EXPECT_EQ(testo(2, "Cognome"), "Studio ");
    EXPECT_EQ(testo(2, "Valuta"), "L"); // an empty currency is lire
    // 5 lire are about 0.0026 euro, which rounds to 0.00 at two decimals.
    EXPECT_EQ(importo(2, "FatturatoVis"), "0.00");

    // The flag is set before the run, because it decides which codes Avvia lists.
    f_.Fornitori = true;
    f_.Avvia(*db(), archivi(), dal_, al_);
    ASSERT_EQ(f_.dxMemData1.recordCount(), 2); // the supplier's, and code 0 in both
    EXPECT_EQ(testo(0, "Cognome"), "Forniture Srl");
    EXPECT_EQ(testo(0, "Pagata"), "No"); // a supplier invoice is paid once it is of kind 7
    EXPECT_EQ(testo(1, "Cognome"), "Studio ");
}

TEST_F(FatturePagamenti, ADocumentWithoutARegistryNameTakesItsOwn)
{
    // Blanking the surname is enough: the registry still has the first name, yet both names are
    // taken from the document.
    ASSERT_EQ(db()->executeDirect(
                  "UPDATE " + NomeSql(rossi_) + " SET Cognome = '' WHERE \"Codice Cliente\" = 1", {}),
              0);
    movimento(rossi_, 1, 1, giorno(10, 2, 2025), 100);
    f_.Avvia(*db(), archivi(), dal_, al_);
    EXPECT_EQ(testo(0, "Cognome"), "Scritto Sul documento");
}

TEST_F(FatturePagamenti, LireAndEuroOfOneClientAreShownInTheDisplayCurrency)
{
    movimento(rossi_, 1, 1, giorno(10, 2, 2025), 100);
    movimento(rossi_, 1, 1, giorno(11, 2, 2025), 193627, "L");
    f_.Avvia(*db(), archivi(), dal_, al_);
    EXPECT_EQ(importo(1, "Fatturato"), "193627.00"); // as stored
    EXPECT_EQ(testo(1, "Valuta"), "L");
    // 193627 / 1936.27 = 100. The balance is that of this document alone and does not add the
    // client's other 100.
    EXPECT_EQ(importo(1, "FatturatoVis"), "100.00");
    EXPECT_EQ(importo(1, "Saldo"), "100.00");
    cvt_.SetCurrentFormat(report::TEuroFieldCvt::Valuta::Lire);
    // Avvia is not called again: the shown amount follows the converter when it is read, and 100 x
    // 1936.27 = 193627.
    EXPECT_EQ(importo(0, "FatturatoVis"), "193627.00");
}

TEST_F(FatturePagamenti, NamesakesOfTwoArchivesShareTheirName)
{
    const std::string verdi = archivio("VERDI", false, false, true);
    paziente(verdi, 7, "Rossi", "Mario");
    movimento(rossi_, 1, 1, giorno(10, 2, 2025), 100);
    movimento(verdi, 7, 1, giorno(12, 2, 2025), 50);
    // Created with its last flag off, unlike the other two, and the list cannot read it. The other
    // archives' rows must still appear, with this one named in the status.
    const std::string guasto = archivio("NERI", false, false, false);
    f_.Avvia(*db(), archivi(), dal_, al_);
    ASSERT_EQ(f_.dxMemData1.recordCount(), 2);
    EXPECT_EQ(testo(0, "Cognome"), testo(1, "Cognome"));
    // The name is the same in both rows, so the archive number is what tells the two clients
    // apart.
    EXPECT_EQ(testo(1, "nFile"), "1");
    EXPECT_EQ(f_.TestoStato, "Dati parziali: archivio non letto NERI.db");
}

// The rule works on the text of the balance: a zero balance and an empty text stay unmarked, while
// any other amount is marked, with or without a leading minus.
TEST(FatturePagamentiMarker, EveryBalanceButZeroIsMarked)
{
    EXPECT_TRUE(TFatturePagamentiForm::SegnaSaldo("Saldo = 50,00"));
    EXPECT_TRUE(TFatturePagamentiForm::SegnaSaldo("-Saldo = 50,00"));
    EXPECT_FALSE(TFatturePagamentiForm::SegnaSaldo("Saldo = 0"));
    EXPECT_FALSE(TFatturePagamentiForm::SegnaSaldo(""));
}
