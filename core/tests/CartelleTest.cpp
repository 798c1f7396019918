// The clinical folders accessor: listing, positioning, new folders, saving the list data, the money
// summary, the anamnesis and the notes, the chart picture, copying and deleting folders.
#include "core/tests/ArchivioFixture.h"

#include "core/DatabaseCartelle.h"
#include "core/Globali.h"

#include <QTextDocument>

namespace clinora::core::test {
namespace {

namespace cc = campoCartella;

// Exercises the folders accessor over a real table: rows are put straight into the ROSSI archive
// through c(), then read and changed through `db`, which is bound to the same cursor and record
// buffer. Both sides therefore share one position, and a direct insert or a call on `db` may move
// it. Most tests call Cerca first to fix the patient; calls that take a folder number then find
// that patient's row, while the chart picture calls work on the row last positioned.
class CartelleTest : public ArchivioFixture
{
protected:
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        creaEApri("ROSSI");
        // SetDB is given the addresses of the archive's cursor and buffer, so the archive has to
        // be opened first. It is the first one opened, hence index 0.
        db.SetDB(&a(0).CursoreCartelle, &a(0).BufferCartelle);
    }
    void TearDown() override
    {
        // These globals outlive the fixture object. Without the resets, the price list and the
        // discount of 15 set by the first test could reach the tests that run after it.
        _AnStruct.reset();
        _AnStructF.reset();
        _PrezziStruct.reset();
        _intestazione.reset();
        ArchivioFixture::TearDown();
    }
    engine::Cursor& c() { return *a(0).CursoreCartelle; }
    DatabaseCartelle db;
};

TEST_F(CartelleTest, ListsAPatientsFoldersAndAddsTheNextOne)
{
    // The globals have to exist before they are dereferenced below. Nuova takes the new folder's
    // price list, chart picture and discount from them, which the end of the test checks.
    IniziaVariabiliGlobali();
    _AnStruct->Prezziario = "LISTINO";
    _AnStruct->Grafico = "denti.bmp";
    _PrezziStruct->Sconto = 15;
    riga(c(), {{1, std::int64_t{1}}, {2, std::int64_t{0}}, {3, std::string("Conservativa")}});
    riga(c(), {{1, std::int64_t{1}}, {2, std::int64_t{1}}, {3, std::string("Protesi")}});
    // Folder 2 is the patient's last one, so the new folder takes its anamnesis and missing teeth
    // from here. The estimate of 900 is not zero, so that an amount copied by mistake would show.
    riga(c(), {{1, std::int64_t{1}},
               {2, std::int64_t{2}},
               {3, std::string("Ortodonzia")},
               {11, std::int64_t{1}},
               {12, std::int64_t{2}},
               {15, std::string("allergie")},
               {16, std::string("18 28")},
               {6, 900.0},
               {19, std::int64_t{1}}});
    // The memo goes into the row the cursor is on, the one just inserted, so this must come before
    // the next riga.
    ASSERT_EQ(SaveBlob("note della cartella 2", cc::NoteCliniche, c()), 0);
    // A row of another patient, which would add a fourth entry to the listing if IsCliente ran
    // past patient 1.
    riga(c(), {{1, std::int64_t{2}}, {2, std::int64_t{0}}});

    ASSERT_TRUE(db.Cerca(1));
    // Cerca chooses the patient but no folder yet: the number stays -1 until a row is read.
    EXPECT_EQ(db.Cartella(), -1);
    TCartellaRec rec;
    std::vector<std::string> tipi;
    // Each call reads the next folder of the patient and the loop ends on false. The last folder
    // read, number 2, stays the current one.
    while (db.IsCliente(&rec, true))
        tipi.push_back(rec.Tipo);
    EXPECT_EQ(tipi, (std::vector<std::string>{"Conservativa", "Protesi", "Ortodonzia"}));
    EXPECT_EQ(db.Cartella(), 2);

    TCartellaRec nuova;
    nuova.Tipo = "Chirurgia";
    nuova.DataApertura = "05/03/2001";
    ASSERT_TRUE(db.Nuova(&nuova));
    // Folders 0, 1 and 2 exist, so the next number is 3. Nuova writes it into the caller's record
    // and makes the new folder current.
    EXPECT_EQ(nuova.NumeroCartella, 3);
    EXPECT_EQ(db.Cartella(), 3);

    TPrincipaleRec p;
    TPrezziStruct prezzi(0, 0);
    QTextDocument note;
    // Old text is put in beforehand so that an empty document later proves that Carica cleared it,
    // not that it left it alone.
    note.setPlainText("vecchio");
    ASSERT_TRUE(db.Carica(&p, &note, &prezzi, 3));
    EXPECT_EQ(p.Tipo, "Chirurgia");
    EXPECT_EQ(p.Anam1, 1); // anamnesis and missing teeth follow the folder it came after
    EXPECT_EQ(p.Anam2, 2);
    EXPECT_EQ(p.NoteAnamnesi, "allergie");
    EXPECT_EQ(p.Mancanti, "18 28");
    EXPECT_EQ(p.Disattiva, 0);       // open
    EXPECT_EQ(prezzi.Preventivo, 0); // zero amounts
    EXPECT_EQ(prezzi.Sconto, 15);
    EXPECT_TRUE(note.toPlainText().isEmpty()); // the notes are not copied
    std::string s;
    db.GetPrezziairo(s);
    EXPECT_EQ(s, "LISTINO");
    db.GetGrafico(s);
    EXPECT_EQ(s, "denti.bmp");
    TCartellaRec letta;
    // Leggi takes the folder to read from the record itself, so the number must be set before the
    // call.
    letta.NumeroCartella = 3;
    ASSERT_TRUE(db.Leggi(&letta));
    EXPECT_EQ(letta.DataApertura, "05/03/2001");
    EXPECT_EQ(letta.DataChiusura, "");
}

// Salva writes a date only when the text is one: an empty text or "non è una data" leaves the
// stored value, while the other fields of the same record are still written. Here Tipo changes to
// "Protesi" and both dates stay as first saved.
TEST_F(CartelleTest, SavingListDataKeepsAStoredDateWhenTheTextIsEmpty)
{
    riga(c(), {{1, std::int64_t{1}}, {2, std::int64_t{0}}, {3, std::string("Conservativa")}});
    db.Cerca(1);
    TCartellaRec rec;
    rec.NumeroCartella = 0;
    ASSERT_TRUE(db.Leggi(&rec));
    rec.DataApertura = "01/02/2003";
    rec.DataChiusura = "04/05/2006";
    // The currency comes back from the table as the single letter "E", the value the money summary
    // goes by.
    rec.Valuta = "Euro";
    ASSERT_TRUE(db.Salva(&rec));
    rec.DataChiusura = "";
    rec.DataApertura = "non è una data";
    rec.Tipo = "Protesi";
    ASSERT_TRUE(db.Salva(&rec));
    TCartellaRec letta;
    ASSERT_TRUE(db.Leggi(&letta));
    EXPECT_EQ(letta.Tipo, "Protesi");
    EXPECT_EQ(letta.DataApertura, "01/02/2003");
    EXPECT_EQ(letta.DataChiusura, "04/05/2006");
    EXPECT_EQ(letta.Valuta, "E");
}

// The currency in field 23 chooses the rounding. Without it amounts are whole, halves going up:
// 1234.567 loads as 1235 and 99.5 as 100. With "E" they keep two decimals: 1234.57 and 99.5.
TEST_F(CartelleTest, AmountsLoadWholeInLireAndToCentsInEuro)
{
    riga(c(), {{1, std::int64_t{1}}, {2, std::int64_t{0}}, {6, 1234.567}, {7, 99.5}});
    riga(c(), {{1, std::int64_t{1}}, {2, std::int64_t{1}}, {6, 1234.567}, {7, 99.5}, {23, std::string("E")}});
    db.Cerca(1);
    TPrezziStruct lire(0, 0), euro(0, 0);
    // Carica fills just the parts it gets a pointer for; here the record and the notes are null
    // and the summary alone is loaded.
    ASSERT_TRUE(db.Carica(nullptr, nullptr, &lire, 0));
    ASSERT_TRUE(db.Carica(nullptr, nullptr, &euro, 1));
    EXPECT_EQ(lire.Valuta, "");
    EXPECT_DOUBLE_EQ(lire.Preventivo, 1235);
    EXPECT_DOUBLE_EQ(lire.Acconti, 100);
    EXPECT_EQ(euro.Valuta, "E");
    EXPECT_DOUBLE_EQ(euro.Preventivo, 1234.57);
    EXPECT_DOUBLE_EQ(euro.Acconti, 99.5);

    euro.Preventivo = 2000;
    // The caller raises this flag when it changes an amount, and SalvaPrezzi lowers it once the
    // row is written.
    euro.Cambiato = true;
    ASSERT_TRUE(db.SalvaPrezzi(euro, 1));
    EXPECT_FALSE(euro.Cambiato);
    TPrezziStruct di_nuovo(0, 0);
    ASSERT_TRUE(db.Carica(nullptr, nullptr, &di_nuovo, 1));
    EXPECT_DOUBLE_EQ(di_nuovo.Preventivo, 2000);
}

TEST_F(CartelleTest, NotesAndAnamnesisRoundTrip)
{
    riga(c(), {{1, std::int64_t{1}}, {2, std::int64_t{0}}});
    db.Cerca(1);
    QTextDocument note;
    note.setPlainText("Dente 36: carie profonda");
    ASSERT_TRUE(db.SalvaNoteCliniche(note, 0));
    std::string stored;
    ASSERT_TRUE(db.LeggiNoteCliniche(stored, 0));
    // Searching backwards from position 0 can match at the start alone, so this checks that the
    // text begins with the rich text header.
    EXPECT_EQ(stored.rfind("{\\rtf", 0), 0u); // kept as rich text
    QTextDocument letto;
    TPrincipaleRec p;
    p.Anam3 = 1;
    p.NoteAnamnesi = std::string(150, 'x'); // longer than the field: cut to 100
    p.Mancanti = "48";
    ASSERT_TRUE(db.SalvaAnamnesi(&p, 0));
    TPrincipaleRec q;
    ASSERT_TRUE(db.Carica(&q, &letto, nullptr, 0));
    EXPECT_EQ(letto.toPlainText().toStdString(), "Dente 36: carie profonda");
    EXPECT_EQ(q.Anam3, 1);
    EXPECT_EQ(q.NoteAnamnesi, std::string(100, 'x'));
    EXPECT_EQ(q.Mancanti, "48");
}

// Patient 1 has folder 0 alone. Saving, loading or copying onto another number returns false, and
// the count at the end shows that no row was created for it.
TEST_F(CartelleTest, AMissingFolderIsReportedAndNothingIsWritten)
{
    riga(c(), {{1, std::int64_t{1}}, {2, std::int64_t{0}}});
    db.Cerca(1);
    TPrezziStruct prezzi(0, 0);
    EXPECT_FALSE(db.SalvaPrezzi(prezzi, 5));
    EXPECT_FALSE(ui_.boxes.empty()); // "Set Cartella"
    EXPECT_FALSE(db.Carica(nullptr, nullptr, &prezzi, 5));
    EXPECT_FALSE(db.DuplicaCartella(0, 7)); // onto a folder that does not exist
    EXPECT_EQ(conta(c(), 1), 1);
}

TEST_F(CartelleTest, AWriteRefusedByAnotherWorkstationIsToldAndLeavesTheSummaryToSave)
{
    riga(c(), {{1, std::int64_t{1}}, {2, std::int64_t{0}}, {6, 100.0}});
    // Another workstation holds the folder's row.
    auto altra = altraPostazione();
    ASSERT_TRUE(altra);
    Cursore suo;
    ASSERT_EQ(altra->openTable(PercorsoTabella(archivio("ROSSI"), dbkit::TblType::Cartelle), &suo), 0);
    // The fresh cursor steps onto the first row, the folder's own, and keeps it locked for writing
    // until releaseLock further down.
    ASSERT_EQ(suo->next(nullptr, engine::LockType::Write), 0);

    db.Cerca(1);
    TPrezziStruct prezzi(0, 0);
    prezzi.Preventivo = 250;
    prezzi.Cambiato = true;
    EXPECT_FALSE(db.SalvaPrezzi(prezzi, 0));
    EXPECT_TRUE(prezzi.Cambiato); // still to be saved
    EXPECT_TRUE(ui_.hasText("Modify prezzi"));
    // "Modify" is also part of "Modify prezzi", so the earlier box has to go or it would satisfy
    // the next check by itself.
    ui_.boxes.clear();
    // SetGrafico takes no folder number and writes to the current row. Positioning still works
    // under the other workstation's lock; the write is what fails.
    ASSERT_TRUE(db.PosizionaCartella(0));
    EXPECT_FALSE(db.SetGrafico("adulto.bmp"));
    EXPECT_TRUE(ui_.hasText("Modify"));

    ASSERT_EQ(suo->releaseLock(), 0);
    // The same summary is saved again without being touched: the flag left raised by the failed
    // attempt still marks it as pending.
    ASSERT_TRUE(db.SalvaPrezzi(prezzi, 0));
    EXPECT_FALSE(prezzi.Cambiato);
    TPrezziStruct letti(0, 0);
    ASSERT_TRUE(db.Carica(nullptr, nullptr, &letti, 0));
    EXPECT_EQ(letti.Preventivo, 250);
}

// GetGrafico looks at the folder's own picture first, then at "Grafico clinica" in the settings,
// then at the built-in name. The settings change between two calls without a new positioning, so
// they are consulted when the name is asked for.
TEST_F(CartelleTest, ChartPictureFallsBackToTheSettingsAndThenToTheDefault)
{
    riga(c(), {{1, std::int64_t{1}}, {2, std::int64_t{0}}});
    db.Cerca(1);
    ASSERT_TRUE(db.PosizionaCartella(0));
    std::string nome;
    db.GetGrafico(nome);
    EXPECT_EQ(nome, kGraficoPredefinito);
    writeSettings("[DeskTop]\nGrafico clinica=bimbo.bmp\n");
    db.GetGrafico(nome);
    EXPECT_EQ(nome, "bimbo.bmp");
    ASSERT_TRUE(db.SetGrafico("adulto.bmp"));
    ASSERT_TRUE(db.PosizionaCartella(0));
    db.GetGrafico(nome);
    EXPECT_EQ(nome, "adulto.bmp");
}

// DuplicaCartella takes the source first and the target second, and overwrites a row that must
// already exist. Source and target may not be the same folder.
TEST_F(CartelleTest, DuplicateCopiesRowAndNotesAndAnEmptyMemoEmptiesTheTargetsNotes)
{
    riga(c(), {{1, std::int64_t{1}}, {2, std::int64_t{0}}, {3, std::string("Protesi")}, {6, 300.0}});
    riga(c(), {{1, std::int64_t{1}}, {2, std::int64_t{1}}, {3, std::string("Vuota")}});
    ASSERT_EQ(SaveBlob("note di destinazione", cc::NoteCliniche, c()), 0);
    riga(c(), {{1, std::int64_t{1}}, {2, std::int64_t{2}}, {3, std::string("Sorgente")}});
    ASSERT_EQ(SaveBlob("note di origine", cc::NoteCliniche, c()), 0);
    db.Cerca(1);
    ASSERT_TRUE(db.DuplicaCartella(0, 1)); // folder 0 has no notes: neither has the copy
    // Starting from "?" shows that reading an empty memo clears the string rather than leaving it
    // as it was.
    std::string note = "?";
    ASSERT_TRUE(db.LeggiNoteCliniche(note, 1));
    EXPECT_EQ(note, "");
    // The field is read straight from the shared buffer, which at this point holds the target row.
    EXPECT_EQ(GetTextField(a(0).BufferCartelle, cc::Tipo), "Protesi");
    ASSERT_TRUE(db.DuplicaCartella(2, 0));
    ASSERT_TRUE(db.LeggiNoteCliniche(note, 0));
    EXPECT_EQ(note, "note di origine");
    EXPECT_EQ(GetTextField(a(0).BufferCartelle, cc::Tipo), "Sorgente");
    EXPECT_FALSE(db.DuplicaCartella(2, 2));
}

// Three folders for patient 1 and one for patient 2: deleting one folder leaves 2, deleting the
// patient's folders leaves 0, and the other patient still has 1.
TEST_F(CartelleTest, DeletesAPatientsFoldersOrOneFolder)
{
    for (int n : {0, 1, 2})
        cartella(c(), 1, n);
    cartella(c(), 2, 0);
    ASSERT_TRUE(db.CancellaCartella(1, 1));
    EXPECT_EQ(conta(c(), 1), 2);
    ASSERT_TRUE(db.Cancella(1));
    EXPECT_EQ(conta(c(), 1), 0);
    EXPECT_EQ(conta(c(), 2), 1);
    DatabaseCartelle libero;
    EXPECT_FALSE(libero.Cerca(1)); // not bound
    EXPECT_FALSE(libero.Cancella(1));
}

} // namespace
} // namespace clinora::core::test
