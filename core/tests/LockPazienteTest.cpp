// The lock of a patient being edited, between workstations: sessions of one process stand for the
// workstations where the test needs to look inside, and forked processes where a holder must die.
// Every case runs with hard locking off (the engine's record lock alone) and on (plus "ct_lock.db").
#include "core/LockPaziente.h"
#include "core/DatabaseAn.h"
#include "core/tests/ArchivioFixture.h"
#include "dbkit/CreaTabelle.h"
#include "tests/support/Figlio.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>

namespace clinora::core {
namespace {

namespace rc = engine::rc;

// A workstation: its own session on the shared lock folder, the archive open on it and an accessor
// over its own records.
struct Postazione
{
    std::unique_ptr<engine::Session> sessione;
    TCursori archivio;
    TAnStruct an;
    TAnStructFiscale anF;
    std::unique_ptr<DatabaseAn> acc;

    bool apri(const std::filesystem::path& cartellaLock, const std::filesystem::path& privata,
              const std::string& utente, const std::string& percorso)
    {
        engine::SessionOptions o;
        o.lockFolder = cartellaLock;
        o.privateFolder = privata;
        o.user = utente;
        o.host = "studio-" + utente;
        engine::Result r = 0;
        sessione = engine::Session::start(o, &r);
        if (!sessione || sessione->openDatabase() != rc::Ok) return false;
        if (!archivio.Apri(percorso, 0, sessione.get())) return false;
        acc =
            std::make_unique<DatabaseAn>(&an, &anF, &archivio.CursoreAn, &archivio.BufferAn, sessione.get());
        return true;
    }
    // Finds and loads the patient, then asks for the lock.
    bool prendi(const std::string& cognome, short codice, std::string& titolare)
    {
        if (!acc->PosizionaAnagrafica(cognome, "Mario", codice) || !acc->CaricaAnagrafica()) return false;
        return acc->SetLock(true, titolare);
    }
};

class LockFixture : public test::ArchivioFixture
{
protected:
    explicit LockFixture(bool hard) : hard_(hard) {}
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        writeSettings(hard() ? "[Rete]\nAttiva=0\nHardLock=1\n" : "[Rete]\nAttiva=0\n");
        n_ = creaEApri("ROSSI");
        paziente(1, "Rossi");
        paziente(2, "Verdi");
        ASSERT_TRUE(dbkit::CreaFileLock(fileLock(), db_));
    }
    bool hard() const { return hard_; }
    std::string fileLock() const { return (root_ / "lock" / "ct_lock.db").string(); }
    std::filesystem::path cartellaLock() const { return root_ / "lock"; }
    void paziente(short codice, const std::string& cognome)
    {
        riga(*a(n_).CursoreAn, {{1, cognome},
                                {2, std::string("Mario")},
                                {3, std::int64_t{codice}},
                                {12, std::string("06")},
                                {47, "B" + std::to_string(codice)}});
    }
    std::unique_ptr<Postazione> postazione(const std::string& utente)
    {
        auto p = std::make_unique<Postazione>();
        EXPECT_TRUE(p->apri(cartellaLock(), root_ / "privata", utente, archivio("ROSSI")));
        return p;
    }
    // The rows of ct_lock.db as (user, code), read on `db` (null: the test's session).
    std::vector<std::pair<std::string, short>> righeLock(engine::Session* db = nullptr)
    {
        std::vector<std::pair<std::string, short>> out;
        Cursore c;
        if ((db ? db : db_)->openTable(fileLock(), &c) != rc::Ok) return out;
        engine::Record r = c->makeRecord();
        while (c->next(&r) == rc::Ok)
            out.emplace_back(GetTextField(r, kLockUser), GetShortField(r, kLockCodice));
        return out;
    }
    // A row of ct_lock.db written as another program left it.
    void rigaLock(const std::string& file, const std::string& nome, short codice, const std::string& utente)
    {
        Cursore c;
        ASSERT_EQ(db_->openTable(fileLock(), &c), rc::Ok);
        riga(*c, {{kLockFile, file},
                  {kLockCognome, std::string("Rossi")},
                  {kLockNome, nome},
                  {kLockCodice, std::int64_t{codice}},
                  {kLockUser, utente}});
    }
    // True when the registry row of `codice` carries no record lock of anyone: a fresh session takes and
    // drops it.
    bool rigaLibera(short codice)
    {
        auto p = postazione("controllo");
        Cursore c;
        if (p->archivio.CursoreAn->clone(&c) != rc::Ok) return false;
        engine::Record r = c->makeRecord();
        while (c->next(&r) == rc::Ok)
            if (GetShortField(r, 3) == codice)
                return c->getRecord(nullptr, engine::LockType::Write) == rc::Ok;
        return false;
    }
    std::string fileArchivio() { return a(n_).CursoreAn->fileName(); }
    // The test's own session goes before a fork, so that the forked workstation starts with no engine
    // state; the test opens the engine again after it.
    void primaDelFork()
    {
        fileDB_.reset();
        db_ = nullptr;
        session_.reset();
        engine::Engine::close();
    }
    bool hard_;
    short n_ = 0;
};

// Every case with hard locking off and on.
class LockPaziente : public LockFixture, public ::testing::WithParamInterface<bool>
{
protected:
    LockPaziente() : LockFixture(GetParam()) {}
};

// The rows of the lock table.
class LockTabella : public LockFixture
{
protected:
    LockTabella() : LockFixture(true) {}
};

// Workstations that take the lock table's rows as fast as they can, on a memory file system.
class LockTabellaContesa : public LockTabella
{
protected:
    clinora::test::ScopedEnv tmpdir_{"TMPDIR", clinora::test::memoryTempFolder()};
};

INSTANTIATE_TEST_SUITE_P(Modi, LockPaziente, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "HardLock" : "RecordLock"; });

TEST_P(LockPaziente, HeldThroughTheHoldersSavesAndRenamesUntilReleased)
{
    auto uno = postazione("rossi");
    auto due = postazione("verdi");
    std::string titolare;
    ASSERT_TRUE(uno->prendi("Rossi", 1, titolare));
    EXPECT_TRUE(uno->acc->Locked);
    EXPECT_EQ(uno->acc->HardLock, hard());

    EXPECT_FALSE(due->prendi("Rossi", 1, titolare));
    EXPECT_EQ(titolare, "rossi");
    EXPECT_FALSE(due->acc->Locked);
    // The other patient is free.
    std::string t2;
    auto tre = postazione("bianchi");
    EXPECT_TRUE(tre->prendi("Verdi", 2, t2));

    // A workstation that does not hold the patient cannot save it.
    due->an.Telefono = "di verdi";
    EXPECT_FALSE(due->acc->SalvaAnagrafica(false));

    // The holder saves twice, the second time under a new surname (a new key of the row).
    uno->an.Telefono = "primo";
    ASSERT_TRUE(uno->acc->SalvaAnagrafica(false));
    uno->an.Cognome = "Rossini";
    ASSERT_TRUE(uno->acc->SalvaAnagrafica(false));
    TRichiamoRec r;
    r.MotivoRichiamo = "Controllo";
    ASSERT_TRUE(uno->acc->SalvaRichiami(r));

    EXPECT_FALSE(due->acc->SetLock(true, titolare)); // on the row it found before
    EXPECT_EQ(titolare, "rossi");
    titolare.clear();
    EXPECT_FALSE(due->prendi("Rossini", 1, titolare)); // found again under the new name
    EXPECT_EQ(titolare, "rossi");
    EXPECT_FALSE(due->acc->SalvaAnagrafica(false));
    if (hard()) {
        const auto righe = righeLock();
        EXPECT_EQ(std::count(righe.begin(), righe.end(), std::pair<std::string, short>{"rossi", 1}), 1);
    }

    ASSERT_TRUE(uno->acc->UnLock(true));
    EXPECT_FALSE(uno->acc->Locked);
    ASSERT_TRUE(due->prendi("Rossini", 1, titolare));
    due->an.Telefono = "di verdi";
    EXPECT_TRUE(due->acc->SalvaAnagrafica(false));
    if (hard()) {
        const auto righe = righeLock();
        EXPECT_EQ(std::count(righe.begin(), righe.end(), std::pair<std::string, short>{"verdi", 1}), 1);
        EXPECT_EQ(std::count(righe.begin(), righe.end(), std::pair<std::string, short>{"rossi", 1}), 0);
    }
    ASSERT_TRUE(due->acc->UnLock(true));
    ASSERT_TRUE(tre->acc->UnLock(true));
    if (hard()) {
        EXPECT_TRUE(righeLock().empty());
    }
    EXPECT_TRUE(rigaLibera(1));
}

TEST_P(LockPaziente, WithoutLockingNothingIsTaken)
{
    auto uno = postazione("rossi");
    auto due = postazione("verdi");
    std::string titolare = "x";
    ASSERT_TRUE(uno->acc->PosizionaAnagrafica("Rossi", "Mario", 1));
    EXPECT_TRUE(uno->acc->SetLock(false, titolare));
    EXPECT_TRUE(uno->acc->Locked);
    EXPECT_TRUE(uno->acc->UnLock(false));
    EXPECT_TRUE(uno->acc->Locked); // UnLock(false) does nothing
    EXPECT_TRUE(due->prendi("Rossi", 1, titolare));
    EXPECT_TRUE(uno->acc->UnLock(true));
    EXPECT_FALSE(uno->acc->Locked);
}

TEST_P(LockPaziente, TwoHoldersInOneSession)
{
    // Two windows of one program on the same patient: the engine lock is the session's (10247); the lock
    // table holds one patient of one archive once, naming the user himself.
    auto uno = postazione("rossi");
    DatabaseAn secondo(&uno->an, &uno->anF, &uno->archivio.CursoreAn, &uno->archivio.BufferAn,
                       uno->sessione.get());
    std::string titolare;
    ASSERT_TRUE(uno->prendi("Rossi", 1, titolare));
    ASSERT_TRUE(secondo.PosizionaAnagrafica("Rossi", "Mario", 1));
    EXPECT_EQ(secondo.SetLock(true, titolare), !hard());
    EXPECT_EQ(titolare, hard() ? "rossi" : "");
    secondo.UnLock(true);
    // The first holder still has the patient.
    auto due = postazione("verdi");
    EXPECT_FALSE(due->prendi("Rossi", 1, titolare));
    EXPECT_EQ(titolare, "rossi");
}

TEST_P(LockPaziente, AnEngineLockHeldElsewhereRefusesAndLeavesNoRow)
{
    // "verdi" holds the row with the engine's record lock alone (a program without hard locking).
    auto due = postazione("verdi");
    Cursore tenuta;
    ASSERT_EQ(due->archivio.CursoreAn->clone(&tenuta), rc::Ok);
    ASSERT_EQ(tenuta->first(nullptr, engine::LockType::Write), rc::Ok);

    auto uno = postazione("rossi");
    std::string titolare;
    EXPECT_FALSE(uno->prendi("Rossi", 1, titolare));
    EXPECT_EQ(titolare, "verdi");
    EXPECT_FALSE(uno->acc->Locked);
    EXPECT_TRUE(righeLock().empty());
}

TEST_F(LockTabella, KeyedOnArchiveCodeAndALiveHolder)
{
    auto uno = postazione("rossi");
    std::string titolare;

    // A row left by a program that is gone: nobody keeps it locked, so it is replaced.
    rigaLock(fileArchivio(), "Mario", 1, "morto");
    ASSERT_TRUE(uno->prendi("Rossi", 1, titolare));
    EXPECT_EQ(righeLock(), (std::vector<std::pair<std::string, short>>{{"rossi", 1}}));
    ASSERT_TRUE(uno->acc->UnLock(true));

    // A live holder under another name of the same patient, and rows that are not this patient.
    auto tre = postazione("bianchi");
    TLockPaziente altrove;
    ASSERT_EQ(altrove.PrendiFileLock(tre->sessione.get(), fileLock(), fileArchivio(), "Rossi", "Marco", 1,
                                     "bianchi", titolare),
              TLockPaziente::Esito::Preso);
    rigaLock(fileArchivio() + ".altro", "Mario", 1, "altro archivio");
    rigaLock(fileArchivio(), "Mario", 2, "altro paziente");
    titolare.clear();
    EXPECT_FALSE(uno->prendi("Rossi", 1, titolare));
    EXPECT_EQ(titolare, "bianchi");
    EXPECT_EQ(righeLock().size(), 3u); // nothing added
    // Whole or not at all: the engine lock taken first went with the refusal.
    EXPECT_TRUE(rigaLibera(1));

    ASSERT_TRUE(altrove.Rilascia());
    EXPECT_TRUE(uno->prendi("Rossi", 1, titolare));
}

TEST_F(LockTabella, AMissingTableRefusesWithItsPath)
{
    std::filesystem::remove(fileLock());
    auto uno = postazione("rossi");
    std::string titolare = "x";
    ui_.boxes.clear();
    EXPECT_FALSE(uno->prendi("Rossi", 1, titolare));
    EXPECT_EQ(titolare, "");
    EXPECT_FALSE(uno->acc->Locked);
    EXPECT_TRUE(ui_.hasText("ct_lock.db"));
    EXPECT_TRUE(rigaLibera(1));
}

TEST(LockPazienteTesto, NamesThePatientAndTheHolder)
{
    EXPECT_EQ(
        TestoPazienteInUso("Rossi", "verdi"),
        "La Cartella Clinica di Rossi \nè in uso a verdi\n\nViene resa disponibile solo per consultazione");
}

// ---- Across processes ----

using clinora::test::Figlio;
using clinora::test::leggiByte;
using clinora::test::scriviByte;

TEST_P(LockPaziente, AcrossProcessesTheHolderKeepsThePatientUntilItDies)
{
    const std::string percorso = archivio("ROSSI");
    primaDelFork();

    Figlio primo([&](int su, int giu) {
        if (engine::Engine::open() != rc::Ok) return 1;
        Postazione p;
        std::string t;
        if (!p.apri(cartellaLock(), root_ / "privata", "rossi", percorso) || !p.prendi("Rossi", 1, t)) {
            scriviByte(su, 'e');
            return 1;
        }
        scriviByte(su, 'k');
        for (char c; (c = leggiByte(giu)) == 's';) {
            p.an.Telefono += "1";
            scriviByte(su, p.acc->SalvaAnagrafica(false) ? 's' : 'e');
        }
        return 0;
    });
    ASSERT_TRUE(primo.avviato());
    ASSERT_EQ(primo.risposta(), 'k');

    ASSERT_EQ(engine::Engine::open(), rc::Ok);
    auto due = postazione("verdi");
    std::string titolare;
    EXPECT_FALSE(due->prendi("Rossi", 1, titolare));
    EXPECT_EQ(titolare, "rossi");
    EXPECT_EQ(primo.chiedi('s'), 's');
    EXPECT_EQ(primo.chiedi('s'), 's');
    titolare.clear();
    EXPECT_FALSE(due->acc->SetLock(true, titolare));
    EXPECT_EQ(titolare, "rossi");
    EXPECT_FALSE(due->acc->SalvaAnagrafica(false));

    primo.uccidi();
    titolare.clear();
    EXPECT_TRUE(due->prendi("Rossi", 1, titolare)) << titolare;
    EXPECT_EQ(GetTextField(due->archivio.BufferAn, 12), "0611"); // both saves of the first are there
    due->an.Telefono = "di verdi";
    EXPECT_TRUE(due->acc->SalvaAnagrafica(false));
    if (hard()) {
        EXPECT_EQ(righeLock(due->sessione.get()), (std::vector<std::pair<std::string, short>>{{"verdi", 1}}));
    }
}

TEST_P(LockPaziente, APatientChangedElsewhereBetweenSearchAndLockIsShownAsChangedNotOverwritten)
{
    const std::string percorso = archivio("ROSSI");
    primaDelFork();

    // The other workstation, on command: finds the patient, locks it, changes its telephone, saves and
    // lets it go.
    Figlio altro([&](int su, int giu) {
        if (engine::Engine::open() != rc::Ok) return 1;
        Postazione p;
        if (!p.apri(cartellaLock(), root_ / "privata", "rossi", percorso)) return 1;
        scriviByte(su, 'k');
        if (leggiByte(giu) != 'c') return 1;
        std::string t;
        if (!p.prendi("Rossi", 1, t)) {
            scriviByte(su, 'e');
            return 1;
        }
        p.an.Telefono = "06 1234";
        const bool ok = p.acc->SalvaAnagrafica(false) && p.acc->UnLock(true);
        scriviByte(su, ok ? 's' : 'e');
        leggiByte(giu);
        return 0;
    });
    ASSERT_TRUE(altro.avviato());
    ASSERT_EQ(altro.risposta(), 'k');

    ASSERT_EQ(engine::Engine::open(), rc::Ok);
    auto qui = postazione("verdi");
    // The search found the patient and the folder loaded it...
    ASSERT_TRUE(qui->acc->PosizionaAnagrafica("Rossi", "Mario", 1));
    ASSERT_TRUE(qui->acc->CaricaAnagrafica());
    ASSERT_EQ(qui->an.Telefono, "06");
    // ... then the other workstation changed it, and only now is it locked here.
    ASSERT_EQ(altro.chiedi('c'), 's');
    ui_.boxes.clear();
    std::string titolare;
    ASSERT_TRUE(qui->acc->SetLock(true, titolare)) << titolare;
    EXPECT_TRUE(qui->acc->Aggiornato);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "I dati di Rossi Mario sono stati modificati da un'altra postazione.\n"
                                 "Vengono mostrati i dati aggiornati.");
    EXPECT_EQ(ui_.boxes[0].caption, "Attenzione");
    EXPECT_EQ(qui->an.Telefono, "06 1234"); // the row as it is now is what shows
    EXPECT_EQ(GetTextField(qui->archivio.BufferAn, 12), "06 1234");

    // What this workstation saves goes over the other's change, not over the old copy.
    qui->an.Altro = "allergico";
    ASSERT_TRUE(qui->acc->SalvaAnagrafica(false));
    ASSERT_TRUE(qui->acc->UnLock(true));
    altro.chiedi('q');
    altro.uccidi();
    auto controllo = postazione("controllo");
    std::string t;
    ASSERT_TRUE(controllo->prendi("Rossi", 1, t));
    EXPECT_EQ(controllo->an.Telefono, "06 1234");
    EXPECT_EQ(controllo->an.Altro, "allergico");
    EXPECT_FALSE(controllo->acc->Aggiornato); // loaded and locked with nothing in between
}

// Four workstations take and let go the invoicing guard as fast as they can: rows taken for stale by
// one while another is still locking its own send the other round again, on a table it opens anew.
// Each holder marks the guard as held with a file only one can create; nobody dies, nobody errs and
// no two hold it at once.
TEST_F(LockTabellaContesa, FourWorkstationsTakingTheInvoicingGuardAtOnce)
{
    constexpr int kPostazioni = 4, kPrese = 300;
    const std::filesystem::path segno = root_ / "guardia-tenuta", via = root_ / "via";
    primaDelFork();

    std::vector<std::unique_ptr<Figlio>> figli;
    for (int n = 0; n < kPostazioni; ++n) {
        figli.push_back(std::make_unique<Figlio>([&, n](int su, int) {
            if (engine::Engine::open() != rc::Ok) return 10;
            engine::SessionOptions o;
            o.lockFolder = cartellaLock();
            o.privateFolder = root_ / ("privata" + std::to_string(n));
            std::filesystem::create_directories(o.privateFolder);
            o.user = "postazione" + std::to_string(n);
            engine::Result r = 0;
            auto sessione = engine::Session::start(o, &r);
            if (!sessione || sessione->openDatabase() != rc::Ok) return 11;
            ui_.boxes.clear();
            std::srand(static_cast<unsigned>(::getpid()));
            scriviByte(su, 'k');
            while (!std::filesystem::exists(via)) // all start together
                ::usleep(1000);
            for (int prese = 0; prese < kPrese;) {
                TGuardiaFatturazione g;
                std::string titolare;
                const auto e = g.Prendi(sessione.get(), fileLock(), o.user, titolare);
                if (e == TLockPaziente::Esito::Errore) return 13;
                if (e != TLockPaziente::Esito::Preso) { // held: tried again a moment later
                    ::usleep(static_cast<useconds_t>(200 + std::rand() % 1000));
                    continue;
                }
                const int fd = ::open(segno.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
                if (fd < 0) return 14; // someone else holds it too
                ::close(fd);
                std::filesystem::remove(segno);
                ++prese;
            }
            return ui_.boxes.empty() ? 0 : 15;
        }));
        ASSERT_TRUE(figli.back()->avviato());
        ASSERT_EQ(figli.back()->risposta(), 'k');
    }
    std::ofstream(via).put('v');
    for (int n = 0; n < kPostazioni; ++n) {
        const int st = figli[std::size_t(n)]->attendi(240);
        EXPECT_TRUE(WIFEXITED(st)) << "postazione " << n << ": stato " << st;
        EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 0) << "postazione " << n;
    }
    ASSERT_EQ(engine::Engine::open(), rc::Ok);
    auto controllo = postazione("controllo");
    EXPECT_TRUE(righeLock(controllo->sessione.get()).empty()); // every row went with its holder
}

} // namespace
} // namespace clinora::core
