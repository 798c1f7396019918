// Invoice numbers between workstations that crash: each workstation is a process of its own (its own
// engine session on the shared folders) that stores invoices through the invoice dialog's OK, and the
// test kills them with SIGKILL, between the invoice's commit and its number's write or at random. The
// ledger must then hold every number of the sequence once, with none skipped, and the next proposal must
// follow it.
#include "accounting/FatDialog.h"

#include "accounting/FatPagine.h"
#include "core/Globali.h"
#include "core/LockPaziente.h"
#include "core/NumerazioneFatture.h"
#include "core/tests/ArchivioFixture.h"
#include "dbkit/CreaTabelle.h"
#include "dbkit/Data.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/Figlio.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <random>

namespace clinora::accounting::test {
namespace {

using clinora::test::Figlio;
using clinora::test::scriviByte;
using core::TContabRec;
namespace rc = engine::rc;

// A workstation: its session, the archive open on it and the ledger of one patient's folder.
struct Postazione
{
    std::unique_ptr<engine::Session> sessione;
    core::TCursori archivio;
    core::DatabaseContab libro;

    bool apri(const std::filesystem::path& radice, const std::string& utente, const std::string& percorso,
              short codice, short cartella)
    {
        engine::SessionOptions o;
        o.lockFolder = radice / "lock";
        o.privateFolder = radice / ("privata-" + utente);
        std::filesystem::create_directories(o.privateFolder);
        o.user = utente;
        engine::Result r = 0;
        sessione = engine::Session::start(o, &r);
        if (!sessione || sessione->openDatabase() != rc::Ok) return false;
        if (!archivio.Apri(percorso, 0, sessione.get())) return false;
        libro.SetDB(&archivio.CursoreContab, &archivio.BufferContab, codice, cartella, sessione.get());
        return true;
    }
    std::string fileLock() const { return (sessione->lockFolder() / "ct_lock.db").string(); }
    // The invoices of this workstation's folder.
    int fatture()
    {
        int n = 0;
        TContabRec m;
        if (libro.Cerca())
            while (libro.IsCliente(&m))
                n += m.Tipo == core::DatabaseContab::Fattura;
        return n;
    }
};

// A new invoice of 100 with a text of its own, opened as the account view opens it.
struct Documento
{
    TContabRec rec;
    std::unique_ptr<TFatDialog> dialogo;

    explicit Documento(core::DatabaseContab& libro)
    {
        rec.Valuta = "E";
        TFatDialog::Richiesta r;
        r.db = &libro;
        r.rec = &rec;
        r.nuovo = true;
        dialogo = std::make_unique<TFatDialog>(std::move(r));
        dialogo->SetupWindow();
        TFatModello& f = dialogo->Modello();
        f.Pagina1().CmManuale();
        f.Pg1.Importo = "100";
        f.Pagina1().EvImporto(true);
        f.Testo = "Prestazioni odontoiatriche";
    }
    TFatModello& f() { return dialogo->Modello(); }
    // OK until it stores: a number taken meanwhile is told and the next one proposed (without the guard
    // a workstation may lose many rounds in a row).
    bool conferma()
    {
        for (int i = 0; i < 1000; ++i)
            if (dialogo->CanClose()) return true;
        return false;
    }
};

class NumerazioneFatture : public core::test::ArchivioFixture
{
protected:
    // Many workstations writing at once: on a memory file system (see memoryTempFolder).
    clinora::test::ScopedEnv tmpdir_{"TMPDIR", clinora::test::memoryTempFolder()};

    void SetUp() override
    {
        ArchivioFixture::SetUp();
        creaEApri("ROSSI");
        percorso_ = archivio("ROSSI");
        ASSERT_TRUE(dbkit::CreaFileLock((root_ / "lock" / "ct_lock.db").string(), db_));
        core::_PrezziStruct = std::make_unique<core::TPrezziStruct>(0, 0);
        core::_AnStruct = std::make_unique<core::TAnStruct>();
    }
    void TearDown() override
    {
        core::_PrezziStruct.reset();
        core::_AnStruct.reset();
        ArchivioFixture::TearDown();
    }
    profile::IniFile fatture() const { return profile::IniFile(studio() / "ordiva.ini"); }
    // The engine goes before a fork, so that the workstations start with none of its state.
    void primaDelFork()
    {
        fileDB_.reset();
        db_ = nullptr;
        session_.reset();
        engine::Engine::close();
    }
    // The test's own workstation again, after the forked ones.
    std::unique_ptr<Postazione> qui(short cartella = 0)
    {
        if (!engine::Engine::isOpen()) {
            EXPECT_EQ(engine::Engine::open(), rc::Ok);
        }
        auto p = std::make_unique<Postazione>();
        EXPECT_TRUE(p->apri(root_, "controllo", percorso_, 1, cartella));
        return p;
    }
    // The numbers of the invoices of header "intest", description "Fattura", in the whole ledger.
    std::vector<long> numeri(Postazione& p)
    {
        std::vector<long> v;
        core::Cursore c;
        EXPECT_EQ(p.archivio.CursoreContab->clone(&c), rc::Ok);
        EXPECT_EQ(c->resetRange(), rc::Ok);
        engine::Record r = c->makeRecord();
        while (c->next(&r) == rc::Ok)
            if (core::GetShortField(r, core::campoContab::Tipo) == 1 &&
                core::GetTextField(r, core::campoContab::Intestazione) == "intest" &&
                core::GetTextField(r, core::campoContab::DescrMov) == "Fattura")
                v.push_back(core::NumeroFattura(core::GetTextField(r, core::campoContab::Numero)));
        std::sort(v.begin(), v.end());
        return v;
    }
    std::string percorso_;
    clinora::test::RecordingUi boxes_;
    ui::ScopedDialog<TSceltaFatDial> scelta_{[](TSceltaFatDial&) { return false; }};
};

// 1, 2, ... n, each once.
::testing::AssertionResult SenzaBuchiNeDoppi(const std::vector<long>& v)
{
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] != static_cast<long>(i) + 1)
            return ::testing::AssertionFailure() << "al posto " << i + 1 << " il numero " << v[i]
                                                 << (i && v[i] == v[i - 1] ? " (doppio)" : "");
    return ::testing::AssertionSuccess();
}

TEST_F(NumerazioneFatture, AWorkstationKilledBetweenTheInvoiceAndItsNumberLeavesTheNextNumberRight)
{
    ASSERT_TRUE(fatture().writeString("intest", "Fattura", "57"));
    primaDelFork();
    Figlio figlio([&](int su, int) {
        if (engine::Engine::open() != rc::Ok) return 1;
        Postazione p;
        if (!p.apri(root_, "figlio", percorso_, 1, 0)) return 2;
        Documento d(p.libro);
        if (d.f().NumeroProposto != 58) return 3;
        d.dialogo->Registrata = [su] {
            scriviByte(su, 'c');
            ::raise(SIGKILL); // the plug pulled once the invoice is committed
        };
        (void)d.dialogo->CanClose();
        return 4;
    });
    ASSERT_TRUE(figlio.avviato());
    ASSERT_EQ(figlio.risposta(), 'c');
    const int stato = figlio.attendi(60);
    ASSERT_TRUE(WIFSIGNALED(stato)) << stato;
    EXPECT_EQ(fatture().readString("intest", "Fattura"), "57"); // the number was never written

    auto p = qui();
    EXPECT_EQ(numeri(*p), std::vector<long>{58});
    // A dialog still showing the old proposal is told and gets the next one, by the ledger.
    Documento vecchio(p->libro);
    EXPECT_EQ(vecchio.f().NumeroProposto, 59);
    EXPECT_EQ(fatture().readString("intest", "Fattura"), "58"); // put right from the ledger
    vecchio.f().NumeroProposto = 58;
    vecchio.f().Pg1.Numero = "58";
    boxes_.boxes.clear();
    EXPECT_FALSE(vecchio.dialogo->CanClose());
    EXPECT_TRUE(boxes_.hasText("Il numero 58 è già stato usato"));
    EXPECT_TRUE(boxes_.hasText("Viene proposto il numero 59"));
    ASSERT_TRUE(vecchio.dialogo->CanClose());
    EXPECT_EQ(numeri(*p), (std::vector<long>{58, 59}));
    EXPECT_EQ(fatture().readString("intest", "Fattura"), "59");
}

TEST_F(NumerazioneFatture, ANumberOfTheLedgerIsRefusedWhateverTheSettingsFileSays)
{
    // Cases over invoice 5 of this year in the ledger.
    struct Caso
    {
        const char* nome;
        std::string progressivo, digitato, data;
        bool salvata;
    };
    const std::string anno = std::to_string(dbkit::TData::today().year());
    const std::vector<Caso> casi{
        {"a lower number typed on purpose", "9", "5", "", false},
        {"a lower free number", "2", "3", "", true},
        {"the same number in another year", "9", "5", "15/06/2001", true},
    };
    auto p = qui();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(p->libro.CancellaCartella(1, 0));
        ASSERT_TRUE(fatture().writeString("intest", "Fattura", "4"));
        ASSERT_TRUE(Documento(p->libro).conferma());
        ASSERT_TRUE(fatture().writeString("intest", "Fattura", c.progressivo));
        Documento d(p->libro);
        d.f().Pg1.Numero = c.digitato;
        if (!c.data.empty()) d.f().Pg1.Data = c.data;
        boxes_.boxes.clear();
        boxes_.answer(ui::Answer::No); // the question on a number other than the proposal
        EXPECT_EQ(d.dialogo->CanClose(), c.salvata);
        EXPECT_EQ(boxes_.hasText("Il numero 5 è già stato usato nel " + anno), !c.salvata);
        EXPECT_EQ(p->fatture(), c.salvata ? 2 : 1);
    }

    // A modification that takes another invoice's number is refused and writes nothing; keeping its own
    // number passes.
    ASSERT_TRUE(p->libro.CancellaCartella(1, 0));
    ASSERT_TRUE(fatture().writeString("intest", "Fattura", "0"));
    ASSERT_TRUE(Documento(p->libro).conferma());
    ASSERT_TRUE(Documento(p->libro).conferma());
    TContabRec secondo;
    ASSERT_TRUE(p->libro.Cerca());
    while (p->libro.IsCliente(&secondo) && secondo.Numero != "2") {
    }
    ASSERT_EQ(secondo.Numero, "2");
    TFatDialog::Richiesta r;
    r.db = &p->libro;
    r.rec = &secondo;
    r.nuovo = false;
    ASSERT_TRUE(p->libro.Posiziona(secondo.Auto, nullptr));
    TFatDialog modifica(std::move(r));
    modifica.SetupWindow();
    modifica.Modello().Pg1.Numero = "1";
    boxes_.boxes.clear();
    EXPECT_FALSE(modifica.CanClose());
    EXPECT_TRUE(boxes_.hasText("Il numero 1 è già stato usato nel " + anno + "."));
    EXPECT_EQ(numeri(*p), (std::vector<long>{1, 2}));
    modifica.Modello().Pg1.Numero = "2";
    modifica.Modello().Pg1.Importo = "120";
    ASSERT_TRUE(p->libro.Posiziona(secondo.Auto, nullptr));
    EXPECT_TRUE(modifica.CanClose());
    EXPECT_EQ(numeri(*p), (std::vector<long>{1, 2}));
}

// Four workstations issue 200 invoices each while the test kills one of them at random every few
// tenths of a second (at any step: in the transaction, between the commit and the number's write, while
// the settings file is written) and starts it again; in half the runs they take the invoicing guard, in the
// others only the ledger's check inside the transaction stands between them.
TEST_F(NumerazioneFatture, FourWorkstationsKilledAtRandomNeverRepeatOrSkipANumber)
{
    constexpr int kPostazioni = 4, kFatture = clinora::test::kSanitized ? 50 : 200, kGiri = 4;
    std::mt19937 caso(std::random_device{}());
    primaDelFork();
    for (int giro = 0; giro < kGiri; ++giro) {
        SCOPED_TRACE("giro " + std::to_string(giro));
        const bool guardia = giro % 2 == 0;
        const auto postazione = [&, giro, guardia](int n) {
            return std::make_unique<Figlio>([&, n, giro, guardia](int, int) {
                if (engine::Engine::open() != rc::Ok) return 10;
                Postazione p;
                if (!p.apri(root_, "postazione" + std::to_string(n), percorso_, static_cast<short>(n + 1),
                            static_cast<short>(giro)))
                    return 11;
                for (int fatte = p.fatture(); fatte < kFatture; ++fatte) {
                    core::TGuardiaFatturazione g;
                    std::string titolare;
                    if (guardia) {
                        const auto e = g.Prendi(p.sessione.get(), p.fileLock(), "postazione", titolare);
                        if (e == core::TLockPaziente::Esito::Errore) return 12;
                        if (e != core::TLockPaziente::Esito::Preso) { // tried again a moment later
                            ::usleep(2000);
                            --fatte;
                            continue;
                        }
                    }
                    Documento d(p.libro);
                    if (!d.conferma()) return 13;
                }
                return 0;
            });
        };
        std::vector<std::unique_ptr<Figlio>> figli;
        for (int n = 0; n < kPostazioni; ++n)
            figli.push_back(postazione(n));
        std::vector<bool> finite(kPostazioni, false);
        int uccise = 0;
        const auto inizio = std::chrono::steady_clock::now();
        while (std::count(finite.begin(), finite.end(), true) < kPostazioni) {
            ASSERT_LT(std::chrono::steady_clock::now() - inizio, std::chrono::seconds(240));
            ::usleep(std::uniform_int_distribution<int>(100'000, 500'000)(caso));
            for (int n = 0; n < kPostazioni; ++n) {
                if (finite[std::size_t(n)]) continue;
                const std::optional<int> st = figli[std::size_t(n)]->terminato();
                if (!st) continue;
                ASSERT_TRUE(WIFEXITED(*st) && WEXITSTATUS(*st) == 0) << "postazione " << n << ": " << *st;
                finite[std::size_t(n)] = true;
            }
            const int n = std::uniform_int_distribution<int>(0, kPostazioni - 1)(caso);
            if (finite[std::size_t(n)]) continue;
            figli[std::size_t(n)]->uccidi();
            ++uccise;
            figli[std::size_t(n)] = postazione(n);
        }
        EXPECT_GT(uccise, 0);

        auto p = qui(static_cast<short>(giro));
        const std::vector<long> v = numeri(*p);
        EXPECT_EQ(v.size(), std::size_t((giro + 1) * kPostazioni * kFatture));
        EXPECT_TRUE(SenzaBuchiNeDoppi(v)) << uccise << " postazioni uccise";
        EXPECT_EQ(Documento(p->libro).f().NumeroProposto, static_cast<long>(v.size()) + 1);
        p.reset();
        engine::Engine::close();
    }
}

} // namespace
} // namespace clinora::accounting::test
