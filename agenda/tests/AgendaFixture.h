// Shared by the appointment book's tests: a temporary folder that is the book's own folder (its
// "ordiva.ini", "agenda.ini" and "agenda" folder of tables), the engine open with a session on it, a
// scripted user interface that fails the test on any box it was not told of, and helpers that write the
// settings and put rows straight into agenda tables; AgendaApertaFixture adds one agenda open.
#pragma once

#include "agenda/AgendaIni.h"
#include "agenda/FileDBAg.h"
#include "agenda/Globali.h"
#include "agenda/TabellaAgenda.h"
#include "dbkit/Data.h"
#include "platform/engine/Engine.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace clinora::agenda::test {

class AgendaFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_ = clinora::test::uniqueTempPath("agenda");
        std::filesystem::create_directories(root_ / "agenda");
        AzzeraCartelleAgende(root_.string());
        session_ = clinora::test::startTestSession(root_ / "lock", root_ / "privata");
        ASSERT_TRUE(session_);
        db_ = session_.get();
        ImpostaSezioniGruppo(kGruppoAgenda);
    }
    void TearDown() override
    {
        chiudiTutto();
        clinora::test::stopTestSession(session_);
        AzzeraCartelleAgende();
        ImpostaSezioniGruppo("");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Closes what the test keeps open on the session before it ends.
    virtual void chiudiTutto() {}

    // Writes a settings file of the folder (replacing it).
    void scrivi(const std::string& nome, const std::string& testo) const
    {
        std::ofstream(root_ / nome, std::ios::binary) << testo;
    }
    // The path of a table in the folder of the agenda tables.
    std::string tabella(const std::string& nome) const { return (root_ / "agenda" / nome).string(); }
    // A new agenda table there.
    std::string creaAgenda(const std::string& nome) const
    {
        const std::string p = tabella(nome);
        EXPECT_TRUE(CreaTabellaAgenda(p, db_)) << p;
        return p;
    }
    // Appends a row (time in minutes from midnight) straight through the engine.
    void riga(const std::string& percorso, dbkit::EngineDate giorno, int minuti, const std::string& testo,
              int tempo = 0, engine::Session* db = nullptr) const
    {
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ((db ? db : db_)->openTable(percorso, &c), 0);
        engine::Record r = c->makeRecord();
        ASSERT_EQ(r.putDate(campoAgenda::Data, giorno), engine::rc::Ok);
        ASSERT_EQ(r.putInt(campoAgenda::Ora, minuti * 60000), engine::rc::Ok);
        ASSERT_EQ(r.putString(campoAgenda::Appunt, testo), engine::rc::Ok);
        ASSERT_EQ(r.putInt(campoAgenda::Tempo, tempo), engine::rc::Ok);
        ASSERT_EQ(c->append(r), 0) << engine::lastError().text;
    }
    // Every row of a table: "dd/mm/yyyy hh:mm text [tempo] note".
    std::vector<std::string> righe(const std::string& percorso) const
    {
        std::vector<std::string> r;
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(db_->openTable(percorso, &c), 0);
        engine::Record k = c->makeRecord();
        while (c->next(&k) == engine::rc::Ok) {
            dbkit::EngineDate d = 0;
            std::int32_t o = 0, t = 0;
            std::string testo, nota;
            EXPECT_EQ(k.getDate(campoAgenda::Data, &d), engine::rc::Ok);
            EXPECT_EQ(k.getInt(campoAgenda::Ora, &o), engine::rc::Ok);
            EXPECT_EQ(k.getString(campoAgenda::Appunt, &testo), engine::rc::Ok);
            EXPECT_EQ(k.getInt(campoAgenda::Tempo, &t), engine::rc::Ok);
            std::string s = dbkit::FormatDate(d) + " " + OraInTesto(o) + " " + testo;
            if (t != 0) s += " [" + std::to_string(t) + "]";
            if (!k.isBlank(campoAgenda::Note) && k.getBytes(campoAgenda::Note, &nota) == engine::rc::Ok)
                s += " {" + nota.substr(0, nota.find('\0')) + "}";
            r.push_back(s);
        }
        return r;
    }
    // The next box is an engine error under `caption`.
    void attendiErroreMotore(const std::string& caption)
    {
        ui::BoxExpectation e;
        e.caption = caption;
        e.icon = ui::Icon::Warning;
        e.buttons = ui::Buttons::Ok;
        ui_.expect(e);
    }
    static dbkit::EngineDate giorno(unsigned g, unsigned m, unsigned a)
    {
        return dbkit::TData::fromDayMonthYear(g, m, a).toEngineDate();
    }

    std::filesystem::path root_;
    std::unique_ptr<engine::Session> session_;
    engine::Session* db_ = nullptr;
    ui::ScriptedUi ui_;
};

// The same with one new agenda table, "Poltrona1.db", open as agenda 0 of a set of agendas.
class AgendaApertaFixture : public AgendaFixture
{
protected:
    void SetUp() override
    {
        AgendaFixture::SetUp();
        percorso_ = creaAgenda("Poltrona1.db");
        agende_ = std::make_unique<TFileDBAg>(&db_);
        ASSERT_TRUE(agende_->ApriFile(percorso_));
    }
    void chiudiTutto() override { agende_.reset(); }

    std::string percorso_;
    std::unique_ptr<TFileDBAg> agende_;
};

} // namespace clinora::agenda::test
