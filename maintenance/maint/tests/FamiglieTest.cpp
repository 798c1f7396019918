// Rename, delete, copy and centralise of whole archives: each works on every table of the archive and
// its family, and each is refused cleanly, all or nothing, when a table is open elsewhere.
#include "maintenance/maint/Famiglie.h"
#include "maintenance/maint/tests/MaintFixture.h"

namespace clinora::manut::test {
namespace {

class FamiglieTest : public MaintFixture
{
};

// Tries the same rename twice, first with one sub-folder table held open and then with it
// released, so that the open table is the only difference between refusal and success.
TEST_F(FamiglieTest, RenameMovesEveryTableOfTheArchiveAndIsRefusedWholeWhileOneIsOpen)
{
    // Makes four tables: the main one and those of "cartelle", "clinica" and "contab".
    archivio("ROSSI");
    clinora::test::writeFile(dati() / "ROSSI.txt", "nota"); // of the family too
    const auto prima = contenuto(dati());
    {
        // The second session shares the lock folder but has its own private folder and user name,
        // so it stands for another workstation. The inner block ends its cursor and session before
        // the second attempt.
        auto altro = clinora::test::startTestSession(root_ / "locks", root_ / "priv2", "bianchi");
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(altro->openTable(tabella("ROSSI", "contab"), &c), engine::rc::Ok);
        const Esito e = RinominaArchivio(*session, tabella("ROSSI.db"), tabella("VERDI.db"), false);
        EXPECT_FALSE(e.ok);
        // A refusal needs at least two lines: the first names the table in the way, the last says
        // that nothing was renamed.
        ASSERT_GE(e.righe.size(), 2u) << e.righe.front();
        EXPECT_NE(e.righe.front().find("contab"), std::string::npos) << e.righe.front();
        EXPECT_EQ(e.righe.back(), "Nessun file e' stato rinominato.");
        // The full listing must match the one taken before, so a half-done move or a leftover
        // working file would show here.
        EXPECT_EQ(contenuto(dati()), prima);
    }
    const Esito e = RinominaArchivio(*session, tabella("ROSSI.db"), tabella("VERDI.db"), false);
    ASSERT_TRUE(e.ok) << e.righe.front();
    // Five files: the four tables and the text file that belongs to the family of the main table.
    EXPECT_EQ(contenuto(dati()), (std::vector<std::string>{"VERDI.db", "VERDI.txt", "cartelle/VERDI.db",
                                                           "clinica/VERDI.db", "contab/VERDI.db"}));
    // The first row still says ROSSI: the rename changes file names and leaves the rows alone.
    EXPECT_EQ(primaRiga(tabella("VERDI", "clinica")), "ROSSI clinica");
    // A name already taken is refused before anything moves.
    archivio("NERI");
    const Esito preso = RinominaArchivio(*session, tabella("NERI.db"), tabella("VERDI.db"), false);
    EXPECT_FALSE(preso.ok);
    EXPECT_NE(preso.righe.front().find("esiste gia'"), std::string::npos);
    // Checks a sub-folder table, since the refusal must cover the whole archive and not just the
    // main table.
    EXPECT_TRUE(fs::exists(tabella("NERI", "contab")));
}

// The table in "clinica" is what marks an archive with sub-folders. Without it, tables of the same
// name in other sub-folders must survive both commands.
TEST_F(FamiglieTest, WithoutAClinicalTableOnlyTheMainTableIsRenamedOrDeleted)
{
    crea(tabella("SOLO.db"), "solo");
    for (const char* s : {"contab", "immagini", "documenti", "vistel"})
        crea(tabella("SOLO", s), s);
    ASSERT_TRUE(RinominaArchivio(*session, tabella("SOLO.db"), tabella("ALTRO.db"), false).ok);
    EXPECT_TRUE(fs::exists(tabella("ALTRO.db")));
    // Each sub-folder table must keep its old name and have no twin under the new one.
    for (const char* s : {"contab", "immagini", "documenti", "vistel"}) {
        EXPECT_TRUE(fs::exists(tabella("SOLO", s))) << s;
        EXPECT_FALSE(fs::exists(tabella("ALTRO", s))) << s;
    }
    const Esito e = CancellaArchivio(*session, tabella("ALTRO.db"), false);
    ASSERT_TRUE(e.ok) << e.righe.front();
    // After the delete the main table is gone, and the four sub-folder tables are still there as
    // SOLO.
    EXPECT_EQ(contenuto(dati()), (std::vector<std::string>{"contab/SOLO.db", "documenti/SOLO.db",
                                                           "immagini/SOLO.db", "vistel/SOLO.db"}));
}

// ROSSI and ROSSI.2023 are two archives: each command takes the files of its own name only, and never
// SQLite's journals, which belong to whoever is writing the table at that moment.
TEST_F(FamiglieTest, TheFamilyIsTheFilesOfTheTablesOwnNameWithoutSqliteJournals)
{
    archivio("ROSSI");
    // The family name runs up to the last dot, so this table belongs to "ROSSI.2023" although it
    // also begins with "ROSSI.".
    crea(tabella("ROSSI.2023.db"), "ROSSI.2023 anagrafica");
    for (const char* s : {"clinica", "cartelle", "contab"})
        crea(tabella("ROSSI.2023.db", s), std::string("ROSSI.2023 ") + s);
    clinora::test::writeFile(dati() / "ROSSI.MB", "memo");
    clinora::test::writeFile(dati() / "ROSSI.2023.MB", "memo");
    // Up to its last dot each of these names is "ROSSI" too, so the name rule alone would take
    // them in; the family has to leave them out explicitly.
    for (const char* giornale : {"ROSSI.db-journal", "ROSSI.db-wal", "ROSSI.db-mj1A2B3C4D"})
        clinora::test::writeFile(dati() / "clinica" / giornale, "");
    // The result is sorted by bytes, where capital letters come first: "ROSSI.MB" stands before
    // "ROSSI.db".
    EXPECT_EQ(FileFamiglia(tabella("ROSSI.db")),
              (std::vector<std::string>{tabella("ROSSI.MB"), tabella("ROSSI.db")}));
    EXPECT_EQ(FileFamiglia(tabella("ROSSI", "clinica")),
              std::vector<std::string>{tabella("ROSSI", "clinica")});
    // The journals served only the two checks above and are removed before the commands run.
    for (const char* giornale : {"ROSSI.db-journal", "ROSSI.db-wal", "ROSSI.db-mj1A2B3C4D"})
        fs::remove(dati() / "clinica" / giornale);

    const Esito rinomina = RinominaArchivio(*session, tabella("ROSSI.db"), tabella("VERDI.db"), false);
    ASSERT_TRUE(rinomina.ok) << rinomina.righe.front();
    // One line for each of the five files moved: four tables and the memo file.
    EXPECT_EQ(rinomina.righe.size(), 5u);
    const Esito cancella = CancellaArchivio(*session, tabella("VERDI.db"), false);
    ASSERT_TRUE(cancella.ok) << cancella.righe.front();
    // All five files of ROSSI.2023 remain under their own names, its memo file included.
    EXPECT_EQ(contenuto(dati()),
              (std::vector<std::string>{"ROSSI.2023.MB", "ROSSI.2023.db", "cartelle/ROSSI.2023.db",
                                        "clinica/ROSSI.2023.db", "contab/ROSSI.2023.db"}));
    EXPECT_EQ(primaRiga(tabella("ROSSI.2023.db", "contab")), "ROSSI.2023 contab");
}

// A copy while another workstation is in the middle of a save: the tables as they were committed, and
// no journal of the writer's carried along.
TEST_F(FamiglieTest, ACopyOfALiveArchiveIsItsCommittedStateWithoutTheWritersJournal)
{
    archivio("ROSSI");
    auto altro = clinora::test::startTestSession(root_ / "locks", root_ / "priv2", "bianchi");
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(altro->openTable(tabella("ROSSI", "contab"), &c), engine::rc::Ok);
    // The new row stays inside an open transaction until the commit at the end, so the copy is
    // made in the middle of a save.
    ASSERT_EQ(altro->beginTransaction({c.get()}), engine::rc::Ok);
    engine::Record r = c->makeRecord();
    ASSERT_EQ(r.putInt(1, 99), engine::rc::Ok);
    ASSERT_EQ(r.putString(2, "non ancora salvata"), engine::rc::Ok);
    ASSERT_EQ(c->append(r), engine::rc::Ok);
    // Makes sure that the journal really exists; otherwise its absence from the copy would prove
    // nothing.
    ASSERT_TRUE(fs::exists(tabella("ROSSI.db-journal", "contab")));

    const fs::path dest = root_ / "copia";
    const Esito e = CopiaArchivio(*session, TipoFile::Pazienti, dati().string(), dest.string(), "ROSSI.db");
    // A source table open elsewhere does not stop a copy, unlike a rename or a delete.
    ASSERT_TRUE(e.ok) << e.righe.front();
    EXPECT_EQ(contenuto(dest), (std::vector<std::string>{"ROSSI.db", "cartelle/ROSSI.db", "clinica/ROSSI.db",
                                                         "contab/ROSSI.db"}));
    // Three rows are the committed state; four would mean that the pending row had leaked into the
    // copy.
    EXPECT_EQ(righe((dest / "contab" / "ROSSI.db").string()), 3);
    ASSERT_EQ(altro->commit(), engine::rc::Ok);
    // Three rows plus the one just committed: the writer's transaction was not disturbed by the
    // copy.
    EXPECT_EQ(righe(tabella("ROSSI", "contab")), 4);
}

TEST_F(FamiglieTest, DeleteTakesEveryTableAndItsFamilyOrNothing)
{
    archivio("ROSSI");
    // A second archive in the same folders shows that the delete keeps to the name it was given.
    archivio("BIANCHI");
    const auto prima = contenuto(dati());
    {
        auto altro = clinora::test::startTestSession(root_ / "locks", root_ / "priv2", "bianchi");
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(altro->openTable(tabella("ROSSI", "cartelle"), &c), engine::rc::Ok);
        const Esito e = CancellaArchivio(*session, tabella("ROSSI.db"), false);
        EXPECT_FALSE(e.ok);
        EXPECT_NE(e.righe.front().find("non cancellato"), std::string::npos);
        EXPECT_EQ(contenuto(dati()), prima);
        // The listing compares names only, so a table is also opened and read to show that its
        // content survived the refusal.
        EXPECT_EQ(primaRiga(tabella("ROSSI.db")), "ROSSI anagrafica"); // opens as before
    }
    // No immagini, vistel or documenti: the four tables go and no error is shown.
    const Esito e = CancellaArchivio(*session, tabella("ROSSI.db"), false);
    ASSERT_TRUE(e.ok) << e.righe.front();
    // One line for each of the four tables; the absent optional sub-folders add none.
    EXPECT_EQ(e.righe.size(), 4u);
    EXPECT_EQ(contenuto(dati()), (std::vector<std::string>{"BIANCHI.db", "cartelle/BIANCHI.db",
                                                           "clinica/BIANCHI.db", "contab/BIANCHI.db"}));
    EXPECT_FALSE(CancellaArchivio(*session, tabella("ROSSI.db"), false).ok); // gone: told, not done
}

TEST_F(FamiglieTest, CopyTakesTheArchivesSubFoldersOnlyForPatientsAndReplacesOrRefusesWhole)
{
    archivio("ROSSI");
    const fs::path dest = root_ / "altrove";
    // The destination does not exist yet, so this also checks that the folders are made.
    const Esito e = CopiaArchivio(*session, TipoFile::Pazienti, dati().string(), dest.string(), "ROSSI.db");
    ASSERT_TRUE(e.ok) << e.righe.front();
    EXPECT_EQ(contenuto(dest), (std::vector<std::string>{"ROSSI.db", "cartelle/ROSSI.db", "clinica/ROSSI.db",
                                                         "contab/ROSSI.db"}));
    EXPECT_EQ(primaRiga((dest / "contab" / "ROSSI.db").string()), "ROSSI contab");

    // An appointment book copies its own files only, even with sub-folders of that name.
    crea((studio() / "agenda" / "POLTRONA.db").string(), "agenda");
    // This table would be copied if the sub-folder rule applied to books as well; the listing
    // below must not contain it.
    crea((studio() / "agenda" / "clinica" / "POLTRONA.db").string(), "non copiare");
    const fs::path destAgenda = root_ / "agende";
    ASSERT_TRUE(CopiaArchivio(*session, TipoFile::Agenda, (studio() / "agenda").string(), destAgenda.string(),
                              "POLTRONA.db")
                    .ok);
    EXPECT_EQ(contenuto(destAgenda), std::vector<std::string>{"POLTRONA.db"});

    // Over an existing copy: replaced, unless one of its tables is open, when nothing changes.
    crea(tabella("ROSSI", "clinica"), "ROSSI nuova", 5);
    {
        auto altro = clinora::test::startTestSession(root_ / "locks", root_ / "priv2", "bianchi");
        std::unique_ptr<engine::Cursor> c;
        // The open table is in the destination and is not the one that changed: one busy table
        // must hold back the replacement of all the others.
        ASSERT_EQ(altro->openTable((dest / "contab" / "ROSSI.db").string(), &c), engine::rc::Ok);
        const Esito rifiutata =
            CopiaArchivio(*session, TipoFile::Pazienti, dati().string(), dest.string(), "ROSSI.db");
        EXPECT_FALSE(rifiutata.ok);
        // Still 3 rows: the table in "clinica" was not replaced, though it was not the one held
        // open.
        EXPECT_EQ(righe((dest / "clinica" / "ROSSI.db").string()), 3);
        EXPECT_EQ(contenuto(dest).size(), 4u); // nothing of the work left behind
    }
    // The other session ended with the block above, so the same call now goes through and the 5
    // rows arrive.
    ASSERT_TRUE(CopiaArchivio(*session, TipoFile::Pazienti, dati().string(), dest.string(), "ROSSI.db").ok);
    EXPECT_EQ(righe((dest / "clinica" / "ROSSI.db").string()), 5);
}

TEST_F(FamiglieTest, CentraliseCopiesEveryArchiveAndBookOrNothing)
{
    archivio("ROSSI");
    archivio("BIANCHI");
    crea((studio() / "agenda" / "POLTRONA.db").string(), "agenda");
    const fs::path dest = root_ / "comune";
    const std::vector<std::string> archivi = {tabella("ROSSI.db"), tabella("BIANCHI.db")};
    const std::vector<std::string> agende = {(studio() / "agenda" / "POLTRONA.db").string()};

    // A missing archive: nothing is copied.
    Esito e = Centralizza(*session, {tabella("ROSSI.db"), tabella("MANCA.db")}, agende, dest.string());
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(contenuto(dest).empty());

    e = Centralizza(*session, archivi, agende, dest.string());
    ASSERT_TRUE(e.ok) << e.righe.front();
    // Two archives of four tables and one book make nine files.
    EXPECT_EQ(contenuto(dest).size(), 9u);
    EXPECT_EQ(primaRiga((dest / "dati" / "cartelle" / "BIANCHI.db").string()), "BIANCHI cartelle");
    EXPECT_EQ(primaRiga((dest / "Agenda" / "POLTRONA.db").string()), "agenda");

    // A table of the destination open elsewhere: refused whole.
    crea(tabella("ROSSI.db"), "ROSSI cambiato", 7);
    auto altro = clinora::test::startTestSession(root_ / "locks", root_ / "priv2", "bianchi");
    std::unique_ptr<engine::Cursor> c;
    // The held table is a book, while the row count below is that of an archive: the two lists
    // must stand or fall as one change.
    ASSERT_EQ(altro->openTable((dest / "Agenda" / "POLTRONA.db").string(), &c), engine::rc::Ok);
    e = Centralizza(*session, archivi, agende, dest.string());
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(righe((dest / "dati" / "ROSSI.db").string()), 3);
    // The count is unchanged as well: the refused run left no working files in the destination.
    EXPECT_EQ(contenuto(dest).size(), 9u);
}

} // namespace
} // namespace clinora::manut::test
