// The agenda table: creation, opening, the repair of a missing index, the upgrade of the six-field
// layout, and the engine-error box.
#include "agenda/tests/AgendaFixture.h"
#include "dbkit/OpenCursor.h"
#include "tests/support/ParadoxWriter.h"

namespace clinora::agenda::test {
namespace {

using engine::FieldDesc;
using engine::FieldType;

// Fixture for the table tests, with helpers that make tables of the old six-field layout, fill
// them, announce the conversion question and read the rows back. An expected box has to be
// announced before the call that raises it. Cursors are closed before an upgrade, because
// converting needs the table to itself.
class TabellaAgendaTest : public AgendaFixture
{
protected:
    // A table of the old layout: DATA and ORA typed, or texts as in the oldest files.
    std::string creaVecchia(const std::string& nome, bool testi, bool conIndice = true) const
    {
        engine::TableDesc d;
        d.path = tabella(nome);
        d.fields = {
            {0, "DATA", testi ? FieldType::Alpha : FieldType::Date, testi ? 8 : 0, std::nullopt},
            {0, "ORA", testi ? FieldType::Alpha : FieldType::Time, testi ? 5 : 0, std::nullopt},
            {0, "APPUNT", FieldType::Alpha, 41, std::nullopt},
            {0, "COLORE", FieldType::Long, 0, std::nullopt},
            {0, "TEMPO", FieldType::Short, 0, std::nullopt},
            {0, "NOTE", FieldType::Memo, 40, std::nullopt},
        };
        // The key covers fields 1 and 2, day and time. Leaving it out lets a test store two rows
        // with the same day and time.
        if (conIndice) d.indexes = {{"DATA/ORA", {1, 2}, true, true, false, false, 0}};
        EXPECT_EQ(db_->createTable(d, false), 0) << engine::lastError().text;
        return d.path;
    }
    // Appends an old row of texts (or typed values when `testi` is false).
    void rigaVecchia(const std::string& percorso, const std::string& data, const std::string& ora,
                     const std::string& testo) const
    {
        std::unique_ptr<engine::Cursor> c;
        // A fatal assertion in a helper returns from the helper only; the calling test goes on.
        ASSERT_EQ(db_->openTable(percorso, &c), 0);
        engine::Record r = c->makeRecord();
        ASSERT_EQ(r.putString(1, data), engine::rc::Ok);
        ASSERT_EQ(r.putString(2, ora), engine::rc::Ok);
        ASSERT_EQ(r.putString(3, testo), engine::rc::Ok);
        ASSERT_EQ(r.putInt(4, 255), engine::rc::Ok);
        ASSERT_EQ(r.putInt(5, 1), engine::rc::Ok);
        // The explicit length of 5 keeps the zero byte at the end, which lets a test check that
        // the note is carried over byte for byte.
        ASSERT_EQ(r.putBytes(6, std::string("nota\0", 5)), engine::rc::Ok);
        // The cursor is closed when the helper returns, so it doesn't stand in the way of a
        // conversion that follows.
        ASSERT_EQ(c->append(r), 0) << engine::lastError().text;
    }
    int campi(const std::string& percorso) const
    {
        std::vector<FieldDesc> f;
        EXPECT_EQ(db_->fieldDescriptors(percorso, &f), 0);
        return static_cast<int>(f.size());
    }
    void attendiConversione(const std::string& percorso, ui::Answer risposta = ui::Answer::Yes)
    {
        ui::BoxExpectation e;
        // The box is recognised by the table's path as its caption, so each question is tied to
        // one file.
        e.caption = percorso;
        e.icon = ui::Icon::Question;
        e.buttons = ui::Buttons::YesNo;
        e.textContains = "Convertirlo nel nuovo formato?";
        e.answer = risposta;
        ui_.expect(e);
    }
    std::vector<engine::Record> righe(engine::Cursor& c) const
    {
        std::vector<engine::Record> out;
        engine::Record r = c.makeRecord();
        // The cursor is placed before the first row, whatever was read earlier, so that next()
        // starts with it.
        EXPECT_EQ(c.setToBegin(), 0);
        // Any nonzero result ends the loop, not just the end of the table, so callers check the
        // number of rows before using them. The same record is refilled each time and copied into
        // the list.
        while (c.next(&r) == 0)
            out.push_back(r);
        return out;
    }
};

TEST_F(TabellaAgendaTest, ANewTableReopensWithEightFieldsAndItsIndex)
{
    const std::string p = creaAgenda("Poltrona1.db");
    std::unique_ptr<engine::Cursor> c;
    ASSERT_TRUE(ApriTabellaAgenda(p, c, db_));
    EXPECT_EQ(c->properties().fieldCount, kCampiAgenda);
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(c->indexes().size(), 2u);
    EXPECT_EQ(c->indexes()[0].name, kIndiceAgenda);
    EXPECT_TRUE(c->indexes()[0].primary);
    // Field numbers in an index start at 1, while the vectors of fields and indexes start at 0.
    EXPECT_EQ(c->indexes()[0].fields, (std::vector<int>{1, 2}));
    EXPECT_EQ(c->indexes()[1].name, kIndiceBadge);
    // The badge comes first, then day and time, so rows with one badge stay together in order of
    // appointment.
    EXPECT_EQ(c->indexes()[1].fields, (std::vector<int>{campoAgenda::Badge, 1, 2}));
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(TabellaAgendaTest, AMissingIndexIsAddedOnceOnOpening)
{
    engine::TableDesc d = DescrittoreAgenda(tabella("SenzaIndice.db"));
    // Takes the current layout and strips its indexes, so only the missing indexes are left to
    // repair, not the fields.
    d.indexes.clear();
    ASSERT_EQ(db_->createTable(d, false), 0);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_TRUE(ApriTabellaAgenda(d.path, c, db_));
    EXPECT_EQ(c->indexes().size(), 2u); // the primary and the badge index
    // Closed before the second opening, which has to find both indexes already there and add
    // nothing.
    c.reset();
    ASSERT_TRUE(ApriTabellaAgenda(d.path, c, db_));
    EXPECT_EQ(c->indexes().size(), 2u);
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(TabellaAgendaTest, TheTypedOldLayoutGainsBadgeAndStatoAfterAsking)
{
    const std::string p = creaVecchia("Vecchia.db", false);
    // The time goes in as minutes, 9 * 60 + 30 = 570, and is stored as milliseconds: 570 * 60000 =
    // 34,200,000, the value expected below.
    riga(p, giorno(3, 12, 2025), 9 * 60 + 30, "Rossi Mario", 1);
    attendiConversione(p);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_TRUE(ApriTabellaAgenda(p, c, db_));
    EXPECT_EQ(c->properties().fieldCount, kCampiAgenda);
    const auto r = righe(*c);
    ASSERT_EQ(r.size(), 1u);
    std::int32_t d = 0, o = 0;
    ASSERT_EQ(r[0].getDate(1, &d), engine::rc::Ok);
    ASSERT_EQ(r[0].getInt(2, &o), engine::rc::Ok);
    EXPECT_EQ(d, giorno(3, 12, 2025));
    EXPECT_EQ(o, (9 * 60 + 30) * 60000);
    // The added fields come out blank, which is not the same as holding zero or an empty value.
    EXPECT_TRUE(r[0].isBlank(campoAgenda::Badge));
    EXPECT_TRUE(r[0].isBlank(campoAgenda::Stato));
    c.reset();
    // Idempotent: the next opening finds eight fields and asks nothing.
    ASSERT_TRUE(ApriTabellaAgenda(p, c, db_));
    c.reset();
    // Called directly on a table that already has eight fields, the conversion reports success, so
    // callers needn't check the layout first.
    EXPECT_TRUE(ConvertiTabellaAgenda(p, db_));
}

TEST_F(TabellaAgendaTest, AnAgendaOfTheOldEngineIsConvertedToldAndThenUpgraded)
{
    const std::string p = tabella("STUDIO.DB");
    engine::test::ParadoxTable vecchia;
    vecchia.fields = {
        {0, "DATA", FieldType::Date, 0, std::nullopt},     {0, "ORA", FieldType::Time, 0, std::nullopt},
        {0, "APPUNT", FieldType::Alpha, 41, std::nullopt}, {0, "COLORE", FieldType::Long, 0, std::nullopt},
        {0, "TEMPO", FieldType::Short, 0, std::nullopt},   {0, "NOTE", FieldType::Memo, 40, std::nullopt},
    };
    // The first two fields, DATA and ORA, form the key.
    vecchia.keyFields = 2;
    // Values are given in stored form: a day number and milliseconds, 570 * 60000 being 09:30.
    vecchia.rows = {{engine::Value{std::int64_t(giorno(3, 12, 2025))},
                     engine::Value{std::int64_t(570 * 60000)}, engine::Value{std::string("Città Mario")},
                     engine::Value{std::int64_t(255)}, engine::Value{std::int64_t(1)},
                     engine::Value{std::string("nota")}}};
    ASSERT_TRUE(engine::test::writeParadox(p, vecchia));
    // Two boxes are announced for one opening: the notice that the file's format was converted,
    // then the question about the six-field layout.
    ui::BoxExpectation avviso;
    avviso.caption = dbkit::kCaptionConversione;
    avviso.textContains = p;
    ui_.expect(avviso);
    attendiConversione(p); // then the old six fields get the new two
    std::unique_ptr<engine::Cursor> c;
    ASSERT_TRUE(ApriTabellaAgenda(p, c, db_));
    EXPECT_EQ(c->properties().fieldCount, kCampiAgenda);
    const auto r = righe(*c);
    ASSERT_EQ(r.size(), 1u);
    std::int32_t d = 0, o = 0;
    std::string testo;
    ASSERT_EQ(r[0].getDate(1, &d), engine::rc::Ok);
    ASSERT_EQ(r[0].getInt(2, &o), engine::rc::Ok);
    ASSERT_EQ(r[0].getString(3, &testo), engine::rc::Ok);
    EXPECT_EQ(d, giorno(3, 12, 2025));
    EXPECT_EQ(o, 570 * 60000);
    // The accented letter shows that the text's character set survives the conversion.
    EXPECT_EQ(testo, "Città Mario");
    // The file as it was stays in a .old folder beside the new table.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(p).parent_path() / ".old" / "STUDIO.DB"));
}

TEST_F(TabellaAgendaTest, OldDateTextsAreReadBackwardsAndBecomeDates)
{
    const std::string p = creaVecchia("Testi.db", true);
    // The texts run year, month, day: this is 3 December 2025, while "99-01-31" is 31 January
    // 1999. Two-digit years therefore fall in different centuries.
    rigaVecchia(p, "25-12-03", "09:30", "Rossi Mario");
    rigaVecchia(p, "99-01-31", "17:00", "Verdi Anna");
    attendiConversione(p);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_TRUE(ApriTabellaAgenda(p, c, db_));
    EXPECT_EQ(c->fields()[0].type, FieldType::Date);
    EXPECT_EQ(c->fields()[1].type, FieldType::Time);
    ASSERT_EQ(c->indexes().size(), 2u);
    EXPECT_EQ(c->indexes()[0].fields, (std::vector<int>{1, 2}));
    // As texts "25-12-03" sorts before "99-01-31"; as dates the order turns round, so r[0] is
    // Verdi and r[1] is Rossi.
    const auto r = righe(*c);
    ASSERT_EQ(r.size(), 2u);
    std::int32_t d = 0, o = 0;
    std::string testo, nota;
    ASSERT_EQ(r[0].getDate(1, &d), engine::rc::Ok);
    ASSERT_EQ(r[0].getInt(2, &o), engine::rc::Ok);
    ASSERT_EQ(r[1].getString(3, &testo), engine::rc::Ok);
    ASSERT_EQ(r[1].getBytes(6, &nota), engine::rc::Ok);
    EXPECT_EQ(d, giorno(31, 1, 1999)) << "rows in day order: 1999 first";
    EXPECT_EQ(o, 17 * 60 * 60000);
    EXPECT_EQ(testo, "Rossi Mario");
    // All five bytes of the note are expected, the closing zero included.
    EXPECT_EQ(nota, std::string("nota\0", 5));
    ASSERT_EQ(r[1].getDate(1, &d), engine::rc::Ok);
    EXPECT_EQ(d, giorno(3, 12, 2025));
}

TEST_F(TabellaAgendaTest, ARefusedOrFailedUpgradeLeavesTheOldTable)
{
    {
        SCOPED_TRACE("declined");
        const std::string p = creaVecchia("Rifiutata.db", false);
        riga(p, giorno(1, 2, 2024), 9 * 60, "Rossi");
        attendiConversione(p, ui::Answer::No);
        std::unique_ptr<engine::Cursor> c;
        EXPECT_FALSE(ApriTabellaAgenda(p, c, db_));
        // A refusal leaves the caller without a cursor, so there is no half-opened table to use by
        // mistake.
        EXPECT_FALSE(c);
        EXPECT_EQ(campi(p), kCampiAgendaVecchia);
    }
    {
        SCOPED_TRACE("a date text that makes no date");
        const std::string p = creaVecchia("DataErrata.db", true);
        rigaVecchia(p, "25-12-03", "09:30", "Rossi");
        // Month 13 and day 40 make no date. The other row is good, yet one bad text is enough to
        // stop the whole conversion.
        rigaVecchia(p, "24-13-40", "10:00", "Bianchi");
        attendiConversione(p);
        // The message quotes the text as stored, so the user can find the row.
        ui_.expect(p, "Nel file dell'Agenda c'è una data che non si può convertire: \"24-13-40\".\n"
                      "Il file non è stato convertito.");
        std::unique_ptr<engine::Cursor> c;
        EXPECT_FALSE(ApriTabellaAgenda(p, c, db_));
        EXPECT_EQ(campi(p), kCampiAgendaVecchia);
        // Opened through the engine and not with ApriTabellaAgenda, which would ask about
        // converting again.
        ASSERT_EQ(db_->openTable(p, &c), 0);
        std::vector<std::string> testi;
        for (const engine::Record& r : righe(*c)) {
            std::string t;
            ASSERT_EQ(r.getString(1, &t), engine::rc::Ok);
            testi.push_back(t);
        }
        // The text key still sorts the rows, so "24-13-40" comes first although it was added
        // second.
        EXPECT_EQ(testi, (std::vector<std::string>{"24-13-40", "25-12-03"})) << "the texts are as they were";
    }
    {
        SCOPED_TRACE("two rows with one key");
        // Made without an index so that both rows can be stored; the clash appears only when the
        // upgraded table gets its unique key on day and time.
        const std::string p = creaVecchia("Doppia.db", false, false);
        riga(p, giorno(1, 2, 2024), 9 * 60, "Rossi");
        riga(p, giorno(1, 2, 2024), 9 * 60, "Bianchi");
        attendiConversione(p);
        // The user first agrees to the conversion, then gets the engine's error under the same
        // caption.
        attendiErroreMotore(p);
        std::unique_ptr<engine::Cursor> c;
        EXPECT_FALSE(ApriTabellaAgenda(p, c, db_));
        EXPECT_EQ(campi(p), kCampiAgendaVecchia);
    }
}

TEST_F(TabellaAgendaTest, AnUpgradeNeedsTheTableToItself)
{
    const std::string p = creaVecchia("Condivisa.db", false);
    // This second cursor stays open to the end of the test and is what keeps the conversion from
    // having the table alone.
    std::unique_ptr<engine::Cursor> altro;
    ASSERT_EQ(db_->openTable(p, &altro), 0);
    // Only the engine's error is announced, no question: the direct call fails on the shared table
    // without asking.
    attendiErroreMotore(p);
    EXPECT_FALSE(ConvertiTabellaAgenda(p, db_));
    EXPECT_EQ(campi(p), kCampiAgendaVecchia);
}

TEST_F(TabellaAgendaTest, OtherTablesAreNoAgendas)
{
    // One count below the old layout's six fields and one above the current eight, so neither can
    // pass for an agenda.
    for (const int n : {5, 12}) {
        SCOPED_TRACE(n);
        engine::TableDesc d;
        d.path = tabella("Altro" + std::to_string(n) + ".db");
        for (int k = 1; k <= n; ++k)
            d.fields.push_back({0, "F" + std::to_string(k), FieldType::Long, 0, std::nullopt});
        ASSERT_EQ(db_->createTable(d, false), 0);
        ui_.expect(d.path, "Il file che si tenta di aprire non e' un file dell'Agenda");
        std::unique_ptr<engine::Cursor> c;
        EXPECT_FALSE(ApriTabellaAgenda(d.path, c, db_));
        // The cursor must stay empty although the file itself is a valid table.
        EXPECT_FALSE(c);
        EXPECT_EQ(ui_.boxes().back().icon, ui::Icon::Error);
    }
}

TEST_F(TabellaAgendaTest, AMissingFileIsTheEnginesErrorUnderItsPath)
{
    const std::string p = tabella("Manca.db");
    // A missing file isn't created on opening; the engine's error is shown and the caller gets no
    // cursor.
    attendiErroreMotore(p);
    std::unique_ptr<engine::Cursor> c;
    EXPECT_FALSE(ApriTabellaAgenda(p, c, db_));
    EXPECT_FALSE(c);
}

TEST_F(TabellaAgendaTest, OneAppointmentPerDayAndStartTime)
{
    const std::string p = creaAgenda("Chiave.db");
    riga(p, giorno(1, 2, 2024), 9 * 60, "Rossi");
    std::unique_ptr<engine::Cursor> c;
    ASSERT_TRUE(ApriTabellaAgenda(p, c, db_));
    engine::Record r = c->makeRecord();
    ASSERT_EQ(r.putDate(1, giorno(1, 2, 2024)), engine::rc::Ok);
    // Written straight to the record, so the time is in milliseconds, where riga() takes minutes.
    // 9 * 60 * 60000 equals the 09:00 already stored.
    ASSERT_EQ(r.putInt(2, 9 * 60 * 60000), engine::rc::Ok);
    ASSERT_EQ(r.putString(3, "Bianchi"), engine::rc::Ok);
    // Only the name differs, and that isn't part of the key. The append returns the code itself
    // and no box is involved.
    EXPECT_EQ(c->append(r), engine::rc::KeyViolation);
}

TEST_F(TabellaAgendaTest, TheEngineErrorBox)
{
    // Zero is success: it is passed through and no box appears.
    EXPECT_EQ(ErroreMotore(0, "Append"), 0);
    EXPECT_TRUE(ui_.boxes().empty());
    const engine::Result r = engine::fail(engine::rc::KeyViolation, "/agenda/a.db", "DATA/ORA");
    // With details recorded, the box shows the error text, the file and the index on separate
    // lines.
    ui_.expect("Append", engine::lastError().text + "\n/agenda/a.db\nDATA/ORA");
    // The code comes back unchanged, so a caller can show the box and return the error in one
    // step.
    EXPECT_EQ(ErroreMotore(r, "Append"), r);
    // Without this the next box would find the key violation's details still recorded. Once they
    // are cleared, the text comes from the code alone.
    engine::clearLastError();
    ui_.expect("Modify", engine::message(engine::rc::LockedByOther));
    EXPECT_EQ(ErroreMotore(engine::rc::LockedByOther, "Modify"), engine::rc::LockedByOther);
}

TEST(GiraData, SwapsTheOuterPairs)
{
    std::string t = "25-12-03";
    // Year and day change places and the dashes become slashes; the month stays in the middle.
    GiraData(t);
    EXPECT_EQ(t, "03/12/25");
    // A text too short to hold three pairs is left as it is.
    t = "1-2";
    GiraData(t);
    EXPECT_EQ(t, "1-2");
}

} // namespace
} // namespace clinora::agenda::test
