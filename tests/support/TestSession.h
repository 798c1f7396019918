// The engine opened and a session started on folders of a test's own, and both closed again, for tests
// of what works on tables. Inline: only tests that link the engine include it.
#pragma once

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace clinora::test {

// Opens the engine and starts a session with these lock and private folders (created when missing) and
// its database open. Null, with the reason recorded as a test failure, when the engine refuses.
inline std::unique_ptr<engine::Session> startTestSession(const std::filesystem::path& lockFolder,
                                                         const std::filesystem::path& privateFolder,
                                                         const std::string& user = "prova")
{
    std::filesystem::create_directories(lockFolder);
    std::filesystem::create_directories(privateFolder);
    if (const engine::Result r = engine::Engine::open()) {
        ADD_FAILURE() << "Engine::open: " << r;
        return nullptr;
    }
    engine::SessionOptions o;
    o.lockFolder = lockFolder;
    o.privateFolder = privateFolder;
    o.user = user;
    engine::Result r = 0;
    std::unique_ptr<engine::Session> session = engine::Session::start(o, &r);
    if (!session) {
        ADD_FAILURE() << "Session::start: " << r;
        return nullptr;
    }
    if (const engine::Result e = session->openDatabase()) {
        ADD_FAILURE() << "openDatabase: " << e;
        return nullptr;
    }
    return session;
}

// Ends the session (when there is one) and closes the engine.
inline void stopTestSession(std::unique_ptr<engine::Session>& session)
{
    session.reset();
    engine::Engine::close();
}

} // namespace clinora::test
