// The engine against the best plain SQLite code doing the same work, on the same table files in the
// same run: a full walk in index order, exact key seeks, appends in one transaction and a range count,
// over a registry of a million rows (generated once into a cache folder and reused). Also the peak
// memory of a full walk at two table sizes, which must not grow with the table.
//
//   bench_engine [--data=FOLDER] [--rows=N] [--iterations=N] [--rounds=N] [Google Benchmark flags]
//
// FOLDER defaults to "bench-data" beside the program's folder (build/bench-data). Each work runs in
// several rounds, engine and plain SQLite back to back with the order swapped from one round to the next,
// so that a busy moment of the machine weighs on both sides alike; the summary reports the median round
// of each side and the median of the rounds' ratios (with their range). Figures are reported, never
// judged: the summary shows each ratio beside its goal.
#include "bench/RegistryData.h"
#include "bench/Rounds.h"
#include "bench/Support.h"
#include "platform/engine/Engine.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <map>
#include <random>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace clinora;
using namespace clinora::bench;
using engine::Record;
using engine::Result;
using engine::Value;
namespace rc = engine::rc;

namespace {

// Also the count each seek run must reach; a run that finds fewer is marked as failed.
constexpr int kSeeks = 100'000;
constexpr int kAppends = 100'000;
// First part of the text in a table's .done file. Changing it makes every cached table be
// generated again, which is needed whenever the generator's rows or the table's layout change.
constexpr const char* kCacheStamp = "registry-generator 1";

struct Settings
{
    fs::path data;
    std::int64_t rows = 1'000'000;
    // Worked out again from `rows` by parseOwnFlags, so this default does not outlive the parsing.
    std::int64_t smallRows = 100'000;
    int iterations = 1; // of the long runs (walk, seeks, appends), per round
    int rounds = 5;     // engine and plain runs of each work, taken in turn
};

[[noreturn]] void die(const std::string& what)
{
    bench::dieWithEngineError("bench_engine", what);
}

// Does not return on failure, so the code after a check can count on Ok.
void check(Result r, const std::string& what)
{
    if (r != rc::Ok) die(what);
}

// --- plain SQLite -----------------------------------------------------------------------------------

struct RawDb
{
    sqlite3* db = nullptr;
    explicit RawDb(const fs::path& file, bool write)
    {
        // Neither mode has SQLITE_OPEN_CREATE, so a wrong path is an error and not a new empty
        // database.
        const int flags = write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK)
            die("sqlite3_open " + file.string() + ": " + sqlite3_errmsg(db));
    }
    // The v2 close puts off the real closing until the last statement is finalized.
    ~RawDb() { sqlite3_close_v2(db); }
    // A copy would close the same connection twice.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    void exec(const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            die(std::string(sql) + ": " + sqlite3_errmsg(db));
    }
};

struct RawStmt
{
    sqlite3_stmt* s = nullptr;
    RawStmt(RawDb& db, const std::string& sql)
    {
        // PERSISTENT tells SQLite that the statement will be kept and used many times, as each one
        // here is.
        if (sqlite3_prepare_v3(db.db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            die(sql + ": " + sqlite3_errmsg(db.db));
    }
    ~RawStmt() { sqlite3_finalize(s); }
    RawStmt(const RawStmt&) = delete;
    RawStmt& operator=(const RawStmt&) = delete;
};

// Reads every column of the current row into `out`, reusing its buffers, as a program that keeps a row
// in memory would; the same work as the engine's record buffer.
void readRow(sqlite3_stmt* s, std::vector<Value>& out)
{
    const int n = sqlite3_column_count(s);
    // Resizing to the same count keeps the old values, and with them the string buffers reused
    // below.
    out.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Value& v = out[static_cast<std::size_t>(i)];
        // The type is asked before any column is read, since reading a column as another type may
        // convert it.
        switch (sqlite3_column_type(s, i)) {
        case SQLITE_NULL:
            v = std::monostate{};
            break;
        case SQLITE_INTEGER:
            v = static_cast<std::int64_t>(sqlite3_column_int64(s, i));
            break;
        case SQLITE_FLOAT:
            v = sqlite3_column_double(s, i);
            break;
        case SQLITE_TEXT: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            // Asked after column_text, so the length is that of the text just returned.
            const auto len = static_cast<std::size_t>(sqlite3_column_bytes(s, i));
            // From the second row on, a text column normally finds a string here, and assign
            // writes into the memory it already has.
            if (auto* str = std::get_if<std::string>(&v))
                str->assign(p, len);
            else
                v = std::string(p, len);
            break;
        }
        default: {
            // SQLite returns a null pointer for an empty blob, and a std::string cannot be built
            // from null.
            const auto* p = static_cast<const char*>(sqlite3_column_blob(s, i));
            v = engine::Bytes{std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)))};
        }
        }
    }
}

// Parameters count from 1, so row[0] goes to ?1. SQLITE_STATIC makes no copy: `row` must stay
// alive and unchanged until the statement has been stepped. Blank values are bound as null on
// purpose, because bindings survive a reset and the previous row's value would otherwise be
// written again.
void bindRow(sqlite3_stmt* s, const std::vector<Value>& row)
{
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int p = static_cast<int>(i) + 1;
        const Value& v = row[i];
        if (auto* n = std::get_if<std::int64_t>(&v))
            sqlite3_bind_int64(s, p, *n);
        else if (auto* d = std::get_if<double>(&v))
            sqlite3_bind_double(s, p, *d);
        else if (auto* t = std::get_if<std::string>(&v))
            sqlite3_bind_text(s, p, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
        else if (auto* b = std::get_if<engine::Bytes>(&v))
            sqlite3_bind_blob(s, p, b->data.data(), static_cast<int>(b->data.size()), SQLITE_STATIC);
        else
            sqlite3_bind_null(s, p);
    }
}

// Values of different kinds are never equal, so integer 5 and real 5.0 differ. Two blanks get past
// all the tests and are equal.
bool sameValue(const Value& a, const Value& b)
{
    if (a.index() != b.index()) return false;
    if (auto* x = std::get_if<engine::Bytes>(&a)) return x->data == std::get<engine::Bytes>(b).data;
    if (auto* x = std::get_if<std::string>(&a)) return *x == std::get<std::string>(b);
    if (auto* x = std::get_if<std::int64_t>(&a)) return *x == std::get<std::int64_t>(b);
    if (auto* x = std::get_if<double>(&a)) return *x == std::get<double>(b);
    return true;
}

// --- the shared set-up ------------------------------------------------------------------------------

struct Bench
{
    Settings settings;
    RegistryGenerator gen;
    std::unique_ptr<engine::Session> session;
    fs::path big, small, appendTemplate, engineAppend, rawAppend;
    std::vector<RegistryKey> seekKeys;
    std::string rangeLow, rangeHigh;
    // Counted by plain SQLite in main and expected of both sides.
    std::int64_t rangeRows = 0;
    std::vector<std::vector<Value>> appendRows; // made before timing, the same for both sides
};
Bench* B = nullptr;

// Linux only: the link gives the real program whatever the current folder is. If it cannot be
// read, the current folder stands in.
fs::path programFolder()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

std::unique_ptr<engine::Cursor> openCursor(const fs::path& table, std::string_view index = {})
{
    std::unique_ptr<engine::Cursor> c;
    check(B->session->openTable(table.string(), &c, index), "apertura di " + table.string());
    return c;
}

// Fills `table` with rows 0 .. rows-1 unless the cache already holds exactly that table.
void ensureTable(const fs::path& table, std::int64_t rows)
{
    // For a million rows the stamp beside the table reads "registry-generator 1 1000000".
    const fs::path stamp = fs::path(table.string() + ".done");
    const std::string expected = std::string(kCacheStamp) + " " + std::to_string(rows);
    {
        std::ifstream in(stamp);
        std::string line;
        // The cache is used only if the stamp's text matches, the file is there and the engine
        // itself counts the right number of rows; anything else generates the table again.
        if (in && std::getline(in, line) && line == expected && fs::exists(table)) {
            std::unique_ptr<engine::Cursor> c;
            std::int64_t n = -1;
            if (B->session->openTable(table.string(), &c) == rc::Ok && c->recordCount(&n) == rc::Ok &&
                n == rows)
                return;
        }
    }
    std::error_code ec;
    // The stamp goes first and is written again as the very last step, so a run stopped halfway
    // leaves a table without a stamp, and the next run makes it anew.
    fs::remove(stamp, ec);
    std::cerr << "Generating " << rows << " registry rows into " << table << " (once) ..." << std::flush;
    // The engine makes the table; plain prepared inserts fill it, several times faster than appends, with
    // the values in the form the engine stores (integers for Short, Date and Logical, text for Alpha).
    check(B->session->createTable(registryDesc(table.string()), true), "creazione di " + table.string());
    {
        RawDb db(table, true);
        // One ? here and one more for each further field; the insert names no columns, so the
        // generator's order must be the table's.
        std::string sql = "INSERT INTO \"data\" VALUES(?";
        for (int i = 1; i < kRegistryFields; ++i)
            sql += ",?";
        RawStmt ins(db, sql + ")");
        std::vector<Value> row;
        // One commit per batch keeps the syncs few and the journal small: 250,000 rows make
        // batches of 100,000, 100,000 and 50,000.
        constexpr std::int64_t kBatch = 100'000;
        for (std::int64_t start = 0; start < rows; start += kBatch) {
            db.exec("BEGIN");
            for (std::int64_t i = start; i < std::min(rows, start + kBatch); ++i) {
                B->gen.row(i, &row);
                bindRow(ins.s, row);
                if (sqlite3_step(ins.s) != SQLITE_DONE) die("insert: " + std::string(sqlite3_errmsg(db.db)));
                // A statement that has been stepped takes no new bindings until it is reset.
                sqlite3_reset(ins.s);
            }
            db.exec("COMMIT");
            std::cerr << "." << std::flush;
        }
    }
    // The engine must read back what the generator made: a sample of rows, field by field.
    auto c = openCursor(table);
    Record key = c->makeRecord(), rec = c->makeRecord();
    std::vector<Value> row;
    // About a thousand rows at even steps: for a million rows the step is 1003 and 998 rows are
    // read; below 1994 rows the step is 1 and every row is.
    for (std::int64_t i = 0; i < rows; i += std::max<std::int64_t>(1, rows / 997)) {
        B->gen.row(i, &row);
        const RegistryKey k = B->gen.key(i);
        check(key.putString(1, k.cognome), "chiave");
        check(key.putString(2, k.nome), "chiave");
        check(key.putInt(3, k.codice), "chiave");
        // All three key fields must match; the next call then reads the row the cursor was placed
        // on.
        check(c->setToKey(engine::KeySearch::Exact, 3, key), "riga generata " + std::to_string(i));
        check(c->next(&rec), "riga generata " + std::to_string(i));
        for (int f = 1; f <= kRegistryFields; ++f) {
            const Value& want = row[static_cast<std::size_t>(f - 1)];
            const Value got = rec.value(f);
            // A value the generator left out must read as blank; the others must have the same
            // kind and the same content.
            if (std::holds_alternative<std::monostate>(want) ? !rec.isBlank(f) : !sameValue(got, want))
                die("the engine reads field " + std::to_string(f) + " of row " + std::to_string(i) +
                    " otherwise than it was generated");
        }
    }
    std::int64_t n = -1;
    check(c->recordCount(&n), "conteggio");
    if (n != rows) die("the generated table holds " + std::to_string(n) + " rows");
    // The table is closed before the stamp declares it good.
    c.reset();
    std::cerr << " done\n";
    std::ofstream(stamp) << expected << "\n";
}

// --- benchmarks -------------------------------------------------------------------------------------

void walkEngine(benchmark::State& state)
{
    auto c = openCursor(B->big);
    Record rec = c->makeRecord();
    std::int64_t n = 0;
    for (auto _ : state) {
        n = 0;
        check(c->setToBegin(), "inizio");
        while (c->next(&rec) == rc::Ok) {
            // Keeps the compiler from dropping reads whose result nobody uses.
            benchmark::DoNotOptimize(rec);
            ++n;
        }
    }
    if (n != B->settings.rows) state.SkipWithError("the walk did not see every row");
    state.counters["rows"] = static_cast<double>(n);
}

void walkRaw(benchmark::State& state)
{
    RawDb db(B->big, false);
    // Ordered by the three key fields, the order the engine's walk is compared with.
    RawStmt s(db, "SELECT * FROM \"data\" ORDER BY \"Cognome\", \"Nome\", \"Codice Cliente\"");
    std::vector<Value> row;
    std::int64_t n = 0;
    for (auto _ : state) {
        n = 0;
        // An error ends this loop as the last row does; the count below catches it.
        while (sqlite3_step(s.s) == SQLITE_ROW) {
            readRow(s.s, row);
            benchmark::DoNotOptimize(row);
            ++n;
        }
        // Takes the statement back to the start for the next iteration.
        sqlite3_reset(s.s);
    }
    if (n != B->settings.rows) state.SkipWithError("the walk did not see every row");
    state.counters["rows"] = static_cast<double>(n);
}

// Filling the key record is part of the measured time, as binding the three parameters is on the
// plain side.
void seekEngine(benchmark::State& state)
{
    auto c = openCursor(B->big);
    Record key = c->makeRecord();
    Record rec = c->makeRecord();
    std::int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const RegistryKey& k : B->seekKeys) {
            check(key.putString(1, k.cognome), "chiave");
            check(key.putString(2, k.nome), "chiave");
            check(key.putInt(3, k.codice), "chiave");
            // A seek counts only once its row has been read too.
            if (c->setToKey(engine::KeySearch::Exact, 3, key) == rc::Ok && c->next(&rec) == rc::Ok) ++found;
        }
    }
    if (found != kSeeks) state.SkipWithError("a seek missed its row");
    state.counters["seeks"] = static_cast<double>(found);
}

void seekRaw(benchmark::State& state)
{
    RawDb db(B->big, false);
    RawStmt s(db,
              "SELECT * FROM \"data\" WHERE \"Cognome\" = ?1 AND \"Nome\" = ?2 AND \"Codice Cliente\" = ?3");
    std::vector<Value> row;
    std::int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const RegistryKey& k : B->seekKeys) {
            // No copy is needed: the keys live in B->seekKeys for the whole run.
            sqlite3_bind_text(s.s, 1, k.cognome.data(), static_cast<int>(k.cognome.size()), SQLITE_STATIC);
            sqlite3_bind_text(s.s, 2, k.nome.data(), static_cast<int>(k.nome.size()), SQLITE_STATIC);
            sqlite3_bind_int64(s.s, 3, k.codice);
            if (sqlite3_step(s.s) == SQLITE_ROW) {
                // The whole row is taken out, to match the full record the engine reads.
                readRow(s.s, row);
                ++found;
            }
            sqlite3_reset(s.s);
        }
    }
    if (found != kSeeks) state.SkipWithError("a seek missed its row");
    state.counters["seeks"] = static_cast<double>(found);
}

void appendEngine(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh table for each iteration: the same 100,000 rows are appended every time, and
        // their keys would clash with those of the iteration before.
        check(B->session->createTable(registryDesc(B->engineAppend.string()), true), "creazione");
        auto c = openCursor(B->engineAppend);
        Record rec = c->makeRecord();
        state.ResumeTiming();
        {
            // The inner block ends the transaction object while the clock is still running, so all
            // its work is measured.
            engine::Transaction tx(*B->session, {c.get()});
            for (const auto& row : B->appendRows) {
                // Blank values are skipped below, so the record has to start clean each time or it
                // would keep fields of the previous row.
                check(c->init(&rec), "init");
                for (std::size_t f = 0; f < row.size(); ++f)
                    if (!std::holds_alternative<std::monostate>(row[f]))
                        check(rec.put(static_cast<int>(f) + 1, row[f]), "valore generato");
                if (c->append(rec) != rc::Ok) {
                    state.SkipWithError("append refused");
                    break;
                }
            }
            if (tx.commit() != rc::Ok) state.SkipWithError("commit refused");
        }
        state.PauseTiming();
        std::int64_t n = 0;
        // Checked outside the timed part: the commit must have left every row in the table.
        check(c->recordCount(&n), "conteggio");
        if (n != kAppends) state.SkipWithError("rows missing after the appends");
        c.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = kAppends;
}

void appendRaw(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The template is an empty table made by the engine, so both sides write into files with
        // the same columns and indexes.
        fs::copy_file(B->appendTemplate, B->rawAppend, fs::copy_options::overwrite_existing);
        // Held by pointers so that they can be released below while the clock is stopped.
        auto db = std::make_unique<RawDb>(B->rawAppend, true);
        std::string sql = "INSERT INTO \"data\" VALUES(?";
        for (int i = 1; i < kRegistryFields; ++i)
            sql += ",?";
        auto s = std::make_unique<RawStmt>(*db, sql + ")");
        state.ResumeTiming();
        db->exec("BEGIN");
        for (const auto& row : B->appendRows) {
            bindRow(s->s, row);
            if (sqlite3_step(s->s) != SQLITE_DONE) {
                state.SkipWithError("insert refused");
                break;
            }
            sqlite3_reset(s->s);
        }
        db->exec("COMMIT");
        state.PauseTiming();
        // The statement goes before the connection it belongs to.
        s.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = kAppends;
}

// The range is set again in every iteration, as the plain side binds its limits and runs its query
// again. Only field 1 is limited, and the count must equal that of a query with both ends
// included.
void rangeCountEngine(benchmark::State& state)
{
    auto c = openCursor(B->big);
    Record low = c->makeRecord(), high = c->makeRecord();
    check(low.putString(1, B->rangeLow), "intervallo");
    check(high.putString(1, B->rangeHigh), "intervallo");
    std::int64_t n = 0;
    for (auto _ : state) {
        check(c->setRange(&low, 1, true, &high, 1, true), "intervallo");
        check(c->recordCount(&n), "conteggio");
    }
    if (n != B->rangeRows) state.SkipWithError("wrong count");
    state.counters["rows"] = static_cast<double>(n);
}

void rangeCountRaw(benchmark::State& state)
{
    RawDb db(B->big, false);
    RawStmt s(db, "SELECT count(*) FROM \"data\" WHERE \"Cognome\" >= ?1 AND \"Cognome\" <= ?2");
    std::int64_t n = 0;
    for (auto _ : state) {
        sqlite3_bind_text(s.s, 1, B->rangeLow.data(), static_cast<int>(B->rangeLow.size()), SQLITE_STATIC);
        sqlite3_bind_text(s.s, 2, B->rangeHigh.data(), static_cast<int>(B->rangeHigh.size()), SQLITE_STATIC);
        // count(*) gives exactly one row, so one step is enough.
        if (sqlite3_step(s.s) == SQLITE_ROW) n = sqlite3_column_int64(s.s, 0);
        sqlite3_reset(s.s);
    }
    if (n != B->rangeRows) state.SkipWithError("wrong count");
    state.counters["rows"] = static_cast<double>(n);
}

// --- memory -----------------------------------------------------------------------------------------

// Peak resident memory added by one full engine walk of `table`, in KiB (see peakGrowthKb).
long walkPeakGrowthKb(const fs::path& table)
{
    // The cursor and its record are made inside the measured function, so their memory counts too.
    // A negative result means that it could not be measured, and main tests for that.
    return peakGrowthKb([&] {
        auto c = openCursor(table);
        Record rec = c->makeRecord();
        check(c->setToBegin(), "inizio");
        while (c->next(&rec) == rc::Ok)
            benchmark::DoNotOptimize(rec);
    });
}

// --- the summary ------------------------------------------------------------------------------------

void parseOwnFlags(int& argc, char** argv, Settings& s)
{
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--data=", 0) == 0) {
            s.data = a.substr(7);
        } else if (a.rfind("--rows=", 0) == 0) {
            char* end = nullptr;
            const long long n = std::strtoll(a.c_str() + 7, &end, 10);
            // `*end` refuses trailing text such as "5000x". The lower limit keeps the small table
            // at 100 rows or more.
            if (!end || *end || n < 1000 || n > 50'000'000)
                die("--rows wants a number from 1000 to 50000000");
            s.rows = n;
        } else if (a.rfind("--iterations=", 0) == 0) {
            const int n = std::atoi(a.c_str() + 13);
            if (n < 1 || n > 100) die("--iterations wants a number from 1 to 100");
            s.iterations = n;
        } else if (a.rfind("--rounds=", 0) == 0) {
            const int n = std::atoi(a.c_str() + 9);
            if (n < 1 || n > 51) die("--rounds wants a number from 1 to 51");
            s.rounds = n;
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
    if (s.data.empty()) s.data = programFolder().parent_path() / "bench-data";
    // A tenth of the big table but at most 100,000 rows: 5,000 gives 500, a million gives 100,000,
    // and so does fifty million.
    s.smallRows = std::min<std::int64_t>(100'000, s.rows / 10);
}

} // namespace

int main(int argc, char** argv)
{
    Bench bench;
    // Set before anything that uses B, ensureTable and openCursor included.
    B = &bench;
    // Has to run before Initialize, and what neither of the two knows is refused just after.
    parseOwnFlags(argc, argv, bench.settings);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const Settings& st = bench.settings;
    std::error_code ec;
    fs::create_directories(st.data / "private", ec);
    if (ec) die("cartella dei dati " + st.data.string() + ": " + ec.message());
    check(engine::Engine::open(300), "apertura del motore");
    engine::SessionOptions options;
    options.lockFolder = st.data / "private";
    options.privateFolder = st.data / "private";
    options.user = "bench";
    Result r = rc::Ok;
    bench.session = engine::Session::start(options, &r);
    if (!bench.session) check(r, "avvio della sessione");
    check(bench.session->openDatabase(), "apertura del database");

    // The row count is in the name, so tables of different sizes stay in the cache side by side.
    bench.big = fs::absolute(st.data / ("registry-" + std::to_string(st.rows) + ".db"));
    bench.small = fs::absolute(st.data / ("registry-" + std::to_string(st.smallRows) + ".db"));
    bench.appendTemplate = fs::absolute(st.data / "append-template.db");
    bench.engineAppend = fs::absolute(st.data / "append-engine.db");
    bench.rawAppend = fs::absolute(st.data / "append-raw.db");
    ensureTable(bench.big, st.rows);
    ensureTable(bench.small, st.smallRows);
    check(bench.session->createTable(registryDesc(bench.appendTemplate.string()), true), "modello vuoto");

    // Seek keys: rows picked at random (fixed seed) from the whole table.
    std::mt19937_64 rng(20240601);
    // Both limits are included, hence rows - 1. A row may be drawn more than once.
    std::uniform_int_distribution<std::int64_t> anyRow(0, st.rows - 1);
    for (int i = 0; i < kSeeks; ++i)
        bench.seekKeys.push_back(bench.gen.key(anyRow(rng)));
    // Range: consecutive surnames that together hold about 1% of the rows.
    const auto surnames = bench.gen.sortedSurnames();
    // One surname in a hundred, rounded, and at least one: 250 surnames give a span of 3, from
    // position 83 to 85.
    const std::size_t span = std::max<std::size_t>(1, (surnames.size() + 50) / 100);
    const std::size_t first = surnames.size() / 3;
    bench.rangeLow = surnames[first];
    bench.rangeHigh = surnames[first + span - 1];
    {
        RawDb db(bench.big, false);
        RawStmt s(db, "SELECT count(*) FROM \"data\" WHERE \"Cognome\" >= ?1 AND \"Cognome\" <= ?2");
        sqlite3_bind_text(s.s, 1, bench.rangeLow.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s.s, 2, bench.rangeHigh.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(s.s) != SQLITE_ROW) die("conteggio di controllo");
        bench.rangeRows = sqlite3_column_int64(s.s, 0);
        // Bring the file into the system's cache, so that neither side pays for the first read.
        RawStmt warm(db, "SELECT * FROM \"data\" ORDER BY \"Cognome\", \"Nome\", \"Codice Cliente\"");
        while (sqlite3_step(warm.s) == SQLITE_ROW) {
        }
    }
    // Appended rows continue the table's numbering, so their keys are new ones.
    bench.appendRows.resize(kAppends);
    // With a million rows these are generator rows 1,000,000 to 1,099,999.
    for (int i = 0; i < kAppends; ++i)
        bench.gen.row(st.rows + i, &bench.appendRows[static_cast<std::size_t>(i)]);

    const std::string n = std::to_string(st.rows);
    struct Work
    {
        const char* what;
        // Names under which the runs are registered; the summary looks the times up by the same
        // names, so both must go through roundName.
        std::string engineRun, rawRun;
        void (*engine)(benchmark::State&);
        void (*raw)(benchmark::State&);
        bool fixedIterations; // the long runs; the range count finds its own number of iterations
        double goal;
    } works[] = {
        {"full walk in index order", "walk/engine/" + n, "walk/raw/" + n, walkEngine, walkRaw, true, 1.3},
        {"100000 exact key seeks", "seek/engine/100000", "seek/raw/100000", seekEngine, seekRaw, true, 1.5},
        {"100000 appends, one transaction", "append/engine/100000", "append/raw/100000", appendEngine,
         appendRaw, true, 1.2},
        {"range count over ~1% of rows", "rangecount/engine/1pct", "rangecount/raw/1pct", rangeCountEngine,
         rangeCountRaw, false, 1.5},
    };
    // This only registers the runs. A work's rounds stand next to each other, so its two sides are
    // measured close together in time.
    for (const Work& w : works)
        for (int round = 0; round < st.rounds; ++round) {
            auto add = [&](const std::string& run, void (*fn)(benchmark::State&)) {
                // Wall-clock time, so that waiting for the disk counts and not only the processor.
                auto* b = benchmark::RegisterBenchmark(roundName(run, round).c_str(), fn)
                              ->Unit(benchmark::kMillisecond)
                              ->UseRealTime();
                if (w.fixedIterations) b->Iterations(st.iterations);
            };
            // Engine first in even rounds, plain SQLite first in odd ones.
            if (round % 2 == 0) {
                add(w.engineRun, w.engine);
                add(w.rawRun, w.raw);
            } else {
                add(w.rawRun, w.raw);
                add(w.engineRun, w.engine);
            }
        }

    Collector collector;
    // The collector keeps the time of each run under its name for the summary.
    benchmark::RunSpecifiedBenchmarks(&collector);
    // Gives back the appended rows before memory is measured.
    bench.appendRows.clear();
    bench.appendRows.shrink_to_fit();

    const long smallPeak = walkPeakGrowthKb(bench.small);
    const long bigPeak = walkPeakGrowthKb(bench.big);

    std::printf(
        "\nSummary: engine time / plain SQLite time, %lld-row registry, median of %d alternating rounds\n",
        static_cast<long long>(st.rows), st.rounds);
    std::printf("  %-34s %12s %12s %7s %13s %6s\n", "work", "engine ms", "sqlite ms", "ratio", "rounds",
                "goal");
    for (const Work& w : works) {
        std::vector<double> engineSec, rawSec, ratios;
        for (int round = 0; round < st.rounds; ++round) {
            const auto e = collector.seconds.find(roundName(w.engineRun, round));
            const auto r = collector.seconds.find(roundName(w.rawRun, round));
            // A filter flag may leave runs out; a round counts only if both sides ran in it.
            if (e == collector.seconds.end() || r == collector.seconds.end()) continue;
            engineSec.push_back(e->second);
            rawSec.push_back(r->second);
            // Each ratio compares two neighbouring runs, and the summary takes the median of
            // these, not the ratio of the two medians: 1.1, 1.2 and 1.9 give 1.2, so one disturbed
            // round does not move the result.
            ratios.push_back(e->second / r->second);
        }
        if (ratios.empty()) {
            std::printf("  %-34s %12s\n", w.what, "not run");
            continue;
        }
        const double ratio = median(ratios);
        const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("  %-34s %12.2f %12.2f %7.2f %6.2f-%-6.2f %6.2f %s\n", w.what, median(engineSec) * 1e3,
                    median(rawSec) * 1e3, ratio, *lo, *hi, w.goal,
                    ratio <= w.goal ? "within goal" : "OVER GOAL");
    }
    std::printf("  range rows counted: %lld of %lld (%.2f%%)\n", static_cast<long long>(bench.rangeRows),
                static_cast<long long>(st.rows),
                100.0 * static_cast<double>(bench.rangeRows) / static_cast<double>(st.rows));
    if (smallPeak < 0 || bigPeak < 0)
        std::printf("  peak memory of a full walk: not measurable here (no /proc/self/clear_refs)\n");
    else
        std::printf("  peak memory added by a full engine walk: %lld rows %ld KiB, %lld rows %ld KiB\n",
                    static_cast<long long>(st.smallRows), smallPeak, static_cast<long long>(st.rows),
                    bigPeak);

    // The session ends before the engine it runs on is closed.
    bench.session.reset();
    engine::Engine::close();
    // Only the append results are deleted; the registries and their stamps stay for the next run.
    fs::remove(bench.engineAppend, ec);
    fs::remove(bench.rawAppend, ec);
    benchmark::Shutdown();
    return 0;
}
