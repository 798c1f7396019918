/*
 * Exercises ListaSms, which turns a table into text, and InviaListaSms, which hands that text to
 * the SMS program, starting it when it is not running. Each test builds its rows with elenco. The
 * sending tests first create an Ambiente, because it points the configuration and runtime folders
 * at a temporary folder, and the registry entry for the program must be written after that. What
 * happened is then read from the messages received, the boxes shown and a marker file that exists
 * only if the command line was run.
 */
#include "plugins/common/Sms.h"

#include "platform/ipc/Window.h"
#include "platform/registry/Registry.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/ProgrammaSms.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace clinora;
using clinora::report::FieldType;
using clinora::report::MemTable;
namespace fs = std::filesystem;

namespace {

struct Persona
{
    const char* cognome;
    const char* nome;
    const char* cell;
    bool sms;
};

std::unique_ptr<MemTable> elenco(std::initializer_list<Persona> persone)
{
    auto t = std::make_unique<MemTable>(std::vector<report::FieldDef>{{"Cognome", FieldType::Text},
                                                                      {"Nome", FieldType::Text},
                                                                      {"TelCell", FieldType::Text},
                                                                      {"Sms", FieldType::Logical}});
    for (const auto& p : persone) {
        t->append();
        t->set("Cognome", std::string(p.cognome));
        t->set("Nome", std::string(p.nome));
        // An empty number leaves the field unset, while a number made of blanks is stored as it
        // is; the list test depends on this difference.
        if (*p.cell) t->set("TelCell", std::string(p.cell));
        t->set("Sms", p.sms);
        t->post();
    }
    return t;
}

// The registry of a scope, with the SMS program's command line (none: nothing written).
struct Ambiente
{
    // Must stay the first member: the two environment overrides below build their paths from it,
    // and they are undone before the folder is destroyed.
    test::TempFolder tmp;
    test::ScopedEnv config{"XDG_CONFIG_HOME", (tmp / "config").string()};
    test::ScopedEnv runtime{"XDG_RUNTIME_DIR", (tmp / "run").string()};
    explicit Ambiente(const std::string& app = {})
    {
        // A runtime folder is expected to belong to its user alone, so it is created here and its
        // permissions are replaced with owner-only ones.
        fs::create_directories(tmp / "run");
        fs::permissions(tmp / "run", fs::perms::owner_all);
        if (!app.empty())
            registry::Registry(registry::Hive::CurrentUser)
                .writeString("Software\\Morvane Software\\RelaySms", "APP", app);
    }
    // A command line that leaves a mark when it is started.
    std::string marcatore() const { return "/usr/bin/touch " + (tmp / "avviato").string(); }
    bool avviato() const { return fs::exists(tmp / "avviato"); }
};

} // namespace

TEST(Sms, TheListCarriesTheConsentingPeopleAsStoredLineByLine)
{
    auto t = elenco({{"ROSSI", "MARIO", "333 1", true},
                     {"VERDI", "ADA", "  ", true},
                     {"BIANCHI", "LUCA", "347", false},
                     {"NERI", "EVA", "", true}});
    // ROSSI and VERDI remain, the latter with her two blanks untouched; BIANCHI lacks the consent
    // flag and NERI has no number.
    EXPECT_EQ(plugins::ListaSms(*t), "ROSSI, MARIO,333 1\r\nVERDI, ADA,  \r\n");
    EXPECT_TRUE(t->eof()) << "the table stays after its last row";
}

TEST(Sms, TheRunningProgramGetsTheListOnceAndIsNotStartedAgain)
{
    Ambiente amb;
    // The marker's path lies inside amb.tmp, so this command can only be written once amb exists,
    // not passed to its constructor.
    registry::Registry(registry::Hive::CurrentUser)
        .writeString("Software\\Morvane Software\\RelaySms", "APP", amb.marcatore());
    test::ProgrammaSms sms;
    ui::ScriptedUi ui;
    auto t = elenco(
        {{"ROSSI", "MARIO", "333", true}, {"VERDI", "ADA", "349", true}, {"NERI", "EVA", "340", false}});
    ASSERT_TRUE(plugins::InviaListaSms(t.get()));
    ASSERT_EQ(sms.ricevuti.size(), 1u);
    EXPECT_EQ(sms.ricevuti[0].dwData, 0);
    EXPECT_EQ(sms.ricevuti[0].bytes, "ROSSI, MARIO,333\r\nVERDI, ADA,349\r\n");
    // The two lines have 16 and 14 characters, plus two for each CR LF: 34 bytes in all, which a
    // trailing zero would make 35.
    EXPECT_EQ(sms.ricevuti[0].bytes.size(), std::string("ROSSI, MARIO,333VERDI, ADA,349").size() + 4)
        << "no terminating zero";
    EXPECT_FALSE(amb.avviato());
}

TEST(Sms, NobodyToSendStartsNothingAndASilentProgramIsToldInABox)
{
    {
        Ambiente amb;
        registry::Registry(registry::Hive::CurrentUser)
            .writeString("Software\\Morvane Software\\RelaySms", "APP", amb.marcatore());
        ui::ScriptedUi ui;
        // One person has a number but no consent, the other consent but no number, so the list
        // comes out empty.
        auto t = elenco({{"ROSSI", "MARIO", "333", false}, {"VERDI", "ADA", "", true}});
        EXPECT_FALSE(plugins::InviaListaSms(t.get()));
        EXPECT_FALSE(plugins::InviaListaSms(nullptr));
        EXPECT_FALSE(amb.avviato());
        EXPECT_TRUE(ui.boxes().empty());
    }
    {
        // a program that starts but never opens its window
        Ambiente amb("/bin/sleep 3");
        ui::ScriptedUi ui;
        ui.expect(test::ExpectedBox().caption("Attenzione").containing("non ha risposto in tempo"));
        auto t = elenco({{"ROSSI", "MARIO", "333", true}});
        plugins::OpzioniAvvio opzioni;
        // 300 ms run out well before the 3 seconds of sleep, so it is the time limit that ends the
        // wait.
        opzioni.limite = std::chrono::milliseconds(300);
        EXPECT_FALSE(plugins::InviaListaSms(t.get(), opzioni));
    }
    {
        // a bare name is the host's program, never one of the search path
        Ambiente amb("touch");
        ui::ScriptedUi ui;
        ui.expect(
            test::ExpectedBox().caption("Attenzione").containing("Impossibile avviare il programma touch"));
        plugins::OpzioniAvvio opzioni;
        // The temporary folder holds no "touch", so the start must fail even though the system has
        // a program of that name.
        opzioni.cartellaProgramma = amb.tmp.path();
        auto t = elenco({{"ROSSI", "MARIO", "333", true}});
        EXPECT_FALSE(plugins::InviaListaSms(t.get(), opzioni));
    }
}
