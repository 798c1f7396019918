// The quote's instalment plan as one use case: the earlier due dates replaced or kept, the new ones and
// the folder's summary stored together; without the folder's row the ledger alone; a write the engine
// refuses (the row held by another workstation, a folder that is not there, a due date refused) storing
// nothing, with one message and the summary in memory as it was; and the caller's transaction joined.
#include "core/RateizzazioneCartella.h"

#include "core/DatabaseCartelle.h"
#include "core/tests/ArchivioFixture.h"
#include "platform/engine/Session.h"
#include "tests/support/TabellaRovinata.h"

#include <functional>
#include <tuple>

namespace clinora::core::test {
namespace {

constexpr short kCodice = 1, kCartella = 0;

using Riga = std::tuple<int, std::string, std::string, std::string>; // kind, date, description, amount

class RateizzazioneCartellaTest : public ArchivioFixture
{
protected:
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        n_ = creaEApri("ROSSI");
        TCursori& arch = a(n_);
        paziente(*arch.CursoreAn, "Rossi", kCodice);
        riga(*arch.CursoreCartelle, {{1, std::int64_t{kCodice}},
                                     {2, std::int64_t{kCartella}},
                                     {3, std::string("Protesi")},
                                     {6, 1200.0},
                                     {7, 100.0},
                                     {23, std::string("E")}});
        contab.SetDB(&arch.CursoreContab, &arch.BufferContab, kCodice, kCartella, db_);
        cartelle.SetDB(&arch.CursoreCartelle, &arch.BufferCartelle, db_);
        ASSERT_TRUE(cartelle.Cerca(kCodice));
        ASSERT_TRUE(cartelle.Carica(nullptr, nullptr, &prezzi, kCartella));
        movimento(DatabaseContab::Pagamento, "01/02/2024", "Acconto versato", "100,00");
        movimento(DatabaseContab::Scadenza, "01/03/2024", "Rata n. 1", "50,00");
        movimento(DatabaseContab::Scadenza, "01/04/2024", "Rata n. 2", "50,00");
        libroPrima = libro();
    }

    void movimento(int tipo, const std::string& data, const std::string& descrizione,
                   const std::string& importo)
    {
        TContabRec m;
        m.Tipo = static_cast<std::int16_t>(tipo);
        m.Data = data;
        m.Descrizione = descrizione;
        m.Importo = importo;
        m.Valuta = "E";
        ASSERT_TRUE(contab.Salva(&m, true));
    }

    std::vector<Riga> libro()
    {
        std::vector<Riga> out;
        EXPECT_TRUE(contab.Cerca());
        TContabRec m;
        while (contab.IsCliente(&m))
            out.emplace_back(m.Tipo, m.Data, m.Descrizione, m.Importo);
        return out;
    }

    // The folder's row as stored, read through an accessor of its own.
    TPrezziStruct rigaCartella()
    {
        DatabaseCartelle c;
        TCursori& arch = a(n_);
        c.SetDB(&arch.CursoreCartelle, &arch.BufferCartelle, db_);
        TPrezziStruct p(0, 0);
        EXPECT_TRUE(c.Cerca(kCodice));
        EXPECT_TRUE(c.Carica(nullptr, nullptr, &p, kCartella));
        return p;
    }

    // A plan of 200 at once and three instalments of 250 two months apart, with a discount of 10%.
    Rateizzazione piano(bool sostituisci) const
    {
        Rateizzazione p;
        p.dataAcconto = "30/06/2024";
        p.dataRata = "31/07/2024";
        p.prezzi = prezzi;
        p.prezzi.Sconto = 10;
        p.prezzi.Acconto = 200;
        p.prezzi.NumRate = 3;
        p.prezzi.ImportoRata = 250;
        p.prezzi.MesiRata = 2;
        p.prezzi.Cambiato = true;
        p.sostituisci = sostituisci;
        return p;
    }

    static std::vector<Riga> nuovePiano()
    {
        return {{2, "30/06/2024", "Acconto", "200,00"},
                {2, "31/07/2024", "Rata n. 1", "250,00"},
                {2, "30/09/2024", "Rata n. 2", "250,00"},
                {2, "30/11/2024", "Rata n. 3", "250,00"}};
    }

    short n_ = 0;
    DatabaseContab contab;
    DatabaseCartelle cartelle;
    TPrezziStruct prezzi{0, 0};
    std::vector<Riga> libroPrima;
};

TEST_F(RateizzazioneCartellaTest, TheEarlierPlanIsReplacedOrKeptAndTheSummaryIsStoredWithTheNewOne)
{
    for (const bool sostituisci : {true, false}) {
        SCOPED_TRACE(sostituisci ? "replaced" : "kept");
        std::string errore;
        ASSERT_EQ(RateizzazionePrecedente(contab, errore), std::optional<bool>(true));
        ContoCartella conto{contab, &cartelle, prezzi, kCartella};
        const EsitoConto e = RegistraRateizzazione(conto, piano(sostituisci));
        ASSERT_TRUE(e.salvato) << e.errore;
        EXPECT_TRUE(e.errore.empty());

        std::vector<Riga> atteso{libroPrima.front()}; // the payment stays either way
        if (!sostituisci) atteso.insert(atteso.end(), libroPrima.begin() + 1, libroPrima.end());
        for (const Riga& r : nuovePiano())
            atteso.push_back(r);
        EXPECT_EQ(libro(), atteso);
        ASSERT_EQ(e.movimenti.size(), 4u);
        EXPECT_EQ(e.movimenti[3].Descrizione, "Rata n. 3");
        EXPECT_NE(e.movimenti[3].Auto, 0u);

        const TPrezziStruct riga = rigaCartella();
        EXPECT_EQ(riga.Clin_Scad, 1);
        EXPECT_EQ(riga.Sconto, 10);
        EXPECT_DOUBLE_EQ(riga.Acconti, 100);
        EXPECT_DOUBLE_EQ(riga.Preventivo, 1200);
        // The summary in memory is what the row holds, with the plan, and nothing is left to save.
        EXPECT_EQ(prezzi.Clin_Scad, 1);
        EXPECT_EQ(prezzi.Sconto, 10);
        EXPECT_EQ(prezzi.NumRate, 3);
        EXPECT_DOUBLE_EQ(prezzi.Acconto, 200);
        EXPECT_FALSE(prezzi.Cambiato);
        EXPECT_TRUE(ui_.boxes.empty());

        // The second round starts from the ledger and summary of the first.
        libroPrima = libro();
    }
}

TEST_F(RateizzazioneCartellaTest, WithoutTheFoldersRowTheLedgerAloneIsWrittenAndTheSummaryWaitsForTheSave)
{
    ContoCartella conto{contab, nullptr, prezzi, kCartella};
    const EsitoConto e = RegistraRateizzazione(conto, piano(true));
    ASSERT_TRUE(e.salvato) << e.errore;
    std::vector<Riga> atteso{libroPrima.front()};
    for (const Riga& r : nuovePiano())
        atteso.push_back(r);
    EXPECT_EQ(libro(), atteso);
    EXPECT_EQ(rigaCartella().Clin_Scad, 0);
    EXPECT_EQ(rigaCartella().Sconto, 0);
    EXPECT_EQ(prezzi.Clin_Scad, 1);
    EXPECT_EQ(prezzi.Sconto, 10);
    EXPECT_TRUE(prezzi.Cambiato); // the folder's save writes it
}

TEST_F(RateizzazioneCartellaTest, AWriteTheEngineRefusesStoresNothingAndTellsItOnce)
{
    struct Caso
    {
        const char* nome;
        short cartella;
        bool rigaTenuta; // another workstation holds the folder's row
        int rifiutaRata; // the due date the ledger refuses (0: none)
        bool conReport;  // the engine's report follows the message
    };
    const std::vector<Caso> casi{{"row held elsewhere", kCartella, true, 0, true},
                                 {"folder not there", 7, false, 0, true},
                                 {"due date refused", kCartella, false, 3, false}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        RigaPresa presa;
        if (c.rigaTenuta) {
            presa = rigaPresaAltrove("ROSSI", &TCursori::CursoreCartelle);
            ASSERT_TRUE(presa.presa);
        }
        Rateizzazione p = piano(true);
        int salvate = 0;
        if (c.rifiutaRata)
            p.salva = [&](DatabaseContab& conto, TContabRec& m) {
                return ++salvate != c.rifiutaRata && conto.Salva(&m, true);
            };
        const TPrezziStruct prima = prezzi;
        ContoCartella conto{contab, &cartelle, prezzi, c.cartella};
        const EsitoConto e = RegistraRateizzazione(conto, p);
        EXPECT_FALSE(e.salvato);
        EXPECT_EQ(e.errore.rfind(kErroreRateizzazione, 0), 0u) << e.errore;
        if (c.conReport)
            EXPECT_GT(e.errore.size(), std::string(kErroreRateizzazione).size() + 2);
        else // refused by the caller's hook: no report, and not the engine's older one of the case before
            EXPECT_EQ(e.errore, kErroreRateizzazione);
        EXPECT_TRUE(e.movimenti.empty());
        EXPECT_TRUE(ui_.boxes.empty()); // the data layer showed none of its own
        EXPECT_EQ(libro(), libroPrima);
        EXPECT_EQ(rigaCartella().Clin_Scad, 0);
        EXPECT_EQ(rigaCartella().Sconto, 0);
        EXPECT_EQ(prezzi.Clin_Scad, prima.Clin_Scad);
        EXPECT_EQ(prezzi.Sconto, prima.Sconto);
        EXPECT_EQ(prezzi.NumRate, prima.NumRate);
        EXPECT_EQ(prezzi.Cambiato, prima.Cambiato);
        if (c.rigaTenuta) {
            ASSERT_TRUE(presa.libera());
        }
    }
}

TEST_F(RateizzazioneCartellaTest, InsideTheCallersTransactionNothingIsCommittedOfItsOwn)
{
    {
        engine::Transaction t(*db_, {contab.CursoreLegato(), cartelle.CursoreLegato()});
        ASSERT_EQ(t.result(), engine::rc::Ok);
        ContoCartella conto{contab, &cartelle, prezzi, kCartella};
        ASSERT_TRUE(RegistraRateizzazione(conto, piano(true)).salvato);
        EXPECT_EQ(libro().size(), 5u); // seen inside
    }                                  // not committed: rolled back
    EXPECT_EQ(libro(), libroPrima);
    EXPECT_EQ(rigaCartella().Clin_Scad, 0);
}

TEST_F(RateizzazioneCartellaTest, AnEarlierPlanIsFoundOnlyAmongTheFoldersDueDates)
{
    std::string errore;
    EXPECT_EQ(RateizzazionePrecedente(contab, errore), std::optional<bool>(true));
    ASSERT_TRUE(contab.Cerca());
    ASSERT_TRUE(contab.CancellaTipoMov(DatabaseContab::Scadenza));
    EXPECT_EQ(RateizzazionePrecedente(contab, errore), std::optional<bool>(false));
    EXPECT_TRUE(errore.empty());

    DatabaseContab slegato;
    EXPECT_EQ(RateizzazionePrecedente(slegato, errore), std::nullopt);
    EXPECT_EQ(errore.rfind(kErroreRateizzazione, 0), 0u);
    EXPECT_TRUE(ui_.boxes.empty());
}

// A ledger that cannot be read whole is no answer: an earlier plan it hides would be kept beside the new
// one without the user being asked.
TEST_F(RateizzazioneCartellaTest, ALedgerThatCannotBeReadWholeIsNoAnswer)
{
    ASSERT_TRUE(contab.Cerca());
    ASSERT_TRUE(contab.CancellaTipoMov(DatabaseContab::Scadenza));
    for (int i = 0; i < 1000; ++i)
        ArchivioFixture::movimento(*a(n_).CursoreContab, kCodice, kCartella);
    clinora::test::RovinaTabella(a(n_).CursoreContab->fileName());
    std::string errore;
    EXPECT_EQ(RateizzazionePrecedente(contab, errore), std::nullopt);
    EXPECT_EQ(errore.rfind(kErroreRateizzazione, 0), 0u);
    EXPECT_GT(errore.size(), std::string(kErroreRateizzazione).size() + 2); // the engine's report
    EXPECT_TRUE(ui_.boxes.empty());
}

} // namespace
} // namespace clinora::core::test
