/*
 * Runs the invoice list against archives written for each test and checks what it lists, totals,
 * pays and edits. Most tests store documents, set the period, the ticked archives or the filter,
 * call Avvia, and then read the Clienti, Fornitori and Totali tables. The tests run Avvia again
 * after changing one of these choices. Paying and editing act on the current row of a list, so a
 * test has to locate that row first. The last two tests drive the windows that sit on the same
 * logic.
 */
#include "plugins/summaries/ElencoFatture.h"
#include "plugins/summaries/RegPagDlg.h"
#include "plugins/summaries/tests/MovimentiFixture.h"

#include "plugins/summaries/ModFatturaDlg.h"
#include "plugins/summaries/views/FattureForm.h"
#include "plugins/summaries/views/ModFatturaDlgView.h"

#include "platform/report/views/SummaryGrid.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

namespace clinora::summaries::test {

namespace {

class Fatture : public Pratica
{
protected:
    void SetUp() override
    {
        Pratica::SetUp();
        conAnagrafiche();
        // With archives 1 and 2 unticked, documents in ROSSI.db alone feed the lists until a test
        // ticks another archive.
        periodo_->Spunta(1, false);
        periodo_->Spunta(2, false);
        elenco_ = std::make_unique<TElencoFatture>(*sessione_, *periodo_, convertitore_);
        elenco_->Sigle.Carica(periodo_->IniSetup, false);
    }
    void TearDown() override
    {
        // The list was built on the session and period of the base fixture, so it has to go before
        // the base takes them down.
        elenco_.reset();
        Pratica::TearDown();
    }

    // Each row of a list as "Cognome Numero Totale".
    static std::vector<std::string> righe(report::MemTable& t)
    {
        // Walks the table by moving its current row and leaves it on the last one, so a test that
        // needs a certain row must locate it again afterwards.
        std::vector<std::string> out;
        for (int i = 0; i < t.recordCount(); ++i) {
            t.moveTo(i);
            // The carried-forward row has no number, which is why its expected text has two spaces
            // before the amount.
            out.push_back(t.text("Cognome") + " " + t.text("Numero") + " " + t.text("Totale"));
        }
        return out;
    }
    std::string totale(int riga, const char* campo)
    {
        // Row 0 holds the clients' totals in these tests. Reading it moves the current row of
        // Totali.
        elenco_->Totali.moveTo(riga);
        return elenco_->Totali.text(campo);
    }

    report::TEuroFieldCvt convertitore_;
    std::unique_ptr<TElencoFatture> elenco_;
};

} // namespace

// The period is 10 to 20 March 2026. The January invoice of 100 is carried because it falls in the
// same year, the one of December 2025 is not, and 100 + 50 gives the total of 150.
TEST_F(Fatture, TheCarryForwardRunsFromTheFirstOfThePeriodsYear)
{
    documento("ROSSI.db", {1, d(5, 1, 2026), "1", 100});
    documento("ROSSI.db", {1, d(12, 3, 2026), "2", 50});
    documento("ROSSI.db", {1, d(20, 12, 2025), "9", 70}); // last year's
    ASSERT_TRUE(elenco_->Avvia());
    EXPECT_EQ(righe(elenco_->Clienti),
              (std::vector<std::string>{"-- RIPORTO PRECEDENTE --  100,00", "BIANCHI 2 50,00"}));
    EXPECT_EQ(totale(0, "Riporto"), "100,00");
    EXPECT_EQ(totale(0, "Totale"), "150,00");
    EXPECT_EQ(elenco_->TitoloTotali, "Totali dal 10/03/2026 al 20/03/2026");

    // A period that opens on 1 January has nothing before it in its year, so the carry is 0 and
    // both 2026 invoices are listed under the carried-forward row: three records.
    periodo_->ImpostaPeriodo(d(1, 1, 2026), d(20, 3, 2026));
    ASSERT_TRUE(elenco_->Avvia());
    EXPECT_EQ(totale(0, "Riporto"), "0,00");
    EXPECT_EQ(elenco_->Clienti.recordCount(), 3);

    // A past year's list carries what came before it in that year.
    documento("ROSSI.db", {1, d(3, 2, 2025), "1", 30});
    documento("ROSSI.db", {1, d(12, 3, 2025), "2", 40});
    // The December 2025 document now lies after the period's end, so the carry is the 30 of
    // February alone.
    periodo_->ImpostaPeriodo(d(1, 3, 2025), d(31, 3, 2025));
    ASSERT_TRUE(elenco_->Avvia());
    EXPECT_EQ(totale(0, "Riporto"), "30,00");
}

TEST_F(Fatture, UnpaidListsUnpaidClientsAndEverySupplierInvoiceToPay)
{
    // The fields are kind, date, number, amount, registry code and paid mark. Kind 1 is a client's
    // invoice, 9 a supplier's still to pay and 7 a supplier's paid one. The February documents
    // repeat the same cases before the period, so the filter is checked on the carry as well as on
    // the rows.
    documento("ROSSI.db", {1, d(12, 3, 2026), "1", 10, 1, true});
    documento("ROSSI.db", {1, d(13, 3, 2026), "2", 20, 1, false});
    documento("ROSSI.db", {7, d(14, 3, 2026), "F1", 30, -3, true});
    documento("ROSSI.db", {9, d(15, 3, 2026), "F2", 40, -3, true});
    documento("ROSSI.db", {1, d(2, 2, 2026), "0", 5, 1, false});
    documento("ROSSI.db", {1, d(3, 2, 2026), "0", 6, 1, true});
    documento("ROSSI.db", {7, d(4, 2, 2026), "F0", 7, -3});
    documento("ROSSI.db", {9, d(5, 2, 2026), "F0", 8, -3});
    // For clients the paid mark decides. For suppliers kind 9 is enough, so F2 is listed as unpaid
    // although it carries the mark, and appears again under Pagate below.
    elenco_->filtro = TElencoFatture::NonPagate;
    ASSERT_TRUE(elenco_->Avvia());
    EXPECT_EQ(righe(elenco_->Clienti),
              (std::vector<std::string>{"-- RIPORTO PRECEDENTE --  5,00", "BIANCHI 2 20,00"}));
    EXPECT_EQ(righe(elenco_->Fornitori),
              (std::vector<std::string>{"-- RIPORTO PRECEDENTE --  8,00", "FORNITURE SRL F2 40,00"}));

    elenco_->filtro = TElencoFatture::Pagate;
    ASSERT_TRUE(elenco_->Avvia());
    EXPECT_EQ(righe(elenco_->Clienti),
              (std::vector<std::string>{"-- RIPORTO PRECEDENTE --  6,00", "BIANCHI 1 10,00"}));
    // A supplier invoice marked paid counts as paid, whatever its kind.
    EXPECT_EQ(righe(elenco_->Fornitori),
              (std::vector<std::string>{"-- RIPORTO PRECEDENTE --  7,00", "FORNITURE SRL F1 30,00",
                                        "FORNITURE SRL F2 40,00"}));
}

TEST_F(Fatture, NamesCurrenciesAndNumbersAsTheDocumentsHoldThem)
{
    Documento senzaNome{9, d(12, 3, 2026), "X", 10, -8};
    senzaNome.cognome = "SCRITTO SUL DOCUMENTO";
    // The registry row exists but its names are blank, so the list has to fall back on the surname
    // written on the document.
    anagrafica("ROSSI.db", -8, "", "");
    documento("ROSSI.db", senzaNome);
    documento("ROSSI.db", {1, d(13, 3, 2026), "A12", 193627, 1, false, ""}); // lire, and no number
    // 70000 does not fit in 16 bits, so this number shows that a large one comes through whole.
    documento("ROSSI.db", {1, d(14, 3, 2026), "70000", 100});
    ASSERT_TRUE(elenco_->Avvia());
    EXPECT_EQ(righe(elenco_->Fornitori).at(1), "SCRITTO SUL DOCUMENTO X 10,00");
    EXPECT_EQ(righe(elenco_->Clienti),
              (std::vector<std::string>{"-- RIPORTO PRECEDENTE --  0,00", "BIANCHI 0 193.627,00",
                                        "BIANCHI 70000 100,00"}));
    // The row keeps 193.627,00 as stored, while the total converts it: 193627 / 1936.27 = 100,
    // plus the 100 in euro.
    EXPECT_EQ(totale(0, "Periodo"), "200,00"); // in euro, the display currency
    EXPECT_EQ(totale(0, "Valuta"), "E");
}

TEST_F(Fatture, NumberingCheckFindsRepeatedAndMissingNumbers)
{
    struct Caso
    {
        // The numbers may come in any order, and the messages are expected in rising order. In 1,
        // 2, 2, 5 the second 2 is repeated, then 3 and 4 are missing.
        std::vector<std::int64_t> numeri;
        std::vector<std::string> righe;
    };
    // Each extra copy gives its own message, so 4, 4, 4 gives two. Nothing is reported below the
    // lowest number, and a 0, which is what a document without a usable number shows, adds no
    // message.
    for (const Caso& c :
         {Caso{{1, 2, 2, 5}, {"Numero ripetuto: 2", "Numero mancante: 3", "Numero mancante: 4"}},
          Caso{{1, 2, 3}, {}}, Caso{{0}, {}}, Caso{{4, 4, 4}, {"Numero ripetuto: 4", "Numero ripetuto: 4"}},
          Caso{{3, 0, 1}, {"Numero mancante: 2"}}})
        EXPECT_EQ(VerificaNumerazione(c.numeri), c.righe);

    // Two archives that both count from 1.
    periodo_->Spunta(1, true);
    anagrafica("VERDI.db", 1, "NERI", "LUCA");
    for (const char* archivio_ : {"ROSSI.db", "VERDI.db"})
        for (const char* numero : {"1", "2"})
            documento(archivio_, {1, d(12, 3, 2026), numero, 10});
    ASSERT_TRUE(elenco_->Avvia());
    // The numbers of both archives are checked as one series, 1, 1, 2, 2, so each number is
    // reported once as repeated.
    EXPECT_EQ(elenco_->VerificaNumerazione(),
              (std::vector<std::string>{"Numero ripetuto: 1", "Numero ripetuto: 2"}));
}

TEST_F(Fatture, PayingASupplierInvoiceMarksItsRowOnlyOncePaid)
{
    const std::int32_t id = documento("ROSSI.db", {9, d(12, 3, 2026), "F5", 40, -3});
    ASSERT_TRUE(elenco_->Avvia());
    elenco_->Fornitori.first();
    EXPECT_FALSE(elenco_->PagamentoPossibile()); // the carried-forward row opens nothing
    // Found by ID, because the first row of the list is the carried-forward one.
    ASSERT_TRUE(elenco_->Fornitori.locate("ID", {report::Value{std::int64_t{id}}}));
    ASSERT_TRUE(elenco_->PagamentoPossibile());
    {
        // The handler takes the place of the user while vista is in scope: it receives the
        // dialog's logic, and its result is the dialog's answer. False stands for a cancelled
        // payment.
        ui::ScopedDialog<TRegPagDlg> vista([](TRegPagDlg& dlg) {
            EXPECT_TRUE(dlg.SuRigaDelChiamante());
            EXPECT_EQ(dlg.Riga().Conto, "A1");   // the supplier's own account
            EXPECT_EQ(dlg.Riga().CassaBanca, 1); // and cash or bank account
            return false;
        });
        EXPECT_FALSE(elenco_->MettiInPagamento(d(15, 3, 2026)));
    }
    // Qualified because the fixture's own righe hides the base one, which reads the archive and
    // not the list. After the cancel the invoice is still the one movement stored.
    EXPECT_EQ(Pratica::righe("ROSSI.db").size(), 1u);
    EXPECT_TRUE(elenco_->PagamentoPossibile());
    {
        ui::ScopedDialog<TRegPagDlg> vista([](TRegPagDlg& dlg) {
            dlg.Riga().Descrizione += " (saldo)";
            return dlg.FormCloseQuery(true);
        });
        ASSERT_TRUE(elenco_->MettiInPagamento(d(15, 3, 2026)));
    }
    const auto scritte = Pratica::righe("ROSSI.db");
    ASSERT_EQ(scritte.size(), 2u);
    // Paying turns the invoice from kind 9 into kind 7 and adds a movement of kind 8 dated on the
    // payment day.
    EXPECT_EQ(scritte[0].Tipo, 7);
    EXPECT_EQ(scritte[1].Tipo, 8);
    EXPECT_EQ(scritte[1].Descrizione, "Pag. fattura F5 del 12/03/2026 (saldo)");
    EXPECT_EQ(scritte[1].Data, d(15, 3, 2026));
    EXPECT_FALSE(elenco_->PagamentoPossibile());
}

TEST_F(Fatture, EditingAnInvoiceSavesOnlyAChangeAndLoadsTheListAgain)
{
    const std::int32_t id = documento("ROSSI.db", {1, d(12, 3, 2026), "3", 10});
    ASSERT_TRUE(elenco_->Avvia());
    elenco_->Clienti.first();
    int aperture = 0;
    ui::ScopedDialog<TModFatturaDlg> vista([&](TModFatturaDlg& dlg) {
        ++aperture;
        EXPECT_TRUE(dlg.Clienti());
        // The first opening confirms without a change and the second changes the number, so one
        // handler covers both outcomes.
        if (aperture == 2) dlg.Riga().Numero = "4";
        return dlg.FormCloseQuery(true);
    });
    EXPECT_FALSE(elenco_->ModificaFattura(true)); // the carried-forward row opens nothing
    EXPECT_EQ(aperture, 0);
    ASSERT_TRUE(elenco_->Clienti.locate("ID", {report::Value{std::int64_t{id}}}));
    EXPECT_FALSE(elenco_->ModificaFattura(true)); // unchanged: nothing saved
    EXPECT_TRUE(elenco_->ModificaFattura(true));
    EXPECT_EQ(Pratica::righe("ROSSI.db")[0].Numero, "4");
    // Read without another locate: after the reload the current row is still the edited invoice.
    EXPECT_EQ(elenco_->Clienti.text("Numero"), "4");
    EXPECT_EQ(aperture, 2);
}

TEST_F(Fatture, TheWindowShowsTheListsAndKeepsTheSuppliersPanelChoice)
{
    documento("ROSSI.db", {1, d(12, 3, 2026), "1", 10});
    documento("ROSSI.db", {9, d(13, 3, 2026), "F1", 20, -3});
    {
        TFattureForm f({*periodo_, *sessione_, nullptr});
        f.Esegui();
        f.resize(1200, 700);
        f.show();
        // Lets Qt handle the pending layout and paint events before the window is grabbed.
        QCoreApplication::processEvents();
        f.grab().save(QString::fromStdString((fs::path(CLINORA_SCREENSHOTS) / "ElencoFatture.png").string()),
                      "PNG");
        EXPECT_EQ(f.TitoloTotali().text(), "Totali dal 10/03/2026 al 20/03/2026");
        EXPECT_EQ(f.GrigliaClienti().model().rowCount(), 2);
        EXPECT_EQ(f.GrigliaTotali().model().index(0, 3).data().toString(), "€ 10,00");
        EXPECT_FALSE(f.SpeedButtonPag().isEnabled());
        f.GrigliaFornitori().setCurrentPos(1);
        // The handler is called directly so that the payment button follows the move from the
        // carried-forward row to the invoice.
        f.GrigliaFornitori().onCurrentPosChanged(1);
        EXPECT_TRUE(f.SpeedButtonPag().isEnabled());
        f.SpeedButton1().click();
        ASSERT_FALSE(ui_.boxes.empty());
        EXPECT_EQ(ui_.boxes.back().text, "Numerazione fatture corretta");
        f.Filtro(1).click(); // "Pagate"
        // The one client invoice is unpaid, so the carried-forward row is all that is left.
        EXPECT_EQ(f.GrigliaClienti().model().rowCount(), 1);
        f.CheckBoxF().click();
        EXPECT_FALSE(f.PanelF().isVisibleTo(&f));
    }
    // A second window on the same settings has to come up with the choice made in the first, which
    // is already destroyed. It is not shown, so isVisibleTo is used: isVisible would be false for
    // any of its children.
    TFattureForm f({*periodo_, *sessione_, nullptr});
    EXPECT_FALSE(f.CheckBoxF().isChecked());
    EXPECT_FALSE(f.PanelF().isVisibleTo(&f));
}

TEST_F(Fatture, TheClientsEditDialogHidesWithholdingDescriptionAndPaid)
{
    const std::int32_t id = documento("ROSSI.db", {9, d(12, 3, 2026), "F9", 10, -3});
    // The client pass comes first because it changes nothing, while the supplier pass marks the
    // invoice paid.
    for (const bool clienti : {true, false}) {
        TModFatturaDlg logica(*sessione_, clienti);
        ASSERT_TRUE(logica.Apri(archivio("ROSSI.db"), id));
        ModFatturaDlgView w(logica);
        // A child widget reports isVisible only when its window is shown, so this must come before
        // the checks.
        w.show();
        EXPECT_EQ(w.windowTitle(), "Modifica Fattura");
        EXPECT_EQ(w.ritenuta().isVisible(), !clienti);
        EXPECT_EQ(w.descrizione().isVisible(), !clienti);
        EXPECT_EQ(w.pagata().isVisible(), !clienti);
        EXPECT_EQ(w.numero().text(), "F9");
        if (!clienti) {
            w.pagata().setChecked(true);
            w.accept();
            EXPECT_TRUE(logica.Modificata());
            // Ticking the paid box on a supplier's invoice of kind 9 makes it kind 7 on accept.
            EXPECT_EQ(logica.Riga().Tipo, 7);
        }
        logica.Annulla();
    }
}

} // namespace clinora::summaries::test
