// The engine opened and a session started on folders of a test's own, and both closed again, for tests
// of what works on tables. Inline: only tests that link the engine include it.
#pragma once

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

// Makes the table `path` with a unique "Codice" (Long, primary index) and a "Testo" (Alpha 250), and
// appends `rows` rows 0, 1, ... whose text is `text(i)`, in one transaction. Failures fail the test.
inline void createCodeTextTable(engine::Session& session, const std::string& path, int rows,
                                const std::function<std::string(int)>& text)
{
    engine::TableDesc d;
    d.path = path;
    d.fields = {{0, "Codice", engine::FieldType::Long, 0, {}},
                {0, "Testo", engine::FieldType::Alpha, 250, {}}};
    engine::IndexDesc ix;
    ix.name = "Codice";
    ix.fields = {1};
    ix.primary = true;
    d.indexes = {ix};
    ASSERT_EQ(session.createTable(d, true), engine::rc::Ok);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(session.openTable(path, &c), engine::rc::Ok);
    engine::Record r = c->makeRecord();
    ASSERT_EQ(session.beginTransaction({c.get()}), engine::rc::Ok);
    for (int i = 0; i < rows; ++i) {
        r.clear();
        ASSERT_EQ(r.putInt(1, i), engine::rc::Ok);
        ASSERT_EQ(r.putString(2, text(i)), engine::rc::Ok);
        ASSERT_EQ(c->append(r), engine::rc::Ok);
    }
    ASSERT_EQ(session.commit(), engine::rc::Ok);
}

} // namespace clinora::test
