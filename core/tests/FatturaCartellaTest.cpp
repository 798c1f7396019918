// The posting of an invoice on a folder's account: a new invoice with its payment, fees and advances
// stored together, a number another row holds or a ledger that cannot be read refusing all of it with
// the user's message, a write the engine refuses leaving nothing and the summary in memory as it was,
// a modification, and the posting over the ledger alone.
#include "core/tests/CartellaContoFixture.h"

#include "dbkit/ChkRslt.h"

namespace clinora::core::test {
namespace {

using dbkit::TData;

class FatturaCartellaTest : public CartellaContoFixture
{
protected:
    void SetUp() override
    {
        CartellaContoFixture::SetUp();
        lega(c_);
        ASSERT_DOUBLE_EQ(c_.prezzi.Acconti, 50);
    }

    // A new invoice of 120 € numbered `numero`, with its payment when `incasso`.
    static FatturaDaRegistrare nuova(const std::string& numero, bool incasso)
    {
        FatturaDaRegistrare f;
        f.fattura.Data = TData::today().text();
        f.fattura.Numero = numero;
        f.fattura.Importo = "120,00";
        f.fattura.Valuta = "E";
        f.fattura.DescrMov = "Fattura";
        f.fattura.Intestazione = "intest";
        f.fattura.Descrizione = "Igiene orale e otturazioni";
        f.fattura.Pagato = incasso ? 1 : 0;
        f.fattura.BancaDiGiro = -1;
        f.testo = "Igiene orale e otturazioni degli incisivi superiori, come da preventivo";
        f.intestatario.Cognome = "Bianchi";
        if (incasso) {
            TContabRec p;
            p.Data = f.fattura.Data;
            p.Numero = numero;
            p.Importo = "120,00";
            p.Valuta = "E";
            p.Dottore = "AB";
            p.Descrizione = "Fattura n. " + numero;
            p.BancaDiGiro = -1;
            f.incasso = p;
        }
        return f;
    }
    // The same with its payment and the fees asked for, its number checked in the ledger.
    FatturaDaRegistrare conQuote(const std::string& numero, bool* sotto = nullptr)
    {
        FatturaDaRegistrare f = nuova(numero, true);
        f.fattura.QuoteOperatori = 1;
        f.controlloNumero = NumeroNelLibro(c_.contab, sotto);
        return f;
    }
    // Fees of 48 for CD, -48 for the payer.
    static CalcoloQuote quote(int& chiamate)
    {
        return [&chiamate](const TContabRec& p) {
            ++chiamate;
            std::vector<TContabRec> q(2);
            for (TContabRec& r : q) {
                r.Tipo = kTipoCompetenza;
                r.Valuta = "E";
                r.Data = p.Data;
                r.Descrizione = "% " + p.Descrizione;
            }
            q[0].Importo = "48,00";
            q[0].Dottore = "CD";
            q[1].Importo = "-48,00";
            q[1].Dottore = p.Dottore;
            return q;
        };
    }
    // The folder's movements as (kind, amount, operator).
    std::vector<Riga> libro()
    {
        std::uint32_t numero = 0;
        return Righe(c_.contab, DatabaseContab::Fattura, numero);
    }
    // The advances as the folder's row holds them.
    double accontiSulDisco()
    {
        TPrezziStruct p(0, 0);
        EXPECT_TRUE(c_.cartelle.Carica(nullptr, nullptr, &p, kCartella));
        return p.Acconti;
    }
    ContoCartella conto() { return {c_.contab, &c_.cartelle, c_.prezzi, kCartella}; }

    Cartella c_;
};

TEST_F(FatturaCartellaTest, ANewInvoiceWithItsPaymentStoresEverythingTogether)
{
    ContoCartella c = conto();
    int chiamate = 0;
    bool sotto = false;
    const FatturaDaRegistrare f = conQuote("7", &sotto);
    const EsitoFattura e = RegistraFattura(c, f, quote(chiamate));
    ASSERT_TRUE(e.salvato) << e.errore;
    EXPECT_TRUE(e.errore.empty());
    EXPECT_TRUE(sotto); // the number is looked at under the posting's write lock
    EXPECT_EQ(chiamate, 1);
    EXPECT_TRUE(ui_.boxes.empty());

    EXPECT_EQ(libro(),
              (std::vector<Riga>{
                  {1, "120,00", ""}, {0, "120,00", "AB"}, {10, "48,00", "CD"}, {10, "-48,00", "AB"}}));
    ASSERT_EQ(e.movimenti.size(), 4u);
    EXPECT_EQ(e.movimenti[0].Tipo, DatabaseContab::Fattura);
    EXPECT_EQ(e.movimenti[1].Tipo, DatabaseContab::Pagamento);
    EXPECT_EQ(e.movimenti[3].Tipo, kTipoCompetenza);
    EXPECT_EQ(f.fattura.Auto, 0u); // the caller's record is left as it was given
    std::string memo;
    TContabRecAn an;
    TContabRec letta;
    ASSERT_TRUE(c_.contab.Posiziona(e.movimenti[0].Auto, &letta, &memo, &an));
    EXPECT_EQ(letta.Numero, "7");
    EXPECT_EQ(memo, f.testo);
    EXPECT_EQ(an.Cognome, "Bianchi");
    // The advances grew by the payment, on the folder's row and in memory; the row holds them already.
    EXPECT_DOUBLE_EQ(accontiSulDisco(), 170);
    EXPECT_DOUBLE_EQ(c_.prezzi.Acconti, 170);
    EXPECT_FALSE(c_.prezzi.Cambiato);

    // Without the fees' flag, or without a payment, no fees are asked for.
    chiamate = 0;
    FatturaDaRegistrare senzaQuote = nuova("8", true);
    ASSERT_TRUE(RegistraFattura(c, senzaQuote, quote(chiamate)).salvato);
    FatturaDaRegistrare senzaIncasso = nuova("9", false);
    senzaIncasso.fattura.QuoteOperatori = 1;
    const EsitoFattura solo = RegistraFattura(c, senzaIncasso, quote(chiamate));
    ASSERT_TRUE(solo.salvato);
    EXPECT_EQ(solo.movimenti.size(), 1u);
    EXPECT_EQ(chiamate, 0);
    EXPECT_EQ(libro().size(), 7u);
    EXPECT_DOUBLE_EQ(c_.prezzi.Acconti, 290);
}

TEST_F(FatturaCartellaTest, ANumberAnotherInvoiceHoldsStoresNothingAndIsToldAsSuch)
{
    ContoCartella c = conto();
    ASSERT_TRUE(RegistraFattura(c, nuova("7", false)).salvato);
    const std::vector<std::string> prima = fotografia(n_);
    const TPrezziStruct summary = c_.prezzi;

    int chiamate = 0;
    const FatturaDaRegistrare f = conQuote("7");
    const EsitoFattura e = RegistraFattura(c, f, quote(chiamate));
    EXPECT_FALSE(e.salvato);
    EXPECT_TRUE(e.numeroOccupato);
    EXPECT_EQ(e.errore, "Il numero 7 è già stato usato");
    EXPECT_EQ(e.titolo, "Attenzione");
    EXPECT_EQ(e.icona, ui::Icon::Warning);
    EXPECT_TRUE(e.movimenti.empty());
    EXPECT_EQ(fotografia(n_), prima);
    EXPECT_DOUBLE_EQ(c_.prezzi.Acconti, summary.Acconti);
    EXPECT_TRUE(ui_.boxes.empty());

    // A ledger that cannot be read refuses the posting with the engine's report in its one message.
    FatturaDaRegistrare illeggibile = nuova("8", true);
    illeggibile.controlloNumero = [](const TContabRec&, bool& errore) -> std::optional<std::string> {
        errore = dbkit::ChkRslt(engine::rc::ReadError, "Numerazione fatture") != 0;
        return std::nullopt;
    };
    const EsitoFattura r = RegistraFattura(c, illeggibile);
    EXPECT_FALSE(r.salvato);
    EXPECT_FALSE(r.numeroOccupato);
    EXPECT_EQ(r.errore.rfind(kFatturaEIncassoNonSalvati, 0), 0u);
    EXPECT_NE(r.errore.find("Numerazione fatture"), std::string::npos) << r.errore;
    EXPECT_EQ(r.titolo, "Fatturazione");
    EXPECT_EQ(r.icona, ui::Icon::Error);
    EXPECT_EQ(fotografia(n_), prima);
    EXPECT_TRUE(ui_.boxes.empty());
}

// The folder's row held by another workstation: the invoice, the payment and the fees were written
// when the advances are refused, and all of it goes.
TEST_F(FatturaCartellaTest, AWriteTheEngineRefusesLeavesNothingAndTheSummaryAsItWas)
{
    RigaPresa presa = rigaPresaAltrove("ROSSI", &TCursori::CursoreCartelle);
    ASSERT_TRUE(presa.presa);

    const std::vector<std::string> prima = fotografia(n_);
    c_.prezzi.Cambiato = false;
    ContoCartella c = conto();
    int chiamate = 0;
    const FatturaDaRegistrare f = conQuote("7");
    const EsitoFattura e = RegistraFattura(c, f, quote(chiamate));
    EXPECT_FALSE(e.salvato);
    EXPECT_FALSE(e.numeroOccupato);
    EXPECT_EQ(e.errore.rfind(kFatturaEIncassoNonSalvati, 0), 0u);
    EXPECT_GT(e.errore.size(), std::string(kFatturaEIncassoNonSalvati).size()); // the engine's report
    EXPECT_EQ(e.titolo, "Fatturazione");
    EXPECT_TRUE(e.movimenti.empty());
    EXPECT_TRUE(ui_.boxes.empty()); // one message, for the caller to show
    EXPECT_EQ(fotografia(n_), prima);
    EXPECT_DOUBLE_EQ(c_.prezzi.Acconti, 50);
    EXPECT_FALSE(c_.prezzi.Cambiato);

    // Once the row is free the same posting stores all of it.
    ASSERT_TRUE(presa.libera());
    const EsitoFattura dopo = RegistraFattura(c, f, quote(chiamate));
    ASSERT_TRUE(dopo.salvato) << dopo.errore;
    EXPECT_EQ(libro().size(), 4u);
    EXPECT_DOUBLE_EQ(accontiSulDisco(), 170);
}

TEST_F(FatturaCartellaTest, AModificationRewritesTheInvoiceItsMemoAndHolderAndLeavesTheAdvances)
{
    ContoCartella c = conto();
    const EsitoFattura prima = RegistraFattura(c, nuova("7", true));
    ASSERT_TRUE(prima.salvato);
    const std::uint32_t numero = prima.movimenti.front().Auto;

    FatturaDaRegistrare f;
    f.fattura = prima.movimenti.front();
    f.fattura.Importo = "150,00";
    f.testo = "Igiene orale";
    f.intestatario.Cognome = "Verdi";
    bool sotto = false;
    f.controlloNumero = NumeroNelLibro(c_.contab, &sotto);
    const EsitoFattura e = RegistraFattura(c, f);
    ASSERT_TRUE(e.salvato) << e.errore;
    EXPECT_TRUE(sotto);
    ASSERT_EQ(e.movimenti.size(), 1u);
    EXPECT_EQ(e.movimenti[0].Auto, numero);
    std::string memo;
    TContabRecAn an;
    TContabRec letta;
    ASSERT_TRUE(c_.contab.Posiziona(numero, &letta, &memo, &an));
    EXPECT_EQ(letta.Importo, "150,00");
    EXPECT_EQ(memo, "Igiene orale");
    EXPECT_EQ(an.Cognome, "Verdi");
    EXPECT_EQ(libro().size(), 2u); // rewritten, not appended; its own number is no obstacle
    EXPECT_DOUBLE_EQ(c_.prezzi.Acconti, 170);
    EXPECT_DOUBLE_EQ(accontiSulDisco(), 170);

    // Taking the number of another invoice of its sequence is refused.
    ASSERT_TRUE(RegistraFattura(c, nuova("8", false)).salvato);
    f.fattura.Numero = "8";
    const std::vector<std::string> istantanea = fotografia(n_);
    const EsitoFattura doppio = RegistraFattura(c, f);
    EXPECT_TRUE(doppio.numeroOccupato);
    EXPECT_EQ(fotografia(n_), istantanea);

    // A row deleted meanwhile is not made again.
    ASSERT_TRUE(c_.contab.CancellaProgressivo(numero));
    f.fattura.Numero = "7";
    const EsitoFattura sparita = RegistraFattura(c, f);
    EXPECT_FALSE(sparita.salvato);
    EXPECT_EQ(sparita.errore.rfind(kFatturaNonSalvata, 0), 0u);
    EXPECT_EQ(libro().size(), 2u);
    EXPECT_TRUE(ui_.boxes.empty());
}

// The invoice dialog on its own, with no folder's row: the ledger's rows are stored and the advances
// move in memory, marked for the folder's save.
TEST_F(FatturaCartellaTest, OverTheLedgerAloneTheAdvancesWaitForTheFoldersSave)
{
    ContoCartella c{c_.contab, nullptr, c_.prezzi, kCartella};
    c_.prezzi.Cambiato = false;
    ASSERT_TRUE(RegistraFattura(c, nuova("7", true)).salvato);
    EXPECT_EQ(libro().size(), 2u);
    EXPECT_DOUBLE_EQ(c_.prezzi.Acconti, 170);
    EXPECT_TRUE(c_.prezzi.Cambiato);
    EXPECT_DOUBLE_EQ(accontiSulDisco(), 50);

    // An invoice alone moves nothing.
    c_.prezzi.Cambiato = false;
    ASSERT_TRUE(RegistraFattura(c, nuova("8", false)).salvato);
    EXPECT_FALSE(c_.prezzi.Cambiato);
}

} // namespace
} // namespace clinora::core::test
