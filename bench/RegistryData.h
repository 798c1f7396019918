// Rows shaped like the patients registry (47 fields, primary index "Cog/Nom/Cod" on surname, name and
// code, secondary index "Codice Cliente"), made up deterministically from the row number: the same
// number gives the same row on every machine and in every run, so the cached tables of a run can be
// checked against the generator and both sides of a comparison see the same data.
#pragma once

#include "platform/engine/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace clinora::bench {

constexpr int kRegistryFields = 47;

// The registry's descriptor for a table at `path`.
engine::TableDesc registryDesc(const std::string& path);

struct RegistryKey
{
    std::string cognome, nome;
    std::int64_t codice = 0;
};

class RegistryGenerator
{
public:
    RegistryGenerator();

    // Row `i` (from 0): one value per field, blank (monostate) where the row leaves the field empty.
    // Rows 0 .. n-1 have distinct keys for any n up to rowLimit().
    void row(std::int64_t i, std::vector<engine::Value>* out) const;
    RegistryKey key(std::int64_t i) const;
    std::int64_t rowLimit() const;

    // The surnames in key order; each takes about the same share of any first n rows.
    std::vector<std::string> sortedSurnames() const;

private:
    std::vector<std::string> surnames_, names_;
};

} // namespace clinora::bench
