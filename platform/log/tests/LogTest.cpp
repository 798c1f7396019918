// Log lines: standard error by default, the installed sink otherwise, and the exception of a catch block
// told by its message.
#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace clinora;

// Checks where lines end up by swapping sinks and reading back standard error, then checks the
// wording caught gives to standard and other exceptions.
TEST(Log, LinesGoToStandardErrorUnlessASinkIsInstalled)
{
    testing::internal::CaptureStderr();
    log::warning("ipc", "risposta non consegnata");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ipc: risposta non consegnata\n");

    std::vector<std::string> got;
    // The sink refers to the local got, so it has to be taken out again before got goes out of
    // scope.
    log::Sink previous = log::setSink([&](std::string_view line) { got.emplace_back(line); });
    log::warning("a", "b");
    log::setSink(std::move(previous));
    EXPECT_EQ(got, (std::vector<std::string>{"a: b"}));

    testing::internal::CaptureStderr();
    log::warning("a", "di nuovo");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a: di nuovo\n") << "standard error is back";
}

TEST(Log, CaughtTellsTheExceptionOfTheCatchBlock)
{
    const log::CapturedLines captured;
    try {
        throw std::runtime_error("guasto");
    } catch (...) {
        log::caught("ipc: gestore dei messaggi");
    }
    try {
        // An int has no what(), so this takes the catch-all branch of caught and its fixed text.
        throw 42;
    } catch (...) {
        log::caught("ipc: gestore dei dati");
    }
    // No exception is current here, so no line is added and the expected list stays at two.
    log::caught("fuori da un catch"); // nothing to tell
    EXPECT_EQ(captured.lines(), (std::vector<std::string>{"ipc: gestore dei messaggi: guasto",
                                                          "ipc: gestore dei dati: eccezione sconosciuta"}));
}
