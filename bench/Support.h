// What the benchmark programs share: how one gives up (what it could not do and the engine's last
// failure, on standard error, then exit code 2: a failure to set up its data is no figure), the
// folder of the running program, beside which the generated data lives, and the peak memory a piece
// of work adds.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Result.h"
#include "platform/engine/Session.h"
#include "platform/text/Text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace clinora::bench {

[[noreturn]] inline void dieWithEngineError(const char* program, const std::string& what)
{
    std::cerr << program << ": " << what << "\n";
    const auto& e = engine::lastError();
    if (e.code != engine::rc::Ok) {
        std::cerr << "  engine " << e.code << ": " << e.text;
        for (const auto& c : e.contexts)
            if (!c.empty()) std::cerr << " | " << c;
        std::cerr << "\n";
    }
    std::exit(2);
}

// The engine's case-blind order for plain SQLite connections on the same files (its indexes name the
// collation "CLXNOCASE"): sqlite3_create_collation(db, "CLXNOCASE", SQLITE_UTF8, nullptr, compareNoCase).
inline int compareNoCase(void*, int la, const void* a, int lb, const void* b)
{
    return text::compareNoCase(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(la)),
                               std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lb)));
}

// The folder of the running program (the current folder when it cannot be told).
inline std::filesystem::path programFolder()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::filesystem::current_path();
    buf[n] = 0;
    return std::filesystem::path(buf).parent_path();
}

// The data folder: the "--data=FOLDER" argument when given, else `fallback`.
inline std::filesystem::path dataFolder(int argc, char** argv, std::filesystem::path fallback)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--data=", 0) == 0) fallback = a.substr(7);
    }
    return fallback;
}

// The engine opened and a session of user "bench" started with its database open, its lock and
// private folders in `folder`/private; gives up through dieWithEngineError otherwise.
inline std::unique_ptr<engine::Session> startBenchSession(const char* program,
                                                          const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder / "private", ec);
    if (engine::Engine::open()) dieWithEngineError(program, "engine");
    engine::SessionOptions o;
    o.lockFolder = o.privateFolder = folder / "private";
    o.user = "bench";
    engine::Result r = engine::rc::Ok;
    std::unique_ptr<engine::Session> s = engine::Session::start(o, &r);
    if (!s || s->openDatabase()) dieWithEngineError(program, "session");
    return s;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long statusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

// Peak resident memory added by `work`, in KiB; -1 when the peak cannot be reset (no
// /proc/self/clear_refs). Freed heap goes back to the system first, so that work that kept rows would
// show up instead of hiding in memory freed by earlier work.
inline long peakGrowthKb(const std::function<void()>& work)
{
    ::malloc_trim(0);
    {
        std::ofstream reset("/proc/self/clear_refs");
        if (!(reset << "5" << std::flush)) return -1;
    }
    const long before = statusKb("VmRSS");
    work();
    return statusKb("VmHWM") - before;
}

} // namespace clinora::bench
