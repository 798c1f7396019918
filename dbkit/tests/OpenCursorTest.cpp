// openCursor: tables of the old layouts, built here with their old field counts, open upgraded with
// their data fixes; files of another kind are refused with their box; a conversion that fails leaves
// the old table as it was.
#include "dbkit/OpenCursor.h"

#include "dbkit/CreaTabelle.h"
#include "dbkit/DialConv.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/ParadoxWriter.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TabelleFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

namespace clinora::dbkit {
namespace {

using namespace test;
using Valori = std::map<int, engine::Value>;

// Who answers the conversion dialog in a test, and the currency answer put back afterwards.
class DialogoScriptato
{
public:
    // Lire needs no call in the handler below: accepting the dialog as it opens counts as that
    // answer. Euro selects the currency first, and Annulla returns false, which the caller sees as
    // a cancelled dialog.
    enum class Scelta
    {
        Lire,
        Euro,
        Annulla
    };
    // The present currency answer is read before the handler is installed, because risposta_ is
    // declared ahead of dialogo_ and members are initialised in that order. The handler captures
    // this and writes into volte and percorsi, so the object must stay where it was built while
    // dialogs can open.
    explicit DialogoScriptato(Scelta scelta)
        : risposta_(RispostaLire()), dialogo_([this, scelta](TDialConv& d) {
              // Counted on entry, whatever the scripted answer, so volte tells whether a
              // conversion asked at all: a cancelled dialog still gives 1, an unopened one 0.
              ++volte;
              percorsi.push_back(d.percorso());
              if (scelta == Scelta::Euro) d.scegliEuro();
              return scelta != Scelta::Annulla;
          })
    {
    }
    // The answer is process-wide state that a Euro choice changes, so it is put back here. This
    // body runs before dialogo_ is destroyed.
    ~DialogoScriptato() { ImpostaRispostaLire(risposta_); }
    int volte = 0;
    std::vector<std::string> percorsi;

private:
    bool risposta_;
    // Must stay declared after risposta_, volte and percorsi, so that what the handler uses exists
    // before it is installed and outlives it.
    const ui::ScopedDialog<TDialConv> dialogo_;
};
using Scelta = DialogoScriptato::Scelta;

// Several tests set the currency answer directly with ImpostaRispostaLire, without a
// DialogoScriptato to undo it. The fixture therefore saves it before the test body and restores it
// afterwards, so that one test's euro does not become the next one's default.
class OpenCursorTest : public SessioneDiProva
{
protected:
    void SetUp() override
    {
        SessioneDiProva::SetUp();
        risposta_ = RispostaLire();
    }
    void TearDown() override
    {
        ImpostaRispostaLire(risposta_);
        SessioneDiProva::TearDown();
    }

    // Appends rows given as maps from field number, counted from 1, to value; a field absent from
    // the map is not put and keeps what makeRecord gave it. An ASSERT here leaves this helper but
    // not the calling test, which goes on with the failure recorded. The cursor is closed on
    // return, which matters because a conversion is refused while the table is open elsewhere.
    void aggiungi(const std::string& p, const std::vector<Valori>& righeDaScrivere)
    {
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(db()->openTable(p, &c), 0) << engine::lastError().text;
        for (const Valori& v : righeDaScrivere) {
            engine::Record r = c->makeRecord();
            for (const auto& [campo, valore] : v)
                ASSERT_EQ(r.put(campo, valore), 0) << campo;
            ASSERT_EQ(c->append(r), 0) << engine::lastError().text;
        }
    }

    // The four readers below share one pattern: a failed read is recorded as a non-fatal failure
    // and the neutral initial value is returned. A blank field is expected to read successfully as
    // that neutral value, so tests that must tell blank from empty or zero use isBlank.
    static std::string s(const engine::Record& r, int campo)
    {
        std::string out;
        EXPECT_EQ(r.getString(campo, &out), engine::rc::Ok);
        return out;
    }
    static std::int32_t i(const engine::Record& r, int campo)
    {
        std::int32_t out = 0;
        EXPECT_EQ(r.getInt(campo, &out), engine::rc::Ok);
        return out;
    }
    static double d(const engine::Record& r, int campo)
    {
        double out = 0;
        EXPECT_EQ(r.getDouble(campo, &out), engine::rc::Ok);
        return out;
    }
    static bool b(const engine::Record& r, int campo)
    {
        bool out = false;
        EXPECT_EQ(r.getBool(campo, &out), engine::rc::Ok);
        return out;
    }

    // Used after conversions, both successful and failed, to show that no work copy is left
    // behind. The is_empty overload used here throws if the folder itself is missing.
    bool privataVuota() const { return std::filesystem::is_empty(cartella() / "privata"); }

private:
    // The initial value is only a placeholder: SetUp overwrites it before a test body runs.
    bool risposta_ = true;
};

engine::Value txt(const char* v)
{
    return std::string(v);
}
// Takes 64 bits so that codes, dates and flags written as plain int literals reach the record with
// one integer type. Real amounts are written in the rows as double literals instead.
engine::Value num(std::int64_t v)
{
    return v;
}

// ---- Registry ----

TEST_F(OpenCursorTest, OldRegistryIsConvertedAfterTheQuestionAndTheDialog)
{
    // Two old field counts, both ending at 47. The shorter one lacks fields 33 and 36, from which
    // the upgrade derives fields 45 and 46, so the same rows give different expectations for the
    // two counts.
    for (std::size_t n : {31u, 44u}) {
        SCOPED_TRACE(n);
        const std::string p = percorso("dati/R" + std::to_string(n) + ".db");
        // Only the primary index is created, so the indexCount of 2 checked after opening also
        // proves that the conversion built the second one.
        creaTabella(p, primi(kAnagraficaAttesa, n), {{"Cog/Nom/Cod", {1, 2, 3}, true, true}});
        Valori paziente{{1, txt("Rossi")}, {2, txt("Mario")}, {3, num(1)}, {12, txt("0612")}};
        Valori fornitore{{1, txt("Dental")}, {2, txt("Srl")}, {3, num(-2)}};
        Valori senzaCell{{1, txt("Verdi")}, {2, txt("Anna")}, {3, num(3)}};
        // Fields 33 and 36 lie beyond a 31-field table, where putting them would fail in aggiungi,
        // so they are added just for the wider layout.
        if (n == 44) {
            paziente[33] = txt("333 123");
            fornitore[36] = txt("LISTINO");
            senzaCell[36] = txt("STANDARD"); // a patient's price list stays in Prezziario only
        }
        aggiungi(p, {paziente, fornitore, senzaCell});

        ui::ScriptedUi ui;
        // The question box comes before the currency dialog, and both must be accepted for the
        // conversion to start.
        ui.expect(clinora::test::box(p, "Dati in formato non compatibile\nConvertire nel nuovo formato?",
                                     ui::Icon::Question, ui::Buttons::OkCancel));
        DialogoScriptato dialogo(Scelta::Euro);
        std::unique_ptr<engine::Cursor> c;
        ASSERT_TRUE(openCursor(p, db(), &c, TblType::Anagrafica));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->properties().fieldCount, 47);
        EXPECT_EQ(c->properties().indexCount, 2);
        EXPECT_EQ(dialogo.percorsi, std::vector<std::string>{p});
        // The choice made in the dialog becomes the current answer. It is read while dialogo is
        // alive, since its destructor restores the earlier one.
        EXPECT_FALSE(RispostaLire());
        ASSERT_EQ(ui.boxes().size(), 1u);
        EXPECT_TRUE(ui.boxes()[0].beep);
        EXPECT_TRUE(ui.boxes()[0].topmost);
        c.reset();

        const auto tutte = righe(p);
        ASSERT_EQ(tutte.size(), 3u); // in Cog/Nom/Cod order: Dental, Rossi, Verdi
        EXPECT_EQ(s(tutte[1], 1), "Rossi");
        EXPECT_EQ(s(tutte[1], 12), "0612");
        // Field 45 is switched on by a number in field 33. With 44 fields the row carries 333 123
        // and reads true; with 31 there is nothing to derive it from and it reads false.
        EXPECT_EQ(b(tutte[1], 45), n == 44);
        // The price list name moves from field 36 to field 46 for the row with negative code -2,
        // cut to four characters: LISTINO arrives as LIST. The row with code 3 had STANDARD in
        // field 36 and must still get an empty field 46.
        EXPECT_EQ(s(tutte[0], 46), n == 44 ? "LIST" : "");
        EXPECT_TRUE(tutte[2].isBlank(45));
        EXPECT_EQ(s(tutte[2], 46), "");
        EXPECT_TRUE(tutte[1].isBlank(47));
        EXPECT_TRUE(privataVuota());
    }
}

// There are two places to say no, the question box and the currency dialog. Both are tried on the
// same table, so the second half also relies on the first having left it in its old layout.
TEST_F(OpenCursorTest, DeclinedRegistryConversionLeavesTheTable)
{
    const std::string p = percorso("dati/ROSSI.db");
    creaTabella(p, primi(kAnagraficaAttesa, 31), {{"Cog/Nom/Cod", {1, 2, 3}, true, true}});
    aggiungi(p, {{{1, txt("Rossi")}, {3, num(1)}}});
    std::unique_ptr<engine::Cursor> c;
    {
        // The inner scopes end the first scripted answers and dialog before the second ones are
        // installed.
        ui::ScriptedUi ui;
        ui.expect(clinora::test::box(p, "Dati in formato non compatibile\nConvertire nel nuovo formato?",
                                     ui::Icon::Question, ui::Buttons::OkCancel, ui::Answer::Cancel));
        DialogoScriptato dialogo(Scelta::Euro);
        EXPECT_FALSE(openCursor(p, db(), &c, TblType::Anagrafica));
        // Cancelling the question must stop before the currency dialog, even though the handler
        // stands ready to answer Euro.
        EXPECT_EQ(dialogo.volte, 0);
    }
    {
        ui::ScriptedUi ui;
        ui.answer(ui::Answer::Ok);
        DialogoScriptato dialogo(Scelta::Annulla);
        // Set after the dialog object has saved the earlier answer, so its destructor still
        // restores that one. A known true lets the check below show that a cancelled dialog does
        // not alter the answer.
        ImpostaRispostaLire(true);
        EXPECT_FALSE(openCursor(p, db(), &c, TblType::Anagrafica));
        EXPECT_EQ(dialogo.volte, 1);
        EXPECT_TRUE(RispostaLire());
    }
    // Checked after both refusals: the cursor was never handed out, and the table keeps its 31
    // fields and its single row.
    EXPECT_FALSE(c);
    EXPECT_EQ(campiDi(p).size(), 31u);
    EXPECT_EQ(righe(p).size(), 1u);
}

// ---- Files of another kind ----

TEST_F(OpenCursorTest, FileOfAnotherKindIsRefusedWithItsBox)
{
    // The table is built from the first campi fields of layout but opened as tipo, so a case can
    // be the right kind with a wrong count or another kind altogether.
    struct Caso
    {
        TblType tipo;
        const std::vector<CampoAtteso>* layout;
        std::size_t campi;
        const char* testo;
    };
    // The counts sit close to ones that are accepted elsewhere in these tests: 20 folder fields
    // are refused while 19 and 22 convert, 12 accounting fields while 11 converts, 19 clinical
    // fields while 18 and 20 convert, and 4 price list fields while 5 convert. Accepting a range
    // instead of the exact counts would break this.
    const Caso casi[] = {
        {TblType::Anagrafica, &kAnagraficaAttesa, 25,
         "Si sta tentando di aprire un file database\nnon relativo alle anagrafiche dei pazienti"},
        {TblType::Anagrafica, &kCartelleAttese, 23,
         "Si sta tentando di aprire un file database\nnon relativo alle anagrafiche dei pazienti"},
        {TblType::Cartelle, &kCartelleAttese, 20, "File cartelle errato"},
        {TblType::Contabilita, &kContabilitaAttesa, 12, "File cotabilita errato"},
        {TblType::Clinica, &kClinicaAttesa, 19, "File clinica errato"},
        {TblType::Codici, &kCodiciAttesi, 4, "File prestazioni errato"},
        {TblType::Codici, &kClinicaAttesa, 22, "File prestazioni errato"},
    };
    int k = 0;
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.testo);
        // The counter gives each case its own file, so no case opens a table left by another.
        const std::string p = percorso("dati/X" + std::to_string(++k) + ".db");
        creaTabella(p, primi(*caso.layout, caso.campi));
        ui::ScriptedUi ui;
        ui.expect(clinora::test::box(p, caso.testo, ui::Icon::Error, ui::Buttons::Ok));
        DialogoScriptato dialogo(Scelta::Lire);
        std::unique_ptr<engine::Cursor> c;
        EXPECT_FALSE(openCursor(p, db(), &c, caso.tipo));
        EXPECT_FALSE(c);
        EXPECT_EQ(dialogo.volte, 0);
        // A refusal must come before anything is written: the field count on disk is still the one
        // the case built.
        EXPECT_EQ(campiDi(p).size(), caso.campi);
    }
}

TEST_F(OpenCursorTest, MissingFileIsReportedWithThePath)
{
    // The recording double is used because the text holds the engine's own reason, which is not
    // spelled out here; boxes are collected and inspected afterwards.
    clinora::test::RecordingUi ui;
    std::unique_ptr<engine::Cursor> c;
    const std::string p = percorso("dati/NESSUNO.db");
    EXPECT_FALSE(openCursor(p, db(), &c, TblType::Anagrafica));
    EXPECT_FALSE(c);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes[0].caption, "Messagi d'errore");
    // Searching backwards from position 0 matches only at the start, so this is a prefix test: the
    // error heading, the path and a line break must open the text, and what follows is free. The
    // text itself is printed on failure.
    EXPECT_EQ(ui.boxes[0].text.rfind("ERRORE - " + p + "\r\n", 0), 0u) << ui.boxes[0].text;
    // A null session is a plain failure too, with no crash.
    EXPECT_FALSE(openCursor(p, nullptr, &c, TblType::Anagrafica));
}

// ---- Current layouts that lack indexes ----

TEST_F(OpenCursorTest, CurrentLayoutGetsItsMissingIndexes)
{
    // Tables here have their full current field list, so no layout upgrade applies, and only the
    // difference between presenti and attesi has to be made good.
    struct Caso
    {
        TblType tipo;
        const std::vector<CampoAtteso>* layout;
        std::vector<IndiceAtteso> presenti;
        std::vector<std::string> attesi;
    };
    // The registry appears twice: once with its primary index, where just the second must be
    // added, and once with none, where the primary must be built as well. The accounting case
    // likewise starts with its primary and gains Data.
    const std::vector<Caso> casi = {
        {TblType::Anagrafica,
         &kAnagraficaAttesa,
         {{"Cog/Nom/Cod", {1, 2, 3}, true, true}},
         {"Cog/Nom/Cod", "Codice Cliente"}},
        {TblType::Anagrafica, &kAnagraficaAttesa, {}, {"Cog/Nom/Cod", "Codice Cliente"}},
        {TblType::Cartelle, &kCartelleAttese, {}, {"Cog/Num"}},
        {TblType::Contabilita,
         &kContabilitaAttesa,
         {{"Cod/Cart/Prog", {1, 2, 3}, true, true}},
         {"Cod/Cart/Prog", "Data"}},
        {TblType::Clinica, &kClinicaAttesa, {}, {"auto"}},
        {TblType::Codici, &kCodiciAttesi, {}, {"Ter/Prog"}},
    };
    int k = 0;
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.attesi[0]);
        const std::string p = percorso("dati/I" + std::to_string(++k) + ".db");
        creaTabella(p, *caso.layout, caso.presenti);
        // No box is scripted: adding indexes is expected to go on without a question, unlike the
        // registry's layout conversion.
        ui::ScriptedUi ui;
        std::unique_ptr<engine::Cursor> c;
        ASSERT_TRUE(openCursor(p, db(), &c, caso.tipo));
        ASSERT_TRUE(c);
        std::vector<std::string> nomi;
        for (const auto& i : c->indexes())
            nomi.push_back(i.name);
        // The comparison covers order as well as names, so the primary must come first in the
        // list.
        EXPECT_EQ(nomi, caso.attesi);
        EXPECT_EQ(c->properties().activeIndexId, 0); // on the primary index
    }
}

TEST_F(OpenCursorTest, CurrentTablesOpenAsTheyAre)
{
    struct Caso
    {
        TblType tipo;
        // Function pointers carry no default arguments, so the overwrite choice that other calls
        // here omit has to be part of this type and be passed explicitly.
        bool (*crea)(const std::string&, engine::Session*, Sovrascrivi);
    };
    const Caso casi[] = {{TblType::Anagrafica, CreaAnagrafica},
                         {TblType::Cartelle, CreaCartelle},
                         {TblType::Contabilita, CreaContabilita},
                         {TblType::Clinica, CreaClinica},
                         {TblType::Codici, CreaCodici}};
    int k = 0;
    for (const Caso& caso : casi) {
        const std::string p = percorso("dati/C" + std::to_string(++k) + ".db");
        ASSERT_TRUE(caso.crea(p, db(), Sovrascrivi::No));
        ui::ScriptedUi ui;
        // The handler would choose Euro if asked; its count of 0 shows that a current table raises
        // no currency dialog.
        DialogoScriptato dialogo(Scelta::Euro);
        std::unique_ptr<engine::Cursor> c;
        EXPECT_TRUE(openCursor(p, db(), &c, caso.tipo));
        EXPECT_TRUE(c);
        EXPECT_EQ(dialogo.volte, 0);
    }
    // A kind the suite does not know opens as it is.
    const std::string p = percorso("dati/ALTRO.db");
    // Three fields match none of the layouts opened in these tests. The value 9 cast to TblType
    // below therefore shows that an unknown kind skips the field count check and gets neither a
    // refusal nor an upgrade.
    creaTabella(p, primi(kCodiciAttesi, 3));
    ui::ScriptedUi ui;
    std::unique_ptr<engine::Cursor> c;
    EXPECT_TRUE(openCursor(p, db(), &c, static_cast<TblType>(9)));
    EXPECT_EQ(c->properties().fieldCount, 3);
}

// ---- Clinical folders ----

TEST_F(OpenCursorTest, OldFoldersConvertWithoutQuestionsAndFollowTheAnswer)
{
    // Both old folder layouts go to 23 fields. Field 23 is the currency mark, filled from the
    // answer already in force, since no dialog or box is scripted.
    for (std::size_t n : {19u, 22u}) {
        for (bool euro : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (euro ? " euro" : " lire"));
            // Name and folder change with count and currency, for example F19e.db, so the four
            // rounds never meet a table that is already converted.
            const std::string p =
                percorso("dati/cartelle/F" + std::to_string(n) + (euro ? "e" : "l") + ".db");
            creaTabella(p, primi(kCartelleAttese, n), {{"Cog/Num", {1, 2}, true, true}});
            // The amount must come out as the same 1500000 in both currencies: the conversion
            // marks the currency and does not recalculate. The second row has no amount and is
            // marked all the same.
            aggiungi(p, {{{1, num(1)}, {2, num(1)}, {3, txt("Ortodonzia")}, {6, 1500000.0}},
                         {{1, num(1)}, {2, num(2)}, {15, txt("allergie")}}});
            // Must precede openCursor, which reads the answer during the conversion.
            ImpostaRispostaLire(!euro);
            ui::ScriptedUi ui;
            std::unique_ptr<engine::Cursor> c;
            ASSERT_TRUE(openCursor(p, db(), &c, TblType::Cartelle));
            EXPECT_EQ(c->properties().fieldCount, 23);
            c.reset();
            const auto tutte = righe(p);
            ASSERT_EQ(tutte.size(), 2u);
            EXPECT_EQ(s(tutte[0], 3), "Ortodonzia");
            EXPECT_DOUBLE_EQ(d(tutte[0], 6), 1500000.0);
            EXPECT_EQ(s(tutte[1], 15), "allergie");
            for (const auto& r : tutte)
                EXPECT_EQ(s(r, 23), euro ? "E" : "");
        }
    }
}

// ---- Accounting movements ----

class Contabilita : public OpenCursorTest
{
protected:
    // The archive's registry, current, with a patient whose holder is someone else (code 1) and one who
    // is his own holder (code 2).
    void creaAnagrafica()
    {
        // The first patient has both sets of data: 4 and 5 for his own address, 11 for his own tax
        // code, 16 to 22 and 25 for the holder. The second has no holder fields, so the conversion
        // has to fall back on the patient's own. The accounting tests compare these exact strings,
        // so a change here must be made there too.
        ASSERT_TRUE(CreaAnagrafica(percorso("dati/ROSSI.db"), db()));
        aggiungi(percorso("dati/ROSSI.db"), {{{1, txt("Rossi")},
                                              {2, txt("Luca")},
                                              {3, num(1)},
                                              {4, txt("Via Po 1")},
                                              {5, txt("Torino")},
                                              {16, txt("Rossi")},
                                              {17, txt("Paolo")},
                                              {18, txt("Via Roma 2")},
                                              {19, txt("Asti")},
                                              {20, txt("14100")},
                                              {21, txt("AT")},
                                              {22, txt("padre")},
                                              {25, txt("RSSPLA60A01A479X")},
                                              {11, txt("RSSLCU90A01L219Y")}},
                                             {{1, txt("Bianchi")},
                                              {2, txt("Anna")},
                                              {3, num(2)},
                                              {4, txt("Corso Francia 9")},
                                              {5, txt("Torino")},
                                              {6, txt("10100")},
                                              {7, txt("TO")},
                                              {11, txt("BNCNNA70A41L219Z")}}});
    }

    // An old accounting table of 10 fields: its field 3 was a plain number, field 7 a Number, and an
    // index on the date was numbered 6.
    void creaVecchia10(const std::string& p)
    {
        // The vector counts from 0 and the fields from 1, so campi[2] is field 3, campi[6] field 7
        // and campi[9] field 10. Starting from the current layout and replacing only what differed
        // keeps the other definitions aligned with it.
        std::vector<CampoAtteso> campi = primi(kContabilitaAttesa, 10);
        campi[2] = {"Prog", FT::Short};
        campi[6] = {"Importo", FT::Number};
        campi[9] = {"Operatore", FT::Alpha, 3};
        creaTabella(p, campi, {{"Cod/Cart/Prog", {1, 2, 3}, true, true}, {"Data", {6}, false, false}});
    }

    // The row of each Tipo (Tipo is unique among the fixture's rows but for 9).
    static const engine::Record* conTipo(const std::vector<engine::Record>& tutte, int tipo, int codice)
    {
        // Returns a pointer into the caller's vector, valid as long as that vector lives and is
        // not changed, or null when no row has both values. The code is compared as well as Tipo,
        // so a row that ended up under another patient is not taken for the right one.
        for (const auto& r : tutte)
            if (i(r, 4) == tipo && i(r, 1) == codice) return &r;
        return nullptr;
    }
};

// One row for each rule of the old conversion, told apart by Tipo. Field 3 holds 1001 to 1007 so
// that old numbers can be recognised if they survive where new Auto values should be.
TEST_F(Contabilita, TenFieldsGetAutoAfreshAndTheHoldersFromTheOpenRegistry)
{
    creaAnagrafica();
    const std::string p = percorso("dati/contab/ROSSI.db");
    creaVecchia10(p);
    aggiungi(p, {
                    {{1, num(1)},
                     {2, num(1)},
                     {3, num(1001)},
                     {4, num(1)},
                     {6, num(730000)},
                     {7, 250.5},
                     {10, txt("MR")}},
                    {{1, num(2)}, {2, num(1)}, {3, num(1002)}, {4, num(7)}, {7, 80.0}},
                    {{1, num(1)}, {2, num(1)}, {3, num(1003)}, {4, num(5)}, {9, num(3)}},
                    {{1, num(1)}, {2, num(2)}, {3, num(1004)}, {4, num(0)}},
                    {{1, num(1)}, {2, num(2)}, {3, num(1005)}, {4, num(3)}},
                    {{1, num(99)}, {2, num(1)}, {3, num(1006)}, {4, num(9)}},
                    {{1, num(1)}, {2, num(3)}, {3, num(1007)}, {4, num(2)}},
                });

    ui::ScriptedUi ui;
    // The core library opens the registry first and keeps it open while the other tables open.
    std::unique_ptr<engine::Cursor> anagrafica;
    // The accounting conversion looks up holders in this same registry, so it must manage while
    // this cursor holds the registry open.
    ASSERT_TRUE(openCursor(percorso("dati/ROSSI.db"), db(), &anagrafica, TblType::Anagrafica));
    // Set after the registry has opened and before the accounting table does, since this decides
    // the mark checked in field 33.
    ImpostaRispostaLire(true);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_TRUE(openCursor(p, db(), &c, TblType::Contabilita));
    EXPECT_EQ(c->properties().fieldCount, 34);
    c.reset();

    const auto campi = campiDi(p);
    ASSERT_EQ(campi.size(), 34u);
    EXPECT_EQ(campi[2].type, FT::Autoinc);
    EXPECT_EQ(campi[2].name, "Auto");
    // The old Number column takes the current Money type, and 250.5 is checked below to have come
    // through the change.
    EXPECT_EQ(campi[6].type, FT::Money);
    EXPECT_EQ(campi[9].name, "Operatore"); // the old definition of field 10, without its values
    EXPECT_EQ(campi[9].width, 3);

    const auto tutte = righe(p);
    ASSERT_EQ(tutte.size(), 7u);
    std::set<std::int32_t> auto_;
    for (const auto& r : tutte) {
        // Holds for the row that had MR in field 10 as well: the column survives, its contents do
        // not.
        EXPECT_TRUE(r.isBlank(10));
        EXPECT_EQ(s(r, 33), ""); // lire
        const std::int32_t a = i(r, 3);
        EXPECT_GT(a, 0);
        // Fresh numbers start low; a value of 1001 or more would be an old field 3 copied over.
        EXPECT_LT(a, 1001);
        auto_.insert(a);
    }
    // Seven rows and seven distinct values: no Auto number is shared.
    EXPECT_EQ(auto_.size(), 7u);

    const auto* fattura = conTipo(tutte, 1, 1);
    ASSERT_NE(fattura, nullptr);
    EXPECT_DOUBLE_EQ(d(*fattura, 7), 250.5);
    EXPECT_EQ(i(*fattura, 6), 730000);
    // Field 17 is true where the holder came from the registry's holder fields, and false further
    // down for the patient who is his own holder.
    EXPECT_TRUE(b(*fattura, 17));
    // Registry fields 16 to 21 go to 24 to 29, the holder's tax code in 25 goes to 30 and the
    // relationship in 22 goes to 31. The patient's own address and tax code must not appear here.
    const std::vector<std::pair<int, std::string>> intestatario = {
        {24, "Rossi"}, {25, "Paolo"}, {26, "Via Roma 2"},       {27, "Asti"},
        {28, "14100"}, {29, "AT"},    {30, "RSSPLA60A01A479X"}, {31, "padre"}};
    for (const auto& [campo, atteso] : intestatario)
        EXPECT_EQ(s(*fattura, campo), atteso) << campo;

    const auto* ricevuta = conTipo(tutte, 7, 2);
    ASSERT_NE(ricevuta, nullptr);
    // With no holder in the registry, the patient's fields 1, 2, 4 to 7 and 11 fill 24 to 30, and
    // the relationship stays empty.
    const std::vector<std::pair<int, std::string>> paziente = {
        {24, "Bianchi"}, {25, "Anna"}, {26, "Corso Francia 9"},  {27, "Torino"},
        {28, "10100"},   {29, "TO"},   {30, "BNCNNA70A41L219Z"}, {31, ""}};
    for (const auto& [campo, atteso] : paziente)
        EXPECT_EQ(s(*ricevuta, campo), atteso) << campo;
    EXPECT_FALSE(b(*ricevuta, 17));
    EXPECT_TRUE(ricevuta->isBlank(11));

    const auto* giro = conTipo(tutte, 5, 1);
    ASSERT_NE(giro, nullptr);
    // The movement of Tipo 5 went in with 3 in field 9; it comes out with 0 there and 1 in field
    // 23.
    EXPECT_EQ(i(*giro, 9), 0);
    EXPECT_EQ(i(*giro, 23), 1);
    // Field 13 follows Tipo in the old layouts: 0 gives R1, 3 gives C12, and 2, checked below,
    // stays empty.
    EXPECT_EQ(s(*conTipo(tutte, 0, 1), 13), "R1");
    EXPECT_EQ(s(*conTipo(tutte, 3, 1), 13), "C12");
    const auto* ignoto = conTipo(tutte, 9, 99);
    ASSERT_NE(ignoto, nullptr);
    // Code 99 is not in the registry. The row is kept with blank holder fields, and the conversion
    // as a whole still succeeds.
    EXPECT_TRUE(ignoto->isBlank(24));
    EXPECT_EQ(s(*conTipo(tutte, 2, 1), 13), "");

    std::vector<std::string> nomi;
    for (const auto& x : indiciDi(p))
        nomi.push_back(x.name);
    // The old table already had both indexes, and they must be there after the restructure in the
    // same order.
    EXPECT_EQ(nomi, (std::vector<std::string>{"Cod/Cart/Prog", "Data"}));
    EXPECT_TRUE(privataVuota());
}

TEST_F(Contabilita, ElevenFieldsConvertNumeroAndMoveTheTaxOfReceipts)
{
    creaAnagrafica();
    const std::string p = percorso("dati/contab/ROSSI.db");
    // This layout differs from the current one in field 5, a number instead of text, and in field
    // 7. Field 3 keeps the current definition and is already Auto, so its values must be kept and
    // not renumbered.
    std::vector<CampoAtteso> campi = primi(kContabilitaAttesa, 11);
    campi[4] = {"Numero", FT::Long};
    campi[6] = {"Importo", FT::Number};
    creaTabella(p, campi, {{"Cod/Cart/Prog", {1, 2, 3}, true, true}});
    // Field 3 is left out so that the engine numbers the rows. The first row has 20.0 in field 11,
    // which for Tipo 7 has to move to field 16.
    aggiungi(p, {{{1, num(2)}, {2, num(1)}, {4, num(7)}, {5, num(12)}, {7, 100.0}, {11, 20.0}},
                 {{1, num(2)}, {2, num(1)}, {4, num(8)}, {5, num(13)}}});
    // Read before openCursor, since afterwards there would be nothing to compare the converted
    // Auto with. If no row was written, at throws and the test stops here.
    const std::int32_t primoAuto = [&] {
        auto r = righe(p);
        return i(r.at(0), 3);
    }();

    ui::ScriptedUi ui;
    ImpostaRispostaLire(false);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_TRUE(openCursor(p, db(), &c, TblType::Contabilita));
    c.reset();
    EXPECT_EQ(campiDi(p)[4].type, FT::Alpha);
    const auto tutte = righe(p);
    ASSERT_EQ(tutte.size(), 2u);
    const auto* ricevuta = conTipo(tutte, 7, 2);
    ASSERT_NE(ricevuta, nullptr);
    EXPECT_EQ(i(*ricevuta, 3), primoAuto); // kept where Auto already was
    // The number 12 becomes the text 12, with no padding or decimals.
    EXPECT_EQ(s(*ricevuta, 5), "12");
    // A move and not a copy: 20.0 arrives in field 16, and field 11 is blank afterwards.
    EXPECT_DOUBLE_EQ(d(*ricevuta, 16), 20.0);
    EXPECT_TRUE(ricevuta->isBlank(11));
    // The test does not open the registry this time, so the conversion has to find it by itself:
    // dati/contab/ROSSI.db leads to dati/ROSSI.db.
    EXPECT_EQ(s(*ricevuta, 24), "Bianchi");
    EXPECT_EQ(s(*conTipo(tutte, 8, 2), 13), "C12");
    for (const auto& r : tutte)
        EXPECT_EQ(s(r, 33), "E");
}

TEST_F(Contabilita, RecentLayoutsOnlyGainFields)
{
    // These three layouts only lack trailing fields, so the row fixes of the 10 and 11 field
    // tables must not run on them.
    for (std::size_t n : {31u, 32u, 33u}) {
        SCOPED_TRACE(n);
        const std::string p = percorso("dati/contab/M" + std::to_string(n) + ".db");
        creaTabella(p, primi(kContabilitaAttesa, n), {{"Cod/Cart/Prog", {1, 2, 3}, true, true}});
        aggiungi(p, {{{1, num(1)}, {2, num(1)}, {4, num(0)}, {13, txt("X9")}, {7, 10.0}}});
        ui::ScriptedUi ui;
        ImpostaRispostaLire(true);
        std::unique_ptr<engine::Cursor> c;
        ASSERT_TRUE(openCursor(p, db(), &c, TblType::Contabilita)); // no registry: none needed
        c.reset();
        const auto tutte = righe(p);
        ASSERT_EQ(tutte.size(), 1u);
        // The row has Tipo 0, which in a 10-field table would set field 13 to R1. Keeping X9 shows
        // that the fix is tied to the old layouts.
        EXPECT_EQ(s(tutte[0], 13), "X9");
        EXPECT_EQ(campiDi(p).size(), 34u);
    }
}

TEST_F(Contabilita, WithoutItsRegistryTheHoldersStayEmpty)
{
    const std::string p = percorso("dati/contab/SOLO.db");
    creaVecchia10(p);
    aggiungi(p, {{{1, num(1)}, {2, num(1)}, {3, num(5)}, {4, num(1)}},
                 {{1, num(1)}, {2, num(1)}, {3, num(6)}, {4, num(0)}}});
    // A recording double, because the missing registry raises a box and the conversion must
    // nevertheless carry on and return true.
    clinora::test::RecordingUi ui; // the missing registry is reported
    ImpostaRispostaLire(true);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_TRUE(openCursor(p, db(), &c, TblType::Contabilita));
    c.reset();
    // The registry is sought one folder up, under the accounting table's own file name.
    EXPECT_TRUE(ui.hasText(percorso("dati/SOLO.db")));
    const auto tutte = righe(p);
    const auto* fattura = conTipo(tutte, 1, 1);
    ASSERT_NE(fattura, nullptr);
    EXPECT_TRUE(fattura->isBlank(24));
    EXPECT_FALSE(b(*fattura, 17));
    // This value depends on Tipo alone, so it is filled even when no holder can be looked up.
    EXPECT_EQ(s(*conTipo(tutte, 0, 1), 13), "R1");
}

// ---- Clinical entries ----

TEST_F(OpenCursorTest, ThirteenFieldEntriesMoveUpAroundAuto)
{
    const std::string p = percorso("dati/clinica/ROSSI.db");
    // Takes fields 1 to 4, then indexes 5 to 13, which are fields 6 to 14: 4 + 9 = 13 fields, with
    // field 5, Auto, left out. Old fields from 5 on therefore move up by one, so the date in old
    // field 9 is expected in new field 10.
    std::vector<CampoAtteso> campi = primi(kClinicaAttesa, 4);
    for (std::size_t k = 5; k < 14; ++k)
        campi.push_back(kClinicaAttesa[k]);
    // The old key has four fields and a name the current layout does not use.
    creaTabella(p, campi, {{"Vecchio", {1, 2, 3, 4}, true, true}});
    // Old numbering: 5 Progressivo, 6 Descrizione, 7 Fatto, 9 Data, 12 Eta, 13 Sesso.
    aggiungi(p, {{{1, num(1)},
                  {2, num(1)},
                  {3, txt("11")},
                  {4, txt("OTT")},
                  {5, num(1)},
                  {6, txt("Otturazione")},
                  {7, num(1)},
                  {9, num(738000)},
                  {12, num(40)},
                  {13, txt("M")}},
                 {{1, num(1)}, {2, num(1)}, {3, txt("12")}, {4, txt("OTT")}, {7, num(0)}, {9, num(738001)}},
                 {{1, num(1)}, {2, num(1)}, {3, txt("13")}, {4, txt("EST")}, {7, num(1)}}});
    // A check file left beside the old table. It describes the old columns, and the conversion is
    // expected to remove it. Its contents do not matter here.
    std::filesystem::path val = cartella() / "dati/clinica/ROSSI.val";
    {
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before the table is opened.
        std::ofstream(val) << "x";
    }

    ui::ScriptedUi ui;
    ImpostaRispostaLire(true);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_TRUE(openCursor(p, db(), &c, TblType::Clinica));
    c.reset();
    EXPECT_FALSE(std::filesystem::exists(val));
    const auto nuovi = campiDi(p);
    ASSERT_EQ(nuovi.size(), 22u);
    EXPECT_EQ(nuovi[4].type, FT::Autoinc);
    // Default values belong to the table definition and are compared as text; the subtraction
    // turns field numbers counted from 1 into vector positions.
    for (int campo : {15, 16, 18})
        EXPECT_EQ(nuovi[static_cast<std::size_t>(campo - 1)].defaultValue, std::optional<std::string>("0"));

    const auto tutte = righe(p);
    ASSERT_EQ(tutte.size(), 3u);
    std::set<std::int32_t> auto_;
    for (const auto& r : tutte)
        auto_.insert(i(r, 5));
    EXPECT_EQ(auto_.size(), 3u);
    // Three distinct numbers and none of them 0, so the inserted Auto column was really numbered
    // and not just left at zero.
    EXPECT_EQ(auto_.count(0), 0u);
    const auto& prima = tutte[0];
    EXPECT_EQ(s(prima, 3), "11");
    EXPECT_EQ(i(prima, 6), 1);
    EXPECT_EQ(s(prima, 7), "Otturazione");
    EXPECT_EQ(i(prima, 8), 1);
    EXPECT_EQ(i(prima, 10), 738000);
    EXPECT_EQ(i(prima, 13), 40);
    EXPECT_EQ(s(prima, 14), "M");
    EXPECT_EQ(i(prima, 19), 738000);   // done, with a date: DataFatto from Data
    EXPECT_TRUE(tutte[1].isBlank(19)); // not done
    EXPECT_TRUE(tutte[2].isBlank(19)); // done without a date

    // New entries get 0 in Colore, Link and Stato.
    std::unique_ptr<engine::Cursor> w;
    ASSERT_EQ(db()->openTable(p, &w), 0);
    engine::Record r = w->makeRecord();
    // init is the call that puts the table's defaults into the record. It has to come before the
    // putInt calls, which then set the key fields on top of it.
    ASSERT_EQ(w->init(&r), 0);
    // Code 2 is used by none of the converted rows, so the loop below can pick out the new entry
    // by it.
    ASSERT_EQ(r.putInt(1, 2), engine::rc::Ok);
    ASSERT_EQ(r.putInt(2, 1), engine::rc::Ok);
    ASSERT_EQ(w->append(r), 0);
    w.reset();
    for (const auto& x : righe(p))
        if (i(x, 1) == 2)
            for (int campo : {15, 16, 18}) {
                // Tested apart from the value, because a blank number also reads as 0.
                EXPECT_FALSE(x.isBlank(campo)) << campo;
                EXPECT_EQ(i(x, campo), 0);
            }
}

TEST_F(OpenCursorTest, DataFattoIsFilledOnlyForLayoutsWithoutIt)
{
    struct Caso
    {
        std::size_t campi;
        bool conDataFatto; // the old table has field 19 with its own value
        std::int32_t attesa;
    };
    // With 17 or 18 fields there is no field 19, so it is filled from the date in field 10,
    // 738000. With 20 or 21 the table already has it, and its own 5 must survive even though the
    // entry is done and dated.
    const Caso casi[] = {{17, false, 738000}, {18, false, 738000}, {20, true, 5}, {21, true, 5}};
    for (const Caso& caso : casi) {
        for (bool euro : {false, true}) {
            SCOPED_TRACE(caso.campi);
            const std::string p =
                percorso("dati/clinica/E" + std::to_string(caso.campi) + (euro ? "e" : "l") + ".db");
            creaTabella(p, primi(kClinicaAttesa, caso.campi), {{"auto", {1, 2, 3, 4, 5}, true, true}});
            Valori v{{1, num(1)},     {2, num(1)}, {3, txt("11")},
                     {4, txt("OTT")}, {8, num(1)}, {10, num(738000)}};
            // Putting field 19 into a 17 or 18 field table would fail, as the field is not there.
            if (caso.conDataFatto) v[19] = num(5);
            aggiungi(p, {v});
            ui::ScriptedUi ui;
            ImpostaRispostaLire(!euro);
            std::unique_ptr<engine::Cursor> c;
            ASSERT_TRUE(openCursor(p, db(), &c, TblType::Clinica));
            c.reset();
            const auto tutte = righe(p);
            ASSERT_EQ(tutte.size(), 1u);
            EXPECT_EQ(i(tutte[0], 19), caso.attesa);
            // The currency mark follows the answer for the 21-field table as well, where field 21
            // already existed and was blank.
            EXPECT_EQ(s(tutte[0], 21), euro ? "E" : "");
            EXPECT_EQ(campiDi(p).size(), 22u);
        }
    }
}

// ---- Price lists ----

TEST_F(OpenCursorTest, OldPriceListsAskTheCurrencyAndMarkEuroRows)
{
    // Price lists ask for the currency through the dialog without the question box that precedes
    // it for the registry, so no box is scripted here.
    for (std::size_t n : {5u, 6u, 7u}) {
        for (Scelta scelta : {Scelta::Lire, Scelta::Euro}) {
            SCOPED_TRACE(n);
            const std::string p =
                percorso("codici/P" + std::to_string(n) + (scelta == Scelta::Euro ? "e" : "l") + ".db");
            creaTabella(p, primi(kCodiciAttesi, n), {{"Ter/Prog", {1, 2}, true, true}});
            aggiungi(p, {{{1, txt("ABL")}, {2, num(1)}, {3, txt("Ablazione")}, {4, 60.0}},
                         {{1, txt("OTT")}, {2, num(1)}, {3, txt("Otturazione")}, {4, 90.0}}});
            ui::ScriptedUi ui;
            DialogoScriptato dialogo(scelta);
            std::unique_ptr<engine::Cursor> c;
            ASSERT_TRUE(openCursor(p, db(), &c, TblType::Codici));
            EXPECT_EQ(c->properties().fieldCount, 8);
            // Asked once for the whole table, not once for each row; the answer is then applied to
            // both rows.
            EXPECT_EQ(dialogo.volte, 1);
            c.reset();
            const auto tutte = righe(p);
            ASSERT_EQ(tutte.size(), 2u);
            EXPECT_EQ(s(tutte[1], 3), "Otturazione");
            // The price is the same whichever currency was chosen: the choice fills field 8 and
            // does not recalculate amounts.
            EXPECT_DOUBLE_EQ(d(tutte[1], 4), 90.0);
            for (const auto& r : tutte)
                EXPECT_EQ(s(r, 8), scelta == Scelta::Euro ? "E" : "");
        }
    }
}

TEST_F(OpenCursorTest, CancelledPriceListDialogLeavesTheTable)
{
    const std::string p = percorso("codici/STANDARD.db");
    creaTabella(p, primi(kCodiciAttesi, 6), {{"Ter/Prog", {1, 2}, true, true}});
    ui::ScriptedUi ui;
    // No box is scripted either: cancelling is the user's choice, so the function returns false
    // without an error message.
    DialogoScriptato dialogo(Scelta::Annulla);
    std::unique_ptr<engine::Cursor> c;
    EXPECT_FALSE(openCursor(p, db(), &c, TblType::Codici));
    EXPECT_FALSE(c);
    EXPECT_EQ(campiDi(p).size(), 6u);
}

TEST_F(OpenCursorTest, FailedConversionLeavesTheOldTableAsItWas)
{
    // Two rows with the same code and sequence: the price list's unique index cannot be built.
    const std::string p = percorso("codici/DOPPI.db");
    // Created without an index, which is what lets the two rows with the same key be stored at
    // all.
    creaTabella(p, primi(kCodiciAttesi, 5));
    aggiungi(p, {{{1, txt("ABL")}, {2, num(1)}, {3, txt("prima")}},
                 {{1, txt("ABL")}, {2, num(1)}, {3, txt("seconda")}}});
    clinora::test::RecordingUi ui;
    DialogoScriptato dialogo(Scelta::Euro);
    std::unique_ptr<engine::Cursor> c;
    EXPECT_FALSE(openCursor(p, db(), &c, TblType::Codici));
    EXPECT_FALSE(c);
    ASSERT_FALSE(ui.boxes.empty());
    // The last box is examined because the engine's own reason may be shown before it. The closing
    // message names the kind of table and has an empty caption.
    EXPECT_EQ(ui.boxes.back().text, "Errore di conversione nei codici");
    EXPECT_EQ(ui.boxes.back().caption, "");
    EXPECT_EQ(ui.boxes.back().icon, ui::Icon::Error);
    EXPECT_EQ(campiDi(p).size(), 5u);
    const auto tutte = righe(p);
    // Both duplicates are still there, so the failed attempt did not drop one to make the index
    // fit.
    ASSERT_EQ(tutte.size(), 2u);
    EXPECT_TRUE(privataVuota());
}

TEST_F(OpenCursorTest, FailureAfterTheRestructureLeavesTheOldTableToo)
{
    // A table of 21 fields whose Valuta is not text: the euro mark cannot be written, after the new
    // fields were already added to the work copy.
    const std::string p = percorso("dati/clinica/STRANO.db");
    std::vector<CampoAtteso> campi = primi(kClinicaAttesa, 21);
    // Field 21 keeps its place and name but becomes a number, so the table passes as a 21-field
    // layout and fails only when the letter E has to be written into it.
    campi[20] = {"Valuta", FT::Short};
    creaTabella(p, campi, {{"auto", {1, 2, 3, 4, 5}, true, true}});
    aggiungi(p, {{{1, num(1)}, {2, num(1)}, {3, txt("11")}, {4, txt("OTT")}, {21, num(3)}}});
    clinora::test::RecordingUi ui;
    // The euro answer is what makes the conversion write the mark; in lire the field is expected
    // to stay empty.
    ImpostaRispostaLire(false);
    std::unique_ptr<engine::Cursor> c;
    EXPECT_FALSE(openCursor(p, db(), &c, TblType::Clinica));
    EXPECT_FALSE(c);
    EXPECT_FALSE(ui.boxes.empty());
    EXPECT_EQ(campiDi(p).size(), 21u);
    const auto tutte = righe(p);
    ASSERT_EQ(tutte.size(), 1u);
    // The old value 3 is still in a numeric field, so neither the row nor the column definition
    // was replaced by the half-finished copy.
    EXPECT_EQ(i(tutte[0], 21), 3);
    EXPECT_TRUE(privataVuota());
}

TEST_F(OpenCursorTest, ConversionNeedsTheTableItself)
{
    // The same table open elsewhere: the conversion is refused and nothing changes.
    const std::string p = percorso("dati/cartelle/ROSSI.db");
    creaTabella(p, primi(kCartelleAttese, 19), {{"Cog/Num", {1, 2}, true, true}});
    aggiungi(p, {{{1, num(1)}, {2, num(1)}}});
    std::unique_ptr<engine::Cursor> altro;
    // This second cursor stays open across openCursor and is what causes the refusal. The 19-field
    // table would otherwise convert, as the folder test above shows.
    ASSERT_EQ(db()->openTable(p, &altro), 0);
    clinora::test::RecordingUi ui;
    std::unique_ptr<engine::Cursor> c;
    EXPECT_FALSE(openCursor(p, db(), &c, TblType::Cartelle));
    EXPECT_FALSE(ui.boxes.empty());
    // Closed before the table is read again, so that the checks do not depend on sharing it with
    // the old cursor.
    altro.reset();
    EXPECT_EQ(campiDi(p).size(), 19u);
    EXPECT_EQ(righe(p).size(), 1u);
}

TEST_F(OpenCursorTest, PackingAMissingTableIsNoFault)
{
    ui::ScriptedUi ui;
    // A missing file counts as nothing to do: the call returns true and no box is scripted. The
    // second half packs a current table that exists, with the same result.
    EXPECT_TRUE(restructure(percorso("dati/NESSUNO.db"), db()));
    ASSERT_TRUE(CreaCodici(percorso("codici/A.db"), db()));
    EXPECT_TRUE(restructure(percorso("codici/A.db"), db()));
}

// ---- Tables of the old engine ----

namespace px = engine::test;
using namespace std::string_literals;

// Paradox tables of the suite's layouts, written by pxlib as the old program left them, whose every
// field holds a value of its type.
class TabelleVecchie : public OpenCursorTest
{
protected:
    // The two sides differ for plain memos, written as Windows-1252 bytes and read back as text.
    // For the other types they hold the same content.
    struct Valore
    {
        engine::Value scritto; // as the old table holds it
        engine::Value letto;   // as the converted table gives it back
    };

    // Field `campo` of row `riga`: accented texts with the euro sign cut to the width, numbers that grow
    // with the row (so keys stay in row order), RTF notes kept byte for byte, plain memos in
    // Windows-1252, pictures.
    static Valore valore(const CampoAtteso& c, int campo, int riga)
    {
        // One surname for each row, so riga must stay between 0 and 2. They are in alphabetical
        // order because field 1 of the registry leads its key and the rows are read back in key
        // order.
        static const char* const kCognomi[] = {"Abbà", "Bertolè", "Cefalù"};
        // Gives each field and row its own number while riga stays below 100: field 6 of row 2 is
        // 602. A value that lands in the wrong column or row is thus noticed.
        const std::int64_t n = campo * 100 + riga;
        switch (c.tipo) {
        case FT::Alpha: {
            std::string t = campo == 1 ? std::string(kCognomi[riga]) : "è€ Forlì " + std::to_string(n);
            // Cut first and trimmed afterwards, because the cut can end on a space: width 3 leaves
            // the two accented characters and a space, and the space is dropped from the expected
            // value too.
            t = std::string(text::trim(taglia(t, c.larghezza)));
            return {t, t};
        }
        case FT::Short:
            return {n, n};
        case FT::Long:
            return {-n, -n};
        case FT::Autoinc:
            // Starts from 1, so the first row does not carry 0 in an Auto field.
            return {std::int64_t(riga + 1), std::int64_t(riga + 1)};
        case FT::Number:
        case FT::Money:
            // Steps of a quarter are exact in binary, so the value can be compared without
            // tolerance: field 7 of row 2 is 7.5.
            return {campo + riga * 0.25, campo + riga * 0.25};
        case FT::Date:
            return {std::int64_t(731352 + n), std::int64_t(731352 + n)};
        case FT::Logical:
            return {std::int64_t((campo + riga) % 2), std::int64_t((campo + riga) % 2)};
        case FT::Memo:
            // Memos are told apart by field name: those containing Note hold RTF and must come
            // back byte for byte, the others are decoded.
            if (std::string_view(c.nome).find("Note") != std::string_view::npos) {
                // The s suffix keeps the final zero byte, which a plain char pointer would drop.
                // The raw byte xe8 is not valid UTF-8 in this position, so any re-encoding of the
                // note would show up in the comparison.
                const std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0 Nota " + std::to_string(riga) +
                                        ": carie distale su 2.6, paziente \\'e8 ansiosa \xe8}\0"s;
                return {engine::Bytes{rtf}, rtf};
            } else {
                const std::string t =
                    "Acconto per l'impianto in zirconia, è tutto saldato " + std::to_string(n);
                // The accented letter takes one byte in the old file and two in the text expected
                // back, so a memo passed through undecoded would not match.
                return {engine::Bytes{text::toWindows1252(t)}, t};
            }
        case FT::Graphic: {
            // The first row gets a long picture of 3002 bytes and the others a short one of 202,
            // and the filling letter changes with the field, so swapped pictures are noticed.
            const std::string foto = "BM" + std::string(riga == 0 ? 3000 : 200, char('A' + campo % 26));
            return {engine::Bytes{foto}, engine::Bytes{foto}};
        }
        default:
            return {};
        }
    }
    // Cuts to a number of characters, not bytes. Each round takes one byte and then the
    // continuation bytes, those of the form 10xxxxxx, that follow it. With a width of 3, an
    // accented letter of 2 bytes, the euro sign of 3 and a space of 1 give a cut at byte 6. A
    // shorter text is returned whole, and width 0 gives an empty one.
    static std::string taglia(const std::string& t, int caratteri)
    {
        std::size_t i = 0;
        for (int k = 0; k < caratteri && i < t.size(); ++k)
            do
                ++i;
            while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80);
        return t.substr(0, i);
    }

    // A table of `campi` (the first `chiavi` its key) with `righe` rows, at `p`, with the single-field
    // index files `indici`.
    static px::ParadoxTable tabella(const std::vector<CampoAtteso>& campi, int chiavi, int righe,
                                    std::vector<int> indici = {})
    {
        px::ParadoxTable t;
        for (const CampoAtteso& c : campi)
            t.fields.push_back({0, c.nome, c.tipo, c.larghezza, {}});
        // The key is a number of leading fields, so the layouts passed in must have their key
        // fields first.
        t.keyFields = chiavi;
        t.indexFiles = std::move(indici);
        for (int r = 0; r < righe; ++r) {
            t.rows.emplace_back();
            // Positions count from 0 but valore expects field numbers from 1. controlla makes the
            // same shift, which keeps what is written and what is expected in step.
            for (std::size_t f = 0; f < campi.size(); ++f)
                t.rows.back().push_back(valore(campi[f], static_cast<int>(f + 1), r).scritto);
        }
        return t;
    }

    // The rows of `c` from its start hold what `valore` wrote into `campi`, `righe` of them.
    static void controlla(engine::Cursor& c, const std::vector<CampoAtteso>& campi, int righe)
    {
        // The caller's cursor may stand anywhere after opening, so the walk starts by going back
        // before the first row.
        ASSERT_EQ(c.setToBegin(), 0);
        engine::Record r = c.makeRecord();
        int riga = 0;
        for (; c.next(&r) == 0; ++riga) {
            // Leaves the check at the first surplus row. Without it valore would index its surname
            // list past the end.
            ASSERT_LT(riga, righe);
            for (std::size_t f = 0; f < campi.size(); ++f) {
                const int campo = static_cast<int>(f + 1);
                // Pictures are read whole through the cursor, which stands on the row just
                // fetched; the other types come from the record itself.
                const engine::Value letto = campi[f].tipo == FT::Graphic
                                                ? engine::Value{engine::Bytes{px::wholeBlob(c, campo)}}
                                                : r.value(campo);
                // Both sides are compared in described form, which includes the type, so a number
                // returned as text would differ. The field name and row are added to the message
                // on failure.
                EXPECT_EQ(px::describe(letto), px::describe(valore(campi[f], campo, riga).letto))
                    << campi[f].nome << ", riga " << riga;
            }
        }
        // The guard inside the loop catches surplus rows; this catches missing ones.
        EXPECT_EQ(riga, righe);
    }
};

TEST_F(TabelleVecchie, OldArchiveAndPriceListOpenWithEveryValueAndOneBoxEach)
{
    struct Tabella
    {
        std::string relativo;
        const std::vector<CampoAtteso>* campi;
        int chiavi;
        std::vector<int> indici;
        TblType tipo;
    };
    // The registry comes first and the price list last; the checks after the loop rely on the
    // first four entries being the archive.
    const std::vector<Tabella> tabelle = {
        {"dati/ROSSI.DB", &kAnagraficaAttesa, 3, {3}, TblType::Anagrafica},
        {"dati/clinica/ROSSI.DB", &kClinicaAttesa, 5, {}, TblType::Clinica},
        {"dati/cartelle/ROSSI.DB", &kCartelleAttese, 2, {}, TblType::Cartelle},
        {"dati/contab/ROSSI.DB", &kContabilitaAttesa, 3, {6}, TblType::Contabilita},
        {"codici/STANDARD.DB", &kCodiciAttesi, 2, {}, TblType::Codici},
    };
    // The tables are all written before the first is opened, because the archive's single box has
    // to name the four of them together.
    for (const Tabella& t : tabelle)
        ASSERT_TRUE(px::writeParadox(percorso(t.relativo), tabella(*t.campi, t.chiavi, 3, t.indici)));

    ui::ScriptedUi ui;
    ui::BoxExpectation avviso;
    avviso.caption = kCaptionConversione;
    avviso.icon = ui::Icon::Information;
    avviso.buttons = ui::Buttons::Ok;
    // One notice is expected for the whole archive. A second is added in the loop when the price
    // list's turn comes, so a box for each table would not fit the script.
    ui.expect(avviso);
    for (const Tabella& t : tabelle) {
        SCOPED_TRACE(t.relativo);
        if (t.tipo == TblType::Codici) ui.expect(avviso);
        std::unique_ptr<engine::Cursor> c;
        ASSERT_TRUE(openCursor(percorso(t.relativo), db(), &c, t.tipo));
        EXPECT_EQ(c->properties().fieldCount, static_cast<int>(t.campi->size()));
        // The expected count is taken from the layout description, so the current indexes must
        // exist whatever index files the old table had.
        EXPECT_EQ(c->properties().indexCount, static_cast<int>(tracciato(t.tipo).indici.size()));
        controlla(*c, *t.campi, 3);
        if (t.tipo == TblType::Clinica) {
            // The defaults of Colore, Link and Stato, lost with the old check file, are there again.
            engine::Record nuova = c->makeRecord();
            ASSERT_EQ(c->init(&nuova), engine::rc::Ok);
            // Code 999 is used by none of the generated rows, so the new entry cannot clash with
            // an existing key.
            ASSERT_EQ(nuova.putInt(1, 999), engine::rc::Ok);
            ASSERT_EQ(c->append(nuova), 0) << engine::lastError().text;
            // The record is read back from the table, so the zeros checked next are those that
            // were stored.
            ASSERT_EQ(c->getRecord(&nuova), 0);
            for (int campo : {15, 16, 18})
                EXPECT_EQ(px::describe(nuova.value(campo)), "int 0") << campo;
        }
        // This local hides the fixture's cartella() until the end of the loop body; after the loop
        // the name means the function again.
        const std::filesystem::path cartella = std::filesystem::path(percorso(t.relativo)).parent_path();
        // The folder decides which of the two names applies: the archive's tables are called
        // ROSSI, the price list STANDARD.
        EXPECT_TRUE(std::filesystem::exists(cartella / ".old" / "ROSSI.DB") ||
                    std::filesystem::exists(cartella / ".old" / "STANDARD.DB"));
        // The path still ends in .DB but must now hold a table of the new engine, with the
        // original set aside in .old.
        EXPECT_FALSE(engine::isOldTable(percorso(t.relativo)));
    }
    // One box for the archive's four tables and their four folders, one for the price list.
    ASSERT_EQ(ui.boxes().size(), 2u);
    const std::string& archivio = ui.boxes()[0].text;
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NE(archivio.find(percorso(tabelle[k].relativo) + "\n"), std::string::npos) << archivio;
        const auto cartella = std::filesystem::path(percorso(tabelle[k].relativo)).parent_path() / ".old";
        EXPECT_NE(archivio.find(cartella.string()), std::string::npos) << archivio;
    }
    EXPECT_EQ(archivio.find("STANDARD"), std::string::npos);
    EXPECT_NE(ui.boxes()[1].text.find(percorso("codici/STANDARD.DB")), std::string::npos);
    // The companion files must move with the table: the memo file is gone from the folder, and the
    // index file of field 3, ROSSI.X03, is found in .old.
    EXPECT_EQ(std::filesystem::exists(cartella() / "dati" / "ROSSI.MB"), false);
    EXPECT_TRUE(std::filesystem::exists(cartella() / "dati" / ".old" / "ROSSI.X03"));
}

TEST_F(TabelleVecchie, OldTableOfAnOlderLayoutGoesOnToTheLayoutUpgrade)
{
    const std::string p = percorso("dati/VERDI.DB");
    const auto campi = primi(kAnagraficaAttesa, 44);
    // Two steps are needed for this file: first from the old engine to the new one with its 44
    // fields, then from 44 to 47 fields.
    ASSERT_TRUE(px::writeParadox(p, tabella(campi, 3, 2)));
    ui::ScriptedUi ui;
    ui::BoxExpectation avviso;
    avviso.caption = kCaptionConversione;
    avviso.textContains = p;
    // The order of the two expectations matters: the notice of the engine conversion comes first,
    // then the question about the layout.
    ui.expect(avviso);
    ui.expect(clinora::test::box(p, "Dati in formato non compatibile\nConvertire nel nuovo formato?",
                                 ui::Icon::Question, ui::Buttons::OkCancel, ui::Answer::Ok));
    DialogoScriptato dialogo(Scelta::Lire);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_TRUE(openCursor(p, db(), &c, TblType::Anagrafica));
    EXPECT_EQ(c->properties().fieldCount, 47);
    EXPECT_EQ(dialogo.volte, 1);
    // Passes the 44 old fields, not the 47 current ones, as the three added fields have no
    // generated value to compare with.
    controlla(*c, campi, 2);
    // The registry's own fix of the upgrade: a mobile number turns SMS on.
    c.reset();
    for (const auto& r : righe(p))
        EXPECT_TRUE(b(r, campo::AnagSMS));
}

TEST_F(TabelleVecchie, DamagedOldTableIsRefusedWithItsReasonAndTheFolderAsItWas)
{
    const std::string p = percorso("dati/ROSSI.DB");
    ASSERT_TRUE(px::writeParadox(p, tabella(kAnagraficaAttesa, 3, 3)));
    ASSERT_TRUE(px::writeParadox(percorso("dati/contab/ROSSI.DB"), tabella(kContabilitaAttesa, 3, 1)));
    // Cuts the table to 2348 bytes, so that part of its contents is missing. The accounting table
    // beside it stays whole, which shows that one damaged table is enough to refuse the archive.
    std::filesystem::resize_file(p, 2048 + 300);
    // Taken after the cut and before opening, so the final comparison is with the folder exactly
    // as openCursor found it.
    const auto prima = px::folderContents(cartella() / "dati");
    clinora::test::RecordingUi ui;
    std::unique_ptr<engine::Cursor> c;
    EXPECT_FALSE(openCursor(p, db(), &c, TblType::Anagrafica));
    EXPECT_FALSE(c);
    EXPECT_TRUE(ui.hasText("Tabella del vecchio formato incompleta o danneggiata"));
    EXPECT_TRUE(ui.hasText("La tabella non è stata convertita: i suoi file sono rimasti come erano."));
    // The notice of a completed conversion must not appear among the boxes when nothing was
    // converted.
    for (const auto& box : ui.boxes)
        EXPECT_NE(box.caption, kCaptionConversione);
    EXPECT_EQ(px::folderContents(cartella() / "dati"), prima);
}

} // namespace
} // namespace clinora::dbkit
