// The engine connection over a fixture drive C: with the workstation folder "C:\studio", lock folders
// under "C:\rete", registry hives and the engine's configuration file in the fixture, and boxes
// scripted. Several workstations are forked children, each with its own user and host name.
#include "dbkit/MotoreDB.h"

#include "dbkit/ChkRslt.h"
#include "dbkit/CreaTabelle.h"
#include "dbkit/Data.h"
#include "dbkit/FileIni.h"
#include "dbkit/Tabelle.h"
#include "platform/engine/Engine.h"
#include "platform/path/Path.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace clinora;

namespace {

// Stored paths use the drive-letter form. They reach real files through the drive table, which
// SetUp points at the temporary folder.
const std::string kStudio = "C:\\studio";
const std::string kLocalFile = "C:\\studio\\ordiva.ini";

// The whole text is spelled out because the box is matched exactly; a change of wording or line
// breaks in the program has to be repeated here.
const std::string kBoxNoNetDir = "Non è stata specificata la cartella per il lock dei record\n\n"
                                 "Aprire Impostazioni|Multiutenza e configurare correttamente questa "
                                 "cartella.\n\nViene presa la configurazione di default";

std::string boxCartellaMancante(const std::string& folder)
{
    return "La cartella " + folder +
           " per il lock dei record non è disponibile.\nIl database viene avviato in locale sul disco C.\n\n"
           "Verificare il cavo, le schede e le connessioni di rete, oppure rivolgersi al proprio sistemista "
           "hardware.";
}

// An information box captioned "Attenzione" with exactly `text` (or, with `part`, holding it).
ui::BoxExpectation attenzione(const std::string& text, bool part = false)
{
    test::ExpectedBox e;
    e.caption("Attenzione").icon(ui::Icon::Information);
    return part ? e.containing(text) : e.text(text);
}

// A forked workstation that runs `body` and reports one line through a pipe.
class Postazione
{
public:
    // The pipe is made before the fork so that both processes share it. If it cannot be made, both
    // members stay at -1, report gives an empty line and kill does nothing.
    explicit Postazione(std::function<std::string()> body)
    {
        int p[2];
        if (::pipe(p) != 0) return;
        // The child never returns from this constructor: it reports, then waits to be killed. It
        // therefore never reaches the fixture's TearDown, which would delete the folder the parent
        // is still using.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(p[0]);
            // The line break ends the report, so a body has to return a single line.
            const std::string line = body() + "\n";
            [[maybe_unused]] auto n = ::write(p[1], line.data(), line.size());
            ::pause(); // stays alive, holding what it took, until killed
            ::_exit(0);
        }
        ::close(p[1]);
        // The parent has just closed its own writing end. If the child dies before reporting,
        // reading then meets the end of the pipe instead of waiting forever.
        read_ = p[0];
    }
    // Going out of scope ends the workstation, so a test must keep the object for as long as the
    // workstation has to count as running.
    ~Postazione()
    {
        kill();
        if (read_ >= 0) ::close(read_);
    }
    // Blocks until the child has finished its body, which is also what puts the workstations in
    // order: once the report is in, the connection has been opened and the row written.
    std::string report()
    {
        std::string line;
        char c = 0;
        while (read_ >= 0 && ::read(read_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    void kill()
    {
        // Guards against more than a repeated call: to the system, a process number of -1 means
        // every process that may be signalled.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        // SIGKILL leaves the child no chance to close its connection, so its lock rows stay behind
        // as after a crash. Waiting for it makes sure it is really gone before the next
        // workstation starts.
        int st = 0;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int read_ = -1;
};

// The rows of the lock table as "User:Codice Cliente", sorted, comma-separated.
std::string righeLock(const std::string& table = dbkit::szFileLock())
{
    // The slot is read on each call, because its content changes with every opening and closing.
    engine::Session* db = *dbkit::GetphDb();
    std::unique_ptr<engine::Cursor> c;
    // A question mark means that the table could not be read, which must not be mistaken for the
    // empty text of a table without rows.
    if (!db || db->openTable(table, &c) != engine::rc::Ok) return "?";
    std::vector<std::string> rows;
    engine::Record r = c->makeRecord();
    while (c->next(&r) == engine::rc::Ok) {
        std::string user;
        std::int32_t code = 0;
        // Field numbers start at 1 and match those written by aggiungiLock: 4 is the code and 5
        // the user.
        r.getString(5, &user);
        r.getInt(4, &code);
        rows.push_back(user + ":" + std::to_string(code));
    }
    // Sorting makes the result independent of the order in which the table returns its rows. The
    // comparison is textual, so a code of 10 would come before 2 for the same user.
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const auto& row : rows)
        out += (out.empty() ? "" : ",") + row;
    return out;
}

// A patient locked by this process, as the registry's hard lock writes it.
bool aggiungiLock(int code)
{
    engine::Session* db = *dbkit::GetphDb();
    std::unique_ptr<engine::Cursor> c;
    if (!db || db->openTable(dbkit::szFileLock(), &c) != engine::rc::Ok) return false;
    engine::Record r = c->makeRecord();
    r.putString(1, "C:\\studio\\dati\\ROSSI.db");
    r.putString(2, "Rossi");
    r.putString(3, "Paziente " + std::to_string(code));
    r.putInt(4, code);
    // The name comes from the identity in force at this moment, so a test can write a row for
    // somebody else by changing the identity first.
    r.putString(5, dbkit::NomeUtenteLock());
    return c->append(r) == engine::rc::Ok;
}

// Each test gets its own folder tree, drive C:, registry and engine configuration. Much of what is
// under test is process-wide, such as the connection, the settings object, the identity and the
// switched-off network, so TearDown has to undo each of them.
class MotoreDBTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_ = test::uniqueTempPath("clinora-motore");
        fs::create_directories(root_ / "c" / "studio");
        fs::create_directories(root_ / "c" / "utenti" / "anna");
        // From here on "C:\\" means this folder, so the paths in the settings and in the tests
        // never touch a real drive.
        path::DriveTable::instance().set('C', root_ / "c");
        hives_.emplace(root_ / "config", root_ / "machine" / "registry.ini");
        // The engine's configuration path is global, so the old one is kept to be put back in
        // TearDown.
        oldConfig_ = engine::Engine::configFile();
        engine::Engine::setConfigFile(root_ / "engine.cfg");
        dbkit::ImpostaIdentita("anna", "ws1");
    }

    void TearDown() override
    {
        // The connection is closed first, while the drive mapping, the registry and the folder it
        // uses still exist. The folder itself goes last.
        dbkit::DestroyMotoreDB();
        dbkit::dropFileIni();
        // A workstation that was turned local stays so across later openings, so without this call
        // one test would leave the next without a network.
        dbkit::RiattivaRete();
        dbkit::ImpostaIdentita("", "");
        engine::Engine::setConfigFile(oldConfig_);
        hives_.reset();
        path::DriveTable::instance().clear();
        test::removeFolder(root_);
    }

    static fs::path native(const std::string& stored) { return path::toNative(stored); }

    // The local ordiva.ini and a fresh settings object on it.
    void impostazioni(bool attiva, const std::string& netDir, int hardLock = 0)
    {
        // The file is rewritten from scratch, so nothing from an earlier call within the same test
        // remains in it.
        std::ofstream(native(kLocalFile), std::ios::binary | std::ios::trunc)
            << "[Risorse comuni]\nUser Path=C:\\utenti\\anna\n[Rete]\nAttiva=" << (attiva ? 1 : 0)
            << "\nNetDir=" << netDir << "\nHardLock=" << hardLock << "\n";
        // The old connection and settings object are dropped before the file is read again; the
        // network is also switched back on, in case an earlier opening turned it off.
        dbkit::DestroyMotoreDB();
        dbkit::dropFileIni();
        dbkit::RiattivaRete();
        dbkit::IniziaFileIni(kStudio);
    }

    // The engine's configuration with NET DIR as given (nullopt: no entry at all).
    void netDirMotore(const std::optional<std::string>& value)
    {
        std::error_code ec;
        // Removing the whole file is what makes "no entry" different from an empty entry. The
        // error code form keeps a file that is not there from throwing.
        fs::remove(root_ / "engine.cfg", ec);
        if (value) engine::Engine::setConfig(dbkit::kConfigParadox, dbkit::kNetDirVoce, *value);
    }

    static std::optional<std::string> leggiNetDir()
    {
        std::string v;
        // No value means that the entry is missing, which the tests must tell apart from one that
        // is there but empty.
        if (engine::Engine::getConfig(dbkit::kConfigParadox, dbkit::kNetDirVoce, &v) != engine::rc::Ok)
            return std::nullopt;
        return v;
    }

    // A workstation: opens the connection as `user` on `host`, reports the lock rows it finds, then
    // (with `code` > 0) locks that patient and reports the rows again: "<found>|<after>".
    Postazione postazione(const std::string& user, const std::string& host, int code)
    {
        // The object is returned without a copy, which the language guarantees for this form. Keep
        // it so: a copy would own the same child, and its destructor would kill it.
        return Postazione([=] {
            // A failed assertion in the child would not reach the parent's test result, so every
            // failure, including an unexpected box, is returned as text and shows up when the
            // parent compares the report.
            test::RecordingUi ui;
            dbkit::ImpostaIdentita(user, host);
            // The fork copies the parent's settings object, so it is dropped and read again as a
            // separate workstation would do.
            dbkit::dropFileIni();
            dbkit::IniziaFileIni(kStudio);
            if (!dbkit::ApriMotoreDB(true)) return std::string("apertura fallita");
            if (!ui.boxes.empty()) return "box: " + ui.boxes.front().text;
            // The rows are read before the new lock is added, so the first half shows what opening
            // the connection left in the table.
            std::string out = righeLock() + "|";
            if (code > 0 && !aggiungiLock(code)) return std::string("lock fallito");
            return out + righeLock();
        });
    }

    fs::path root_;
    fs::path oldConfig_;
    std::optional<test::RedirectedRegistry> hives_;
};

// With the network on, NetDir decides and is copied to the engine's NET DIR when the two differ by
// more than case. When it is empty a box appears and the engine's folder is used, or "C:\\" if the
// engine has none. With the network off, NetDir is ignored and nothing is written.
TEST_F(MotoreDBTest, LockFolderFromTheSettingsAndTheEngine)
{
    fs::create_directories(native("C:\\rete"));
    fs::create_directories(native("C:\\altra"));
    struct Caso
    {
        const char* nome;
        bool attiva;
        std::string netDir;
        std::optional<std::string> motore;
        bool boxNoNetDir;
        // Kept apart from the session's folder because the two can differ: in the last case the
        // session uses "C:\\" while the engine's entry stays missing.
        std::optional<std::string> motoreDopo;
        std::string cartella; // the session's lock folder (stored)
    };
    const std::vector<Caso> casi = {
        {"network, no NetDir, engine has none: default C:\\ written", true, "", std::nullopt, true, "C:\\",
         "C:\\"},
        {"network, no NetDir: the engine's folder", true, "", "C:\\rete", true, "C:\\rete", "C:\\rete"},
        {"network, NetDir equal but for case: nothing written", true, "C:\\RETE", "c:\\rete", false,
         "c:\\rete", "C:\\rete"},
        {"network, NetDir differs: written", true, "C:\\altra", "C:\\rete", false, "C:\\altra", "C:\\altra"},
        {"network, engine has none: written", true, "C:\\altra", std::nullopt, false, "C:\\altra",
         "C:\\altra"},
        {"local: the engine's folder, NetDir ignored", false, "C:\\altra", "C:\\rete", false, "C:\\rete",
         "C:\\rete"},
        {"local, engine has none: C:\\, nothing written", false, "C:\\altra", std::nullopt, false,
         std::nullopt, "C:\\"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ui::ScriptedUi ui;
        if (caso.boxNoNetDir) ui.expect(attenzione(kBoxNoNetDir));
        // This call closes the connection of the previous case, so the engine's configuration is
        // changed only while the engine is closed.
        impostazioni(caso.attiva, caso.netDir);
        netDirMotore(caso.motore);
        ASSERT_TRUE(dbkit::ApriMotoreDB(true));
        engine::Session* db = *dbkit::GetphDb();
        ASSERT_NE(db, nullptr);
        EXPECT_TRUE(db->isDatabaseOpen());
        // Compares the folders themselves and not their spelling, so letter case and the drive
        // mapping play no part.
        EXPECT_TRUE(fs::equivalent(db->lockFolder(), native(caso.cartella))) << db->lockFolder();
        EXPECT_EQ(leggiNetDir(), caso.motoreDopo);
        EXPECT_EQ(dbkit::ReteAttiva(), caso.attiva);
        EXPECT_FALSE(dbkit::MotoreSolaLettura());
        EXPECT_TRUE(dbkit::szFileLock().empty()); // HardLock is 0
        std::string netDir;
        EXPECT_TRUE(dbkit::GetCfgNetFile(netDir));
        // The setting is returned as it is written in the file, even where the session uses
        // another folder.
        EXPECT_EQ(netDir, caso.netDir);
        // A box that was expected but never shown would still be waiting here.
        EXPECT_EQ(ui.pendingAnswers(), 0u);
    }
}

TEST_F(MotoreDBTest, HandleSlotFollowsOpenAndClose)
{
    impostazioni(false, "");
    // The address of the slot is fetched once and must stay good through every opening and
    // closing; only the pointer stored in it changes.
    engine::Session** slot = dbkit::GetphDb();
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(dbkit::GetNetErrUser(), "");
    ASSERT_TRUE(dbkit::ApriMotoreDB(false));
    ASSERT_NE(*slot, nullptr);
    EXPECT_EQ(dbkit::GetNetErrUser(), "anna");
    EXPECT_TRUE(engine::Engine::isOpen());
    // The session's scratch folder is the kind-12 folder (without a common folder, the current one);
    // dates are day-month-year with "/".
    EXPECT_TRUE(fs::equivalent((*slot)->privateFolder(), native(kStudio)));
    EXPECT_EQ((*slot)->dateFormat().order, engine::DateOrder::DayMonthYear);
    EXPECT_EQ((*slot)->dateFormat().separator, "/");
    EXPECT_EQ(dbkit::sessionDateOrder(), dbkit::DateOrder::DayMonthYear);

    // Opening again closes the open connection first: the engine is not opened twice.
    ASSERT_TRUE(dbkit::ApriMotoreDB(false));
    EXPECT_EQ(slot, dbkit::GetphDb());
    ASSERT_NE(*slot, nullptr);
    dbkit::DestroyMotoreDB();
    EXPECT_EQ(*slot, nullptr);
    EXPECT_FALSE(engine::Engine::isOpen());
    EXPECT_EQ(dbkit::GetNetErrUser(), "");
    dbkit::DestroyMotoreDB(); // closing a closed connection does nothing
}

TEST_F(MotoreDBTest, WithoutSettingsObjectOpeningFailsWithAReport)
{
    // With no settings object there is nothing to take the folders from, so opening fails, reports
    // the reason and leaves the slot null.
    dbkit::dropFileIni();
    test::RecordingUi ui;
    EXPECT_FALSE(dbkit::ApriMotoreDB(true));
    EXPECT_EQ(*dbkit::GetphDb(), nullptr);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.front().caption, dbkit::kCaptionErrori);
    // Searching backwards from position 0 finds the text only at the very start, so this checks
    // the beginning of the message.
    EXPECT_EQ(ui.boxes.front().text.rfind("ERRORE - Init\r\n", 0), 0u) << ui.boxes.front().text;
    // The starting value shows that the call really clears the text, and that having no settings
    // does not count as a failure.
    std::string netDir = "x";
    EXPECT_TRUE(dbkit::GetCfgNetFile(netDir));
    EXPECT_EQ(netDir, "");
}

TEST_F(MotoreDBTest, MissingLockFolderInNetworkModeTurnsLocalAndRefusesWrites)
{
    const std::string manca = "C:\\rete\\manca";
    const std::string codici = "C:\\studio\\STANDARD.db";
    const std::string nuova = "C:\\studio\\ALTRO.db";
    const std::string messaggio =
        "Finché la cartella per il lock dei record non è di nuovo disponibile, gli archivi si possono "
        "consultare ma non modificare.";
    // A shared table with one row, written while the network was there.
    fs::create_directories(native("C:\\rete"));
    {
        // This first connection has its own scripted interface, so a box shown while the table is
        // being prepared cannot use up the ones expected later.
        ui::ScriptedUi ui;
        impostazioni(true, "C:\\rete");
        ASSERT_TRUE(dbkit::ApriMotoreDB(false));
        engine::Session* db = *dbkit::GetphDb();
        ASSERT_EQ(db->createTable(dbkit::DescrittoreTabella(codici, dbkit::tracciato(dbkit::TblType::Codici)),
                                  false),
                  engine::rc::Ok);
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(db->openTable(codici, &c), engine::rc::Ok);
        engine::Record r = c->makeRecord();
        r.putString(1, "A01");
        r.putInt(2, 1);
        r.putString(3, "Visita");
        ASSERT_EQ(c->append(r), engine::rc::Ok);
    }
    // Compared again after the refused changes, to show that none of them reached the file.
    const auto dimensione = fs::file_size(native(codici));

    ui::ScriptedUi ui;
    // Two boxes in this order: first the missing folder, then the notice that the archives can
    // only be read.
    ui.expect(attenzione(boxCartellaMancante(manca)));
    ui.expect(attenzione(messaggio));
    // Hard locking is switched on, so the missing lock table below is due to the read-only state
    // and not to the setting.
    impostazioni(true, manca, 1);
    // The engine starts with a folder that does exist. It is not used as a fallback: the session
    // goes to "C:\\".
    netDirMotore("C:\\rete");
    ASSERT_TRUE(dbkit::ApriMotoreDB(true));

    // The folder asked for still became the engine's NET DIR, before its absence was found.
    EXPECT_EQ(leggiNetDir(), manca);
    EXPECT_FALSE(dbkit::ReteAttiva());
    EXPECT_FALSE(dbkit::cFileIni()->networked());
    EXPECT_TRUE(dbkit::MotoreSolaLettura());
    // Nothing to hard-lock while nothing can be changed.
    EXPECT_TRUE(dbkit::szFileLock().empty());
    EXPECT_FALSE(fs::exists(native("C:\\ct_lock.db")));

    engine::Session* db = *dbkit::GetphDb();
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->isReadOnly());
    EXPECT_TRUE(fs::equivalent(db->lockFolder(), native("C:\\")));
    // The shared table reads as usual; every change of it, or of any table, is refused.
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(db->openTable(codici, &c), engine::rc::Ok);
    engine::Record r = c->makeRecord();
    ASSERT_EQ(c->next(&r), engine::rc::Ok);
    std::string descrizione;
    ASSERT_EQ(r.getString(3, &descrizione), engine::rc::Ok);
    EXPECT_EQ(descrizione, "Visita");
    // A row for the append that differs from the stored one, while r itself is altered for the
    // modify.
    engine::Record altro = r;
    altro.putInt(2, 2);
    r.putString(3, "Controllo");
    struct Caso
    {
        const char* nome;
        std::function<engine::Result()> chiamata;
    };
    // The cursor still stands on the row read above, which modify and remove need in order to have
    // something to act on. Each call must fail with the read-only result and not for some other
    // reason.
    const std::vector<Caso> rifiutati = {
        {"append", [&] { return c->append(altro); }},
        {"modify", [&] { return c->modify(r); }},
        {"remove", [&] { return c->remove(); }},
        {"write lock", [&] { return c->getRecord(&r, engine::LockType::Write); }},
        {"SQL update",
         [&] { return db->executeDirect("UPDATE \"" + codici + "\" SET Descrizione = 'X'", {}); }},
        {"delete the table", [&] { return db->deleteTable(codici); }},
        {"create a table",
         [&] {
             return db->createTable(
                 dbkit::DescrittoreTabella(nuova, dbkit::tracciato(dbkit::TblType::Codici)), false);
         }},
    };
    for (const Caso& caso : rifiutati) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(caso.chiamata(), engine::rc::TableReadOnly);
    }
    // The cursor is released before the file is measured, so that no open handle is involved in
    // the comparison.
    c.reset();
    EXPECT_EQ(fs::file_size(native(codici)), dimensione);
    EXPECT_FALSE(fs::exists(native(nuova)));

    // Later opens in this process stay local and read-only, without the boxes again.
    dbkit::DestroyMotoreDB();
    ASSERT_TRUE(dbkit::ApriMotoreDB(true));
    EXPECT_TRUE(dbkit::MotoreSolaLettura());
    EXPECT_TRUE((*dbkit::GetphDb())->isReadOnly());
    EXPECT_FALSE(dbkit::ReteAttiva());
    EXPECT_EQ(ui.pendingAnswers(), 0u);

    // Once the settings are taken anew and the folder is there, the workstation is networked again.
    fs::create_directories(native(manca));
    // Closing and opening again was not enough above. Here the settings are reloaded and the
    // network is allowed again before the connection is opened.
    dbkit::cFileIni()->Load();
    dbkit::RiattivaRete();
    ASSERT_TRUE(dbkit::ApriMotoreDB(true));
    EXPECT_TRUE(dbkit::ReteAttiva());
    EXPECT_FALSE(dbkit::MotoreSolaLettura());
    EXPECT_FALSE((*dbkit::GetphDb())->isReadOnly());
    EXPECT_EQ(dbkit::szFileLock(), manca + "\\ct_lock.db");
    // The same table and row as before now accept the change, so the refusals came from the
    // connection and not from the file.
    ASSERT_EQ((*dbkit::GetphDb())->openTable(codici, &c), engine::rc::Ok);
    ASSERT_EQ(c->next(&r), engine::rc::Ok);
    r.putString(3, "Controllo");
    EXPECT_EQ(c->modify(r), engine::rc::Ok);
}

TEST_F(MotoreDBTest, LockTableOnlyWithFlagAndSetting)
{
    fs::create_directories(native("C:\\rete"));
    struct Caso
    {
        const char* nome;
        bool flag;
        int hardLock;
        bool tabella;
    };
    // The case that creates the table comes last on purpose: all cases share one folder, and the
    // file would still be there for any case after it.
    const std::vector<Caso> casi = {
        {"flag false", false, 1, false},
        {"setting 0", true, 0, false},
        {"both", true, 1, true},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ui::ScriptedUi ui;
        impostazioni(true, "C:\\rete", caso.hardLock);
        ASSERT_TRUE(dbkit::ApriMotoreDB(caso.flag));
        EXPECT_EQ(fs::exists(native("C:\\rete\\ct_lock.db")), caso.tabella);
        if (caso.tabella) {
            EXPECT_EQ(dbkit::szFileLock(), "C:\\rete\\ct_lock.db");
            std::vector<engine::FieldDesc> fields;
            ASSERT_EQ((*dbkit::GetphDb())->fieldDescriptors(dbkit::szFileLock(), &fields), engine::rc::Ok);
            ASSERT_EQ(fields.size(), 5u);
            // Index 4 here is field number 5 of the records, the one that righeLock reads as the
            // user.
            EXPECT_EQ(fields[4].name, "User");
            EXPECT_EQ(righeLock(), ""); // created empty, no purge in that start
        } else {
            EXPECT_TRUE(dbkit::szFileLock().empty());
        }
    }
}

TEST_F(MotoreDBTest, LockFolderPathGetsOneSeparator)
{
    fs::create_directories(native("C:\\rete"));
    ui::ScriptedUi ui;
    // The folder is given with a trailing separator; the path of the lock table must not contain
    // it twice.
    impostazioni(true, "C:\\rete\\", 1);
    ASSERT_TRUE(dbkit::ApriMotoreDB(true));
    EXPECT_EQ(dbkit::szFileLock(), "C:\\rete\\ct_lock.db");
}

TEST_F(MotoreDBTest, RestartPurgesRowsOfHoldersThatAreGone)
{
    fs::create_directories(native("C:\\rete"));
    ui::ScriptedUi ui;
    impostazioni(true, "C:\\rete", 1);
    ASSERT_TRUE(dbkit::ApriMotoreDB(true));
    ASSERT_TRUE(aggiungiLock(1)); // this user's, from a run that then crashed
    // Only the identity changes, not the connection: the second row is written by this same
    // process under another name.
    dbkit::ImpostaIdentita("bruno", "ws2");
    ASSERT_TRUE(aggiungiLock(2)); // written under a name nobody runs as any more
    dbkit::ImpostaIdentita("anna", "ws1");
    ASSERT_EQ(righeLock(), "anna:1,bruno:2");
    dbkit::DestroyMotoreDB();

    // Neither holder has a running connection any more, so both rows go, including the one under a
    // user name other than the one now starting.
    ASSERT_TRUE(dbkit::ApriMotoreDB(true));
    EXPECT_EQ(righeLock(), "");
    // Without hard locking the table is not touched.
    ASSERT_TRUE(aggiungiLock(3));
    // This closes the open connection and opens another without hard locking. The row survives, so
    // closing does not purge; that happens on opening with the flag set.
    ASSERT_TRUE(dbkit::ApriMotoreDB(false));
    EXPECT_TRUE(dbkit::szFileLock().empty());
    // The table has no name in this mode, so its path is given explicitly.
    EXPECT_EQ(righeLock("C:\\rete\\ct_lock.db"), "anna:3");
    ASSERT_TRUE(dbkit::ApriMotoreDB(true));
    EXPECT_EQ(righeLock(), "");
}

TEST_F(MotoreDBTest, LockUserNameIsCutToTheFieldWidth)
{
    // The field holds 14 characters. "amministratore" fits exactly, and "nicolò.dellagi" is 14
    // characters but 15 bytes in UTF-8, so a cut by bytes would lose its last letter.
    const std::vector<std::pair<std::string, std::string>> casi = {
        {"anna", "anna"},
        {"amministratore", "amministratore"},
        {"amministratore2", "amministratore"},
        {"nicolò.dellagiustina", "nicolò.dellagi"}, // characters, not bytes
    };
    for (const auto& [nome, atteso] : casi) {
        dbkit::ImpostaIdentita(nome, "ws1");
        EXPECT_EQ(dbkit::NomeUtenteLock(), atteso) << nome;
    }
    // With no identity set the name must still not be empty, or the lock rows could not be told
    // apart by user.
    dbkit::ImpostaIdentita("", "");
    EXPECT_FALSE(dbkit::NomeUtenteLock().empty()); // the login name
}

TEST_F(MotoreDBTest, DamagedLockTableIsReportedAndTheStartGoesOn)
{
    fs::create_directories(native("C:\\rete"));
    // A file of plain "x" bytes in place of the table, with a known length so that it can be
    // checked afterwards.
    std::ofstream(native("C:\\rete\\ct_lock.db"), std::ios::binary) << std::string(3000, 'x');
    // Records whatever boxes appear instead of expecting an exact list, as only the first one is
    // examined.
    test::RecordingUi ui;
    impostazioni(true, "C:\\rete", 1);
    EXPECT_TRUE(dbkit::ApriMotoreDB(true));
    EXPECT_NE(*dbkit::GetphDb(), nullptr);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.front().caption, dbkit::kCaptionErrori);
    EXPECT_NE(ui.boxes.front().text.find("ERRORE - C:\\rete\\ct_lock.db"), std::string::npos)
        << ui.boxes.front().text;
    // The damaged file is left as it was.
    EXPECT_EQ(fs::file_size(native("C:\\rete\\ct_lock.db")), 3000u);
}

TEST_F(MotoreDBTest, WorkstationsShareTheLockRowsAndARestartPurgesOnlyTheDead)
{
    fs::create_directories(native("C:\\rete"));
    // The parent only writes the settings file that the children read; it opens no connection of
    // its own and so does not count as a running workstation.
    impostazioni(true, "C:\\rete", 1);

    Postazione anna = postazione("anna", "ws1", 1);
    ASSERT_EQ(anna.report(), "|anna:1"); // created the table
    Postazione bruno = postazione("bruno", "ws2", 2);
    // The first workstation is still running, so opening a second one leaves its row in place.
    ASSERT_EQ(bruno.report(), "anna:1|anna:1,bruno:2"); // sees the first one's row
    Postazione carla = postazione("carla", "ws3", 3);
    ASSERT_EQ(carla.report(), "anna:1,bruno:2|anna:1,bruno:2,carla:3");

    // Killed without closing, these two leave their rows behind, while the second workstation goes
    // on running.
    anna.kill();
    carla.kill();
    // The purge covers every dead holder and not just the user who restarts: the row of "carla"
    // goes too. With code 0 no row is added, so both halves of the report are equal.
    Postazione riavvio = postazione("anna", "ws1", 0);
    EXPECT_EQ(riavvio.report(), "bruno:2|bruno:2");
}

TEST_F(MotoreDBTest, SameUserOnAnotherLiveWorkstationKeepsItsRows)
{
    fs::create_directories(native("C:\\rete"));
    impostazioni(true, "C:\\rete", 1);

    // The same user name as below on a different host, so the row can be kept only if the holder
    // is judged by user and workstation together, or by being alive, and not by name alone.
    Postazione altra = postazione("anna", "ws2", 5);
    ASSERT_EQ(altra.report(), "|anna:5");
    {
        Postazione questa = postazione("anna", "ws1", 0);
        EXPECT_EQ(questa.report(), "anna:5|anna:5");
    }
    // The workstation of the inner block has already ended with its scope. Once this one is gone
    // too nobody holds the row, and the next start finds the table empty.
    altra.kill();
    Postazione dopo = postazione("anna", "ws1", 0);
    EXPECT_EQ(dopo.report(), "|");
}

} // namespace
