// The SMS program's stand-in for the tests: its window of class "TRelaySms" keeps every copy-data it
// gets and answers 0.
#pragma once

#include "platform/ipc/Endpoint.h"

#include <cstdint>
#include <vector>

namespace clinora::test {

struct ProgrammaSms
{
    ProgrammaSms() : finestra("TRelaySms")
    {
        finestra.onCopyData([this](const ipc::CopyData& c) -> std::int64_t {
            ricevuti.push_back(c);
            return 0;
        });
    }
    ipc::Endpoint finestra;
    std::vector<ipc::CopyData> ricevuti;
};

} // namespace clinora::test
