// Shared by the archive tests: a settings object on a temporary folder (the shared SettingsFixture), the
// engine open with a session on that folder, a TFileDB over the session, a user interface that
// answers every box Ok and keeps them, and helpers that write rows straight into an archive's tables.
#pragma once

#include "core/FileDB.h"
#include "platform/engine/Engine.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/SettingsFixture.h"
#include "tests/support/TestSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace clinora::core::test {

class ArchivioFixture : public clinora::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        writeSettings("[Rete]\nAttiva=0\n");
        startSettings();
        std::filesystem::create_directories(root_ / "dati");
        session_ = clinora::test::startTestSession(root_ / "lock", root_ / "privata");
        ASSERT_TRUE(session_);
        db_ = session_.get();
        fileDB_ = std::make_unique<TFileDB>(&db_);
    }
    void TearDown() override
    {
        fileDB_.reset();
        db_ = nullptr;
        clinora::test::stopTestSession(session_);
        SettingsFixture::TearDown();
    }

    // The registry path of an archive named `nome` in <studio>/dati.
    std::string archivio(const std::string& nome) const
    {
        return (studio() / "dati" / (nome + ".db")).string();
    }

    // Creates an archive (with its folders) and opens it; answers its number.
    short creaEApri(const std::string& nome)
    {
        std::filesystem::create_directories(studio() / "dati");
        EXPECT_TRUE(CreaFileDB(archivio(nome), db_));
        EXPECT_TRUE(fileDB_->AggiungiFileDB(archivio(nome)));
        return static_cast<short>(fileDB_->Archivi.size() - 1);
    }
    TCursori& a(short n) { return *fileDB_->Archivi.at(static_cast<std::size_t>(n)); }

    // A row appended through a cursor: (field, value) pairs on a fresh record.
    static void riga(engine::Cursor& c, const std::vector<std::pair<int, engine::Value>>& campi)
    {
        engine::Record r = c.makeRecord();
        ASSERT_EQ(c.init(&r), engine::rc::Ok);
        for (const auto& [f, v] : campi)
            ASSERT_EQ(r.put(f, v), 0) << "campo " << f;
        ASSERT_EQ(c.append(r), 0) << engine::lastError().text;
    }
    static void paziente(engine::Cursor& an, const std::string& cognome, std::int64_t codice)
    {
        riga(an, {{1, cognome}, {2, std::string("Anna")}, {3, codice}});
    }
    static void cartella(engine::Cursor& c, std::int64_t codice, std::int64_t numero)
    {
        riga(c, {{1, codice}, {2, numero}, {3, std::string("Conservativa")}});
    }
    static void clinica(engine::Cursor& c, std::int64_t codice, std::int64_t numero, const std::string& dente)
    {
        riga(
            c,
            {{1, codice}, {2, numero}, {3, dente}, {4, std::string("OTT")}, {7, std::string("Otturazione")}});
    }
    static void movimento(engine::Cursor& c, std::int64_t codice, std::int64_t numero, std::int64_t tipo = 0)
    {
        riga(c, {{1, codice}, {2, numero}, {4, tipo}, {7, 100.0}});
    }

    // Another workstation: a session of its own on the same lock folder, its database open; `host` its
    // machine's name (empty: this machine's).
    std::unique_ptr<engine::Session> altraPostazione(const std::string& utente = "altro",
                                                     const std::string& host = {})
    {
        engine::SessionOptions o;
        o.lockFolder = root_ / "lock";
        o.privateFolder = root_ / "privata";
        o.user = utente;
        o.host = host;
        engine::Result r = 0;
        std::unique_ptr<engine::Session> s = engine::Session::start(o, &r);
        if (!s || s->openDatabase() != 0) {
            ADD_FAILURE() << "altra postazione: " << r;
            return nullptr;
        }
        return s;
    }

    // Another workstation holding the write lock of the first row of table `tabella` of archive `nome`
    // whose code (field 1) is `codice` (any row: -1), until `libera` or its end.
    struct RigaPresa
    {
        std::unique_ptr<engine::Session> sessione;
        std::unique_ptr<TCursori> archivio;
        Cursore TCursori::*tabella = nullptr;
        bool presa = false;
        bool libera() { return (archivio.get()->*tabella)->releaseAllLocks() == engine::rc::Ok; }
    };
    RigaPresa rigaPresaAltrove(const std::string& nome, Cursore TCursori::*tabella, std::int64_t codice = -1)
    {
        RigaPresa p;
        p.sessione = altraPostazione();
        p.archivio = std::make_unique<TCursori>();
        p.tabella = tabella;
        if (!p.sessione || !p.archivio->Apri(archivio(nome), 0, p.sessione.get())) return p;
        engine::Cursor& c = *(p.archivio.get()->*tabella);
        engine::Record r = c.makeRecord();
        while (!p.presa && c.next(&r) == engine::rc::Ok) {
            std::int64_t v = 0;
            if (codice < 0 || (r.getInt64(1, &v) == engine::rc::Ok && v == codice))
                p.presa = c.getRecord(nullptr, engine::LockType::Write) == engine::rc::Ok;
        }
        return p;
    }

    // How many rows of the table of `c` have code `codice` (field `campo`), through a fresh clone.
    static int conta(engine::Cursor& c, std::int64_t codice, int campo = 1, std::int64_t numero = -1)
    {
        Cursore k;
        if (c.clone(&k)) return -1;
        EXPECT_EQ(k->resetRange(), engine::rc::Ok);
        EXPECT_EQ(k->setToBegin(), engine::rc::Ok);
        engine::Record r = k->makeRecord();
        int n = 0;
        while (k->next(&r) == 0) {
            std::int64_t v = 0, w = 0;
            EXPECT_EQ(r.getInt64(campo, &v), engine::rc::Ok);
            if (numero >= 0) { // field 2 is a number only in the tables that have folders
                EXPECT_EQ(r.getInt64(2, &w), engine::rc::Ok);
            }
            if (v == codice && (numero < 0 || w == numero)) ++n;
        }
        return n;
    }

    std::unique_ptr<engine::Session> session_;
    engine::Session* db_ = nullptr;
    std::unique_ptr<TFileDB> fileDB_;
    clinora::test::RecordingUi ui_;
};

} // namespace clinora::core::test
