// What the benchmark programs share: how one gives up (what it could not do and the engine's last
// failure, on standard error, then exit code 2: a failure to set up its data is no figure), and the
// folder of the running program, beside which the generated data lives.
#pragma once

#include "platform/engine/Result.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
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

// The folder of the running program (the current folder when it cannot be told).
inline std::filesystem::path programFolder()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::filesystem::current_path();
    buf[n] = 0;
    return std::filesystem::path(buf).parent_path();
}

} // namespace clinora::bench
