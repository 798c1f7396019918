// What a crash leaves of a payment (the movement, its memo, the operators' fees and the folder's
// advances), of an invoice posted with its payment, of a patient's save (the chart, the notes and the
// prices) and of a quote's instalment plan (the earlier due dates, the new ones and the folder's
// summary): killed (SIGKILL) in a child process right after any one of their writes, the archive holds
// none of the action; let run, all of it.
#include "core/tests/CartellaContoFixture.h"

#include "core/ContoCartella.h"
#include "core/RateizzazioneCartella.h"
#include "core/SalvataggioCartella.h"
#include "dbkit/Money.h"
#include "dbkit/MotoreDB.h"
#include "platform/engine/Engine.h"

#include <csignal>
#include <functional>

namespace clinora::core::test {
namespace {

using dbkit::TData;

class TuttoONullaTest : public CartellaContoFixture
{
protected:
    // A payment of 150,505 € (stored rounded) by operator AB with the operators' fees: the two
    // treatments of CD at 50% of their price.
    static bool paga(Cartella& c)
    {
        ContoCartella conto{c.contab, &c.cartelle, c.prezzi, kCartella};
        TContabRec rec;
        rec.Valuta = "E";
        rec.Data = TData::today().text();
        const DialogoMovimento dialogo = [](TContabRec& r, bool) {
            r.Importo = "150,505";
            r.Descrizione = "Saldo delle otturazioni degli incisivi superiori, come da preventivo";
            r.Dottore = "AB";
            r.QuoteOperatori = 1;
            return true;
        };
        RegoleQuote regole;
        regole.percentuale = [](const std::string&) { return 50; };
        const CalcoloQuote quote = [&](const TContabRec& p) {
            return QuoteOperatori(p, {p}, c.clinica, c.prezzi, regole, TData::today());
        };
        return RegistraPagamento(conto, dialogo, rec, quote).salvato;
    }

    // The save of the folder's notes and prices, with the chart `clinica` or without it; done when its
    // marks were cleared.
    static bool salvaConClinica(Cartella& c, ArrayOfItem* clinica)
    {
        CartellaDaSalvare s;
        s.clinica = clinica;
        s.cartelle = &c.cartelle;
        s.cartella = kCartella;
        s.note = &c.note;
        s.prezzi = &c.prezzi;
        return SalvaPaziente(s) && !c.note.isModified() && !c.prezzi.Cambiato;
    }

    // Two new treatments in the chart, the notes rewritten and the estimate changed.
    static bool salva(Cartella& c)
    {
        for (const char* dente : {"36", "46"}) {
            TClinicaRec r;
            r.Dente = dente;
            r.Terapia = "EST";
            r.Descrizione = "Estrazione";
            r.Prezzo = 80;
            r.Valuta = "E";
            auto d = std::make_unique<Item>(r, nullptr);
            d->AggiungiDato(r);
            if (!c.clinica.NuovoItem(nullptr, std::move(d), false)) return false;
        }
        c.note.setPlainText("Estrazioni programmate");
        c.note.setModified(true);
        c.prezzi.Preventivo = 460;
        c.prezzi.Cambiato = true;
        return salvaConClinica(c, &c.clinica);
    }

    // The folder list's own save, on a switch to another folder: the notes and the prices, no chart.
    static bool salvaCartella(Cartella& c)
    {
        c.note.setPlainText("Controllo fra sei mesi");
        c.note.setModified(true);
        c.prezzi.Sconto = 10;
        c.prezzi.Cambiato = true;
        return salvaConClinica(c, nullptr);
    }

    // Runs `azione` in a child killed right after its first write, then its second, and so on, until a
    // child runs it to its end: the archive is as it was after every kill. Answers how many writes the
    // action makes (-1 when the last child did not finish it).
    int uccisaDopoOgniScrittura(const std::function<bool(Cartella&)>& azione)
    {
        const std::vector<std::string> prima = fotografia(n_);
        for (int k = 1; k < 200; ++k) {
            SCOPED_TRACE("killed after write " + std::to_string(k));
            const int stato = nelFiglio([&] {
                Cartella c;
                lega(c);
                if (::testing::Test::HasFatalFailure()) ::_exit(3);
                int scritture = 0;
                engine::Engine::setWriteObserver([&] {
                    if (++scritture == k) ::raise(SIGKILL);
                });
                const bool fatto = azione(c);
                engine::Engine::setWriteObserver({});
                ::_exit(fatto ? 0 : 5);
            });
            if (WIFSIGNALED(stato)) {
                EXPECT_EQ(fotografia(n_), prima);
                continue;
            }
            EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
            EXPECT_NE(fotografia(n_), prima);
            return WIFEXITED(stato) && WEXITSTATUS(stato) == 0 ? k - 1 : -1;
        }
        return -1;
    }
};

TEST_F(TuttoONullaTest, APaymentKilledAfterAnyOfItsWritesLeavesNoneOfIt)
{
    const int scritture = uccisaDopoOgniScrittura(&TuttoONullaTest::paga);
    // The movement and its memo, three fees with theirs, the advances.
    EXPECT_GE(scritture, 5);

    Cartella c;
    lega(c);
    std::vector<std::tuple<int, std::string, std::string>> libro; // kind, amount, operator
    TContabRec rec;
    std::uint32_t pagamento = 0;
    ASSERT_TRUE(c.contab.Cerca());
    while (c.contab.IsCliente(&rec)) {
        libro.emplace_back(rec.Tipo, rec.Importo, rec.Dottore);
        if (rec.Tipo == DatabaseContab::Pagamento) pagamento = rec.Auto;
    }
    EXPECT_EQ(libro,
              (std::vector<std::tuple<int, std::string, std::string>>{
                  {0, "150,51", "AB"}, {10, "50,00", "CD"}, {10, "50,00", "CD"}, {10, "-100,00", "AB"}}));
    std::string memo;
    ASSERT_TRUE(c.contab.Posiziona(pagamento, &rec, &memo));
    EXPECT_EQ(memo, "Saldo delle otturazioni degli incisivi superiori, come da preventivo");
    EXPECT_DOUBLE_EQ(c.prezzi.Acconti, 200.51);
}

TEST_F(TuttoONullaTest, APatientsSaveKilledAfterAnyOfItsWritesLeavesNoneOfIt)
{
    const int scritture = uccisaDopoOgniScrittura(&TuttoONullaTest::salva);
    // Two chart rows, the notes, the prices.
    EXPECT_GE(scritture, 4);

    Cartella c;
    lega(c);
    int righe = 0;
    for (const auto& d : c.clinica.Denti())
        righe += static_cast<int>(d->Figli().size());
    EXPECT_EQ(righe, 4);
    EXPECT_NE(c.note.toPlainText().toStdString().find("Estrazioni programmate"), std::string::npos);
    EXPECT_DOUBLE_EQ(c.prezzi.Preventivo, 460);
    EXPECT_DOUBLE_EQ(c.prezzi.Acconti, 50);
}

TEST_F(TuttoONullaTest, AFolderSwitchsSaveKilledAfterAnyOfItsWritesLeavesNoneOfIt)
{
    // The archive's own session binds the folders, as the folder window has it: no process session.
    ASSERT_EQ(dbkit::GetphDb() ? *dbkit::GetphDb() : nullptr, nullptr);
    const int scritture = uccisaDopoOgniScrittura(&TuttoONullaTest::salvaCartella);
    EXPECT_GE(scritture, 2); // the notes, the prices

    Cartella c;
    lega(c);
    EXPECT_NE(c.note.toPlainText().toStdString().find("Controllo fra sei mesi"), std::string::npos);
    EXPECT_EQ(c.prezzi.Sconto, 10);
}

// A new invoice with its payment, the payment's operators' fees and the advances, the number looked
// at in the ledger inside the posting.
TEST_F(TuttoONullaTest, AnInvoiceWithItsPaymentKilledAfterAnyOfItsWritesLeavesNoneOfIt)
{
    const std::string testo = "Otturazioni degli incisivi superiori, saldo come da preventivo";
    const auto fattura = [&](Cartella& c) {
        ContoCartella conto{c.contab, &c.cartelle, c.prezzi, kCartella};
        FatturaDaRegistrare f;
        f.fattura.Data = TData::today().text();
        f.fattura.Numero = "1";
        f.fattura.Importo = "150,00";
        f.fattura.Valuta = "E";
        f.fattura.DescrMov = "Fattura";
        f.fattura.Intestazione = "intest";
        f.fattura.Pagato = 1;
        f.fattura.QuoteOperatori = 1;
        f.fattura.Descrizione = testo.substr(0, kTestaDescrizione);
        f.testo = testo;
        f.intestatario.Cognome = "Bianchi";
        TContabRec p;
        p.Data = f.fattura.Data;
        p.Numero = "1";
        p.Importo = "150,00";
        p.Valuta = "E";
        p.Dottore = "AB";
        p.Descrizione = "Fattura n. 1";
        f.incasso = p;
        f.controlloNumero = NumeroNelLibro(c.contab);
        RegoleQuote regole;
        regole.percentuale = [](const std::string&) { return 50; };
        const CalcoloQuote quote = [&](const TContabRec& pagamento) {
            return QuoteOperatori(pagamento, {pagamento}, c.clinica, c.prezzi, regole, TData::today());
        };
        return RegistraFattura(conto, f, quote).salvato;
    };
    const int scritture = uccisaDopoOgniScrittura(fattura);
    // The invoice with its memo and holder, the payment, three fees, the advances.
    EXPECT_GE(scritture, 6);

    Cartella c;
    lega(c);
    std::uint32_t numero = 0;
    EXPECT_EQ(Righe(c.contab, DatabaseContab::Fattura, numero), (std::vector<Riga>{{1, "150,00", ""},
                                                                                   {0, "150,00", "AB"},
                                                                                   {10, "50,00", "CD"},
                                                                                   {10, "50,00", "CD"},
                                                                                   {10, "-100,00", "AB"}}));
    TContabRec rec;
    std::string memo;
    TContabRecAn an;
    ASSERT_TRUE(c.contab.Posiziona(numero, &rec, &memo, &an));
    EXPECT_EQ(memo, testo);
    EXPECT_EQ(an.Cognome, "Bianchi");
    EXPECT_DOUBLE_EQ(c.prezzi.Acconti, 200);
}

TEST_F(TuttoONullaTest, AQuotesPlanReplacingAnEarlierOneKilledAfterAnyOfItsWritesLeavesNoneOfIt)
{
    {
        Cartella c;
        lega(c);
        for (const char* data : {"01/03/2024", "01/04/2024"}) {
            TContabRec m;
            m.Tipo = DatabaseContab::Scadenza;
            m.Data = data;
            m.Descrizione = "Rata del piano precedente";
            m.Importo = "125,00";
            m.Valuta = "E";
            ASSERT_TRUE(c.contab.Salva(&m, true));
        }
    }
    const int scritture = uccisaDopoOgniScrittura([](Cartella& c) {
        ContoCartella conto{c.contab, &c.cartelle, c.prezzi, kCartella};
        Rateizzazione piano;
        piano.dataAcconto = "30/06/2024";
        piano.dataRata = "31/07/2024";
        piano.prezzi = c.prezzi;
        piano.prezzi.Sconto = 10;
        piano.prezzi.Acconto = 70;
        piano.prezzi.NumRate = 2;
        piano.prezzi.ImportoRata = 100;
        piano.prezzi.MesiRata = 1;
        piano.sostituisci = true;
        return RegistraRateizzazione(conto, piano).salvato && c.prezzi.Clin_Scad == 1;
    });
    // The earlier due dates deleted, three new ones, the folder's row.
    EXPECT_GE(scritture, 4);

    Cartella c;
    lega(c);
    std::vector<std::tuple<int, std::string, std::string>> libro; // kind, date, amount
    TContabRec rec;
    ASSERT_TRUE(c.contab.Cerca());
    while (c.contab.IsCliente(&rec))
        libro.emplace_back(rec.Tipo, rec.Data, rec.Importo);
    EXPECT_EQ(libro,
              (std::vector<std::tuple<int, std::string, std::string>>{
                  {2, "30/06/2024", "70,00"}, {2, "31/07/2024", "100,00"}, {2, "31/08/2024", "100,00"}}));
    EXPECT_EQ(c.prezzi.Clin_Scad, 1);
    EXPECT_EQ(c.prezzi.Sconto, 10);
    EXPECT_DOUBLE_EQ(c.prezzi.Acconti, 50);
}

} // namespace
} // namespace clinora::core::test
