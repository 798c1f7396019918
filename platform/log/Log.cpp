// Lines of what the program put up with; see Log.h.
#include "platform/log/Log.h"

#include <cstdio>
#include <exception>
#include <mutex>

namespace clinora::log {

namespace {

// Builds each report into a single line and hands it to one process-wide sink, or to standard
// error while that sink is empty. The sink lives in a function-local static behind a mutex, held
// by warning while it copies the sink and by setSink while it swaps it. CapturedLines uses that
// swap to put its own sink in place for its lifetime.
std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

Sink& installed()
{
    static Sink s;
    return s;
}

} // namespace

void warning(std::string_view where, std::string_view what)
{
    std::string line(where);
    line += ": ";
    line += what;
    // The copy is called after the lock is released, so a sink may itself call warning or setSink
    // without deadlocking.
    Sink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = installed();
    }
    if (sink)
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void caught(std::string_view where)
{
    const std::exception_ptr e = std::current_exception();
    if (!e) return;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        warning(where, x.what());
    } catch (...) {
        warning(where, "eccezione sconosciuta");
    }
}

Sink setSink(Sink sink)
{
    std::lock_guard lock(sinkMutex());
    Sink previous = std::move(installed());
    installed() = std::move(sink);
    return previous;
}

struct CapturedLines::State
{
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

CapturedLines::CapturedLines() : state_(std::make_shared<State>())
{
    // The sink shares ownership of the state instead of holding this, since a copy taken by
    // warning may still run after the destructor.
    previous_ = setSink([state = state_](std::string_view line) {
        std::lock_guard lock(state->mutex);
        state->lines.emplace_back(line);
    });
}

CapturedLines::~CapturedLines()
{
    setSink(std::move(previous_));
}

std::vector<std::string> CapturedLines::lines() const
{
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

} // namespace clinora::log
