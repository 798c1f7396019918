// The one error type of the messaging layer: an unusable runtime folder, a name that cannot be
// registered, a socket that cannot be opened. what() is Italian, fit for the program's error box.
#pragma once

#include <stdexcept>

namespace clinora::ipc {

class IpcError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace clinora::ipc
