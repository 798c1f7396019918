// Damaged table files: whatever bytes stand where a table should be, opening and walking it answers
// with a result code (a damaged or foreign file says so), never a crash, and a refused open leaves the
// file as it was.
#include "fuzz/Fuzz.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Engine.h"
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
    const fs::path table = folder() / "DANNO.db";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder(), ec))
        if (e.path().filename() != "lock" && e.path().filename() != "engine.cfg")
            fs::remove_all(e.path(), ec);
    const std::string_view b = fuzz::bytes(data, size);
    {
        std::ofstream(table, std::ios::binary | std::ios::trunc) << b;
    }
    std::unique_ptr<engine::Cursor> cursor;
    const engine::Result opened = session()->openTable(table.string(), &cursor);
    if (opened != engine::rc::Ok) {
        fuzz::check(!cursor, "a refused open gives no cursor");
        fuzz::check(!engine::message(opened).empty(), "a refusal has a message");
        if (fs::exists(table)) fuzz::check(contents(table) == b, "a refused open leaves the file as it was");
        return 0;
    }
    engine::Record row;
    for (int i = 0; i < 10000; ++i) {
        const engine::Result r = cursor->next(&row);
        if (r != engine::rc::Ok) break;
    }
    cursor.reset();
    return 0;
}
