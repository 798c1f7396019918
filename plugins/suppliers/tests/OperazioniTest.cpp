/*
 * Runs the ledger's operations from start to finish: recording, paying, splitting and deleting
 * documents, paying due dates and changing the account of payments. Handlers held by ScopedDialog
 * play the user: each receives the dialog, fills it in and returns true to confirm or false to
 * cancel. They must be in place before the operation starts, as must the expected message boxes.
 * The operations act on the window's current row, so tests choose the page and the row first.
 * Results are then read back from the accounting table with a separate cursor, so they show what
 * was stored and not just what the window displays.
 */
#include "plugins/suppliers/Operazioni.h"
#include "plugins/suppliers/MostraScadDlg.h"
#include "plugins/suppliers/tests/Fornitori.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"

using namespace clinora;
using namespace clinora::suppliers;
using namespace clinora::suppliers::test;
using clinora::test::ExpectedBox;
using report::Money;

namespace {

Money m(const char* t)
{
    return *Money::parse(t);
}

// Members are declared in order of dependence: op works on the window in f, so it comes last and
// is destroyed first, and the scripted UI outlives both.
class Operazioni : public Fornitori
{
protected:
    ui::ScriptedUi ui;
    std::unique_ptr<TClFornMain> f;
    std::unique_ptr<TOperazioniFornitori> op;

    // Called after the first rows are written, since opening the archive loads them. Everything is
    // shown, so the date of a row does not matter unless a test narrows the period again.
    void apri()
    {
        f = std::make_unique<TClFornMain>(ambiente());
        f->ImpostaMostraTutto(true);
        ASSERT_TRUE(f->CambioArchivio());
        op = std::make_unique<TOperazioniFornitori>(*f);
    }

    // The rows of the supplier by kind, as the engine holds them: (kind, total, paid, split, description).
    struct Vista
    {
        int tipo;
        Money totale;
        bool pagato, inScadenza;
        std::string descrizione;
    };
    // Reads the table from the start through a new cursor, with no supplier, page or period
    // filter. The rows keep the cursor's order, and tests rely on it when they use v[0] and v[1].
    std::vector<Vista> righe()
    {
        std::vector<Vista> v;
        auto c = contab();
        engine::Record r = c->makeRecord();
        // A new cursor's first next gives the first row; any non-zero result ends the loop, as at
        // the end of the table.
        while (c->next(&r) == 0) {
            std::int32_t t = 0;
            bool p = false, s = false;
            std::string descrizione;
            (void)r.getInt(r.fieldNumber("Tipo"), &t);
            (void)r.getBool(r.fieldNumber("Pagato"), &p);
            (void)r.getBool(r.fieldNumber("InScadenza"), &s);
            (void)r.getString(r.fieldNumber("Descrizione"), &descrizione);
            v.push_back({t, plugins::TotaleRiga(r), p, s, descrizione});
        }
        return v;
    }
    // Counts one kind over the whole table, reading it afresh on each call, so it can be compared
    // before and after an operation.
    int quante(int tipo)
    {
        int n = 0;
        for (const auto& r : righe())
            n += r.tipo == tipo;
        return n;
    }
};

} // namespace

// Two dialogs follow each other within one action: because the document is marked as paid,
// confirming it opens the payment at once, already filled from the document and the supplier.
TEST_F(Operazioni, ANewPaidDocumentOpensItsPaymentPrefilled)
{
    fornitore(-1, "DENTALIA", "AF", "1");
    apri();
    std::string descrizione;
    Money totale;
    ui::ScopedDialog<TNewDocDlg> documento([](TNewDocDlg& d) {
        EXPECT_TRUE(d.Pagata()) << "a new document starts as paid";
        EXPECT_FALSE(d.InScadenza());
        EXPECT_TRUE(d.ImpostaTesto("Data", "05/03/2002"));
        EXPECT_TRUE(d.ImpostaTesto("Numero", "12"));
        EXPECT_TRUE(d.ImpostaTesto("Importo", "1000"));
        EXPECT_TRUE(d.ImpostaTesto("ImportoRA", "220"));
        return d.Ok();
    });
    // The values are copied out because the dialog exists only while the handler runs.
    ui::ScopedDialog<TPagaDocDlg> pagamento([&](TPagaDocDlg& d) {
        descrizione = d.Testo("Descrizione");
        totale = d.Totale();
        EXPECT_EQ(d.Codice("Conto"), "AF");
        EXPECT_EQ(d.Codice("Cassa Banca"), "1");
        return true;
    });
    op->ActionNewDoc();
    EXPECT_EQ(descrizione, "Pag. fattura 12 del 05/03/2002");
    // The payment covers the amount and the RA together: 1000 + 220 = 1220.
    EXPECT_EQ(totale, m("1220"));
    const auto v = righe();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].tipo, 7) << "paid with its payment";
    EXPECT_EQ(v[1].tipo, 8);
    EXPECT_EQ(f->Libro.TotPagato, m("1220"));
    EXPECT_EQ(ui.pendingAnswers(), 0u);
}

TEST_F(Operazioni, ANewDocumentToSplitOpensItsDueDatesAndAnEarlyDateIsRefused)
{
    fornitore(-1, "DENTALIA");
    apri();
    // Undoes the full view set by apri(), because the check on the date depends on the start of
    // the period.
    f->ImpostaMostraTutto(false);
    f->ImpostaPeriodo(d(1, 1, 2026));
    int scadenze = 0, tentativi = 0;
    ui::ScopedDialog<TNewDocDlg> documento([&](TNewDocDlg& d) {
        d.ImpostaPagata(false);
        EXPECT_TRUE(d.InScadenza()) << "\"Pagata\" sets \"In Scadenza\" to the opposite";
        EXPECT_TRUE(d.ImpostaTesto("Importo", "1000"));
        // before the view's start: refused with the first message, the dialog stays
        EXPECT_TRUE(d.ImpostaTesto("Data", "31/12/2025"));
        // Announced just before Ok(), which shows the box and returns false. The same dialog then
        // goes on with a corrected date.
        ui.expect(ExpectedBox().containing("la data è inferiore alla data di visualizzazione corrente"));
        EXPECT_FALSE(d.Ok());
        ++tentativi;
        EXPECT_TRUE(d.ImpostaTesto("Data", "02/01/2026"));
        return d.Ok();
    });
    ui::ScopedDialog<TScadDocDlg> scadenza([&](TScadDocDlg& d) {
        ++scadenze;
        // Nothing is split yet, so the whole amount of the document is left to schedule.
        EXPECT_EQ(d.TotScad, m("1000"));
        return false; // nothing split
    });
    op->ActionNewDoc();
    EXPECT_EQ(tentativi, 1);
    EXPECT_EQ(scadenze, 1);
    const auto v = righe();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].tipo, 9);
    // The document was entered as to be split, but the mark stays off until a first due date is
    // really stored.
    EXPECT_FALSE(v[0].inScadenza) << "no due date stored: not split";

    // a paid document while only those to pay are shown: the second message
    f->ImpostaSoloDaPagare(true);
    // This handler answers for the dialog from here on. It leaves "Pagata" at its initial true,
    // and a paid document would vanish from a view of those still to pay.
    ui::ScopedDialog<TNewDocDlg> pagata([&](TNewDocDlg& d) {
        EXPECT_TRUE(d.ImpostaTesto("Data", "02/01/2026"));
        ui.expect(ExpectedBox().containing("Disabilitare la casella Solo da pagare"));
        // Ok() refuses and returns false, so the handler cancels and no row is added.
        return d.Ok();
    });
    op->ActionNewDoc();
    EXPECT_EQ(righe().size(), 1u);
    EXPECT_EQ(ui.pendingAnswers(), 0u);
}

// One split document is tried three times: cancelled, stopped by a lock and finally paid. The
// first two must leave the ledger as it was.
TEST_F(Operazioni, PayingADocumentTakesOffItsPaidInstalmentsAllOrNothing)
{
    fornitore(-1, "DENTALIA");
    riga({-1, 9, d(10, 3, 2026), 1000, "E", false, "F1"});
    apri();
    // Instalments point to their document through "Numero", which holds the document's automatic
    // number as text. The document must therefore be stored and read back before they can be
    // written.
    const std::string id = std::to_string(*f->Libro.AutoCorrente());
    riga({-1, 2, d(10, 4, 2026), 300, "E", true, id});
    riga({-1, 2, d(10, 5, 2026), 700, "E", false, id});
    // The instalments were inserted behind the window, so the archive is loaded again. The
    // document is then marked as split by an ordinary edit.
    f->CambioArchivio();
    ASSERT_TRUE(f->Libro.Modifica());
    ASSERT_EQ(f->Libro.Buffer().putBool(f->Libro.Buffer().fieldNumber("InScadenza"), true), 0);
    ASSERT_TRUE(f->Libro.Registra());

    // Cancel changes nothing
    Money importo;
    ui::ScopedDialog<TPagaDocDlg> annulla([&](TPagaDocDlg& d) {
        importo = d.Importo("Importo");
        return false;
    });
    ui.expect(ExpectedBox().caption("Attenzione").containing("risultano già pagate alcune rate"));
    const auto prima = righe();
    op->ActionRegPagato();
    // 1000 less the instalment of 300 already paid.
    EXPECT_EQ(importo, m("700"));
    EXPECT_EQ(righe().size(), prima.size());

    // a failure midway (another workstation holds an instalment): told, the ledger as it was
    auto altra = clinora::test::startTestSession(tmp / "lock", tmp / "postazione2", "segreteria");
    ASSERT_NE(altra, nullptr);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(altra->openTable(dbkit::PercorsoInSottocartella(percorso("FORN.db"), "contab"), &c), 0);
    engine::Record r = c->makeRecord();
    // Locks the instalment of 700, the last row. The operation has to remove it, so it fails after
    // its work has begun.
    ASSERT_EQ(c->last(&r, engine::LockType::Write), 0);
    ui::ScopedDialog<TPagaDocDlg> conferma([](TPagaDocDlg&) { return true; });
    ui.expect(ExpectedBox().caption("Attenzione").containing("risultano già pagate alcune rate"));
    ui.expect(ExpectedBox().caption("Documento in uso").containing("segreteria"));
    op->ActionRegPagato();
    // No payment left behind, the document still open and both instalments in place: the steps
    // already done were taken back.
    EXPECT_EQ(quante(8), 0);
    EXPECT_EQ(quante(9), 1);
    EXPECT_EQ(quante(2), 2);

    // once it is free: paid 700, the instalments gone
    ASSERT_EQ(c->releaseLock(), 0);
    c.reset();
    clinora::test::stopTestSession(altra);
    ui.expect(ExpectedBox().caption("Attenzione").containing("risultano già pagate alcune rate"));
    op->ActionRegPagato();
    const auto v = righe();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].tipo, 7);
    // The mark goes with the instalments, since a settled document has no due dates left.
    EXPECT_FALSE(v[0].inScadenza);
    EXPECT_EQ(v[1].tipo, 8);
    EXPECT_EQ(v[1].totale, m("700"));
}

// Splits 1000 into 400 and 600 and then pays them in turn. Only the payment of the last one
// settles the document.
TEST_F(Operazioni, SaveAndContinueSplitsADocumentAndItsInstalmentsArePaidOneByOne)
{
    fornitore(-1, "DENTALIA");
    riga({-1, 9, d(10, 3, 2026), 1000, "E", false, "F1"});
    apri();
    const std::int64_t id = *f->Libro.AutoCorrente();
    std::vector<std::string> proposte;
    ui::ScopedDialog<TScadDocDlg> scadenze([&](TScadDocDlg& d) {
        EXPECT_TRUE(d.SalvaContinuaVisibile());
        EXPECT_FALSE(d.PagataVisibile());
        proposte.push_back(d.Numerazione());
        EXPECT_TRUE(d.ImpostaTesto("Importo", "400"));
        // 600 is still left after 400, so the dialog goes on with the next due date, numbered 2
        // and proposed with the whole remainder.
        EXPECT_EQ(d.SalvaEContinua(), TScadDocDlg::Esito::Continua);
        proposte.push_back(d.Numerazione());
        EXPECT_EQ(d.Importo("Importo"), m("600")) << "what is left";
        EXPECT_EQ(d.Testo("Numero"), std::to_string(id));
        // Saving the proposed 600 leaves nothing, and the dialog reports that it can close.
        return d.SalvaEContinua() == TScadDocDlg::Esito::Chiudi;
    });
    op->ActionRegScad();
    EXPECT_EQ(proposte, (std::vector<std::string>{"Stai impostando la scadenza n. 1",
                                                  "Stai impostando la scadenza n. 2"}));
    EXPECT_EQ(quante(2), 2);
    EXPECT_TRUE(righe()[0].inScadenza) << "the document is split";

    // the first of two: its amount alone, the instalment paid, the document still to pay
    f->CambiaPagina(Pagina::Scadenze);
    f->Libro.VaiARiga(0);
    std::vector<Money> importi;
    ui::ScopedDialog<TPagaDocDlg> paga([&](TPagaDocDlg& d) {
        importi.push_back(d.Totale());
        return true;
    });
    op->ActionPagaDocdaScad();
    ASSERT_EQ(importi.size(), 1u);
    EXPECT_EQ(importi[0], m("400"));
    EXPECT_EQ(quante(9), 1);
    // A paid instalment stays in the table, marked as paid, as long as another of the same
    // document is open.
    EXPECT_EQ(quante(2), 2);
    EXPECT_FALSE(f->Stato(ActionPagaDocdaScad).enabled) << "the paid instalment is current";

    // the last: the remainder, the document settled, its instalments gone
    f->Libro.VaiARiga(1);
    ASSERT_TRUE(f->Stato(ActionPagaDocdaScad).enabled);
    op->ActionPagaDocdaScad();
    ASSERT_EQ(importi.size(), 2u);
    EXPECT_EQ(importi[1], m("600"));
    EXPECT_EQ(quante(7), 1);
    EXPECT_EQ(quante(2), 0);
    EXPECT_EQ(f->Libro.TotPagato, m("1000"));
    // The two payments add up to the document with no remainder: 1000 - (400 + 600) = 0.
    EXPECT_EQ(f->Libro.TotFatturato - f->Libro.TotPagato, Money());
}

TEST_F(Operazioni, SaveAndContinueAddsCentsExactlyAndCancelKeepsTheSplit)
{
    fornitore(-1, "DENTALIA");
    // The sum must be exact: after 500,25 the remainder is 500,25, and the second save closes the
    // dialog only if nothing at all is left.
    riga({-1, 9, d(10, 3, 2026), 1000.50, "E", false, "F1"});
    riga({-1, 9, d(11, 3, 2026), 900, "E", false, "F2"});
    apri();
    // Opening the archive leaves the last row current, so the first document is chosen explicitly.
    f->Libro.VaiARiga(0);
    ui::ScopedDialog<TScadDocDlg> centesimi([](TScadDocDlg& d) {
        EXPECT_TRUE(d.ImpostaTesto("Importo", "500,25"));
        EXPECT_EQ(d.SalvaEContinua(), TScadDocDlg::Esito::Continua);
        EXPECT_EQ(d.Importo("Importo"), m("500,25"));
        return d.SalvaEContinua() == TScadDocDlg::Esito::Chiudi;
    });
    op->ActionRegScad();
    EXPECT_EQ(quante(2), 2);

    // one instalment saved, then Cancel: the document stays split
    f->Libro.VaiARiga(1);
    // Cancelling after a save does not take that save back. The 300 stays as the third instalment,
    // and F2 remains split with 600 not yet scheduled.
    ui::ScopedDialog<TScadDocDlg> annulla([](TScadDocDlg& d) {
        EXPECT_TRUE(d.ImpostaTesto("Importo", "300"));
        EXPECT_EQ(d.SalvaEContinua(), TScadDocDlg::Esito::Continua);
        return false;
    });
    op->ActionRegScad();
    EXPECT_EQ(quante(2), 3);
    const auto v = righe();
    EXPECT_TRUE(v[1].inScadenza) << "split from its first due date on";
}

// The two rows fail in different ways: "12/A" is not a number, while "0" is a number that no
// document has. Each gets its own message.
TEST_F(Operazioni, AnInstalmentWithoutADocumentNumberIsTold)
{
    fornitore(-1, "DENTALIA");
    riga({-1, 2, d(10, 3, 2026), 100, "E", false, "12/A"});
    riga({-1, 2, d(11, 3, 2026), 100, "E", false, "0"});
    apri();
    f->CambiaPagina(Pagina::Scadenze);
    // Registered only to fail the test if a payment dialog opens in spite of the message.
    ui::ScopedDialog<TPagaDocDlg> paga([](TPagaDocDlg&) {
        ADD_FAILURE() << "no payment";
        return false;
    });
    f->Libro.VaiARiga(0);
    ui.expect(ExpectedBox().caption("Attenzione").containing("non indica un documento"));
    op->ActionPagaDocdaScad();
    f->Libro.VaiARiga(1);
    ui.expect(ExpectedBox().containing("Nessun documento associato alla questa scadenza"));
    op->ActionPagaDocdaScad();
    EXPECT_EQ(ui.pendingAnswers(), 0u);
    EXPECT_EQ(righe().size(), 2u);
}

TEST_F(Operazioni, DeletingADocumentTakesItsInstalmentsAndANewPaymentTakesTheSuppliersDefaults)
{
    fornitore(-1, "DENTALIA", "AF", "1");
    riga({-1, 9, d(10, 3, 2026), 1000, "E", false, "F1"});
    apri();
    const std::string id = std::to_string(*f->Libro.AutoCorrente());
    riga({-1, 2, d(10, 4, 2026), 500, "E", false, id});
    // Belongs to another document, 99, and is there to show that deleting does not touch it.
    riga({-1, 2, d(10, 5, 2026), 500, "E", false, "99"});
    f->CambioArchivio();
    ASSERT_TRUE(f->Libro.Modifica());
    ASSERT_EQ(f->Libro.Buffer().putBool(f->Libro.Buffer().fieldNumber("InScadenza"), true), 0);
    ASSERT_TRUE(f->Libro.Registra());
    // The same question is answered No and then Yes. After No all three rows remain; after Yes
    // only the instalment of document 99 is left.
    ui.expect("Conferma", "Eliminare il record selezionato?", ui::Answer::No);
    op->ActionDelete();
    EXPECT_EQ(righe().size(), 3u);
    ui.expect("Conferma", "Eliminare il record selezionato?", ui::Answer::Yes);
    op->ActionDelete();
    const auto v = righe();
    ASSERT_EQ(v.size(), 1u) << "the document and its instalment";
    EXPECT_EQ(v[0].descrizione, "");

    ui::ScopedDialog<TPagaDocDlg> paga([](TPagaDocDlg& d) {
        EXPECT_EQ(d.Codice("Conto"), "AF");
        EXPECT_EQ(d.Codice("Cassa Banca"), "1");
        EXPECT_TRUE(d.ImpostaTesto("Importo", "80"));
        return true;
    });
    // Started from another page, the action itself moves to the payments, so the new row is
    // visible and counted in the total.
    op->ActionNewPag();
    EXPECT_EQ(f->Libro.PaginaCorrente(), Pagina::Pagamenti);
    EXPECT_EQ(f->Libro.TotPagato, m("80"));
}

// Two payments and one document, so the change must reach both payments, not only the current one,
// and leave the document alone.
TEST_F(Operazioni, ChangeAccountGivesEveryPaymentInViewTheChosenAccount)
{
    fornitore(-1, "DENTALIA");
    riga({-1, 8, d(10, 3, 2026), 10});
    riga({-1, 8, d(11, 3, 2026), 20});
    riga({-1, 9, d(11, 3, 2026), 30});
    apri();
    f->CambiaPagina(Pagina::Pagamenti);
    ui::ScopedDialog<TRiassociaContiDlg> scelta([](TRiassociaContiDlg& d) {
        EXPECT_EQ(d.Conti.size(), 2u);
        // Position 1 in the list of accounts, costs before revenues, so VE.
        d.Scelto = 1;
        return true;
    });
    op->CambiaConto();
    auto c = contab();
    engine::Record r = c->makeRecord();
    std::vector<std::string> conti;
    while (c->next(&r) == 0)
        conti.push_back(plugins::TestoCampo(r, "Conto"));
    EXPECT_EQ(conti, (std::vector<std::string>{"VE", "VE", ""})) << "the payments only";
    EXPECT_EQ(f->Libro.Righe().text("LkConto"), "Vendite");
}

TEST_F(Operazioni, TheDueDatesListPaysAnOpenInstalmentAndShowsItPaid)
{
    fornitore(-1, "DENTALIA");
    // The three zeros are tasse, iva and ra, given only to reach the last field, which marks the
    // document as split from the start.
    riga({-1, 9, d(10, 3, 2026), 1000, "E", false, "F1", 0, 0, 0, true});
    apri();
    const std::int64_t id = *f->Libro.AutoCorrente();
    // The later due date is inserted first, so a list in insertion order would not pass the check
    // on the dates.
    riga({-1, 2, d(10, 5, 2026), 600, "E", false, std::to_string(id)});
    riga({-1, 2, d(10, 4, 2026), 400, "E", false, std::to_string(id)});
    riga({-1, 2, d(10, 4, 2026), 70, "E", false, "99"}); // another document's
    f->CambioArchivio();
    ASSERT_TRUE(f->Libro.VaiAAuto(id));
    ASSERT_TRUE(f->Stato(ActionMostraScad).enabled);

    std::vector<Money> pagamenti;
    // Called from inside the other handler: the list stays open while each payment dialog opens on
    // top of it.
    ui::ScopedDialog<TPagaDocDlg> paga([&](TPagaDocDlg& d) {
        pagamenti.push_back(d.Importo("Importo") + d.Importo("ImportoRA"));
        return true;
    });
    int aperture = 0;
    ui::ScopedDialog<TMostraScadDlg> lista([&](TMostraScadDlg& d) {
        ++aperture;
        // Takes a fresh picture of the list on each call, with the amount and the paid mark, so
        // the same lambda serves before and after a payment.
        const auto vista = [&d] {
            std::vector<std::string> v;
            for (int i = 0; i < d.Scadenze.recordCount(); ++i)
                v.push_back(d.TestoImporto(i) +
                            (d.Scadenze.valueAt(i, d.Scadenze.fieldIndex("Pagato")) == report::Value{true}
                                 ? " pagata"
                                 : ""));
            return v;
        };
        EXPECT_EQ(vista(), (std::vector<std::string>{"€ 400,00", "€ 600,00"})) << "by date";
        EXPECT_TRUE(d.PagamentoPossibile());
        d.MettiInPagamento(); // the first: the instalment alone
        EXPECT_EQ(vista(), (std::vector<std::string>{"€ 400,00 pagata", "€ 600,00"}));
        EXPECT_FALSE(d.PagamentoPossibile()) << "on the one just paid";
        // No payment dialog may open here. The check on pagamenti below would otherwise find a
        // third amount.
        d.MettiInPagamento(); // refused: it is paid
        d.Scadenze.moveTo(1);
        d.MettiInPagamento(); // the last: the document settled, its instalments gone
        // Settling the document deletes both its instalments, so the open list must empty itself
        // while still in use.
        EXPECT_TRUE(d.Scadenze.isEmpty());
        EXPECT_FALSE(d.PagamentoPossibile());
        return true;
    });
    op->ActionMostraScad();
    EXPECT_EQ(aperture, 1);
    EXPECT_EQ(pagamenti, (std::vector<Money>{m("400"), m("600")}));
    EXPECT_EQ(f->Libro.PaginaCorrente(), Pagina::Scadenze);
    EXPECT_EQ(quante(7), 1);
    EXPECT_EQ(quante(9), 0);
    // One payment for each instalment, 400 and 600, and not a single one for the whole document.
    EXPECT_EQ(quante(8), 2);
    EXPECT_EQ(quante(2), 1) << "the other document's instalment stays";
    EXPECT_EQ(ui.pendingAnswers(), 0u);
}
