// How a benchmark gives up: what it could not do and the engine's last failure, on standard error, then
// exit code 2. A benchmark reports figures; a failure to set up its data is not one of them.
#pragma once

#include "platform/engine/Result.h"

#include <cstdlib>
#include <iostream>
#include <string>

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

} // namespace clinora::bench
