// Lines about what the program put up with and went on after (a handler that threw inside the event
// loop, an answer that could not be delivered): written to standard error, or to the sink a program or
// test installs, so that nothing is swallowed unseen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::log {

// Writes "<where>: <what>" as one line through the sink in force.
void warning(std::string_view where, std::string_view what);

// For a catch block: reports the exception being handled, caught at `where` ("ipc: copy-data handler"),
// by its what() when it is a std::exception. Does nothing outside a catch block.
void caught(std::string_view where);

// Receives each line, without its line end. Called from any thread, one line at a time.
using Sink = std::function<void(std::string_view line)>;
// Installs `sink` and returns the one it replaces; an empty sink restores standard error.
Sink setSink(Sink sink);

// For tests: keeps every line written while it lives, in place of the sink in force, which comes back
// afterwards.
class CapturedLines
{
public:
    CapturedLines();
    ~CapturedLines();
    CapturedLines(const CapturedLines&) = delete;
    CapturedLines& operator=(const CapturedLines&) = delete;

    std::vector<std::string> lines() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    Sink previous_;
};

} // namespace clinora::log
