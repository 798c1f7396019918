// The archive set: creating and opening archives (standard list, open and new dialogs), new and
// reserved codes, counts, clones and bookmarks, and the operations that write several tables at once.
#include "core/tests/ArchivioFixture.h"

#include "core/FileDBCod.h"

#include "core/Database.h"
#include "core/DatabaseAn.h"
#include "core/DatabaseCartelle.h"
#include "core/DatabaseContab.h"
#include "core/Globali.h"
#include "dbkit/CreaTabelle.h"
#include "dbkit/OpenCursor.h"
#include "platform/engine/Blob.h"
#include "platform/path/Path.h"
#include "tests/support/Figlio.h"
#include "tests/support/OldWorkstation.h"
#include "tests/support/TabelleFixture.h"

#include <fstream>
#include <functional>
#include <set>

namespace clinora::core::test {
namespace {

namespace fs = std::filesystem;
using engine::Value;

using FileDBTest = ArchivioFixture;

// One path stands for the whole archive: it names the registry table, and the other three tables
// carry the same file name in the clinica, cartelle and contab subfolders.
TEST_F(FileDBTest, CreatesAnArchiveOfFourTablesAndOpensIt)
{
    const short n = creaEApri("ROSSI");
    ASSERT_EQ(n, 0);
    for (const char* f : {"ROSSI.db", "clinica/ROSSI.db", "cartelle/ROSSI.db", "contab/ROSSI.db"})
        EXPECT_TRUE(fs::exists(studio() / "dati" / f)) << f;
    EXPECT_TRUE(fileDB_->FileAperti);
    EXPECT_TRUE(a(0).Aperto());
    EXPECT_EQ(a(0).Percorso, archivio("ROSSI"));
    EXPECT_EQ(a(0).BufferContab.fieldCount(), 34);
    // Creating it again fails at the first table and leaves the archive as it was.
    EXPECT_FALSE(CreaFileDB(archivio("ROSSI"), db_));
    // A folder that does not exist cannot hold an archive.
    EXPECT_FALSE(CreaFileDB((root_ / "manca" / "X.db").string(), db_));
    // A failed open must add nothing to Archivi, so the size checked next is still 1, from ROSSI
    // alone.
    EXPECT_FALSE(fileDB_->AggiungiFileDB((root_ / "manca" / "X.db").string()));
    EXPECT_EQ(fileDB_->Archivi.size(), 1u);
}

// The keys are read from 0 upwards and an empty value ends the list, so whatever follows a gap is
// not opened.
TEST_F(FileDBTest, OpensTheStandardArchivesOfTheSettingsUpToTheFirstEmptyKey)
{
    fs::create_directories(studio() / "dati");
    ASSERT_TRUE(CreaFileDB(archivio("ROSSI"), db_));
    ASSERT_TRUE(CreaFileDB(archivio("BIANCHI"), db_));
    // Key 1 is empty, so BIANCHI.db under key 2 is not reached although the archive exists. The
    // names carry no folder, and still resolve to the dati folder of the studio.
    writeSettings("[File]\n0=ROSSI.db\n1=\n2=BIANCHI.db\n");
    fileDB_->ApriStandard();
    // One archive and no box: stopping at the empty key is the normal end of the list, not an
    // error.
    ASSERT_EQ(fileDB_->Archivi.size(), 1u);
    EXPECT_TRUE(fileDB_->FileAperti);
    EXPECT_TRUE(ui_.boxes.empty());
    // Run again: the archive already open is not opened twice and still counts as open.
    fileDB_->ApriStandard();
    EXPECT_EQ(fileDB_->Archivi.size(), 1u);
    EXPECT_TRUE(fileDB_->FileAperti);

    // A missing file is named in a box; the walk goes on to the next key.
    writeSettings("[File]\n0=MANCA.db\n1=" + archivio("BIANCHI") + "\n");
    fileDB_->ApriStandard();
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].caption, "File non trovato");
    EXPECT_EQ(ui_.boxes[0].text.rfind("Impossibile aprire il file ", 0), 0u);
    EXPECT_NE(ui_.boxes[0].text.find("MANCA.db"), std::string::npos);
    // ApriStandard adds to what is open and closes nothing: ROSSI from the first pass stays, and
    // BIANCHI, named here by its full path, makes two.
    EXPECT_EQ(fileDB_->Archivi.size(), 2u);

    // An archive on a drive that is not connected is passed over without a word.
    path::DriveTable::instance().set('Q', root_ / "disco-staccato");
    // Closing first makes the count at the end depend on this list alone, since ApriStandard would
    // otherwise leave the earlier archives in the set.
    fileDB_->Chiudi();
    writeSettings("[File]\n0=Q:\\dati\\ROSSI.db\n1=ROSSI.db\n");
    fileDB_->ApriStandard();
    // The boxes were not cleared, so the one counted here is still that of MANCA.db. The unplugged
    // drive added none, and the walk went on to open key 1.
    EXPECT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(fileDB_->Archivi.size(), 1u);
}

// The index mode belongs to the set, not to one archive: ModoIndici records it, the switch reaches
// the archives already open, and later openings follow it. The secondary index is 3 on the
// registry and 6 on the ledger; 0 is the primary on both.
TEST_F(FileDBTest, SwitchesEveryArchiveToItsSecondaryIndexesAndBack)
{
    creaEApri("ROSSI");
    creaEApri("BIANCHI");
    ASSERT_TRUE(fileDB_->ApriIndiciSecondari());
    EXPECT_EQ(fileDB_->ModoIndici, 1);
    for (short n : {0, 1}) {
        EXPECT_EQ(a(n).CursoreAn->properties().activeIndexId, 3);
        EXPECT_EQ(a(n).CursoreContab->properties().activeIndexId, 6);
    }
    // Archives opened now come with them too.
    ASSERT_TRUE(CreaFileDB(archivio("VERDI"), db_));
    ASSERT_TRUE(fileDB_->AggiungiFileDB(archivio("VERDI")));
    EXPECT_EQ(a(2).CursoreAn->properties().activeIndexId, 3);
    // Going back must also reach VERDI (number 2), which was opened after the switch and so was
    // not among the archives switched by ApriIndiciSecondari.
    fileDB_->ChiudiIndiciSecondari();
    EXPECT_EQ(fileDB_->ModoIndici, 0);
    EXPECT_EQ(a(0).CursoreAn->properties().activeIndexId, 0);
    EXPECT_EQ(a(2).CursoreContab->properties().activeIndexId, 0);
}

TEST_F(FileDBTest, OpenDialogRefusesAnArchiveAlreadyOpenInAnyLetterCase)
{
    creaEApri("ROSSI");
    ASSERT_TRUE(CreaFileDB(archivio("VERDI"), db_));
    // Paths pushed on ui_.files are the answers the dialog will give, one per request. This one
    // differs from the open ROSSI.db only in letter case, and must still count as the same
    // archive.
    ui_.files.push_back(studio() / "dati" / "rossi.db");
    fileDB_->Apri();
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "File già aperto");
    EXPECT_NE(ui_.boxes[0].caption.find("rossi.db"), std::string::npos);
    EXPECT_EQ(fileDB_->Archivi.size(), 1u);
    // A single request was made: after the refusal the command ends and does not ask again.
    ASSERT_EQ(ui_.fileRequests.size(), 1u);
    EXPECT_EQ(ui_.fileRequests[0].folder, studio() / "dati");
    ASSERT_EQ(ui_.fileRequests[0].filters.size(), 1u);
    EXPECT_EQ(ui_.fileRequests[0].filters[0].description, "File Pazienti");

    ui_.files.push_back(studio() / "dati" / "VERDI.db");
    fileDB_->Apri();
    EXPECT_EQ(fileDB_->Archivi.size(), 2u);
    fileDB_->Apri(); // cancelled
    EXPECT_EQ(fileDB_->Archivi.size(), 2u);
    EXPECT_TRUE(ui_.fileRequests.back().multiple);
}

TEST_F(FileDBTest, OpenDialogOpensEveryChosenArchive)
{
    creaEApri("ROSSI");
    ASSERT_TRUE(CreaFileDB(archivio("VERDI"), db_));
    ASSERT_TRUE(CreaFileDB(archivio("NERI"), db_));
    // The archive already open sits in the middle of the choice on purpose: its refusal must not
    // end the loop, or NERI, which comes after it, would stay closed.
    ui_.multipleChoices.push_back(
        {studio() / "dati" / "VERDI.db", studio() / "dati" / "ROSSI.db", studio() / "dati" / "NERI.db"});
    fileDB_->Apri();
    ASSERT_EQ(fileDB_->Archivi.size(), 3u); // the one already open is refused, the others open
    EXPECT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes.at(0).text, "File già aperto");
}

TEST_F(FileDBTest, NewCommandCreatesTheFoldersAndTheArchive)
{
    // Nothing has created an archive in this test before, so Nuovo has to make the subfolders
    // itself before it can put tables in them.
    ui_.files.push_back(studio() / "dati" / "NUOVO.db");
    fileDB_->Nuovo();
    ASSERT_EQ(fileDB_->Archivi.size(), 1u);
    EXPECT_TRUE(a(0).Aperto());
    for (const char* d : {"dati/clinica", "dati/contab", "dati/cartelle"})
        EXPECT_TRUE(fs::is_directory(studio() / d)) << d;
    EXPECT_EQ(ui_.fileRequests.at(0).caption, "New");
}

// One case of code assignment: the rows to write into an empty archive and the two codes expected
// next. Patients have positive codes and suppliers negative ones.
struct CasoCodice
{
    const char* nome;
    std::vector<std::pair<int, std::int64_t>>
        codici; // table (0 registry, 1 entries, 2 folders, 3 ledger), code
    // Next patient code expected: one above the highest positive code in the four tables, or 1
    // when there is none.
    short paziente;
    // Next supplier code expected: one below the lowest negative code in the four tables, or -1
    // when there is none.
    short fornitore;
};

// A code counts as used if it appears in just one table, even without a registry row. With folders
// -4 and 12 the next patient is 12 + 1 = 13 and the next supplier -4 - 1 = -5; with folder 5 and a
// ledger row on 40, the next patient is 41, not 6.
TEST_F(FileDBTest, NewCodesSkipEveryCodeAnyTableUses)
{
    const std::vector<CasoCodice> casi = {
        {"vuoto", {}, 1, -1},
        {"cartelle -4 e 12", {{2, -4}, {2, 12}}, 13, -5},
        {"solo fornitori", {{2, -3}}, 1, -4},
        {"solo pazienti", {{2, 7}}, 8, -1},
        {"codice solo nei movimenti", {{2, 5}, {3, 40}}, 41, -1},
        {"codice solo nell'anagrafica", {{0, -9}, {2, 3}}, 4, -10},
        {"codice solo nella clinica", {{1, 20}, {3, -2}}, 21, -3},
    };
    for (const CasoCodice& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // With the set emptied, the archive of this case takes number 0 again, which is the number
        // used in the rest of the loop.
        fileDB_->Chiudi();
        // The position of the case in the vector gives the file name (C0, C1 and so on). A fresh
        // name is needed because CreaFileDB refuses an archive that already exists. The
        // subtraction works because caso is a reference into casi, not a copy.
        const std::string nome = "C" + std::to_string(&caso - casi.data());
        const short n = creaEApri(nome);
        ASSERT_EQ(n, 0);
        for (const auto& [tabella, codice] : caso.codici) {
            switch (tabella) {
            case 0:
                paziente(*a(0).CursoreAn, "Rossi", codice);
                break;
            case 1:
                clinica(*a(0).CursoreClinica, codice, 0, "11");
                break;
            case 2:
                cartella(*a(0).CursoreCartelle, codice, 0);
                break;
            default:
                movimento(*a(0).CursoreContab, codice, 0);
                break;
            }
        }
        short p = 0, f = 0;
        EXPECT_TRUE(fileDB_->GetNuovoCodicePaz(0, p));
        EXPECT_TRUE(fileDB_->GetNuovoCodiceForn(0, f));
        EXPECT_EQ(p, caso.paziente);
        EXPECT_EQ(f, caso.fornitore);
    }
    short c = 0;
    EXPECT_FALSE(fileDB_->GetNuovoCodicePaz(5, c)); // no such archive
}

// 32767 is the largest value of a short, so "highest plus one" would overflow and the search turns
// to the gaps. Codes 1, 2 and 3 are taken in three different tables (folders, ledger, registry),
// so 4 comes out only if the gap search looks at all of them, as the normal rule does.
TEST_F(FileDBTest, AtTheTopOfTheRangeTheLowestFreeCodeIsGiven)
{
    creaEApri("PIENO");
    cartella(*a(0).CursoreCartelle, 32767, 0);
    cartella(*a(0).CursoreCartelle, 1, 0);
    movimento(*a(0).CursoreContab, 2, 0);
    paziente(*a(0).CursoreAn, "Rossi", 3);
    short p = 0;
    ASSERT_TRUE(fileDB_->GetNuovoCodicePaz(0, p));
    EXPECT_EQ(p, 4);
}

// NuovoCodice does more than compute a code: it writes a folder row numbered 0 for it, and that
// row makes the code taken for later requests even before a patient is saved.
TEST_F(FileDBTest, ReservingACodeAppendsItsFolderZero)
{
    writeSettings("[Valuta]\nEuro=1\n");
    // The order matters: the new settings text is written first, then the loaded settings are
    // dropped and started again, and only then are the globals set up. The lines below dereference
    // _AnStruct, so it must exist by that point.
    dbkit::dropFileIni();
    startSettings();
    IniziaVariabiliGlobali();
    _AnStruct->Prezziario = "LISTINO";
    _AnStruct->Grafico = "denti.bmp";
    creaEApri("ROSSI");
    // The folder table is empty, so the 7 expected below can only come from this ledger row on
    // code 6.
    movimento(*a(0).CursoreContab, 6, 0);
    short codice = 0;
    ASSERT_TRUE(fileDB_->NuovoCodice(0, codice, false));
    EXPECT_EQ(codice, 7);
    engine::Record r = a(0).BufferCartelle;
    // No search comes before this read: NuovoCodice leaves the folder cursor on the row it has
    // just appended, and callers can read or complete it there.
    ASSERT_EQ(a(0).CursoreCartelle->getRecord(&r), 0);
    EXPECT_EQ(GetShortField(r, 1), 7);
    EXPECT_EQ(GetShortField(r, 2), 0);
    EXPECT_EQ(GetTextField(r, 3), "Conservativa");
    EXPECT_FALSE(r.isBlank(4));
    EXPECT_EQ(GetTextField(r, 20), "LISTINO");
    EXPECT_EQ(GetTextField(r, 21), "denti.bmp");
    EXPECT_EQ(GetTextField(r, 23), "E");
    EXPECT_FALSE(r.isBlank(6));

    // No patient was saved on 7, yet 8 comes next: the folder row appended by the first call is
    // enough to hold the code.
    ASSERT_TRUE(fileDB_->NuovoCodice(0, codice, false));
    EXPECT_EQ(codice, 8);
    // The last argument asks for a supplier code. There are no negative codes yet, so the first
    // one is -1, whatever the patients have reached.
    ASSERT_TRUE(fileDB_->NuovoCodice(0, codice, true));
    EXPECT_EQ(codice, -1);
    ASSERT_EQ(a(0).CursoreCartelle->getRecord(&r), 0);
    EXPECT_TRUE(r.isBlank(20)); // suppliers take no price list
    // These globals outlive the test, so they are released here; otherwise the price list and
    // chart set above would still be there for the next test.
    _AnStruct.reset();
    _AnStructF.reset();
    _PrezziStruct.reset();
    _intestazione.reset();
}

// New patients saved at once on two workstations: each gets a code of its own at the first try, and
// nobody sees a box (the engine's text of a taken key least of all).
TEST_F(FileDBTest, TwoWorkstationsSavingNewPatientsAtOnceNeverShareACodeNorSeeABox)
{
    creaEApri("ROSSI");
    const std::string percorso = archivio("ROSSI");
    constexpr int kNuovi = 100;
    // Reserves a code and saves a patient on it, `kNuovi` times; how many were saved.
    const auto nuovi = [&](TFileDB& f, engine::Session* db, const std::string& cognome) {
        int salvati = 0;
        for (int i = 0; i < kNuovi; ++i) {
            short codice = 0;
            // A failed reservation is not tried again, it just leaves the count short. The total
            // equals kNuovi only if all the attempts succeeded at the first try.
            if (!f.NuovoCodice(0, codice, false)) continue;
            TAnStruct an;
            an.Cognome = cognome;
            an.Nome = "N" + std::to_string(i);
            TAnStructFiscale anF;
            DatabaseAn registro(&an, &anF, &f.Archivi[0]->CursoreAn, &f.Archivi[0]->BufferAn, db);
            // The registry row has to go on the reserved code, so the code is set before the save.
            registro.SetCodice(codice);
            if (registro.SalvaAnagrafica(true)) ++salvati;
        }
        return salvati;
    };
    // The set goes before its session, because its cursors belong to that session. Each side then
    // starts a session of its own, as two separate workstations would, and meets the other only
    // through the archive and the lock folder they share.
    fileDB_.reset();
    db_ = nullptr;
    clinora::test::stopTestSession(session_);

    clinora::test::Figlio altra([&](int su, int) {
        std::unique_ptr<engine::Session> s =
            clinora::test::startTestSession(root_ / "lock", root_ / "privata");
        if (!s) return 1;
        engine::Session* db = s.get();
        TFileDB f(&db);
        if (!f.AggiungiFileDB(percorso)) return 1;
        // Tells the first side that this one has the archive open. That side waits for the byte
        // before it starts saving, so the two loops run against each other and not one after the
        // other.
        clinora::test::scriviByte(su, 'k');
        // The boxes are compared with the number present at the start, so that only those raised
        // while saving count against this side.
        const std::size_t boxPrima = ui_.boxes.size();
        const bool tutti = nuovi(f, db, "FIGLIO") == kNuovi && ui_.boxes.size() == boxPrima;
        // The outcome travels as one byte, 's' for success and 'e' for failure, because the checks
        // are made on the other side.
        clinora::test::scriviByte(su, tutti ? 's' : 'e');
        return 0;
    });
    ASSERT_TRUE(altra.avviato());
    session_ = clinora::test::startTestSession(root_ / "lock", root_ / "privata");
    ASSERT_TRUE(session_);
    db_ = session_.get();
    fileDB_ = std::make_unique<TFileDB>(&db_);
    ASSERT_TRUE(fileDB_->AggiungiFileDB(percorso));
    // This side has opened the archive too by now, so nothing but the saving itself is left to do
    // when the wait ends.
    ASSERT_EQ(altra.risposta(), 'k');
    EXPECT_EQ(nuovi(*fileDB_, db_, "PADRE"), kNuovi);
    EXPECT_EQ(altra.risposta(), 's') << "the other workstation saved all its patients without a box";
    EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;

    // A set keeps one copy of a repeated value, so its size matches the row count only if no code
    // was given twice: 200 rows must yield 200 codes.
    std::set<std::int64_t> codici;
    Cursore k;
    ASSERT_EQ(a(0).CursoreAn->clone(&k), 0);
    ASSERT_EQ(k->setToBegin(), 0);
    engine::Record r = k->makeRecord();
    int righe = 0;
    while (k->next(&r) == 0) {
        ++righe;
        codici.insert(GetShortField(r, 3));
    }
    EXPECT_EQ(righe, 2 * kNuovi);
    EXPECT_EQ(codici.size(), static_cast<std::size_t>(2 * kNuovi)) << "one code per patient";
    // Field 2 of the folder table is the folder number. 200 rows with 0 there mean that no
    // reservation left a spare folder behind.
    EXPECT_EQ(conta(*a(0).CursoreCartelle, 0, 2), 2 * kNuovi) << "one folder 0 each";
}

TEST_F(FileDBTest, CountsPatientsAndSuppliersAndLeavesTheBufferAsItWas)
{
    creaEApri("ROSSI");
    for (int c : {1, 2, 3, 4, 5, -1, -2})
        paziente(*a(0).CursoreAn, "P" + std::to_string(c + 10), c);
    // 77 is a mark put in the buffer only and not saved. RecCount has to read the table without
    // leaving a row of its own in the caller's buffer.
    ASSERT_EQ(a(0).BufferAn.putInt(3, 77), engine::rc::Ok);
    EXPECT_EQ(a(0).RecCount(0), 5u);
    EXPECT_EQ(a(0).RecCount(1), 2u);
    EXPECT_EQ(GetShortField(a(0).BufferAn, 3), 77);
    EXPECT_EQ(a(0).CursoreAn->properties().activeIndexId, 0);
    engine::Record r = a(0).BufferAn;
    // Counting must also leave the cursor on the primary index and before its first row. That
    // index goes by name, so P11 comes first as text, ahead of P8 and P9, although those two have
    // the lower codes -2 and -1.
    ASSERT_EQ(a(0).CursoreAn->next(&r), 0);
    EXPECT_EQ(GetTextField(r, 1), "P11"); // first row of the primary index
}

TEST_F(FileDBTest, ClonesWalkTheRegistryWithoutMovingTheArchive)
{
    creaEApri("ROSSI");
    creaEApri("BIANCHI");
    paziente(*a(0).CursoreAn, "Rossi", 1);
    paziente(*a(0).CursoreAn, "Verdi", 2);
    paziente(*a(1).CursoreAn, "Bianchi", 1);
    engine::Cursor& an = *a(0).CursoreAn;
    ASSERT_EQ(an.setToBegin(), 0);
    // Puts the archive on a known row and fills its buffer with it. The later checks need both:
    // the row to show that the clones did not move it, the buffer as the key for the limited
    // clone.
    ASSERT_EQ(an.next(&a(0).BufferAn), 0); // on Rossi

    fileDB_->ApriCloniAn();
    ASSERT_TRUE(fileDB_->Cloni);
    ASSERT_EQ(fileDB_->Cloni->size(), 2u);
    TCursori& clone = *fileDB_->Cloni->at(0);
    std::vector<std::string> visti;
    // The clone is read with no positioning call first: it starts before the first row, not on the
    // row where the archive stands, so Rossi is included.
    while (clone.CursoreAn->next(&clone.BufferAn) == 0)
        visti.push_back(GetTextField(clone.BufferAn, 1));
    EXPECT_EQ(visti, (std::vector<std::string>{"Rossi", "Verdi"}));
    engine::Record r = a(0).BufferAn;
    // Reads the row under the archive's own cursor again; after the clone has run to its end this
    // must still be Rossi.
    ASSERT_EQ(an.getRecord(&r), 0);
    EXPECT_EQ(GetTextField(r, 1), "Rossi");
    fileDB_->ChiudiCloniAn();
    EXPECT_FALSE(fileDB_->Cloni);

    // A clone limited to the current row shows that row only; a key not in the table shows none.
    int dim = 0;
    // The row is chosen by the key in BufferAn, which still holds Rossi.
    Cursore uno = fileDB_->ClonaAnagrafica(0, &dim, true);
    ASSERT_TRUE(uno);
    EXPECT_GT(dim, 0);
    std::int64_t quanti = 0;
    ASSERT_EQ(uno->recordCount(&quanti), 0);
    EXPECT_EQ(quanti, 1);
    // Only the buffer changes, the cursor stays on Rossi. The clone is still created, with an
    // empty range: a key without a row is a count of 0, not a failure. An archive number that does
    // not exist gives no clone at all.
    ASSERT_EQ(a(0).BufferAn.putString(1, "Nessuno"), engine::rc::Ok);
    Cursore zero = fileDB_->ClonaAnagrafica(0, nullptr, true);
    ASSERT_TRUE(zero);
    ASSERT_EQ(zero->recordCount(&quanti), 0);
    EXPECT_EQ(quanti, 0);
    EXPECT_FALSE(fileDB_->ClonaAnagrafica(9, nullptr, true));
}

TEST_F(FileDBTest, BookmarkBringsTheRegistryBackToTheSavedRow)
{
    creaEApri("ROSSI");
    // The first letters give the codes 3, 4 and 2, so by code Gamma would come first. Going by
    // name, the walk below reaches Alfa and then Beta.
    for (const char* s : {"Alfa", "Beta", "Gamma"})
        paziente(*a(0).CursoreAn, s, 1 + (s[0] % 7));
    engine::Cursor& an = *a(0).CursoreAn;
    ASSERT_EQ(an.setToBegin(), engine::rc::Ok);
    ASSERT_EQ(an.next(), engine::rc::Ok);
    ASSERT_EQ(an.next(), engine::rc::Ok); // Beta
    fileDB_->GetBookMarks(0);
    ASSERT_TRUE(fileDB_->BookMark);
    // The cursor is moved away from Beta first; otherwise a SetBookMarks that did nothing would
    // pass as well.
    ASSERT_EQ(an.setToEnd(), engine::rc::Ok);
    fileDB_->SetBookMarks(0);
    engine::Record r = a(0).BufferAn;
    ASSERT_EQ(an.getRecord(&r), 0);
    EXPECT_EQ(GetTextField(r, 1), "Beta");
    fileDB_->SetBookMarks(4); // no such archive: nothing happens
}

// An archive's number is its position in the set and shifts when an earlier one is closed, while
// its Id stays the same. Code that holds on to an archive must therefore keep the shared pointer
// or the Id, not the number.
TEST_F(FileDBTest, ClosingAnArchiveLeavesItsHoldersOnAClosedArchiveNotOnAnother)
{
    creaEApri("ROSSI");
    creaEApri("BIANCHI");
    // This second owner keeps the object alive after ChiudiArchivio takes it out of the set. The
    // addresses given to SetDB below point inside it and would otherwise dangle.
    std::shared_ptr<TCursori> rossi = fileDB_->Archivio(0);
    const std::uint64_t idBianchi = a(1).Id();
    DatabaseCartelle cartelle;
    cartelle.SetDB(&rossi->CursoreCartelle, &rossi->BufferCartelle);
    ASSERT_TRUE(fileDB_->ChiudiArchivio(0));
    EXPECT_FALSE(rossi->Aperto());
    EXPECT_EQ(fileDB_->NumeroArchivio(rossi->Id()), -1);
    // BIANCHI was number 1 and moves down to 0, so a caller still using number 0 for ROSSI would
    // now be on the wrong archive.
    EXPECT_EQ(fileDB_->NumeroArchivio(idBianchi), 0);
    EXPECT_FALSE(cartelle.Cerca(1)); // a closed archive answers false, it does not crash
    EXPECT_FALSE(fileDB_->ChiudiArchivio(3));
    fileDB_->Chiudi();
    EXPECT_FALSE(fileDB_->FileAperti);
    EXPECT_TRUE(fileDB_->Archivi.empty());
}

// An archive with patient 1: folder 0 with notes, two movements with descriptions, two entries.
class ArchivioPieno : public ArchivioFixture
{
protected:
    // The archive is created but left closed, so that a test can still change the tables, for
    // example add an index, before calling apri.
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        fs::create_directories(studio() / "dati");
        ASSERT_TRUE(CreaFileDB(archivio("ROSSI"), db_));
    }
    void apri() { ASSERT_TRUE(fileDB_->AggiungiFileDB(archivio("ROSSI"))); }
    // Call it after apri, as it writes through archive 0. Patient 1 gets the data to copy or
    // delete; patient 2 gets one row per table, to show that operations on patient 1 do not spill
    // over.
    void riempi()
    {
        TCursori& x = a(0);
        paziente(*x.CursoreAn, "Rossi", 1);
        paziente(*x.CursoreAn, "Verdi", 2);
        riga(*x.CursoreCartelle,
             {{1, std::int64_t{1}}, {2, std::int64_t{0}}, {3, std::string("Protesi")}, {6, 500.0}});
        // SaveBlob has no key and writes to the row under the cursor, so it must come right after
        // the row is added and before the next one moves the cursor.
        ASSERT_EQ(SaveBlob("{\\rtf1 note}", 18, *x.CursoreCartelle), 0);
        // Folder 1 already exists for patient 1, with no notes and no movements: it is the target
        // that the duplicate tests write over.
        cartella(*x.CursoreCartelle, 1, 1);
        cartella(*x.CursoreCartelle, 2, 0);
        for (const char* d : {"primo acconto", "saldo"}) {
            riga(*x.CursoreContab,
                 {{1, std::int64_t{1}}, {2, std::int64_t{0}}, {5, std::string(d)}, {7, 50.0}});
            ASSERT_EQ(SaveBlob(d, 8, *x.CursoreContab), 0);
        }
        movimento(*x.CursoreContab, 2, 0);
        clinica(*x.CursoreClinica, 1, 0, "11");
        clinica(*x.CursoreClinica, 1, 0, "12");
        clinica(*x.CursoreClinica, 2, 0, "21");
    }
};

TEST_F(ArchivioPieno, DuplicatesAFolderAcrossItsThreeTables)
{
    apri();
    riempi();
    TCursori& x = a(0);
    // The arguments are archive, patient, source folder and target folder. The target's own row is
    // overwritten, while the movements and entries of the source are added again under the new
    // folder number.
    ASSERT_TRUE(fileDB_->DuplicaCartella(0, 1, 0, 1));
    DatabaseCartelle cartelle;
    cartelle.SetDB(&x.CursoreCartelle, &x.BufferCartelle);
    cartelle.Cerca(1);
    std::string note;
    ASSERT_TRUE(cartelle.LeggiNoteCliniche(note, 1));
    EXPECT_EQ(note, "{\\rtf1 note}");
    EXPECT_EQ(GetTextField(x.BufferCartelle, 3), "Protesi");
    EXPECT_EQ(conta(*x.CursoreContab, 1, 1, 1), 2);
    EXPECT_EQ(conta(*x.CursoreClinica, 1, 1, 1), 2);
    DatabaseContab contab;
    contab.SetDB(&x.CursoreContab, &x.BufferContab, 1, 1);
    ASSERT_TRUE(contab.Cerca());
    TContabRec m;
    std::vector<std::string> descrizioni;
    // Cerca sets the start and IsCliente hands out one movement of that patient and folder per
    // call, then answers false. The memo text must come with it, not only the fields of the row.
    while (contab.IsCliente(&m))
        descrizioni.push_back(m.Descrizione);
    EXPECT_EQ(descrizioni, (std::vector<std::string>{"primo acconto", "saldo"}));
    // The other patient is untouched.
    EXPECT_EQ(conta(*x.CursoreContab, 2, 1, 1), 0);
}

TEST_F(ArchivioPieno, AFolderDuplicateWhoseLedgerStepFailsChangesNothing)
{
    // A ledger whose document numbers must be unique: copying a movement collides on the second table.
    engine::IndexDesc unico;
    unico.name = "NumeroUnico";
    // Field 5 holds "primo acconto" and "saldo", which differ, so riempi still succeeds; a copy
    // repeats the value and is refused.
    unico.fields = {5};
    unico.unique = true;
    ASSERT_EQ(db_->addIndex(PercorsoTabella(archivio("ROSSI"), dbkit::TblType::Contabilita), unico), 0)
        << engine::lastError().text;
    apri();
    riempi();
    TCursori& x = a(0);
    ASSERT_FALSE(fileDB_->DuplicaCartella(0, 1, 0, 1));
    // A failed duplicate must also close its transaction; left open, it would take in whatever is
    // written next.
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_FALSE(ui_.boxes.empty()); // the engine's failure was reported
    DatabaseCartelle cartelle;
    cartelle.SetDB(&x.CursoreCartelle, &x.BufferCartelle);
    cartelle.Cerca(1);
    // Starts as "x" so that the empty text checked below has to come from the read and not from an
    // untouched variable.
    std::string note = "x";
    ASSERT_TRUE(cartelle.LeggiNoteCliniche(note, 1));
    EXPECT_EQ(note, ""); // the folder row was rolled back
    EXPECT_EQ(GetTextField(x.BufferCartelle, 3), "Conservativa");
    EXPECT_EQ(conta(*x.CursoreContab, 1, 1, 1), 0);
    EXPECT_EQ(conta(*x.CursoreClinica, 1, 1, 1), 0);
    // The source folder keeps its two movements: undoing the copies must not touch the rows they
    // were taken from.
    EXPECT_EQ(conta(*x.CursoreContab, 1, 1, 0), 2);
}

TEST_F(ArchivioPieno, DeletesAPatientFromTheFourTablesAtOnce)
{
    apri();
    riempi();
    TCursori& x = a(0);
    ASSERT_TRUE(fileDB_->CancellaPaziente(0, 1));
    // In the registry the code is field 3, so the field is passed here; in the other three tables
    // it is field 1, which conta uses by default.
    EXPECT_EQ(conta(*x.CursoreAn, 1, 3), 0);
    EXPECT_EQ(conta(*x.CursoreCartelle, 1), 0);
    EXPECT_EQ(conta(*x.CursoreContab, 1), 0);
    EXPECT_EQ(conta(*x.CursoreClinica, 1), 0);
    EXPECT_EQ(conta(*x.CursoreAn, 2, 3), 1);
    EXPECT_EQ(conta(*x.CursoreCartelle, 2), 1);
    EXPECT_EQ(conta(*x.CursoreContab, 2), 1);
    EXPECT_EQ(conta(*x.CursoreClinica, 2), 1);
}

TEST_F(ArchivioPieno, ADeleteThatCannotSingleOutItsRowsFailsAndDeletesNothing)
{
    apri();
    riempi();
    TCursori& x = a(0);
    // In their natural order the cursors take no range: a delete must not walk the whole table.
    for (engine::Cursor* c : {x.CursoreClinica.get(), x.CursoreCartelle.get(), x.CursoreContab.get()})
        ASSERT_EQ(c->switchIndex(-1), 0);
    Database clinica;
    clinica.SetDB(&x.CursoreClinica, &x.BufferClinica);
    DatabaseCartelle cartelle;
    cartelle.SetDB(&x.CursoreCartelle, &x.BufferCartelle);
    DatabaseContab contab;
    contab.SetDB(&x.CursoreContab, &x.BufferContab, 1, 1);
    // Each delete is paired with a piece of the message its failure must show. The calls are
    // wrapped in functions so that they run one at a time in the loop, after the boxes of the
    // previous one are cleared.
    const std::pair<const char*, std::function<bool()>> cancellazioni[] = {
        {"Range clinic", [&] { return clinica.Cancella(1); }},
        {"Range cartel", [&] { return cartelle.Cancella(1); }},
        {"Range cartel", [&] { return cartelle.CancellaCartella(1, 0); }},
        {"Range contab", [&] { return contab.Cancella(1); }}};
    for (const auto& [contesto, cancella] : cancellazioni) {
        ui_.boxes.clear();
        EXPECT_FALSE(cancella()) << contesto;
        EXPECT_TRUE(ui_.hasText(contesto)) << contesto; // the failure is told
    }
    for (engine::Cursor* c : {x.CursoreClinica.get(), x.CursoreCartelle.get(), x.CursoreContab.get()}) {
        EXPECT_EQ(conta(*c, 1), 2);
        EXPECT_EQ(conta(*c, 2), 1);
    }

    // Deleting a patient's movements takes that patient and leaves the accessor on its folder.
    ASSERT_EQ(x.CursoreContab->switchIndex(0), 0);
    ASSERT_TRUE(contab.Cancella(2));
    EXPECT_EQ(conta(*x.CursoreContab, 2), 0);
    // The accessor was set on patient 1, folder 1. Its code follows the argument of Cancella and
    // becomes 2, while the folder stays 1.
    EXPECT_EQ(contab.Codice(), 2);
    EXPECT_EQ(contab.Cartella(), 1);
}

TEST_F(ArchivioPieno, APatientDeleteRefusedOnOneTableKeepsAllFour)
{
    apri();
    riempi();
    // Another workstation holds the lock of one of the patient's movements.
    auto altra = altraPostazione();
    ASSERT_TRUE(altra);
    Cursore c;
    ASSERT_EQ(altra->openTable(PercorsoTabella(archivio("ROSSI"), dbkit::TblType::Contabilita), &c), 0);
    engine::Record rec = c->makeRecord();
    // Reading with a write lock keeps the row locked until releaseLock, so the delete below meets
    // a movement it cannot remove.
    ASSERT_EQ(c->next(&rec, engine::LockType::Write), 0);

    TCursori& x = a(0);
    EXPECT_FALSE(fileDB_->CancellaPaziente(0, 1));
    EXPECT_EQ(conta(*x.CursoreAn, 1, 3), 1);
    EXPECT_EQ(conta(*x.CursoreCartelle, 1), 2);
    EXPECT_EQ(conta(*x.CursoreContab, 1), 2);
    EXPECT_EQ(conta(*x.CursoreClinica, 1), 2);

    ASSERT_EQ(c->releaseLock(), engine::rc::Ok);
    // Once the lock is gone a delete works at once, so the refused one left nothing behind that
    // blocks the archive. Only folder 0 goes: folder 1 remains in the folder table, and the
    // movements and entries, which were all in folder 0, drop to none.
    EXPECT_TRUE(fileDB_->CancellaCartella(0, 1, 0));
    EXPECT_EQ(conta(*x.CursoreCartelle, 1), 1);
    EXPECT_EQ(conta(*x.CursoreContab, 1), 0);
    EXPECT_EQ(conta(*x.CursoreClinica, 1), 0);
}

// A data folder copied from an old workstation: its C:\CLINORA with upper-case names, the old engine's
// tables, and settings that name them with backslashes. It opens with the standard archives and price
// list, the user told once per archive where the originals are.
TEST_F(FileDBTest, DataFolderOfAnOldWorkstationOpensAsItIs)
{
    using namespace std::string_literals;
    namespace px = engine::test;
    const fs::path disco = root_ / "disco";
    const fs::path dati = disco / "CLINORA" / "DATI";
    // The drive table is shared by the whole process, so the root of C: is kept and put back by
    // the destructor below. That also covers a failed ASSERT, which leaves the test early.
    const fs::path primaC = path::DriveTable::instance().rootOf('C');
    path::DriveTable::instance().set('C', disco);
    struct Ripristina
    {
        fs::path radice;
        ~Ripristina() { path::DriveTable::instance().set('C', radice); }
    } ripristina{primaC};

    const clinora::test::OldWorkstation vecchia = clinora::test::writeOldWorkstation(disco);
    const std::string& nota = vecchia.nota;
    writeSettings(vecchia.impostazioni);

    fileDB_->ApriStandard();
    ASSERT_EQ(fileDB_->Archivi.size(), 1u);
    TCursori& x = a(0);
    ASSERT_TRUE(x.Aperto());
    ASSERT_EQ(x.CursoreAn->next(&x.BufferAn), 0);
    // Accented letters are the first to break if the old tables' text is read in the wrong
    // character encoding, so the names, the memo and the city all carry some.
    EXPECT_EQ(GetTextField(x.BufferAn, 1), "Ferrè");
    EXPECT_EQ(GetTextField(x.BufferAn, 2), "Niccolò");
    EXPECT_EQ(GetTextField(x.BufferAn, 5), "Forlì");
    ASSERT_EQ(x.CursoreCartelle->next(&x.BufferCartelle), 0);
    EXPECT_EQ(px::wholeBlob(*x.CursoreCartelle, 18), nota);
    ASSERT_EQ(x.CursoreContab->next(&x.BufferContab), 0);
    double importo = 0;
    EXPECT_EQ(x.BufferContab.getDouble(7, &importo), 0);
    EXPECT_DOUBLE_EQ(importo, 150.5);
    std::string descrizione;
    ASSERT_TRUE(CaricaMemo(descrizione, 8, &x.CursoreContab));
    EXPECT_EQ(descrizione, "Acconto è saldo");
    ASSERT_EQ(x.CursoreClinica->next(&x.BufferClinica), 0);
    EXPECT_EQ(GetTextField(x.BufferClinica, 7), "Otturazione");

    // The price list is opened after the archive, which is why its message is the second of the
    // two boxes checked below.
    TFileDBCod codici(&db_);
    ASSERT_TRUE(codici.ApriStandard());

    // One box for the archive, one for the price list; the folders in the form the settings use.
    ASSERT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(ui_.boxes[0].caption, dbkit::kCaptionConversione);
    for (const char* t : {"C:\\CLINORA\\DATI\\ROSSI.DB\n", "C:\\CLINORA\\DATI\\clinica\\ROSSI.DB\n",
                          "C:\\CLINORA\\DATI\\cartelle\\ROSSI.DB\n", "C:\\CLINORA\\DATI\\contab\\ROSSI.DB\n",
                          "C:\\CLINORA\\DATI\\.old", "C:\\CLINORA\\DATI\\CONTAB\\.old"})
        EXPECT_NE(ui_.boxes[0].text.find(t), std::string::npos) << t << "\n" << ui_.boxes[0].text;
    EXPECT_NE(ui_.boxes[1].text.find("C:\\CLINORA\\CODICI\\.old"), std::string::npos) << ui_.boxes[1].text;
    // The originals are kept beside the new tables together with their companion files, memo and
    // index included, not just the .DB files.
    for (const fs::path& f :
         {dati / ".old" / "ROSSI.DB", dati / ".old" / "ROSSI.MB", dati / ".old" / "ROSSI.X03",
          dati / "CARTELLE" / ".old" / "ROSSI.MB", disco / "CLINORA" / "CODICI" / ".old" / "STANDARD.DB"})
        EXPECT_TRUE(fs::exists(f)) << f;

    // Opened again later, the folder is simply the suite's own.
    fileDB_->Chiudi();
    // With the earlier boxes gone, an empty list shows that the conversion is not repeated and the
    // user is not told again.
    ui_.boxes.clear();
    fileDB_->ApriStandard();
    ASSERT_EQ(fileDB_->Archivi.size(), 1u);
    EXPECT_TRUE(ui_.boxes.empty());
}

} // namespace
} // namespace clinora::core::test
