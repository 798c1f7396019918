/*
 * Tests preparing and confirming payments of supplier documents against a real table in a
 * temporary folder. The fixture opens a session and one cursor, contab, which its helpers and the
 * tested functions share, so a helper that reads also moves the cursor. Results are mostly checked
 * through tipi, the list of row kinds in table order: 9 is an open document, 7 a paid one, 2 an
 * instalment and 8 a payment.
 */
#include "plugins/common/PagamentoFornitore.h"

#include "dbkit/CreaTabelle.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace clinora;
using namespace clinora::plugins;
namespace fs = std::filesystem;

namespace {

// The parse result is dereferenced unchecked, so only well-formed amounts may be passed.
Money m(const char* t)
{
    return *Money::parse(t);
}

// One supplier's accounting rows in a table of their own.
class Pagamento : public ::testing::Test
{
protected:
    // Declared first and therefore destroyed last, after the session and cursor whose files lie in
    // it.
    test::TempFolder tmp;
    std::unique_ptr<engine::Session> sessione;
    std::unique_ptr<engine::Cursor> contab;
    std::string tabella;

    void SetUp() override
    {
        sessione = test::startTestSession(tmp / "lock", tmp / "privata");
        ASSERT_NE(sessione, nullptr);
        fs::create_directories(tmp / "contab");
        tabella = (tmp / "contab" / "FORN.db").string();
        ASSERT_TRUE(dbkit::CreaContabilita(tabella, sessione.get()));
        ASSERT_EQ(sessione->openTable(tabella, &contab), 0);
    }
    void TearDown() override
    {
        // The cursor belongs to the session, so it is closed before the session is stopped.
        contab.reset();
        test::stopTestSession(sessione);
    }

    // A row; its Auto back.
    std::int64_t riga(int tipo, double importo, const std::string& numero = {}, bool pagato = false,
                      double iva = 0)
    {
        engine::Record r = contab->makeRecord();
        const auto n = [&](const char* c) { return r.fieldNumber(c); };
        EXPECT_EQ(r.putInt(n("Codice Cliente"), -1), 0);
        EXPECT_EQ(r.putInt(n("Numero Cartella"), 0), 0);
        EXPECT_EQ(r.putInt(n("Tipo"), tipo), 0);
        EXPECT_EQ(r.putDate(n("Data"), 730914), 0); // 5 March 2002
        EXPECT_EQ(r.putDouble(n("Importo"), importo), 0);
        // The iva argument is stored in ImportoRA; there is no separate field for it in these
        // rows.
        EXPECT_EQ(r.putDouble(n("ImportoRA"), iva), 0);
        EXPECT_EQ(r.putString(n("Valuta"), "E"), 0);
        if (!numero.empty()) {
            EXPECT_EQ(r.putString(n("Numero"), numero), 0);
        }
        EXPECT_EQ(r.putBool(n("Pagato"), pagato), 0);
        // Only an open document with a number starts as due, which lets a later check see the flag
        // drop to False.
        EXPECT_EQ(r.putBool(n("InScadenza"), tipo == contab::DaPagare && !numero.empty()), 0);
        EXPECT_EQ(contab->insert(r), 0);
        std::int64_t id = 0;
        // Reads the row back after the insert, because Auto is not set by this code and is known
        // only from the stored record.
        EXPECT_EQ(contab->getRecord(&r), 0);
        EXPECT_EQ(r.getInt64(n("Auto"), &id), 0);
        return id;
    }

    // Scans the table from its start and leaves contab on the row found; one test relies on that
    // position to take a bookmark.
    engine::Record leggi(std::int64_t id)
    {
        engine::Record r = contab->makeRecord();
        (void)contab->setToBegin();
        std::int64_t a = 0;
        while (contab->next(&r) == 0)
            if (r.getInt64(r.fieldNumber("Auto"), &a) == 0 && a == id) return r;
        ADD_FAILURE() << "no row " << id;
        return r;
    }

    // The kinds of the rows, in table order.
    std::vector<std::int64_t> tipi()
    {
        std::vector<std::int64_t> v;
        engine::Record r = contab->makeRecord();
        (void)contab->setToBegin();
        std::int64_t t = 0;
        while (contab->next(&r) == 0)
            if (r.getInt64(r.fieldNumber("Tipo"), &t) == 0) v.push_back(t);
        return v;
    }

    // Fills in only what the caller supplies, the codes and a date six days after the document's
    // (730920 against 730914), and leaves the rest to PreparaPagamento.
    engine::Record pagamento(std::int64_t documento)
    {
        engine::Record p = contab->makeRecord();
        EXPECT_EQ(p.putInt(p.fieldNumber("Codice Cliente"), -1), 0);
        EXPECT_EQ(p.putInt(p.fieldNumber("Numero Cartella"), 0), 0);
        EXPECT_EQ(p.putDate(p.fieldNumber("Data"), 730920), 0);
        PreparaPagamento(leggi(documento), p, "AF", "1");
        return p;
    }
};

std::string testo(const engine::Record& r, const char* campo)
{
    std::string t;
    EXPECT_EQ(r.getString(r.fieldNumber(campo), &t), 0);
    return t;
}

} // namespace

TEST_F(Pagamento, APaymentIsPreparedFromItsDocument)
{
    const std::int64_t doc = riga(contab::DaPagare, 1000, "12", false, 220);
    const engine::Record p = pagamento(doc);
    EXPECT_EQ(testo(p, "Descrizione"), "Pag. fattura 12 del 05/03/2002");
    EXPECT_EQ(ImportoCampo(p, "Importo"), m("1000"));
    EXPECT_EQ(ImportoCampo(p, "ImportoRA"), m("220"));
    // The total adds both amounts: 1000 + 220 = 1220.
    EXPECT_EQ(TotaleRiga(p), m("1220"));
    EXPECT_EQ(testo(p, "Valuta"), "E");
    EXPECT_EQ(testo(p, "Conto"), "AF");
    EXPECT_EQ(testo(p, "Cassa Banca"), "1");
    EXPECT_EQ(testo(p, "Tipo"), "8");
}

TEST_F(Pagamento, TheInstalmentsRuleWhatAnInstalmentsPaymentIs)
{
    const std::int64_t doc = riga(contab::DaPagare, 1000, "F1");
    const std::string id = std::to_string(doc);
    riga(contab::Rata, 300, id, true);
    riga(contab::Rata, 300, id, false);
    riga(contab::Rata, 400, id, false);
    riga(contab::Rata, 99, "", false); // a free-standing due date
    // Three of the four instalment rows carry the document's id. The one of 99 has no number and
    // must not be counted, and only the first is paid, hence 3, 1 and 300.
    const StatoRate s = Rate(*contab, doc);
    EXPECT_EQ(s.numero, 3);
    EXPECT_EQ(s.pagate, 1);
    EXPECT_EQ(s.pagato, m("300"));

    const engine::Record d = leggi(doc);
    // With 3 instalments and 1 paid, two are open, so this payment leaves one behind and takes
    // just the instalment's own amount.
    const Importi prima = ImportiRata(d, m("300"), s);
    EXPECT_EQ(prima.importo, m("300")) << "others stay open: the instalment alone";
    EXPECT_EQ(prima.tasse + prima.iva + prima.ra, Money());
    // Here one is left open, so the amount comes from the document: 1000 less the 600 already paid
    // is 400.
    const Importi ultima = ImportiRata(d, m("400"), StatoRate{3, 2, m("600")});
    EXPECT_EQ(ultima.importo, m("400")) << "the last: what the document still owes";
    const Importi unica = ImportiRata(d, m("1000"), StatoRate{1, 0, {}});
    EXPECT_EQ(unica.importo, m("1000"));
    // what paying an open instalment settles: the document with its only or last open one
    EXPECT_EQ(ChiusuraRata(StatoRate{1, 0, {}}), Chiusura::Documento);
    EXPECT_EQ(ChiusuraRata(StatoRate{3, 2, {}}), Chiusura::Documento);
    EXPECT_EQ(ChiusuraRata(StatoRate{3, 1, {}}), Chiusura::RataAperta);
    EXPECT_EQ(ChiusuraRata(StatoRate{3, 0, {}}), Chiusura::RataAperta);

    // the link of an instalment to its document is a number, or nothing
    engine::Record r = contab->makeRecord();
    // Blanks around the number are accepted, but a trailing "/a" makes the whole text invalid
    // instead of giving 12. "0" is a number and stays distinct from an empty link.
    const std::pair<const char*, std::optional<std::int64_t>> casi[] = {
        {"12", 12}, {" 7 ", 7}, {"0", 0}, {"", std::nullopt}, {"12/a", std::nullopt}, {"abc", std::nullopt}};
    for (const auto& [numero, atteso] : casi) {
        ASSERT_EQ(r.putString(r.fieldNumber("Numero"), numero), 0);
        EXPECT_EQ(DocumentoDellaRata(r), atteso) << numero;
    }
}

TEST_F(Pagamento, PayingADocumentIsOneStepAllOrNothing)
{
    const std::int64_t doc = riga(contab::DaPagare, 1000, "F1");
    const std::string id = std::to_string(doc);
    riga(contab::Rata, 300, id, true);
    riga(contab::Rata, 700, id, false);
    // A second document with its own instalment, there to show that paying the first leaves other
    // documents' rows alone.
    const std::int64_t altro = riga(contab::DaPagare, 50, "F2");
    riga(contab::Rata, 50, std::to_string(altro), false);

    // another workstation holds an instalment: nothing is written, the reason comes back
    auto seconda = clinora::test::startTestSession(tmp / "lock", tmp / "postazione2", "segreteria");
    ASSERT_NE(seconda, nullptr);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(seconda->openTable(tabella, &c), 0);
    engine::Record r = c->makeRecord();
    // The first row is the document; two steps on is the third row, the open instalment of 700.
    ASSERT_EQ(c->first(&r), 0);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(c->next(&r), 0);
    ASSERT_EQ(c->getRecord(&r, engine::LockType::Write), 0); // the second instalment
    const auto prima = tipi();
    // The locked row is one of those to be deleted, so the call must fail as a whole: no payment
    // added, the document still 9, the first instalment still there.
    EXPECT_EQ(ConfermaPagamento(*sessione, *contab, pagamento(doc), doc, Chiusura::Documento),
              engine::rc::LockedByOther);
    EXPECT_EQ(tipi(), prima) << "the ledger as it was";

    // once it is free: the payment, the document paid, its instalments gone, the others kept
    ASSERT_EQ(c->releaseLock(), 0);
    ASSERT_EQ(ConfermaPagamento(*sessione, *contab, pagamento(doc), doc, Chiusura::Documento), 0);
    // The document went from 9 to 7, its two instalments are gone, 9 and 2 are the other document
    // and its instalment, and 8 is the new payment.
    EXPECT_EQ(tipi(), (std::vector<std::int64_t>{7, 9, 2, 8}));
    EXPECT_EQ(testo(leggi(doc), "InScadenza"), "False");
    // a document paid already is not paid twice
    EXPECT_EQ(ConfermaPagamento(*sessione, *contab, pagamento(doc), doc, Chiusura::Documento),
              engine::rc::RecordNotFound);
    // Still four rows, so the refused attempt added no second payment.
    EXPECT_EQ(tipi().size(), 4u);
    c.reset();
    clinora::test::stopTestSession(seconda);
}

TEST_F(Pagamento, AnOpenInstalmentIsMarkedPaidWithItsPayment)
{
    const std::int64_t doc = riga(contab::DaPagare, 1000, "F1");
    const std::string id = std::to_string(doc);
    const std::int64_t prima = riga(contab::Rata, 400, id, false);
    riga(contab::Rata, 600, id, false);
    engine::Bookmark b;
    (void)leggi(prima);
    ASSERT_EQ(contab->getBookmark(&b), 0);
    engine::Record p = pagamento(doc);
    // The prepared payment carries the document's full 1000, so the amount is replaced by that of
    // the instalment being paid.
    ASSERT_EQ(ScriviImporto(p, "Importo", m("400")), 0);
    ASSERT_EQ(ConfermaPagamento(*sessione, *contab, p, doc, Chiusura::RataAperta, b), 0);
    // The document stays 9 because the instalment of 600 is still open; both instalments remain
    // and the payment is added.
    EXPECT_EQ(tipi(), (std::vector<std::int64_t>{9, 2, 2, 8}));
    EXPECT_EQ(testo(leggi(prima), "Pagato"), "True");
    EXPECT_EQ(Rate(*contab, doc).pagate, 1);
    // paid once, the same instalment is not paid again (another workstation's list was older)
    EXPECT_EQ(ConfermaPagamento(*sessione, *contab, p, doc, Chiusura::RataAperta, b),
              engine::rc::RecordNotFound);
    EXPECT_EQ(tipi(), (std::vector<std::int64_t>{9, 2, 2, 8}));

    int eliminate = 0;
    // Removes paid and open instalments alike: one of each is left here, so 2 are counted, and the
    // document and its payment remain.
    ASSERT_EQ(EliminaRate(*sessione, *contab, doc, &eliminate), 0);
    EXPECT_EQ(eliminate, 2);
    EXPECT_EQ(tipi(), (std::vector<std::int64_t>{9, 8}));
}
