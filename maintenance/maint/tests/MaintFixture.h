// A surgery's folder for the maintenance tests: a local ordiva.ini, the archives folder "dati" with
// patient archives of four tables (the main one and those of "clinica", "cartelle", "contab"), an
// appointment book, and an engine session that is the process's database handle.
#pragma once

#include "dbkit/MotoreDB.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/SettingsFixture.h"
#include "tests/support/TestSession.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace clinora::manut::test {

namespace fs = std::filesystem;

class MaintFixture : public clinora::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        writeSettings("[Rete]\nAttiva=0\n");
        startSettings();
        session = clinora::test::startTestSession(root_ / "locks", root_ / "priv");
        ASSERT_TRUE(session);
        *dbkit::GetphDb() = session.get();
    }
    void TearDown() override
    {
        *dbkit::GetphDb() = nullptr;
        clinora::test::stopTestSession(session);
        SettingsFixture::TearDown();
    }

    fs::path dati() const { return studio() / "dati"; }
    // The native path of an archive's table: `sotto` empty for the main one; ".db" added to a bare name.
    std::string tabella(const std::string& nome, const std::string& sotto = {}) const
    {
        const std::string file = fs::path(nome).has_extension() ? nome : nome + ".db";
        return ((sotto.empty() ? dati() : dati() / sotto) / file).string();
    }
    // A table of rows "<testo> 0", "<testo> 1", ... with a unique code.
    void crea(const std::string& p, const std::string& testo, int righe = 3)
    {
        fs::create_directories(fs::path(p).parent_path());
        clinora::test::createCodeTextTable(*session, p, righe, [&](int i) {
            return testo + " " + std::to_string(i) + std::string(200, '.');
        });
    }
    // A patient archive of four tables, each row text naming its table.
    void archivio(const std::string& nome, int righe = 3)
    {
        crea(tabella(nome), nome + " anagrafica", righe);
        for (const char* s : {"clinica", "cartelle", "contab"})
            crea(tabella(nome, s), nome + " " + s, righe);
    }
    // The first row's text of a table (its first word and the table's), empty when it does not open.
    std::string primaRiga(const std::string& p)
    {
        std::unique_ptr<engine::Cursor> c;
        if (session->openTable(p, &c) != engine::rc::Ok) return {};
        engine::Record r = c->makeRecord();
        if (c->next(&r) != engine::rc::Ok) return {};
        std::string s;
        (void)r.getString(2, &s); // empty on failure
        return s.substr(0, s.find(" 0"));
    }
    std::int64_t righe(const std::string& p)
    {
        engine::TableCheck c;
        return session->verifyTable(p, &c) == engine::rc::Ok ? c.records : -1;
    }
    // Every file under `cartella`, relative, sorted.
    static std::vector<std::string> contenuto(const fs::path& cartella)
    {
        std::vector<std::string> out;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(cartella, ec), fine; !ec && it != fine; it.increment(ec))
            if (it->is_regular_file()) out.push_back(fs::relative(it->path(), cartella).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::unique_ptr<engine::Session> session;
    clinora::test::RecordingUi ui;
};

} // namespace clinora::manut::test
