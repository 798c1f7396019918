// What every fuzz driver shares: the libFuzzer entry points it defines, the way a broken contract is
// reported (a message and an abort, which libFuzzer keeps as a crash and a replay test reports as a
// failure), and the stages of its parser an input reached: the replay test fails when no seed reaches
// a stage the driver must reach, so a driver that refuses everything before its parser is caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace clinora::fuzz {

[[noreturn]] inline void broken(std::string_view contract, std::string_view detail = {})
{
    std::fprintf(stderr, "contract broken: %.*s %.*s\n", static_cast<int>(contract.size()), contract.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void check(bool holds, std::string_view contract, std::string_view detail = {})
{
    if (!holds) broken(contract, detail);
}

// The stages reached so far (see reached).
inline std::set<std::string>& stagesReached()
{
    static std::set<std::string> s;
    return s;
}

// An input got to `stage` of the parser (a table opened, a picture decoded ...).
inline void reached(std::string_view stage)
{
    stagesReached().emplace(stage);
}

inline std::string_view bytes(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace clinora::fuzz
