// Archives of patients for the benchmarks that work through the core library: the registry rows of the
// registry generator, and for each patient one folder with its chart entries and its movements.
#pragma once

#include "bench/RegistryData.h"
#include "platform/engine/Session.h"

#include <cstdint>
#include <string>

namespace clinora::bench {

struct ArchiveShape
{
    int entries = 20;          // chart entries of each patient's folder 0
    int movements = 5;         // movements of that folder
    std::int64_t longOne = -1; // the generator's row whose patient has a long history (-1: none)
    int longEntries = 5'000;   // its chart entries, and as many movements
};

// Makes the archive `registry` (its four tables, replacing any) with rows from .. to-1 of `gen`, codes 1
// up; gives up through dieWithEngineError when a write fails.
void writeArchive(engine::Session& db, const std::string& registry, std::int64_t from, std::int64_t to,
                  const RegistryGenerator& gen, const ArchiveShape& shape = {});

} // namespace clinora::bench
