/*
 * Movements written to test archives are turned into a year's costs, revenues and income, and the
 * results are compared with amounts worked out by hand. The fixture prepares one archive and the
 * year 2025; tests add rows with riga, run avvia and read the cost and revenue lists, the list of
 * amounts kept outside the income and the single totals row. An expected message box must be
 * queued in ui_ before the call that shows it. The last tests follow one account into its detail
 * dialog, where the same rows are split into incoming and outgoing.
 */
#include "plugins/summaries/DetContoDlg.h"
#include "plugins/summaries/RedditoForm.h"

#include "platform/registry/Registry.h"
#include "platform/ui/Dialogs.h"
#include "plugins/summaries/tests/ArchiviDiProva.h"
#include "tests/support/ExpectedBox.h"

#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::summaries;
using namespace clinora::summaries::test;
using clinora::test::boxContaining;

namespace {

// X is in both sections on purpose, to settle which one wins.
const char* const kConti = "[Conti Costo]\nC1=Affitto\nC2=Materiali\nX=Doppio come costo\n"
                           "[Conti ricavo]\nR1=Prestazioni\nX=Doppio come ricavo\n";

} // namespace

// The form is built on ini_ and cvt_, which are declared before it and so outlive it.
class Reddito : public ArchiviDiProva
{
protected:
    void SetUp() override
    {
        ArchiviDiProva::SetUp();
        ini_ = std::make_unique<plugins::TClIniSetup>(impostazioni(kConti));
        f_ = std::make_unique<TRedditoForm>(*ini_, cvt_, 2026);
        rossi_ = archivio("ROSSI", false, false, true);
        paziente(rossi_, 1, "Rossi", "Mario");
        cvt_.SetCurrentFormat(report::TEuroFieldCvt::Valuta::Euro);
        // The form is built with 2026 and moved to 2025, the year in which riga dates its rows
        // unless told otherwise.
        ASSERT_TRUE(f_->CambiaAnno("2025"));
    }
    // The field names are crossed with respect to the parameters: VAT is stored in ImportoRA and
    // the withholding in ImportoIva. A call with 200 as `iva` therefore ends up in the IvaInd row.
    void riga(const std::string& a, const char* conto, int tipo, double importo, double iva = 0,
              double ra = 0, double bolli = 0, const char* valuta = "E",
              report::Date quando = giorno(10, 6, 2025), int codice = 1)
    {
        contab(a, {{"Codice Cliente", valore(codice)},
                   {"Tipo", valore(tipo)},
                   {"Data", valore(quando)},
                   {"Conto", valore(conto)},
                   {"Importo", valore(importo)},
                   {"ImportoRA", valore(iva)},
                   {"ImportoIva", valore(ra)},
                   {"Importo Tasse", valore(bolli)},
                   {"Valuta", valore(valuta)},
                   {"Descrizione", valore("voce")}});
    }
    // "Sigla=Importo(Dettaglio)" of a list.
    static std::vector<std::string> voci(report::MemTable& t, const char* campo = "Importo")
    {
        std::vector<std::string> out;
        for (int i = 0; i < t.recordCount(); ++i) {
            t.moveTo(i);
            out.push_back(t.text("Sigla") + "=" + t.money(campo).toPlainText(2) + "(" + t.text("Dettaglio") +
                          ")");
        }
        return out;
    }
    std::string totale(const char* campo)
    {
        // The totals are in the first row of dxMemData1, which must be current before a field is
        // read.
        f_->dxMemData1.first();
        return f_->dxMemData1.money(campo).toPlainText(2);
    }
    // The default options leave stamp duty and withholdings outside the income. The archives are
    // those ticked at the moment of the call, so a test can change the ticks between runs.
    void avvia(TRedditoForm::Opzioni o = {}) { f_->Avvia(*db(), archivi(), o); }

    std::unique_ptr<plugins::TClIniSetup> ini_;
    report::TEuroFieldCvt cvt_;
    std::unique_ptr<TRedditoForm> f_;
    std::string rossi_;
    ui::ScriptedUi ui_;
};

TEST_F(Reddito, CostsWithVatAndRevenues)
{
    // The 200 of VAT becomes a cost row of its own: 1000 + 200 = 1200. Revenues are 3000 + 2000 =
    // 5000, and the income 5000 - 1200 = 3800. The 999 of 1 January 2026 and the 777 without an
    // account enter no total.
    riga(rossi_, "C1", 3, 1000, 200);
    riga(rossi_, "R1", 1, 3000);
    riga(rossi_, "R1", 0, 2000);
    riga(rossi_, "R1", 0, 999, 0, 0, 0, "E", giorno(1, 1, 2026)); // another year
    riga(rossi_, "", 0, 777);                                     // no account
    avvia();
    EXPECT_EQ(voci(f_->ListaCosti), (std::vector<std::string>{"C1=1000.00(1)", "IvaInd=200.00(0)"}));
    EXPECT_EQ(voci(f_->ListaRicavi), std::vector<std::string>{"R1=5000.00(1)"});
    EXPECT_EQ(totale("Costi"), "1200.00");
    EXPECT_EQ(totale("Ricavi"), "5000.00");
    EXPECT_EQ(totale("Reddito"), "3800.00");
    EXPECT_EQ(f_->ValoreReport("Reddito"), "3800.00");
    EXPECT_EQ(f_->ValoreReport("Anno"), "2025");
    f_->ListaCosti.first();
    EXPECT_EQ(f_->ListaCosti.text("Descrizione"), "Affitto");
    EXPECT_EQ(f_->ListaCosti.text("Valuta"), "E");
    EXPECT_EQ(f_->FuoriReddito.recordCount(), 0);
}

TEST_F(Reddito, StampDutyAndWithholdingsInsideOrOutsideTheIncome)
{
    // A client's withholding is stored negative: -40 appears as 40 under Incassi. The
    // professional's is positive, and its 30 is under Pagamenti, so its Incassi is zero.
    riga(rossi_, "R1", 1, 5000, 0, -40, 2);
    riga(rossi_, "C1", 3, 1000, 0, 30);
    avvia();
    EXPECT_EQ(voci(f_->FuoriReddito, "Incassi"),
              (std::vector<std::string>{"BC=2.00(0)", "RAClie=40.00(0)", "RAProf=0.00(0)"}));
    f_->FuoriReddito.moveTo(2);
    EXPECT_EQ(f_->FuoriReddito.money("Pagamenti").toPlainText(2), "30.00");
    EXPECT_EQ(totale("Ricavi"), "5000.00");
    EXPECT_EQ(totale("Costi"), "1000.00");

    // With the three options on, the same amounts move into the lists and the outside list is
    // empty. Revenues become 5000 + 2 - 40 = 4962 and costs 1000 + 30 = 1030.
    avvia({true, true, true});
    EXPECT_EQ(f_->FuoriReddito.recordCount(), 0);
    EXPECT_EQ(voci(f_->ListaRicavi),
              (std::vector<std::string>{"R1=5000.00(1)", "BC=2.00(0)", "RAClie=-40.00(0)"}));
    EXPECT_EQ(voci(f_->ListaCosti), (std::vector<std::string>{"C1=1000.00(1)", "RAProf=30.00(0)"}));
    EXPECT_EQ(totale("Ricavi"), "4962.00");
    EXPECT_EQ(totale("Costi"), "1030.00");
}

TEST_F(Reddito, AnAccountInBothSectionsIsACostAndCurrenciesMeetConverted)
{
    // X is taken as a cost although its movement has the same kind as the revenues: the account's
    // section decides the side. The 193627 lire are 100 euro, so R1 is 200, and the income is 200
    // - (9000 + 100) = -8900.
    riga(rossi_, "X", 1, 100);
    riga(rossi_, "R1", 1, 100);
    riga(rossi_, "R1", 1, 193627, 0, 0, 0, "L");
    riga(rossi_, "C2", 3, 9000);
    avvia();
    EXPECT_EQ(voci(f_->ListaCosti), (std::vector<std::string>{"C2=9000.00(1)", "X=100.00(1)"}));
    EXPECT_EQ(voci(f_->ListaRicavi), std::vector<std::string>{"R1=200.00(1)"});
    EXPECT_EQ(totale("Reddito"), "-8900.00"); // costs above revenues
}

TEST_F(Reddito, UnknownAccountsAreToldOnceAfterTheComputation)
{
    const std::string verdi = archivio("VERDI", false, false, true);
    const std::string neri = archivio("NERI", false, false, true);
    // U1 occurs in two archives and two currencies, yet the message must name it once.
    riga(rossi_, "U1", 1, 10);
    riga(rossi_, "U1", 1, 10, 0, 0, 0, "L");
    riga(verdi, "U2", 1, 10);
    riga(verdi, "U1", 1, 10);
    riga(neri, "R1", 1, 10);
    ui_.expect(clinora::test::box("Attenzione", "Voci U1, U2 non trovate nell'elenco dei conti"));
    avvia();
    EXPECT_EQ(voci(f_->ListaRicavi), std::vector<std::string>{"R1=10.00(1)"});
    // One box for the whole run, not one per archive or per row.
    ASSERT_EQ(ui_.boxes().size(), 1u);

    // Positions follow the order of creation: 0 is ROSSI, 1 VERDI, 2 NERI. With VERDI alone ticked
    // U1 is still named first, although U2 was written before it.
    archivi()[2].spuntato = false;
    archivi()[0].spuntato = false;
    riga(verdi, "U2", 1, 10, 0, 0, 0, "L");
    ui_.expect(clinora::test::box("Attenzione", "Voci U1, U2 non trovate nell'elenco dei conti"));
    avvia();
    archivi()[1].spuntato = false;
    archivi()[2].spuntato = true;
    avvia(); // every account known: no box
    archivi()[0].spuntato = true;
    archivi()[2].spuntato = false;
    // ROSSI alone has a single unknown account, and the message turns to the singular.
    ui_.expect(clinora::test::box("Attenzione", "Voce U1 non trovato nell'elenco dei conti"));
    avvia();
}

TEST_F(Reddito, TheYearIsTypedWholeAndOptionsComeFromTheRegistry)
{
    // Two digits are a year still being typed: refused without a word. Four characters that are
    // not a number get a box.
    EXPECT_FALSE(f_->CambiaAnno("20"));
    EXPECT_TRUE(f_->CambiaAnno("2003"));
    ui_.expect(boxContaining("Attenzione", "\"2o03\" non è un anno"));
    EXPECT_FALSE(f_->CambiaAnno("2o03"));
    riga(rossi_, "R1", 1, 10);
    // The refused text stays as the year, so avvia computes nothing and explains it in TestoStato.
    avvia(); // with no year in the box: nothing, and a word for it
    EXPECT_EQ(totale("Ricavi"), "0.00");
    EXPECT_EQ(f_->TestoStato, "Reddito non calcolato: \"2o03\" non è un anno");

    EXPECT_FALSE(TRedditoForm::LeggiOpzioni().sommaBolliClie);
    registry::Registry utente(registry::Hive::CurrentUser);
    ASSERT_TRUE(utente.writeInt(kChiaveRiepiloghi, "sommaBolliClie", 1));
    // A stored 0 and a missing value read the same: sommaRAClie, which is not written, is false as
    // well.
    ASSERT_TRUE(utente.writeInt(kChiaveRiepiloghi, "SommaRAForn", 0));
    const auto o = TRedditoForm::LeggiOpzioni();
    EXPECT_TRUE(o.sommaBolliClie);
    EXPECT_FALSE(o.sommaRAClie);
    EXPECT_FALSE(o.SommaRAForn);
}

TEST_F(Reddito, TheDetailOfAnAccountAndOfTheRowsAddedByTheWindow)
{
    // The first cost row is C1 and the second the VAT row, IvaInd, which sums amounts and has no
    // movements to list.
    riga(rossi_, "C1", 3, 1000, 200);
    riga(rossi_, "C1", 8, 80, 0, 0, 0, "E", giorno(31, 12, 2025));
    riga(rossi_, "C1", 3, 5, 0, 0, 0, "E", giorno(1, 1, 2026));
    avvia();
    ui_.expect(clinora::test::box("Attenzione", "Conto di cui non è possibile avere il dettaglio"));
    f_->Dettaglio(true, 1, *db(), archivi()); // IvaInd
    int aperti = 0;
    ui::ScopedDialog<TDetContoDlg> vista([&](TDetContoDlg& d) {
        ++aperti;
        EXPECT_EQ(d.Caption(), "Dettaglio Conto C1 - Affitto");
        EXPECT_EQ(d.Dal, giorno(1, 1, 2025));
        EXPECT_EQ(d.Al, giorno(31, 12, 2025));
        // The two movements of 2025, with 31 December included; that of 1 January 2026 is outside
        // the dialog's range.
        EXPECT_EQ(d.dxMemData1.recordCount(), 2);
        return true;
    });
    f_->Dettaglio(true, 0, *db(), archivi());
    EXPECT_EQ(aperti, 1);
}

TEST_F(Reddito, AccountDetailRows)
{
    const std::string verdi = archivio("VERDI", false, false, true);
    // Kind 0 goes under Entrata, 8 and 11 under Uscita. Negative amounts change side: -30 of kind
    // 4 becomes an outgoing 30, and -20 of kind 3 an incoming 20. Of the nine rows six are left,
    // without the transfer, the other account and the later date.
    riga(rossi_, "K", 0, 80);
    riga(rossi_, "K", 8, 80);
    riga(rossi_, "K", 11, 80);
    riga(rossi_, "K", 5, 80); // a transfer
    riga(rossi_, "K", 4, -30);
    riga(rossi_, "K", 3, -20);
    riga(rossi_, "Z", 0, 1);                                           // another account
    riga(rossi_, "K", 0, 7, 0, 0, 0, "E", giorno(1, 1, 2026));         // after the range
    // An empty currency counts as lire: Entrata keeps the stored 193.627,00, while EntrataVis
    // holds the converted 100.00. A code missing from the registry leaves the surname empty but
    // keeps the row.
    riga(verdi, "K", 0, 193627, 0, 0, 0, "", giorno(10, 6, 2025), 42); // no patient 42, and in lire
    TDetContoDlg d;
    d.Dal = giorno(1, 1, 2025);
    d.Al = giorno(31, 12, 2025);
    d.Sigla = "K";
    // The currency, like the account and the dates, is set before loading.
    d.ImpostaValuta("E");
    d.CaricaDettaglio(*db(), archivi());
    std::vector<std::string> righe;
    for (int i = 0; i < d.dxMemData1.recordCount(); ++i) {
        d.dxMemData1.moveTo(i);
        righe.push_back(d.dxMemData1.text("Cognome") + "|" + d.dxMemData1.text("Entrata") + "|" +
                        d.dxMemData1.text("Uscita") + "|" + d.dxMemData1.text("nFile") + "|" +
                        d.dxMemData1.money("EntrataVis").toPlainText(2));
    }
    EXPECT_EQ(righe, (std::vector<std::string>{"Rossi|80,00||0|80.00", "Rossi||80,00|0|0.00",
                                               "Rossi||80,00|0|0.00", "Rossi||30,00|0|0.00",
                                               "Rossi|20,00||0|20.00", "|193.627,00||1|100.00"}));
}
