/*
 * Runs the schedule of due items against real archive tables: loading them for a period, paying a
 * supplier's instalment, and doing the same from the window. A typical test writes documents,
 * calls `Avvia` to load the lists, selects a row with `scegli`, scripts the payment dialog with
 * `conferma` and calls `MettiInPagamento`. The ledger is then compared row by row through `libro`,
 * so a refused, cancelled or failed payment must leave it identical. The lists are a snapshot
 * taken at load time, so documents written later are selectable only after another load.
 */
#include "plugins/summaries/Scadenziario.h"
#include "plugins/summaries/MettiInPagamento.h"
#include "plugins/summaries/RegPagDlg.h"
#include "plugins/summaries/tests/MovimentiFixture.h"
#include "plugins/summaries/views/Riepiloghi.h"
#include "plugins/summaries/views/ScadenziarioForm.h"

#include "platform/report/views/SummaryGrid.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QToolButton>

namespace clinora::summaries::test {

namespace {

// Adds a loaded schedule to the practice that `Pratica` prepares. Row types recur as bare numbers
// in the tests: 9 is an invoice still to pay, 7 a settled one, 2 a due item or instalment and 8 a
// payment. Negative codes such as -3 belong to suppliers, positive ones to clients.
class Scadenze : public Pratica
{
protected:
    void SetUp() override
    {
        Pratica::SetUp();
        conAnagrafiche();
        // Unticks one archive, so its due items must stay out of the lists; the first test relies
        // on this with BIANCHI.db.
        periodo_->Spunta(2, false);
        // Needs the session and period that `Pratica::SetUp` creates, so it cannot move above that
        // call.
        scadenze_ = std::make_unique<TScadenziario>(*sessione_, *periodo_, convertitore_);
        scadenze_->CaricaListe();
    }
    void TearDown() override
    {
        // The schedule was built on the base fixture's session and period, so it goes before they
        // are torn down.
        scadenze_.reset();
        Pratica::TearDown();
    }

    // An invoice of ROSSI's supplier to pay, with instalments: its Auto.
    std::int32_t fattura(double importo, double iva)
    {
        // `importo` excludes the tax, which is held apart: 300 and 60 make an invoice of 360.
        Documento doc{9, d(1, 3, 2026), "F30", importo, -3};
        doc.importoIva = iva;
        doc.inScadenza = true;
        return documento("ROSSI.db", doc);
    }
    // The link to the invoice is the document number, which holds the invoice's Auto as text.
    // `importo` here includes the tax, so instalments of 120, 120 and 120 cover 300 + 60.
    std::int32_t rata(std::int32_t fattura_, Date data, double importo, bool pagata = false)
    {
        return documento("ROSSI.db", {2, data, std::to_string(fattura_), importo, -3, pagata});
    }

    // Each row of a list as "Cognome Nome Importo nFile".
    static std::vector<std::string> righe(report::MemTable& t)
    {
        // Walking the table leaves it on its last row, so a test that reads fields afterwards has
        // to position it again.
        std::vector<std::string> out;
        for (int i = 0; i < t.recordCount(); ++i) {
            t.moveTo(i);
            out.push_back(t.text("Cognome") + " " + t.text("Nome") + " " + t.text("Importo") + " " +
                          t.text("nFile"));
        }
        return out;
    }
    std::string totale(int riga)
    {
        // Row 0 holds the clients' total and row 1 the suppliers'.
        scadenze_->Totali.moveTo(riga);
        return scadenze_->Totali.text("CliFor") + " " + scadenze_->Totali.text("Totale") + " " +
               scadenze_->Totali.text("Valuta");
    }
    // The supplier list on the due item `id`.
    void scegli(std::int32_t id)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which would go on with
        // whatever row was current.
        ASSERT_TRUE(scadenze_->Fornitori.locate("ID", {report::Value{std::int64_t{id}}}));
    }
    // Each accounting row of ROSSI's as "Tipo Importo+ImportoIva Pagato", and the invoice's InScadenza.
    std::vector<std::string> libro()
    {
        // Rows come in the cursor's order, not in the order of entry: in the window test the
        // client's item is written first but listed last. The flag at the end depends on the type:
        // `Pagato` for 2, `InScadenza` for 7 and 9, none for the others. An empty amount reads as
        // 0.00 and an empty type as -1.
        std::vector<std::string> out;
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(sessione_->openTable(contab("ROSSI.db"), &c), 0);
        engine::Record r = c->makeRecord();
        while (c->next(&r) == 0) {
            const Movimento m = LeggiMovimento(r);
            std::string riga = std::to_string(m.Tipo.value_or(-1)) + " " +
                               m.Importo.value_or(Money{}).toPlainText(2) + "+" +
                               m.ImportoIva.value_or(Money{}).toPlainText(2);
            if (m.Tipo == 2 || m.Tipo == 9 || m.Tipo == 7)
                riga += plugins::LogicoCampo(r, m.Tipo == 2 ? "Pagato" : "InScadenza") ? " si" : " no";
            out.push_back(riga);
        }
        return out;
    }

    // Declared before `scadenze_`, which is given it, so that it is also destroyed after it.
    report::TEuroFieldCvt convertitore_;
    std::unique_ptr<TScadenziario> scadenze_;
};

// The payment dialog confirmed as the user would (the checks run), or cancelled.
ui::ScopedDialog<TRegPagDlg> conferma(bool ok = true)
{
    // `FormCloseQuery(true)` runs the dialog's own checks, so a confirmation can still be refused
    // by them. With `ok` false they are skipped and the dialog counts as cancelled. Callers hold
    // the result in a local while the payment runs.
    return ui::ScopedDialog<TRegPagDlg>([ok](TRegPagDlg& dlg) {
        EXPECT_TRUE(dlg.SuRigaDelChiamante());
        return ok && dlg.FormCloseQuery(true);
    });
}

} // namespace

TEST_F(Scadenze, TheOpenDueItemsOfThePeriodWithTheirNamesAndTotals)
{
    // Clears the registry name of code 2, so that the name written on the due item itself has to
    // be used instead.
    anagrafica("ROSSI.db", 2, "", "");
    anagrafica("VERDI.db", 5, "NERI", "LUCA");
    documento("ROSSI.db", {2, d(18, 3, 2026), "", 30, 1});
    documento("ROSSI.db", {2, d(12, 3, 2026), "", 193627, 1, false, ""}); // lire
    Documento senzaNome{2, d(11, 3, 2026), "", 5, 2};
    senzaNome.cognome = "SCRITTO";
    senzaNome.nome = "SULLA SCADENZA";
    documento("ROSSI.db", senzaNome);
    documento("ROSSI.db", {2, d(13, 3, 2026), "", 7, 1, true}); // paid
    documento("ROSSI.db", {2, d(21, 3, 2026), "", 8, 1});       // after the period
    documento("ROSSI.db", {2, d(14, 3, 2026), "", 9, 99});      // no registry row
    documento("ROSSI.db", {4, d(14, 3, 2026), "", 11, 1});      // no due item
    documento("ROSSI.db", {2, d(15, 3, 2026), "12", 40, -3});
    documento("VERDI.db", {2, d(10, 3, 2026), "", 20, 5});
    documento("BIANCHI.db", {2, d(10, 3, 2026), "", 50, 1}); // not ticked
    ASSERT_TRUE(scadenze_->Avvia());
    // Rows are sorted by date across archives, not by archive or entry: 10, 11, 12 and 18 March.
    // The item of 10 March also shows that the first day of the period is included.
    EXPECT_EQ(righe(scadenze_->Clienti),
              (std::vector<std::string>{"NERI LUCA 20,00 1", "SCRITTO SULLA SCADENZA 5,00 0",
                                        "BIANCHI ANNA 193.627,00 0", "BIANCHI ANNA 30,00 0"}));
    // The two spaces come from the supplier's empty `Nome`.
    EXPECT_EQ(righe(scadenze_->Fornitori), (std::vector<std::string>{"FORNITURE SRL  40,00 0"}));
    // `righe` left the table on its last row; index 2 is the item in lire, which keeps its own
    // currency in the list although the totals convert it.
    scadenze_->Clienti.moveTo(2);
    EXPECT_EQ(scadenze_->Clienti.text("Valuta"), "L");
    EXPECT_EQ(scadenze_->Fornitori.text("Conto"), "A1");
    EXPECT_EQ(scadenze_->Fornitori.text("Grafico"), "1");
    EXPECT_EQ(scadenze_->Fornitori.text("Numero"), "12");
    EXPECT_EQ(scadenze_->Fornitori.text("Codice"), "-3");
    // 193.627 lire are 100 euro, the display currency
    EXPECT_EQ(totale(0), "Clienti 155,00 E");
    // The clients' total checked just above is 20 + 5 + 100 + 30 = 155.
    EXPECT_EQ(totale(1), "Fornitori 40,00 E");
    EXPECT_EQ(scadenze_->TitoloTotali, "Totali dal 10/03/2026 al 20/03/2026");
    EXPECT_TRUE(scadenze_->PagamentoPossibile());

    // An archive whose tables cannot be read stops the load, told; what was read stays.
    periodo_->AggiungiArchivio(archivio("MANCANTE.db"));
    EXPECT_FALSE(scadenze_->Avvia());
    EXPECT_TRUE(ui_.hasText("Impossibile leggere le scadenze"));
    // Still 4 clients: the failed load neither empties the list nor adds the same rows a second
    // time.
    EXPECT_EQ(scadenze_->Clienti.recordCount(), 4);
}

// Follows one invoice of 300 + 60 through three payments of 120. They are taken out of date order,
// so that "last" means the last one open, not the latest by date.
TEST_F(Scadenze, TheInstalmentsOfAnInvoiceArePaidOneByOneAndTheLastSettlesIt)
{
    const std::int32_t id = fattura(300, 60);
    const std::int32_t prima = rata(id, d(11, 3, 2026), 120);
    const std::int32_t seconda = rata(id, d(12, 3, 2026), 120);
    const std::int32_t terza = rata(id, d(13, 3, 2026), 120);
    ASSERT_TRUE(scadenze_->Avvia());
    ASSERT_EQ(scadenze_->Fornitori.recordCount(), 3);

    // the second: 120 and no taxes, that instalment alone marked paid
    scegli(seconda);
    {
        auto vista = conferma();
        ASSERT_TRUE(scadenze_->MettiInPagamento(d(15, 3, 2026)));
    }
    // A partial payment adds a type 8 row without tax and marks its own instalment. The invoice
    // stays type 9 and in the schedule.
    EXPECT_EQ(libro(), (std::vector<std::string>{"9 300.00+60.00 si", "2 120.00+0.00 no", "2 120.00+0.00 si",
                                                 "2 120.00+0.00 no", "8 120.00+0.00"}));
    EXPECT_EQ(scadenze_->Fornitori.recordCount(), 2) << "the schedule loaded again";
    // The reload puts the list back on its first row, so the next payment must select its
    // instalment again.
    EXPECT_EQ(scadenze_->Fornitori.recNo(), 0);
    // The qualification is needed because the fixture's own `righe` hides the one in `Pratica`.
    // The payment is the last row of the table here.
    const Movimento pagamento = Pratica::righe("ROSSI.db").back();
    EXPECT_EQ(pagamento.Descrizione, "Pag. fattura F30 del 01/03/2026");
    EXPECT_EQ(pagamento.Data, d(15, 3, 2026));
    EXPECT_EQ(pagamento.Conto, "A1");
    EXPECT_EQ(pagamento.CassaBanca, 1);
    EXPECT_EQ(pagamento.CodiceCliente, -3);

    scegli(prima);
    {
        auto vista = conferma();
        ASSERT_TRUE(scadenze_->MettiInPagamento(d(15, 3, 2026)));
    }
    // the last: what the invoice still owes, 300 - 240, with its 60; the invoice settled, all three gone
    scegli(terza);
    {
        auto vista = conferma();
        ASSERT_TRUE(scadenze_->MettiInPagamento(d(15, 3, 2026)));
    }
    // The last payment carries what the earlier ones left out: 300 - 240 = 60 of the amount plus
    // the whole tax of 60, again 120 in all. The invoice turns from type 9 to 7 and its
    // instalments are removed.
    EXPECT_EQ(libro(), (std::vector<std::string>{"7 300.00+60.00 no", "8 120.00+0.00", "8 120.00+0.00",
                                                 "8 60.00+60.00"}));
    // `Totale()` takes in the tax, so the three payments must add up to the full 360 with nothing
    // lost or paid twice.
    Money pagato;
    for (const Movimento& m : Pratica::righe("ROSSI.db"))
        if (m.Tipo == 8) pagato += m.Totale();
    EXPECT_EQ(pagato, euro(360));
    EXPECT_TRUE(scadenze_->Fornitori.isEmpty());
    EXPECT_FALSE(scadenze_->PagamentoPossibile());
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(Scadenze, ASingleInstalmentPaysTheWholeInvoiceAndCancelWritesNothing)
{
    const std::int32_t id = fattura(300, 60);
    const std::int32_t unica = rata(id, d(12, 3, 2026), 360);
    ASSERT_TRUE(scadenze_->Avvia());
    scegli(unica);
    // Snapshot for the cancelled attempt, which must leave both the ledger and the list unchanged.
    const auto prima = libro();
    {
        auto vista = conferma(false);
        EXPECT_FALSE(scadenze_->MettiInPagamento(d(15, 3, 2026)));
    }
    EXPECT_EQ(libro(), prima);
    EXPECT_EQ(scadenze_->Fornitori.recordCount(), 1);

    {
        // The instalment is a single sum of 360, yet the dialog must show it split as on the
        // invoice, 300 and 60, because it settles the whole of it.
        ui::ScopedDialog<TRegPagDlg> vista([](TRegPagDlg& dlg) {
            EXPECT_EQ(dlg.Riga().Importo, euro(300));
            EXPECT_EQ(dlg.Riga().ImportoIva, euro(60));
            return dlg.FormCloseQuery(true);
        });
        ASSERT_TRUE(scadenze_->MettiInPagamento(d(15, 3, 2026)));
    }
    EXPECT_EQ(libro(), (std::vector<std::string>{"7 300.00+60.00 no", "8 300.00+60.00"}));
    EXPECT_TRUE(scadenze_->Fornitori.isEmpty());
}

TEST_F(Scadenze, AFailureAfterThePaymentRowLeavesTheLedgerAsItWas)
{
    const std::int32_t id = fattura(300, 60);
    const std::int32_t prima = rata(id, d(11, 3, 2026), 120);
    // Already paid, so it is not listed, and `prima` is the only instalment still open. Paying
    // that one therefore settles the invoice, which also involves removing this row.
    const std::int32_t seconda = rata(id, d(12, 3, 2026), 120, true);
    ASSERT_TRUE(scadenze_->Avvia());
    const auto libroPrima = libro();

    // Another workstation holds an instalment: the payment row is written first, then the rest fails.
    auto altra = clinora::test::startTestSession(tmp_ / "lock", tmp_ / "privata2", "segreteria");
    ASSERT_TRUE(altra);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(altra->openTable(contab("ROSSI.db"), &c), 0);
    ASSERT_EQ(CercaRiga(*c, -3, 0, seconda), 0);
    engine::Record r = c->makeRecord();
    // The write lock belongs to the second session and stays until `releaseLock`, so the first
    // session cannot change or delete this row meanwhile.
    ASSERT_EQ(c->getRecord(&r, engine::LockType::Write), 0);
    scegli(prima);
    {
        auto vista = conferma();
        EXPECT_FALSE(scadenze_->MettiInPagamento(d(15, 3, 2026)));
    }
    EXPECT_TRUE(ui_.hasText("Il pagamento non è stato registrato"));
    // The payment row written before the failure has to be gone as well: the whole payment is
    // undone, not just its last step.
    EXPECT_EQ(libro(), libroPrima);
    EXPECT_EQ(scadenze_->Fornitori.recordCount(), 1) << "still to pay, as it is";

    // An open one with others still open, held: its mark fails after the payment row
    ASSERT_EQ(c->releaseLock(), 0);
    // Now `prima` and this one are both open, so paying this one only marks it instead of settling
    // the invoice. That takes the failure through the other branch.
    const std::int32_t terza = rata(id, d(13, 3, 2026), 60);
    ASSERT_EQ(CercaRiga(*c, -3, 0, terza), 0);
    ASSERT_EQ(c->getRecord(&r, engine::LockType::Write), 0);
    // The new instalment was written after the last load, so `scegli` would not find it without
    // this one.
    ASSERT_TRUE(scadenze_->Avvia());
    scegli(terza);
    const auto libroDopo = libro();
    // The first failure left the same message, which would satisfy `hasText` below even if the
    // second one said nothing.
    ui_.boxes.clear();
    {
        auto vista = conferma();
        EXPECT_FALSE(scadenze_->MettiInPagamento(d(15, 3, 2026)));
    }
    EXPECT_TRUE(ui_.hasText("Il pagamento non è stato registrato"));
    EXPECT_EQ(libro(), libroDopo);
    // The cursor belongs to the second session, so it is closed before that session stops.
    c.reset();
    clinora::test::stopTestSession(altra);
}

TEST_F(Scadenze, ADueItemOfNoInvoiceToPayIsToldAndNothingIsWritten)
{
    // An invoice already settled, type 7: its number leads to an existing row, but not to one that
    // can be paid.
    const std::int32_t pagata = documento("ROSSI.db", {7, d(1, 3, 2026), "F1", 100, -3});
    struct Caso
    {
        std::string numero;
        const char* testo;
    };
    // The first four numbers cannot be an invoice's Auto: zero, empty, not purely digits, and one
    // beyond the 32-bit maximum of 2147483647. The last two are well formed but lead to no invoice
    // to pay, hence the other message.
    const Caso casi[] = {{"0", TScadenziario::kNessunDocumento},
                         {"", TScadenziario::kNessunDocumento},
                         {"12/a", TScadenziario::kNessunDocumento},
                         {"99999999999", TScadenziario::kNessunDocumento},
                         {std::to_string(pagata), TMettiInPagamento::kNonRintracciabile},
                         {"4711", TMettiInPagamento::kNonRintracciabile}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.numero);
        // Items of earlier cases stay in the table, so each round selects its own by id and not by
        // position.
        const std::int32_t id = documento("ROSSI.db", {2, d(12, 3, 2026), caso.numero, 10, -3});
        ASSERT_TRUE(scadenze_->Avvia());
        scegli(id);
        const auto prima = libro();
        ui_.boxes.clear();
        // The dialog would be confirmed if it opened, so the false result cannot come from a
        // cancelled dialog.
        auto vista = conferma();
        EXPECT_FALSE(scadenze_->MettiInPagamento(d(15, 3, 2026)));
        ASSERT_EQ(ui_.boxes.size(), 1u);
        EXPECT_EQ(ui_.boxes[0].text, caso.testo);
        EXPECT_EQ(libro(), prima);
    }

    // An instalment another workstation paid meanwhile is not paid again.
    const std::int32_t id = fattura(200, 0);
    rata(id, d(11, 3, 2026), 100);
    const std::int32_t seconda = rata(id, d(12, 3, 2026), 100);
    ASSERT_TRUE(scadenze_->Avvia());
    scegli(seconda);
    {
        // Changes the row directly in the table after the load, so the list still shows it as
        // open. The refusal therefore depends on the payment reading the row again. The block
        // closes the cursor before the payment starts.
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(sessione_->openTable(contab("ROSSI.db"), &c), 0);
        ASSERT_EQ(CercaRiga(*c, -3, 0, seconda), 0);
        engine::Record r = c->makeRecord();
        ASSERT_EQ(c->getRecord(&r), 0);
        ASSERT_EQ(r.putBool(r.fieldNumber("Pagato"), true), 0);
        ASSERT_EQ(c->modify(r), 0);
    }
    // Taken after the direct change, so the comparison covers only what the payment attempt does.
    const auto prima = libro();
    ui_.boxes.clear();
    auto vista = conferma();
    EXPECT_FALSE(scadenze_->MettiInPagamento(d(15, 3, 2026)));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, TMettiInPagamento::kRataPagata);
    EXPECT_EQ(libro(), prima);
}

TEST_F(Scadenze, TheListsOfCodesTakeTheSettings)
{
    // The operator lines test the split at the dash: `00 - Medico 1` gives a code and a
    // description, while `07 -` gives a code with an empty description.
    prova::scrivi(host_ / "ordiva.ini", "[Valuta]\nlire=0\n[File]\n0=ROSSI.db\n[Descrizione casse]\n0=Cassa\n"
                                        "[Conti Costo]\nA1=Affitto\n[Conti ricavo]\nR1=Ricavi\n"
                                        "[Operatori]\n0=00 - Medico 1\n1=07 -\n");
    TDatiGenForm periodo(true, TDatiGenForm::Ambiente{[] { return d(15, 3, 2026); }, {host_, tmp_.path()}});
    // A separate schedule on a new period is used because the fixture's one had loaded its lists
    // before the file was rewritten.
    TScadenziario s(*sessione_, periodo, convertitore_);
    s.CaricaListe();
    std::vector<std::string> voci;
    // Cost and revenue accounts share the one `Conti` list, costs first, which is why A1 comes
    // before R1 in the expected sequence.
    for (report::MemTable* t : {&s.Sigle.Casse, &s.Sigle.Conti, &s.Sigle.Operatori})
        for (int i = 0; i < t->recordCount(); ++i) {
            t->moveTo(i);
            voci.push_back(t->text("Sigla") + "=" + t->text("Descrizione"));
        }
    EXPECT_EQ(voci, (std::vector<std::string>{"0=Cassa", "A1=Affitto", "R1=Ricavi", "00=Medico 1", "07="}));
}

TEST_F(Scadenze, TheWindowShowsTheScheduleAndPaysFromTheSuppliersList)
{
    // A client's item alone: it fills the first grid and the totals but must not enable the
    // payment button, which works on suppliers.
    documento("ROSSI.db", {2, d(12, 3, 2026), "", 10, 1});
    const TabellaRiepiloghi tabella = RiepiloghiDelPlugin();
    ASSERT_TRUE(tabella.count(TagScadenziario));
    // Created through the plugin's own table by its tag, as the program would open it, so the
    // registration is tested along with the window.
    std::unique_ptr<TRiepForm> riepilogo = tabella.at(TagScadenziario)({*periodo_, *sessione_, nullptr});
    auto* f = dynamic_cast<TScadenziarioForm*>(riepilogo.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->TitoloGriglia1, "Scadenze Clienti");
    EXPECT_EQ(f->TitoloGriglia2, "Scadenze Fornitori");
    f->Esegui();
    f->resize(1200, 700);
    f->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->TitoloTotali().text(), "Totali dal 10/03/2026 al 20/03/2026");
    EXPECT_EQ(f->GrigliaClienti().model().rowCount(), 1);
    EXPECT_EQ(f->GrigliaTotali().model().index(0, 1).data().toString(), "€ 10,00");
    EXPECT_FALSE(f->SpeedButtonPag().isEnabled()) << "no supplier's due item";
    EXPECT_EQ(f->SpeedButtonPag().text(), "Metti in pagamento");

    const std::int32_t id = fattura(100, 0);
    rata(id, d(13, 3, 2026), 100);
    // The open window does not follow the tables by itself; running the summary again brings in
    // the new instalment and enables the button.
    f->Esegui();
    EXPECT_TRUE(f->SpeedButtonPag().isEnabled());
    f->grab().save(QString::fromStdString((fs::path(CLINORA_SCREENSHOTS) / "Scadenziario.png").string()),
                   "PNG");
    // The button pays the current row of the suppliers' grid, so one is made current first.
    f->GrigliaFornitori().setCurrentPos(0);
    {
        // Must be in place before the click, because `click()` runs the payment and its dialog
        // before it returns.
        auto vista = conferma();
        f->SpeedButtonPag().click();
    }
    // No further `Esegui` is called: the payment itself has to refresh the grid and switch the
    // button off.
    EXPECT_EQ(f->GrigliaFornitori().model().rowCount(), 0);
    EXPECT_FALSE(f->SpeedButtonPag().isEnabled());
    // The one instalment settles the invoice and disappears, while the client's due item stays
    // unpaid and untouched.
    EXPECT_EQ(libro(), (std::vector<std::string>{"7 100.00+0.00 no", "8 100.00+0.00", "2 10.00+0.00 no"}));
}

} // namespace clinora::summaries::test
