// Damaged table files: whatever bytes stand where a table should be, opening and walking it answers
// with a result code (a damaged or foreign file says so), never a crash, and a refused open leaves the
// files as they were. A table of ours goes to the engine's reader; one of the old engine to its
// converter, which reads it whole or refuses it. An input is the bytes of the .db file, optionally
// followed by a line "--MB--" and the bytes of the old table's memo file.
#include "fuzz/Fuzz.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Paradox.h"
#include "platform/engine/Session.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

using namespace clinora;
namespace fs = std::filesystem;

namespace {

fs::path folder()
{
    static const fs::path f =
        fs::temp_directory_path() / ("clinora-fuzz-table-" + std::to_string(::getpid()));
    return f;
}

engine::Session* session()
{
    static std::unique_ptr<engine::Session> s = [] {
        fs::create_directories(folder() / "lock");
        engine::Engine::setConfigFile(folder() / "engine.cfg");
        if (engine::Engine::open() != engine::rc::Ok) fuzz::broken("the engine opens");
        engine::SessionOptions o;
        o.lockFolder = folder() / "lock";
        o.user = "fuzz";
        engine::Result r = engine::rc::Ok;
        std::unique_ptr<engine::Session> started = engine::Session::start(o, &r);
        if (!started) fuzz::broken("a session starts");
        if (started->openDatabase() != engine::rc::Ok) fuzz::broken("the database opens");
        return started;
    }();
    return s.get();
}

std::string contents(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)session();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A name the session has not met: it knows a table it converted or opened by its path.
    static unsigned n = 0;
    const std::string nome = "DANNO" + std::to_string(++n);
    const fs::path table = folder() / (nome + ".db"), memo = folder() / (nome + ".MB");
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder(), ec))
        if (e.path().filename() != "lock" && e.path().filename() != "engine.cfg")
            fs::remove_all(e.path(), ec);
    const std::string_view b = fuzz::bytes(data, size);
    constexpr std::string_view kMemo = "\n--MB--\n";
    const size_t cut = b.find(kMemo);
    const std::string_view db = b.substr(0, cut);
    std::ofstream(table, std::ios::binary | std::ios::trunc) << db;
    if (cut != std::string_view::npos)
        std::ofstream(memo, std::ios::binary | std::ios::trunc) << b.substr(cut + kMemo.size());
    const bool old = engine::isOldTable(table.string());
    std::unique_ptr<engine::Cursor> cursor;
    const engine::Result opened = session()->openTable(table.string(), &cursor);
    fuzz::check(opened != engine::rc::InvalidHandle, "the table reaches the engine",
                engine::lastError().contexts[1]);
    if (opened != engine::rc::Ok) {
        fuzz::check(!cursor, "a refused open gives no cursor");
        fuzz::check(!engine::message(opened).empty(), "a refusal has a message");
        if (fs::exists(table)) fuzz::check(contents(table) == db, "a refused open leaves the file as it was");
        if (old) {
            fuzz::check(engine::lastError().contexts[1].find("vecchio formato") != std::string::npos,
                        "the old table's reader tells what it found", engine::lastError().contexts[1]);
            fuzz::reached("vecchia-rifiutata");
        }
        return 0;
    }
    fuzz::reached(old ? "vecchia-convertita" : "tabella");
    engine::Record row;
    for (int i = 0; i < 10000; ++i) {
        const engine::Result r = cursor->next(&row);
        if (r != engine::rc::Ok) break;
    }
    cursor.reset();
    (void)session()->takeConversions();
    return 0;
}
