// The table repair library: DORESTRUCTUREMSG on sound, damaged, missing, foreign and busy tables, the
// dialog's logic (enabling, the backup box), and its window offscreen.
#include "maintenance/repair/TblFix.h"
#include "maintenance/repair/TUtility32.h"
#include "maintenance/repair/views/TUtility32View.h"
#include "tests/support/ParadoxWriter.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSession.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace clinora::tblfix {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own and a session that is separate from the library's
// connection. The tests use this session to create tables, to hold one open as another user would,
// and to check the result independently of the code under test.
class TblFixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir_ = test::uniqueTempPath("clinora-tblfix");
        fs::create_directories(dir_ / "dati");
        session_ = test::startTestSession(dir_ / "locks", dir_ / "priv");
        ASSERT_TRUE(session_);
    }
    void TearDown() override
    {
        // The library keeps its connection between calls, so it is released first; then the test's
        // session ends, and only then is the folder holding the tables and locks removed.
        Rilascia();
        test::stopTestSession(session_);
        test::removeFolder(dir_);
    }
    // Only composes the path and creates nothing, which is how a test names a table that does not
    // exist.
    std::string tabella(const std::string& nome) const { return (dir_ / "dati" / nome).string(); }

    // A table of `n` rows: a unique code and a long text, so that it spans many pages.
    void crea(const std::string& p, int n)
    {
        // Each text is 240 copies of one letter, chosen by the row number modulo 26, so 27 gives
        // 'b'. 400 rows make 96000 bytes of text, more than 23 pages of 4096 bytes.
        clinora::test::createCodeTextTable(*session_, p, n,
                                           [](int i) { return std::string(240, char('a' + i % 26)); });
    }
    // Goes by the extension alone, so a problems table ending in "-scarti.bak" would be counted
    // too.
    std::vector<fs::path> backups() const
    {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_ / "dati"))
            if (e.path().extension() == ".bak") out.push_back(e.path());
        return out;
    }

    fs::path dir_;
    std::unique_ptr<engine::Session> session_;
    test::RecordingUi ui_;
};

TEST_F(TblFixTest, ASoundTableIsRebuiltWithTheSuccessTextAndNoBackupLeft)
{
    const std::string p = tabella("ROSSI.db");
    crea(p, 50);
    // Filled beforehand, so that a call that wrote nothing could not pass the comparison below.
    char stato[260] = "x";
    EXPECT_TRUE(DORESTRUCTUREMSG(p.c_str(), stato, sizeof stato));
    EXPECT_STREQ(stato, "Ristrutturazione effettuata con successo");
    EXPECT_TRUE(backups().empty());
    EXPECT_TRUE(DORESTRUCTUREMSG(nullptr, stato, sizeof stato)); // releases the connection
    // The text is cut to the buffer, always ended.
    char corto[12];
    // Twelve bytes leave room for eleven characters and the closing zero, which is exactly
    // "Ristruttura". As the connection was released just before, the call also shows that a new
    // one is started on demand.
    EXPECT_TRUE(DORESTRUCTUREMSG(p.c_str(), corto, sizeof corto));
    EXPECT_STREQ(corto, "Ristruttura");
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(TblFixTest, ADamagedTableIsRebuiltItsBackupKeptAndTheLostRowsListed)
{
    const std::string p = tabella("ROSSI.db");
    crea(p, 400);
    // The session is stopped before the file is changed behind the engine's back, and a new one is
    // started after the damage is done.
    test::stopTestSession(session_);
    const auto foglie = test::rowLeafPages(p);
    // With more than ten leaves, losing the middle one costs some of the rows but far from all,
    // which the bounds on the record count below rely on.
    ASSERT_GT(foglie.size(), 10u);
    // A page number times 4096 is its offset in the file: page 12 starts at byte 49152. Exactly
    // one whole leaf is overwritten.
    test::overwriteBytes(p, foglie[foglie.size() / 2] * 4096, 4096);
    // Read after the damage, because the backup must equal the table as the rebuild found it, byte
    // for byte.
    const std::string guasto = test::readFile(p);
    session_ = test::startTestSession(dir_ / "locks", dir_ / "priv");

    // Called through the C++ entry, since DORESTRUCTUREMSG hands back the message but not the
    // notes.
    const EsitoRistrutturazione e = Ristruttura(p);
    // Lost rows do not make the rebuild a failure; they are reported in the notes alone.
    EXPECT_TRUE(e.riuscita);
    EXPECT_EQ(e.messaggio, "Ristrutturazione effettuata con successo");
    const auto copie = backups();
    ASSERT_EQ(copie.size(), 1u);
    EXPECT_EQ(test::readFile(copie.front()), guasto);
    auto contiene = [&](const std::string& pezzo) {
        for (const auto& n : e.note)
            if (n.find(pezzo) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(contiene("danneggiata"));
    EXPECT_TRUE(contiene(copie.front().string()));
    EXPECT_TRUE(contiene("non recuperata: Codice = "));
    // The table is whole again.
    engine::TableCheck c;
    ASSERT_EQ(session_->verifyTable(p, &c), engine::rc::Ok);
    EXPECT_TRUE(c.sound);
    // Fewer than 400 shows that the damaged leaf's rows are really gone, more than 300 that the
    // other leaves were saved.
    EXPECT_GT(c.records, 300);
    EXPECT_LT(c.records, 400);
}

TEST_F(TblFixTest, WhatCannotBeRebuiltIsToldAndNothingIsAnsweredAsRebuilt)
{
    const std::string p = tabella("ROSSI.db");
    crea(p, 5);
    // This file exists, so it passes the existence test and is stopped only when the engine cannot
    // read it as a table.
    test::writeFile(tabella("ALTRO.db"), std::string(5000, 'z'));
    struct Caso
    {
        std::string percorso, messaggio, nota;
    };
    const std::vector<Caso> casi = {
        {tabella("NESSUNO.db"), "File non trovato", "non esiste"},
        {tabella("ALTRO.db"), "Errore contando gli elementi di descrizione", "non e' una tabella"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.percorso);
        const EsitoRistrutturazione e = Ristruttura(c.percorso);
        EXPECT_FALSE(e.riuscita);
        EXPECT_EQ(e.messaggio, c.messaggio);
        // The first note is the one checked: the verify writes it, and the rebuild returns in both
        // cases before adding another.
        ASSERT_FALSE(e.note.empty());
        EXPECT_NE(e.note.front().find(c.nota), std::string::npos) << e.note.front();
    }
    // Open by another user: refused, the table left as it was.
    std::unique_ptr<engine::Cursor> aperta;
    // The cursor must stay open across the call below, as it is what makes the table busy for the
    // library's own session.
    ASSERT_EQ(session_->openTable(p, &aperta), engine::rc::Ok);
    char stato[260];
    EXPECT_FALSE(DORESTRUCTUREMSG(p.c_str(), stato, sizeof stato));
    EXPECT_STREQ(stato, "Ristrutturazione non terminata con successo.");
    EXPECT_TRUE(backups().empty());
    EXPECT_TRUE(ui_.boxes.empty()); // no questions without the dialog
}

TEST_F(TblFixTest, TheDialogEnablesItsActionsOnlyWithAFileAndShowsWhatTheyFound)
{
    const std::string p = tabella("ROSSI.db");
    crea(p, 3);
    TBDE bde;
    TTUtility32 vuoto(bde);
    TUtility32View v(vuoto);
    EXPECT_FALSE(v.pulsante(102)->isEnabled());
    EXPECT_FALSE(v.pulsante(103)->isEnabled());

    TTUtility32 d(bde, p);
    // The view's constructor calls SetupWindow, so the properties are filled here without a call
    // in the test.
    TUtility32View w(d);
    EXPECT_TRUE(w.pulsante(102)->isEnabled());
    EXPECT_EQ(d.proprieta[TTUtility32::Campi], "2");
    EXPECT_EQ(d.proprieta[TTUtility32::Indici], "1");
    // The click runs the action and refreshes the window before it returns, so the result can be
    // checked on the next line.
    w.pulsante(102)->click();
    EXPECT_EQ(d.messaggio, "Azione Terminata. La tabella non ha errori.");
    // With the backup box the table before the rebuild is kept even when sound.
    d.backupErrori = true;
    w.pulsante(103)->click();
    EXPECT_EQ(d.messaggio, "Ristrutturazione effettuata con successo");
    EXPECT_FALSE(d.fallito);
    // One file, not two: no row of this sound table is refused, so no problems table stays beside
    // the backup.
    EXPECT_EQ(backups().size(), 1u);
    EXPECT_GT(w.note()->count(), 0);
    w.grab().save(QString(CLINORA_SCREENSHOTS) + "/tblfix-ristruttura.png");
}

TEST_F(TblFixTest, ATableOfTheOldEngineIsVerifiedWholeAndRebuiltByItsConversion)
{
    const std::string p = tabella("VECCHIA.DB");
    engine::test::ParadoxTable vecchia;
    vecchia.fields = {{0, "CODICE", engine::FieldType::Long, 0, std::nullopt},
                      {0, "NOME", engine::FieldType::Alpha, 30, std::nullopt}};
    vecchia.keyFields = 1;
    vecchia.rows = {{engine::Value{std::int64_t(1)}, engine::Value{std::string("Rossi")}},
                    {engine::Value{std::int64_t(2)}, engine::Value{std::string("Verdi")}}};
    ASSERT_TRUE(engine::test::writeParadox(p, vecchia));
    TBDE bde;
    // Not interactive, so SetupWindow only takes over the path and Verifica is the first to read
    // the table.
    TTUtility32 d(bde, p, false);
    d.SetupWindow();
    d.Verifica();
    EXPECT_EQ(d.messaggio, "Azione Terminata. La tabella non ha errori.");
    EXPECT_TRUE(engine::isOldTable(p)); // the verify changed nothing

    const EsitoRistrutturazione e = Ristruttura(p);
    EXPECT_TRUE(e.riuscita);
    EXPECT_EQ(e.messaggio, "Ristrutturazione effettuata con successo");
    ASSERT_FALSE(e.note.empty());
    // The conversion is told in the last note, because nothing was lost or refused that would add
    // lines after it.
    EXPECT_NE(e.note.back().find("vecchio formato convertita"), std::string::npos) << e.note.back();
    EXPECT_FALSE(engine::isOldTable(p));
    engine::TableCheck c;
    ASSERT_EQ(session_->verifyTable(p, &c), engine::rc::Ok);
    EXPECT_EQ(c.records, 2);
}

} // namespace
} // namespace clinora::tblfix
