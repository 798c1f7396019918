// Waiting in a test for what another process, a thread or a message does: the condition is asked again
// until it holds or the limit passes. The limit is generous, for a machine busy with other work (a test
// that passes waits only as long as the event takes); a test never sleeps a fixed time instead.
#pragma once

#include <chrono>
#include <thread>

namespace clinora::test {

inline constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(30);

// The address sanitizer makes every step several times slower: stress tests take fewer rounds there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// True once `done()` holds; false when it still does not after `limit`.
template <class Done>
bool waitFor(Done&& done, std::chrono::milliseconds limit = kWaitLimit,
             std::chrono::milliseconds step = std::chrono::milliseconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

} // namespace clinora::test
