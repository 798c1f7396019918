// Shared set-up of the engine tests: a temporary folder with a lock folder, an open engine and
// session, and a small registry-like table.
#pragma once

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace clinora::engine::test {

inline std::filesystem::path uniqueFolder(const std::string& tag)
{
    std::random_device rd;
    auto p = std::filesystem::temp_directory_path() /
             ("clx-engine-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(p / "locks");
    return p;
}

// Fields: 1 Cognome A25, 2 Nome A25, 3 Codice Short, 4 Nato Date, 5 Saldo Money, 6 Note Memo 40,
// 7 Foto Graphic, 8 Attivo Logical, 9 Auto Autoinc.
// Indexes: primary on (1,2,3); "Codice" on 3 (number 3); "Nome" case-insensitive on (2).
inline TableDesc patientTable(const std::string& path)
{
    TableDesc d;
    d.path = path;
    d.fields = {
        {0, "Cognome", FieldType::Alpha, 25, {}}, {0, "Nome", FieldType::Alpha, 25, {}},
        {0, "Codice", FieldType::Short, 0, {}},   {0, "Nato", FieldType::Date, 0, {}},
        {0, "Saldo", FieldType::Money, 0, {}},    {0, "Note", FieldType::Memo, 40, {}},
        {0, "Foto", FieldType::Graphic, 0, {}},   {0, "Attivo", FieldType::Logical, 0, {}},
        {0, "Auto", FieldType::Autoinc, 0, {}},
    };
    IndexDesc primary;
    primary.name = "Cog/Nom/Cod";
    primary.fields = {1, 2, 3};
    primary.primary = true;
    IndexDesc codice;
    codice.name = "Codice";
    codice.fields = {3};
    IndexDesc nome;
    nome.name = "Nome";
    nome.fields = {2};
    nome.caseInsensitive = true;
    d.indexes = {primary, codice, nome};
    return d;
}

class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = uniqueFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        Engine::setConfigFile(dir / "engine.cfg");
        ASSERT_EQ(Engine::open(), rc::Ok);
        session = startSession("rossi");
        ASSERT_TRUE(session);
    }
    void TearDown() override
    {
        session.reset();
        Engine::close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::unique_ptr<Session> startSession(const std::string& user,
                                          int busyTimeoutMs = SessionOptions{}.busyTimeoutMs)
    {
        SessionOptions o;
        o.lockFolder = dir / "locks";
        o.privateFolder = dir;
        o.user = user;
        o.busyTimeoutMs = busyTimeoutMs;
        Result r = rc::Ok;
        auto s = Session::start(o, &r);
        EXPECT_EQ(r, rc::Ok) << lastError().text << " " << lastError().contexts[1];
        if (s) {
            EXPECT_EQ(s->openDatabase(), rc::Ok);
        }
        return s;
    }
    std::string table(const std::string& name) const { return (dir / name).string(); }

    // Creates the patient table with rows (surname, name, code), codes given.
    void makePatients(const std::string& path,
                      const std::vector<std::tuple<std::string, std::string, int>>& rows)
    {
        ASSERT_EQ(session->createTable(patientTable(path), true), rc::Ok) << lastError().contexts[1];
        std::unique_ptr<Cursor> c;
        ASSERT_EQ(session->openTable(path, &c), rc::Ok);
        Record rec = c->makeRecord();
        for (const auto& [cog, nom, cod] : rows) {
            rec.clear();
            rec.putString(1, cog);
            rec.putString(2, nom);
            rec.putInt(3, cod);
            ASSERT_EQ(c->append(rec), rc::Ok) << cog << " " << lastError().contexts[1];
        }
    }

    static std::string str(const Record& r, int f)
    {
        std::string s;
        r.getString(f, &s);
        return s;
    }
    // The surnames+codes of a walk from the current position to the end.
    static std::vector<std::string> walk(Cursor& c, int limit = 1000)
    {
        std::vector<std::string> out;
        Record r = c.makeRecord();
        while (limit-- > 0 && c.next(&r) == rc::Ok)
            out.push_back(str(r, 1) + "/" + str(r, 2) + "/" + str(r, 3));
        return out;
    }

    std::filesystem::path dir;
    std::unique_ptr<Session> session;
};

} // namespace clinora::engine::test
