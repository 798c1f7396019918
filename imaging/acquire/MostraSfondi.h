// The background chooser's entry, called by name by the main program's options and folder windows:
// the chooser over the folder in the caller's buffer, the chosen name back in the same buffer. Nothing
// thrown inside crosses it: an exception is logged and told in a box, and the answer is 0.
#pragma once

#include <cstddef>

namespace clinora::imaging {

// The caller's buffer, its terminating NUL included (the old MAX_PATH).
inline constexpr std::size_t kBufferSfondo = 260;

} // namespace clinora::imaging

extern "C" {
// `buffer` (kBufferSfondo characters): in, the folder of the backgrounds; out, on 1, the bare name of
// the picture chosen with OK. 0, the buffer untouched, on Cancel, with no picture chosen, or when the
// name does not fit the buffer (told in a box). `owner` (a QWidget*, may be null) comes to the front.
__attribute__((visibility("default"))) int MOSTRASFONDI(char* buffer, void* owner) noexcept;
}
