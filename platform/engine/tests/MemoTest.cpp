// Memo values keep every byte: zero bytes inside and at the end (old notes end with one), bytes that
// are not UTF-8 (RTF may hold anything), sizes in bytes, through BLOB handles, record puts and gets,
// queries and restructures; and memos stored as text by older writers are measured and grown alike.
#include "Fixture.h"

#include <sqlite3.h>

namespace clinora::engine::test {
namespace {

using namespace std::string_literals;

class MemoFixture : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        p = table("M.db");
        makePatients(p, {{"Rossi", "Ugo", 1}});
    }
    // The memo of the only row, read by a fresh cursor: through a record and through a BLOB handle.
    void readBack(std::string* byRecord, std::int64_t* blobSize, std::string* byBlob)
    {
        std::unique_ptr<Cursor> c;
        ASSERT_EQ(session->openTable(p, &c), rc::Ok);
        Record r = c->makeRecord();
        ASSERT_EQ(c->first(&r), rc::Ok);
        ASSERT_EQ(r.getString(6, byRecord), rc::Ok);
        std::unique_ptr<Blob> b;
        ASSERT_EQ(c->openBlob(6, BlobMode::ReadOnly, &b), rc::Ok);
        ASSERT_EQ(b->size(blobSize), rc::Ok);
        byBlob->clear();
        std::string piece;
        for (std::int64_t off = 0; off < *blobSize; off += 40000) {
            ASSERT_EQ(b->read(off, 40000, &piece), rc::Ok);
            *byBlob += piece;
        }
    }
    // Runs SQL on the table file from outside the engine (an older writer of the same file).
    void outside(const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
    std::string storedType()
    {
        std::unique_ptr<Cursor> res;
        EXPECT_EQ(session->executeDirect("SELECT typeof(Note) FROM \"" + p + "\"", {}, &res), rc::Ok);
        Record r = res->makeRecord();
        EXPECT_EQ(res->next(&r), rc::Ok);
        return str(r, 1);
    }

    std::string p;
};

TEST_F(MemoFixture, ZeroBytesSurviveBlobWritesSizesAndReads)
{
    const std::string value = "Nota\0clinica\0\0 \xe8 {\\rtf1\\ansi \xff}\0"s;
    {
        std::unique_ptr<Cursor> c;
        ASSERT_EQ(session->openTable(p, &c), rc::Ok);
        ASSERT_EQ(c->next(), rc::Ok);
        std::unique_ptr<Blob> b;
        ASSERT_EQ(c->openBlob(6, BlobMode::ReadWrite, &b), rc::Ok);
        ASSERT_EQ(b->write(0, value.substr(0, 9)), rc::Ok);
        ASSERT_EQ(b->write(9, value.substr(9)), rc::Ok);
        std::int64_t size = 0;
        ASSERT_EQ(b->size(&size), rc::Ok);
        EXPECT_EQ(size, std::int64_t(value.size()));
        std::string back;
        ASSERT_EQ(b->read(0, 1000, &back), rc::Ok);
        EXPECT_EQ(back, value);
        // Cut just after an inner zero, then grown again with zeros.
        ASSERT_EQ(b->truncate(5), rc::Ok);
        ASSERT_EQ(b->resize(7), rc::Ok);
        ASSERT_EQ(b->read(0, 100, &back), rc::Ok);
        EXPECT_EQ(back, "Nota\0\0\0"s);
        ASSERT_EQ(b->write(0, value), rc::Ok);
    } // the handle is freed: the value stays bytes

    std::string byRecord, byBlob;
    std::int64_t size = 0;
    readBack(&byRecord, &size, &byBlob);
    EXPECT_EQ(size, std::int64_t(value.size()));
    EXPECT_EQ(byBlob, value);
    EXPECT_EQ(byRecord, value);
    EXPECT_EQ(storedType(), "blob");

    // A query's result carries the same bytes.
    std::unique_ptr<Cursor> res;
    ASSERT_EQ(session->executeDirect("SELECT Note FROM \"" + p + "\"", {}, &res), rc::Ok);
    Record r = res->makeRecord();
    ASSERT_EQ(res->next(&r), rc::Ok);
    EXPECT_EQ(res->fields()[0].type, FieldType::Memo);
    EXPECT_EQ(str(r, 1), value);
}

TEST_F(MemoFixture, RecordPutsAndGetsKeepEveryByte)
{
    std::string big(100000, 'x'); // beyond what travels with a walk: read on the record read
    for (size_t i = 0; i < big.size(); i += 997)
        big[i] = '\0';
    struct Case
    {
        const char* what;
        std::string value;
        bool asText; // putString instead of putBytes
    };
    const std::vector<Case> cases = {
        {"old note ending with a zero byte", "Visita del 3/2\r\n\0"s, true},
        {"zero bytes inside", "a\0b\0\0c"s, false},
        {"only zero bytes", "\0\0\0"s, false},
        {"empty but not blank", "", false},
        {"bytes that are not UTF-8", "{\\rtf1 \xe8\xff\xfe\0}"s, false},
        {"large with zeros", big, false},
    };
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Record r = c->makeRecord();
        ASSERT_EQ(c->first(&r), rc::Ok);
        ASSERT_EQ(k.asText ? r.putString(6, k.value) : r.putBytes(6, k.value), rc::Ok);
        ASSERT_EQ(c->modify(r), rc::Ok);

        std::string byRecord, byBlob;
        std::int64_t size = -1;
        readBack(&byRecord, &size, &byBlob);
        EXPECT_EQ(size, std::int64_t(k.value.size()));
        EXPECT_TRUE(byRecord == k.value) << byRecord.size();
        EXPECT_TRUE(byBlob == k.value) << byBlob.size();
        Record again = c->makeRecord();
        ASSERT_EQ(c->first(&again), rc::Ok);
        bool blank = true;
        std::string bytes;
        ASSERT_EQ(again.getBytes(6, &bytes, &blank), rc::Ok);
        EXPECT_FALSE(blank);
        EXPECT_TRUE(bytes == k.value);
        EXPECT_TRUE(again.textView(6) == k.value) << again.textView(6).size();
    }
    // Text that is not UTF-8 put as text is the old system's Windows-1252, as for every text field.
    Record r = c->makeRecord();
    ASSERT_EQ(c->first(&r), rc::Ok);
    ASSERT_EQ(r.putString(6, "Perch\xe9\0"s), rc::Ok);
    ASSERT_EQ(c->modify(r), rc::Ok);
    ASSERT_EQ(c->first(&r), rc::Ok);
    EXPECT_EQ(str(r, 6), "Perché\0"s);
}

TEST_F(MemoFixture, TextStoredByAnOlderWriterIsMeasuredInBytesAndGrowsAsBytes)
{
    outside("UPDATE data SET Note = 'Però è così'");
    ASSERT_EQ(storedType(), "text");
    const std::string text = "Però è così"; // 11 characters, 14 bytes
    std::string byRecord, byBlob;
    std::int64_t size = 0;
    readBack(&byRecord, &size, &byBlob);
    EXPECT_EQ(size, 14);
    EXPECT_EQ(byBlob, text);
    EXPECT_EQ(byRecord, text);

    {
        std::unique_ptr<Cursor> c;
        ASSERT_EQ(session->openTable(p, &c), rc::Ok);
        ASSERT_EQ(c->next(), rc::Ok);
        std::unique_ptr<Blob> b;
        ASSERT_EQ(c->openBlob(6, BlobMode::ReadWrite, &b), rc::Ok);
        ASSERT_EQ(b->write(14, "\0"s), rc::Ok);
    }
    readBack(&byRecord, &size, &byBlob);
    EXPECT_EQ(size, 15);
    EXPECT_EQ(byBlob, text + "\0"s);
    EXPECT_EQ(byRecord, text + "\0"s);
    EXPECT_EQ(storedType(), "blob");
}

TEST_F(MemoFixture, QueriesMatchMemoBytesWithLike)
{
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    Record r = c->makeRecord();
    ASSERT_EQ(c->first(&r), rc::Ok);
    ASSERT_EQ(r.putBytes(6, "Però: sconto 50% sulla visita\0"s), rc::Ok);
    ASSERT_EQ(c->modify(r), rc::Ok);
    struct Case
    {
        std::string pattern;
        bool escape;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"però%", false, true},         // ASCII letters fold their case
        {"PERÒ%", false, false},        // others do not
        {"Per_:%", false, true},        // "_" is one character, not one byte
        {"%visita", false, true},       // the trailing zero byte is no text
        {"%SCONTO 50\\%%", true, true}, // an escaped wildcard is itself
        {"%sconto 5\\%%", true, false}, {"%ricevuta%", false, false}, {"%", false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pattern);
        std::unique_ptr<Cursor> res;
        std::string sql =
            "SELECT Cognome FROM \"" + p + "\" WHERE Note LIKE ?" + (k.escape ? " ESCAPE '\\'" : "");
        ASSERT_EQ(session->executeDirect(sql, {Value{k.pattern}}, &res), rc::Ok) << lastError().contexts[1];
        EXPECT_EQ(res->next() == rc::Ok, k.matches);
    }
    // Alpha fields match as before; a bad ESCAPE is the statement's error.
    std::unique_ptr<Cursor> res;
    ASSERT_EQ(
        session->executeDirect("SELECT Cognome FROM \"" + p + "\" WHERE Cognome LIKE 'r_ss%'", {}, &res),
        rc::Ok);
    EXPECT_EQ(res->next(), rc::Ok);
    EXPECT_EQ(session->executeDirect("SELECT Cognome FROM \"" + p + "\" WHERE Cognome LIKE 'r%' ESCAPE 'ab'",
                                     {}, &res),
              rc::SqlExecution);
}

TEST_F(MemoFixture, RestructureKeepsMemoBytes)
{
    const std::string value = "prima\0dopo\0"s;
    {
        std::unique_ptr<Cursor> c;
        ASSERT_EQ(session->openTable(p, &c), rc::Ok);
        Record r = c->makeRecord();
        ASSERT_EQ(c->first(&r), rc::Ok);
        ASSERT_EQ(r.putBytes(6, value), rc::Ok);
        ASSERT_EQ(c->modify(r), rc::Ok);
    }
    std::vector<FieldDesc> fields;
    ASSERT_EQ(session->fieldDescriptors(p, &fields), rc::Ok);
    RestructureDesc d;
    for (const auto& f : fields)
        d.fields.push_back(RestructureField{f, f.number});
    // The memo also goes into a second memo and into an Alpha field (as its text).
    d.fields.push_back(RestructureField{FieldDesc{0, "Copia", FieldType::Memo, 10, {}}, 6});
    d.fields.push_back(RestructureField{FieldDesc{0, "Breve", FieldType::Alpha, 5, {}}, 6});
    ASSERT_EQ(session->restructure(p, d), rc::Ok) << lastError().contexts[1];
    std::string byRecord, byBlob;
    std::int64_t size = 0;
    readBack(&byRecord, &size, &byBlob);
    EXPECT_EQ(byRecord, value);
    EXPECT_EQ(size, std::int64_t(value.size()));
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    Record r = c->makeRecord();
    ASSERT_EQ(c->first(&r), rc::Ok);
    EXPECT_EQ(str(r, 10), value);
    EXPECT_EQ(str(r, 11), "prima");
}

} // namespace
} // namespace clinora::engine::test
