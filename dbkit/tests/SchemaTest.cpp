// Creating and deleting the suite's tables: each kind comes out with the documented fields and
// indexes, existing tables are replaced only on request, archives are deleted table by table.
#include "dbkit/CreaTabelle.h"

#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TabelleFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace clinora::dbkit {
namespace {

using namespace test;

using Creatore = std::function<bool(const std::string&, engine::Session*, Sovrascrivi)>;

// Creates tables through the functions under test, then reads their fields, indexes and rows back
// from the engine and compares them with expected lists. The first test runs one loop over a list
// of TabellaAttesa; the others cover replacement, failures, default values, secondary indexes,
// deletion and paths. The fixture supplies the session and the folder that relative names are
// resolved in. Where an error box is expected, a recording interface is alive around the call and
// its list is cleared between cases.
struct TabellaAttesa
{
    // Relative to the test folder; percorso() turns it into the path given to the creator.
    const char* nome;
    Creatore crea;
    // Points to a shared list of expected fields, which has to outlive this entry.
    const std::vector<CampoAtteso>* campi;
    std::vector<IndiceAtteso> indici;
    std::vector<int> conPredefinito0; // fields whose new rows start at 0
};

// Adds nothing of its own: it names the suite and takes the session and helpers from
// SessioneDiProva.
class Schema : public SessioneDiProva
{
};

TEST_F(Schema, EachKindHasItsFieldsAndIndexes)
{
    // Index entries give the name and the field numbers, counted from 1. The first of each table
    // is its primary, unique key; "Codice Cliente" and "Data" are neither primary nor unique.
    const std::vector<TabellaAttesa> tabelle = {
        {"ct_lock.db", CreaFileLock, &kLockAtteso, {{"Primary", {1, 2, 3, 4}, true, true}}, {}},
        {"codici/STANDARD.db", CreaCodici, &kCodiciAttesi, {{"Ter/Prog", {1, 2}, true, true}}, {}},
        {"dati/ROSSI.db",
         CreaAnagrafica,
         &kAnagraficaAttesa,
         {{"Cog/Nom/Cod", {1, 2, 3}, true, true}, {"Codice Cliente", {3}, false, false}},
         {}},
        {"dati/cartelle/ROSSI.db", CreaCartelle, &kCartelleAttese, {{"Cog/Num", {1, 2}, true, true}}, {}},
        {"dati/contab/ROSSI.db",
         CreaContabilita,
         &kContabilitaAttesa,
         {{"Cod/Cart/Prog", {1, 2, 3}, true, true}, {"Data", {6}, false, false}},
         {}},
        {"dati/clinica/ROSSI.db",
         CreaClinica,
         &kClinicaAttesa,
         {{"auto", {1, 2, 3, 4, 5}, true, true}},
         {15, 16, 18}},
    };
    for (const auto& t : tabelle) {
        SCOPED_TRACE(t.nome);
        const std::string p = percorso(t.nome);
        ASSERT_TRUE(t.crea(p, db(), Sovrascrivi::No));
        const auto campi = campiDi(p);
        // Has to stop the test on a mismatch, because the loop below uses the same position in
        // both lists and would read past the shorter one.
        ASSERT_EQ(campi.size(), t.campi->size());
        for (std::size_t i = 0; i < campi.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(campi[i].number, static_cast<int>(i + 1));
            EXPECT_EQ(campi[i].name, (*t.campi)[i].nome);
            EXPECT_EQ(campi[i].type, (*t.campi)[i].tipo);
            EXPECT_EQ(campi[i].width, (*t.campi)[i].larghezza);
            // Fields outside the list must have no default at all. Only the presence is checked
            // here; that the value is 0 is seen from a new row in
            // NewClinicalEntryStartsAtZeroInColoreLinkStato.
            const bool predefinito = std::find(t.conPredefinito0.begin(), t.conPredefinito0.end(),
                                               int(i + 1)) != t.conPredefinito0.end();
            EXPECT_EQ(campi[i].defaultValue.has_value(), predefinito);
        }
        const auto indici = indiciDi(p);
        // Indexes are compared by position, so the order in which the engine lists them counts,
        // with the primary first.
        ASSERT_EQ(indici.size(), t.indici.size());
        for (std::size_t i = 0; i < indici.size(); ++i) {
            EXPECT_EQ(indici[i].name, t.indici[i].nome);
            EXPECT_EQ(indici[i].fields, t.indici[i].campi);
            EXPECT_EQ(indici[i].primary, t.indici[i].primario);
            EXPECT_EQ(indici[i].unique, t.indici[i].unico);
            EXPECT_FALSE(indici[i].caseInsensitive);
            EXPECT_FALSE(indici[i].descending);
        }
    }
    // The archive's cursors switch to these numbers.
    std::unique_ptr<engine::Cursor> c;
    // A secondary index is selected by the number of its field: the one on field 3 is index 3, the
    // one on field 6 of the accounts is index 6.
    ASSERT_EQ(db()->openTable(percorso("dati/ROSSI.db"), &c), 0);
    EXPECT_EQ(c->switchIndex(3), 0);
    ASSERT_EQ(db()->openTable(percorso("dati/contab/ROSSI.db"), &c), 0);
    EXPECT_EQ(c->switchIndex(6), 0);
}

TEST_F(Schema, ExistingTableIsReplacedOnlyOnRequest)
{
    const std::string p = percorso("codici/STANDARD.db");
    // No third argument is given, and the refusal further down shows that the default is not to
    // replace.
    ASSERT_TRUE(CreaCodici(p, db()));
    {
        // The block closes the cursor before the table is created again, so that an open table
        // does not decide the outcome. The row it adds is the mark that tells a kept table from a
        // new one.
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(db()->openTable(p, &c), 0);
        engine::Record r = c->makeRecord();
        ASSERT_EQ(r.putString(1, "ABL"), engine::rc::Ok);
        ASSERT_EQ(r.putInt(2, 1), engine::rc::Ok);
        ASSERT_EQ(c->append(r), 0);
    }
    {
        clinora::test::RecordingUi ui;
        EXPECT_FALSE(CreaCodici(p, db()));
        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_EQ(ui.boxes[0].caption, "Messagi d'errore");
        EXPECT_NE(ui.boxes[0].text.find("ERRORE - " + p), std::string::npos);
        // The row is still there, so the refused call left the old table as it was.
        EXPECT_EQ(righe(p).size(), 1u);
    }
    ui::ScriptedUi nessunBox;
    // The same path now succeeds, and the row is gone: replacing means a new, empty table, not a
    // changed one.
    EXPECT_TRUE(CreaCodici(p, db(), Sovrascrivi::Si));
    EXPECT_TRUE(righe(p).empty());
}

TEST_F(Schema, CreationFailuresAreReportedWithThePath)
{
    clinora::test::RecordingUi ui;
    // The folder "manca" does not exist, so the table cannot be created.
    const std::string p = percorso("manca/ROSSI.db");
    EXPECT_FALSE(CreaAnagrafica(p, db()));
    EXPECT_TRUE(ui.hasText("ERRORE - " + p));
    // Cleared so that the next check can be met only by a box of the next call.
    ui.boxes.clear();
    // A null session ends in a reported failure too, not in a crash.
    EXPECT_FALSE(CreaCartelle(percorso("dati/cartelle/X.db"), nullptr));
    EXPECT_FALSE(ui.boxes.empty());
    ui.boxes.clear();
    // The cast makes a value that is no table kind. The call must report the path and leave no
    // file behind.
    EXPECT_FALSE(CreaTabella(static_cast<TblType>(7), percorso("dati/X.db"), db()));
    EXPECT_TRUE(ui.hasText("ERRORE - " + percorso("dati/X.db")));
    EXPECT_FALSE(std::filesystem::exists(cartella() / "dati/X.db"));
}

TEST_F(Schema, NewClinicalEntryStartsAtZeroInColoreLinkStato)
{
    const std::string p = percorso("dati/clinica/ROSSI.db");
    ASSERT_TRUE(CreaClinica(p, db()));
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(db()->openTable(p, &c), 0);
    engine::Record r = c->makeRecord();
    // init comes before the puts, so that it cannot overwrite what they enter. Fields 15, 16 and
    // 18 are never put, and whatever they hold later came from the defaults.
    ASSERT_EQ(c->init(&r), 0);
    ASSERT_EQ(r.putInt(1, 7), engine::rc::Ok);
    ASSERT_EQ(r.putInt(2, 1), engine::rc::Ok);
    ASSERT_EQ(r.putString(3, "11"), engine::rc::Ok);
    ASSERT_EQ(r.putString(4, "OTT"), engine::rc::Ok);
    ASSERT_EQ(c->append(r), 0);
    const auto tutte = righe(p);
    ASSERT_EQ(tutte.size(), 1u);
    for (int campo : {15, 16, 18}) {
        // Both variables start opposite to the expected result, so a call that left them untouched
        // would fail the checks.
        std::int32_t v = -1;
        bool vuoto = true;
        EXPECT_EQ(tutte[0].getInt(campo, &v, &vuoto), 0);
        EXPECT_FALSE(vuoto) << campo;
        EXPECT_EQ(v, 0) << campo;
    }
    std::int32_t autoNum = 0;
    // Field 5 was not filled above, yet it is part of the key; the engine numbers it when the row
    // is appended.
    ASSERT_EQ(tutte[0].getInt(5, &autoNum), engine::rc::Ok);
    EXPECT_GT(autoNum, 0);
}

TEST_F(Schema, SecondaryIndexByKind)
{
    const std::string an = percorso("dati/ROSSI.db");
    const std::string cont = percorso("dati/contab/ROSSI.db");
    const std::string cart = percorso("dati/cartelle/ROSSI.db");
    // The fixture's helper makes these two with the primary index alone. CreaAnagrafica and
    // CreaContabilita would already have added the secondary one, and the calls below would then
    // fail.
    creaTabella(an, kAnagraficaAttesa, {{"Cog/Nom/Cod", {1, 2, 3}, true, true}});
    creaTabella(cont, kContabilitaAttesa, {{"Cod/Cart/Prog", {1, 2, 3}, true, true}});
    ASSERT_TRUE(CreaCartelle(cart, db()));

    EXPECT_EQ(CreaIndiceSecondario(an, db(), TblType::Anagrafica), 0);
    EXPECT_EQ(CreaIndiceSecondario(cont, db(), TblType::Contabilita), 0);
    // These kinds have no secondary index: the call returns 0 and changes nothing, which the count
    // of one index on this table confirms below.
    for (TblType altro : {TblType::Cartelle, TblType::Clinica, TblType::Codici})
        EXPECT_EQ(CreaIndiceSecondario(cart, db(), altro), 0);

    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(db()->openTable(an, &c), 0);
    EXPECT_EQ(c->switchIndex(3), 0);
    ASSERT_EQ(db()->openTable(cont, &c), 0);
    EXPECT_EQ(c->switchIndex(6), 0);
    EXPECT_EQ(indiciDi(cart).size(), 1u);

    // Unreported: the caller decides.
    ui::ScriptedUi nessunBox;
    // The index exists by now, so a second request gives an error code, as does a table that does
    // not exist.
    EXPECT_NE(CreaIndiceSecondario(an, db(), TblType::Anagrafica), 0);
    EXPECT_NE(CreaIndiceSecondario(percorso("dati/NESSUNO.db"), db(), TblType::Anagrafica), 0);
}

TEST_F(Schema, DeletingAnArchiveStopsAtTheFirstMissingTable)
{
    const std::string an = percorso("dati/ROSSI.db");
    ASSERT_TRUE(CreaAnagrafica(an, db()));
    ASSERT_TRUE(CreaClinica(percorso("dati/clinica/ROSSI.db"), db()));
    ASSERT_TRUE(CreaContabilita(percorso("dati/contab/ROSSI.db"), db()));
    {
        clinora::test::RecordingUi ui;
        // No table was made in "cartelle". The main and clinical tables go first, the missing one
        // stops the work, and the accounts table after it survives.
        EXPECT_FALSE(CancellaFileDB(an, db()));
        ASSERT_FALSE(ui.boxes.empty());
        // rfind with position 0 looks only at the start of the text, so a result of 0 means that
        // the message begins with these words.
        EXPECT_EQ(ui.boxes[0].text.rfind("ERRORE - delete\r\n", 0), 0u) << ui.boxes[0].text;
    }
    EXPECT_FALSE(std::filesystem::exists(cartella() / "dati/ROSSI.db"));
    EXPECT_FALSE(std::filesystem::exists(cartella() / "dati/clinica/ROSSI.db"));
    EXPECT_TRUE(std::filesystem::exists(cartella() / "dati/contab/ROSSI.db"));

    // Only three tables are made again, because the accounts table is left from the first round.
    // With all four present the deletion succeeds.
    ASSERT_TRUE(CreaAnagrafica(an, db()));
    ASSERT_TRUE(CreaClinica(percorso("dati/clinica/ROSSI.db"), db()));
    ASSERT_TRUE(CreaCartelle(percorso("dati/cartelle/ROSSI.db"), db()));
    ui::ScriptedUi nessunBox;
    EXPECT_TRUE(CancellaFileDB(an, db()));
    for (const char* f :
         {"dati/ROSSI.db", "dati/clinica/ROSSI.db", "dati/cartelle/ROSSI.db", "dati/contab/ROSSI.db"})
        EXPECT_FALSE(std::filesystem::exists(cartella() / f)) << f;
}

TEST(SchemaPaths, TableOfAnArchiveInItsSubFolder)
{
    struct Caso
    {
        const char* percorso;
        const char* sotto;
        const char* atteso;
    };
    // The separator already in the path is kept, be it a slash or a backslash. A bare file name
    // has none, and a backslash is used.
    const Caso casi[] = {
        {"C:\\Ordiva\\dati\\ROSSI.db", "clinica", "C:\\Ordiva\\dati\\clinica\\ROSSI.db"},
        {"/srv/dati/ROSSI.db", "contab", "/srv/dati/contab/ROSSI.db"},
        {"dati\\ROSSI.db", "cartelle", "dati\\cartelle\\ROSSI.db"},
        {"ROSSI.db", "clinica", "clinica\\ROSSI.db"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(PercorsoInSottocartella(c.percorso, c.sotto), c.atteso) << c.percorso;
}

} // namespace
} // namespace clinora::dbkit
