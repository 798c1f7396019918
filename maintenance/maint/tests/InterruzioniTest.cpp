// Rename, delete and copy killed at each of their steps (a forked workstation that dies with SIGKILL
// there): the next session finds the note of the change and finishes or undoes it, so every archive is
// whole under one name or gone, and nothing of the work is left; a change still running is left alone.
#include "maintenance/maint/Famiglie.h"
#include "maintenance/maint/ManutWnd.h"
#include "maintenance/maint/tests/MaintFixture.h"
#include "tests/support/Figlio.h"

#include <csignal>
#include <functional>
#include <map>

namespace clinora::manut::test {
namespace {

class InterruzioniTest : public MaintFixture
{
protected:
    // Every file under `cartella` with, for a table, its first row's text; what the work leaves beside
    // the archives (".clinora-...") shows as it is.
    std::map<std::string, std::string> stato(const fs::path& cartella)
    {
        std::map<std::string, std::string> out;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(cartella, ec), fine; !ec && it != fine; it.increment(ec)) {
            const std::string rel = fs::relative(it->path(), cartella).string();
            if (it->path().filename().string().starts_with(".clinora-"))
                out[rel] = "lavoro";
            else if (it->is_regular_file())
                out[rel] = it->path().extension() == ".db" ? primaRiga(it->path().string()) : "file";
        }
        return out;
    }
    // Runs `comando` in a forked workstation that kills itself at its step `passo` (from 1); true when
    // the command ended before that step.
    bool uccisoAlPasso(int passo, const std::function<void(engine::Session&)>& comando)
    {
        *dbkit::GetphDb() = nullptr;
        clinora::test::stopTestSession(session);
        bool finito = false;
        {
            clinora::test::Figlio figlio([&](int su, int) {
                auto s = clinora::test::startTestSession(root_ / "locks", root_ / "priv-figlio", "figlio");
                if (!s) return 2;
                int n = 0;
                OsservaPassi([&] {
                    if (++n == passo) ::raise(SIGKILL);
                });
                comando(*s);
                clinora::test::scriviByte(su, 'f');
                return 0;
            });
            finito = figlio.risposta() == 'f';
        }
        session = clinora::test::startTestSession(root_ / "locks", root_ / "priv");
        *dbkit::GetphDb() = session.get();
        return finito;
    }
    void archivioConNota(const std::string& nome, int righe = 3)
    {
        archivio(nome, righe);
        clinora::test::writeFile(dati() / (nome + ".MB"), "memo di " + nome);
    }
    // Archives ROSSI and BIANCHI, and in `dest` an older copy of ROSSI (BIANCHI's rows) for a copy to
    // replace; on a fresh session, which has seen none of the files before.
    void prepara(const fs::path& dest)
    {
        *dbkit::GetphDb() = nullptr;
        clinora::test::stopTestSession(session);
        fs::remove_all(dati());
        fs::remove_all(dest);
        session = clinora::test::startTestSession(root_ / "locks", root_ / "priv");
        ASSERT_TRUE(session);
        *dbkit::GetphDb() = session.get();
        archivioConNota("ROSSI", 5);
        archivioConNota("BIANCHI");
        ASSERT_TRUE(
            CopiaArchivio(*session, TipoFile::Pazienti, dati().string(), dest.string(), "BIANCHI.db").ok);
        ASSERT_TRUE(
            RinominaArchivio(*session, (dest / "BIANCHI.db").string(), (dest / "ROSSI.db").string(), false)
                .ok);
    }
};

TEST_F(InterruzioniTest, EachCommandKilledAtEachStepLeavesTheArchiveWholeOrGone)
{
    struct Caso
    {
        const char* comando;
        std::function<void(engine::Session&)> esegui;
        std::function<fs::path()> cartellaFinale; // where the command puts the archive
    };
    const fs::path dest = root_ / "copia";
    const std::vector<Caso> casi = {
        {"rinomina",
         [&](engine::Session& s) {
             (void)RinominaArchivio(s, tabella("ROSSI.db"), tabella("VERDI.db"), false);
         },
         [&] { return dati(); }},
        {"cancella", [&](engine::Session& s) { (void)CancellaArchivio(s, tabella("ROSSI.db"), false); },
         [&] { return dati(); }},
        {"copia",
         [&](engine::Session& s) {
             (void)CopiaArchivio(s, TipoFile::Pazienti, dati().string(), dest.string(), "ROSSI.db");
         },
         [&] { return dest; }},
    };
    for (const Caso& c : casi) {
        // The outcome when the command runs whole, and the state before it.
        ASSERT_NO_FATAL_FAILURE(prepara(dest));
        const std::map<std::string, std::string> primaDati = stato(dati()), primaDest = stato(dest);
        c.esegui(*session);
        const std::map<std::string, std::string> dopoDati = stato(dati()), dopoDest = stato(dest);
        ASSERT_TRUE(primaDati != dopoDati || primaDest != dopoDest) << c.comando;

        bool finito = false;
        int passi = 0; // the steps it was killed at: one for each file at least
        for (int passo = 1; !finito && passo < 40; ++passo) {
            passi = passo - 1;
            SCOPED_TRACE(std::string(c.comando) + " killed at step " + std::to_string(passo));
            ASSERT_NO_FATAL_FAILURE(prepara(dest));
            finito = uccisoAlPasso(passo, c.esegui);
            const Esito ripreso = RiprendiLavoriInterrotti(*session, {dati().string()});
            EXPECT_TRUE(ripreso.ok) << (ripreso.righe.empty() ? "" : ripreso.righe.front());
            const auto oraDati = stato(dati()), oraDest = stato(dest);
            const bool comePrima = oraDati == primaDati && oraDest == primaDest;
            const bool comeDopo = oraDati == dopoDati && oraDest == dopoDest;
            EXPECT_TRUE(comePrima || comeDopo);
            EXPECT_TRUE(!finito || comeDopo);
            if (!comePrima && !comeDopo) {
                for (const auto& [f, t] : oraDati)
                    ADD_FAILURE() << "dati/" << f << " = " << t;
                for (const auto& [f, t] : oraDest)
                    ADD_FAILURE() << "copia/" << f << " = " << t;
            }
        }
        EXPECT_TRUE(finito) << c.comando << " never ran to its end";
        EXPECT_GE(passi, 6) << c.comando << " was not stopped at each of its files";
    }
}

// The maintenance window puts a killed change right before it lists any archive.
TEST_F(InterruzioniTest, TheWorkAreaPutsAKilledChangeRightBeforeItsCommands)
{
    ASSERT_NO_FATAL_FAILURE(prepara(root_ / "copia"));
    const auto prima = stato(dati());
    ASSERT_FALSE(
        uccisoAlPasso(3, [&](engine::Session& s) { (void)CancellaArchivio(s, tabella("ROSSI.db"), false); }));
    ASSERT_NE(stato(dati()), prima);
    TManutWnd area;
    area.Comando(703); // the file chooser is cancelled
    EXPECT_EQ(stato(dati()), prima);
    ASSERT_FALSE(area.elenco.empty());
    EXPECT_EQ(area.elenco.front(), "Lavori interrotti: fatto");
}

// Another workstation mounts the shared folder elsewhere: the note's paths inside the folder still
// name the archive's files there.
TEST_F(InterruzioniTest, AKilledChangeIsPutRightFromAnotherMountOfTheFolder)
{
    ASSERT_NO_FATAL_FAILURE(prepara(root_ / "copia"));
    const auto prima = stato(dati());
    ASSERT_FALSE(uccisoAlPasso(4, [&](engine::Session& s) {
        (void)RinominaArchivio(s, tabella("ROSSI.db"), tabella("VERDI.db"), false);
    }));
    const fs::path altrove = root_ / "altro-mount" / "dati";
    fs::create_directories(altrove.parent_path());
    fs::rename(dati(), altrove);
    const Esito e = RiprendiLavoriInterrotti(*session, {altrove.string()});
    EXPECT_TRUE(e.ok) << (e.righe.empty() ? "" : e.righe.front());
    EXPECT_EQ(stato(altrove), prima);
}

TEST_F(InterruzioniTest, AChangeStillRunningOnAnotherWorkstationIsLeftAlone)
{
    archivioConNota("ROSSI");
    const auto prima = stato(dati());
    clinora::test::stopTestSession(session);
    clinora::test::Figlio figlio([&](int su, int giu) {
        auto s = clinora::test::startTestSession(root_ / "locks", root_ / "priv-figlio", "figlio");
        if (!s) return 2;
        int n = 0;
        OsservaPassi([&] {
            if (++n == 2) { // two files moved: wait for the test
                clinora::test::scriviByte(su, 'a');
                (void)clinora::test::leggiByte(giu);
            }
        });
        const bool ok = CancellaArchivio(*s, tabella("ROSSI.db"), false).ok;
        clinora::test::scriviByte(su, ok ? 'f' : 'x');
        return 0;
    });
    ASSERT_EQ(figlio.risposta(), 'a');
    session = clinora::test::startTestSession(root_ / "locks", root_ / "priv");
    const auto durante = stato(dati());
    const Esito e = RiprendiLavoriInterrotti(*session, {dati().string()});
    EXPECT_TRUE(e.ok);
    EXPECT_TRUE(e.righe.empty());
    EXPECT_EQ(stato(dati()), durante);
    EXPECT_NE(durante, prima);
    EXPECT_EQ(figlio.chiedi('v'), 'f');
    EXPECT_TRUE(contenuto(dati()).empty());
}

} // namespace
} // namespace clinora::manut::test
