/*
 * Checks how a supplier's invoice is paid. Each test writes documents into the accounting table,
 * lets TMettiInPagamento::Paga propose a payment row to a callback that plays the user's
 * confirmation, and then compares the whole table as text. Rows of type 9 are the invoices to pay
 * and rows of type 2 their instalments; after a payment the invoice has type 7 and a row of type 8
 * has been added. Whatever stops the payment, the table must end up exactly as it started.
 */
#include "plugins/summaries/MettiInPagamento.h"
#include "plugins/summaries/tests/MovimentiFixture.h"

namespace clinora::summaries::test {

namespace {

// One supplier document. An instalment is tied to its invoice by numero, which holds the invoice's
// Auto as text rather than its printed number.
struct Doc
{
    Doc(int tipo_, std::string numero_, double importo_, double tasse_ = 0, double iva_ = 0, double ra_ = 0,
        bool pagato_ = false, bool inScadenza_ = false)
        : tipo(tipo_), numero(std::move(numero_)), importo(importo_), tasse(tasse_), iva(iva_), ra(ra_),
          pagato(pagato_), inScadenza(inScadenza_)
    {
    }
    int tipo = 2;
    std::string numero;
    double importo = 0, tasse = 0, iva = 0, ra = 0;
    bool pagato = false;
    bool inScadenza = false;
};

class Pagamento : public Pratica
{
protected:
    // These two hide the one-argument versions of the base class, hence the qualified calls; every
    // test here works on one archive.
    std::string archivio() const { return Pratica::archivio("ROSSI.db"); }
    std::string contab() const { return Pratica::contab("ROSSI.db"); }

    // Appends the document and returns its Auto. The default code is the supplier's; a test passes
    // another to write a row that the payment must not find.
    std::int32_t documento(const Doc& r, int codice = -3)
    {
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(sessione_->openTable(contab(), &c), 0);
        engine::Record rec = c->makeRecord();
        const auto metti = [&](const char* campo, const engine::Value& v) {
            EXPECT_EQ(rec.put(rec.fieldNumber(campo), v), 0) << campo;
        };
        metti("Codice Cliente", std::int64_t{codice});
        metti("Numero Cartella", std::int64_t{0});
        metti("Tipo", std::int64_t{r.tipo});
        metti("Numero", r.numero);
        EXPECT_EQ(rec.putDate(rec.fieldNumber("Data"), GiornoMotore(d(5, 2, 2026))), 0);
        metti("Importo", r.importo);
        metti("Importo Tasse", r.tasse);
        metti("ImportoIva", r.iva);
        metti("ImportoRA", r.ra);
        metti("Valuta", std::string("E"));
        EXPECT_EQ(rec.putBool(rec.fieldNumber("Pagato"), r.pagato), 0);
        EXPECT_EQ(rec.putBool(rec.fieldNumber("InScadenza"), r.inScadenza), 0);
        EXPECT_EQ(c->append(rec), 0);
        // Auto is not set above, so the row is read back after the append to learn the number the
        // table gave it.
        EXPECT_EQ(c->getRecord(&rec), 0);
        std::int32_t id = 0;
        EXPECT_EQ(rec.getInt(rec.fieldNumber("Auto"), &id), 0);
        return id;
    }

    // Every row as "Tipo Numero Importo", in key order.
    std::vector<std::string> tabella()
    {
        std::vector<std::string> out;
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(sessione_->openTable(contab(), &c), 0);
        engine::Record r = c->makeRecord();
        while (c->next(&r) == 0) {
            std::int32_t tipo = 0;
            std::string numero;
            double importo = 0;
            (void)r.getInt(r.fieldNumber("Tipo"), &tipo);
            (void)r.getString(r.fieldNumber("Numero"), &numero);
            (void)r.getDouble(r.fieldNumber("Importo"), &importo);
            out.push_back(std::to_string(tipo) + " " + numero + " " +
                          Money::fromDouble(importo).toPlainText(2));
        }
        return out;
    }

    // The last two texts are the invoice's own account and cash or bank. Left empty, they make
    // Paga fall back on the values passed to it; filled in, as with "C9" and "1" below, they win
    // over them.
    FatturaFornitore fattura(std::int32_t id) const { return {archivio(), id, -3, "", ""}; }
};

std::string campo(const engine::Record& r, const char* nome)
{
    std::string v;
    (void)r.getString(r.fieldNumber(nome), &v);
    return v;
}

} // namespace

TEST_F(Pagamento, AnInvoiceWithoutInstalmentsGivesOnePaymentOfItsFourAmounts)
{
    const std::int32_t id = documento({9, "F12", 100, 2, 20, 22});
    TMettiInPagamento p(*sessione_, fattura(id));
    std::string descrizione, conto, cassa, data;
    // The callback sees the payment row before it is saved. The texts are copied out and checked
    // afterwards, so a callback that was not called fails the test too.
    ASSERT_TRUE(p.Paga(d(27, 12, 2026), "A1", "0", [&](engine::Record& r) {
        descrizione = campo(r, "Descrizione");
        conto = campo(r, "Conto");
        cassa = campo(r, "Cassa Banca");
        std::int32_t g = 0;
        EXPECT_EQ(r.getDate(r.fieldNumber("Data"), &g), 0);
        EXPECT_EQ(DataMotore(g), d(27, 12, 2026));
        return true;
    }));
    EXPECT_EQ(descrizione, "Pag. fattura F12 del 05/02/2026");
    EXPECT_EQ(conto, "A1");
    EXPECT_EQ(cassa, "0");
    // The payment row has no Numero, which is why two spaces stand between its type and its
    // amount.
    EXPECT_EQ(tabella(), (std::vector<std::string>{"7 F12 100.00", "8  100.00"}));
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(Pagamento, PaidInstalmentsLowerThePaymentAndAllInstalmentsGo)
{
    // The last argument sets InScadenza, which the invoices split into instalments carry in these
    // tests.
    const std::int32_t id = documento({9, "F7", 300, 0, 0, 0, false, true});
    const std::string n = std::to_string(id);
    documento({2, n, 100, 0, 0, 10, true});
    documento({2, n, 100});
    documento({2, n, 100});
    documento({2, "999", 50}); // another invoice's
    TMettiInPagamento p(*sessione_, {archivio(), id, -3, "C9", "1"});
    ASSERT_TRUE(p.Paga(d(27, 12, 2026), "A1", "0", [&](engine::Record& r) {
        EXPECT_EQ(campo(r, "Conto"), "C9");
        EXPECT_EQ(campo(r, "Cassa Banca"), "1");
        return true;
    }));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].caption, "Attenzione");
    EXPECT_TRUE(ui_.hasText("risultano già pagate alcune rate"));
    // The payment is 300 less the paid instalment's 100 and its ImportoRA of 10, which makes 190.
    // The unpaid instalments do not lower it, yet all three rows go; the one numbered 999 stays.
    EXPECT_EQ(tabella(), (std::vector<std::string>{"7 F7 300.00", "2 999 50.00", "8  190.00"}));
}

TEST_F(Pagamento, CancelOrAFailedSaveLeavesTheArchiveAsItWas)
{
    const std::int32_t id = documento({9, "F8", 300, 0, 0, 0, false, true});
    documento({2, std::to_string(id), 150});
    const std::int32_t seconda = documento({2, std::to_string(id), 150});
    const auto prima = tabella();
    {
        TMettiInPagamento p(*sessione_, fattura(id));
        // Returning false is the user's cancel: Paga reports failure and nothing is written.
        EXPECT_FALSE(p.Paga(d(27, 12, 2026), "A1", "0", [](engine::Record&) { return false; }));
    }
    EXPECT_EQ(tabella(), prima);
    EXPECT_TRUE(ui_.boxes.empty()); // no instalment paid: no warning

    // Another workstation holds an instalment: the payment row was appended before the delete failed.
    auto altra = clinora::test::startTestSession(tmp_ / "lock", tmp_ / "privata2", "altra");
    // The second session shares the lock folder with the fixture's but has a private folder of its
    // own, so each meets the other's locks as two workstations would.
    ASSERT_TRUE(altra);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(altra->openTable(contab(), &c), 0);
    ASSERT_EQ(CercaRiga(*c, -3, 0, seconda), 0);
    engine::Record r = c->makeRecord();
    // The write lock lies on the second instalment and lasts while this cursor is open, so the
    // payment fails partway and what was already written has to be undone.
    ASSERT_EQ(c->getRecord(&r, engine::LockType::Write), 0);
    {
        TMettiInPagamento p(*sessione_, fattura(id));
        EXPECT_FALSE(p.Paga(d(27, 12, 2026), "A1", "0", [](engine::Record&) { return true; }));
    }
    EXPECT_TRUE(ui_.hasText("Il pagamento non è stato registrato"));
    EXPECT_EQ(tabella(), prima);
}

TEST_F(Pagamento, AnInvoiceNoLongerThereIsTold)
{
    documento({1, "5", 100}, 4); // a client's invoice is none of the supplier's
    TMettiInPagamento p(*sessione_, fattura(1));
    // Number 1 is looked for under the supplier's code -3, but the single row belongs to code 4.
    // The refusal comes as one box, and the count below shows that no payment was added.
    EXPECT_FALSE(p.Paga(d(27, 12, 2026), "A1", "0", [](engine::Record&) { return true; }));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "Documento da pagare non rintracciabile");
    EXPECT_EQ(tabella().size(), 1u);
}

} // namespace clinora::summaries::test
