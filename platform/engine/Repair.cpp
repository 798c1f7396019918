// Verify, rebuild and consistent copies of whole tables (Repair.h).
//
// A rebuild reads the damaged file through a connection of its own and walks its rows by row id. When a
// step meets damage, the walk looks for the first row id after which the file reads again (doubling,
// then halving the jump), records the range it had to skip and goes on from there; the rows of that
// range that an index still names are listed one by one with their key. Rows that were read but do not
// fit the fresh table (a repeated key) go to the problems table when one is asked for.
#include "platform/engine/Internal.h"
#include "platform/path/Path.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

namespace clinora::engine {

namespace {

// Checks, rebuilds, copies and renames whole table files; new content is built in scratch files
// and put in place once complete. A check that finds damage enters the path in the session's
// `damaged` set, a successful rebuild or copy removes it and a rename carries it along. In a
// rebuild one connection reads the damaged file and another writes the new one in a single
// transaction, while Salvage decides from each SQLite error whether to skip ahead or give up. That
// decision uses the primary code, the low byte of an extended one: 266 & 0xFF is 10, SQLITE_IOERR.
bool isDamage(int err)
{
    const int primary = err & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR ||
           primary == SQLITE_FORMAT || primary == SQLITE_RANGE;
}

// The file name is bound as a parameter, so quotes in a path do no harm. The schema name becomes
// part of the SQL text and must be a plain identifier chosen by the code, such as "prob" or "s1".
Result attachFile(sqlite3* db, const std::string& file, const std::string& schema, std::string_view context)
{
    sqlite3_stmt* raw = nullptr;
    int err = sqlite3_prepare_v2(db, ("ATTACH DATABASE ?1 AS " + schema).c_str(), -1, &raw, nullptr);
    StmtPtr at(raw);
    if (err != SQLITE_OK) return sqlFail(err, db, context);
    const std::string uri = uriOf(file, false);
    sqlite3_bind_text(raw, 1, uri.c_str(), -1, SQLITE_TRANSIENT);
    err = sqlite3_step(raw);
    return err == SQLITE_DONE ? rc::Ok : sqlFail(err, db, context);
}

// A short form of a value for the report lines: blobs appear as their size and texts over 60 bytes
// are shortened. The type is asked for first, since sqlite3_column_text may convert the value and
// change the answer.
std::string cellText(sqlite3_stmt* st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return "";
    case SQLITE_BLOB:
        return "(" + std::to_string(sqlite3_column_bytes(st, col)) + " byte)";
    default: {
        const unsigned char* t = sqlite3_column_text(st, col);
        std::string v = t ? reinterpret_cast<const char*>(t) : "";
        return v.size() > 60 ? v.substr(0, 60) + "..." : v;
    }
    }
}

// The walk of the damaged rows: `sel` reads "rowid > ?1" in row-id order.
class Salvage
{
public:
    // `one` reads the row "rowid = ?1" alone.
    Salvage(sqlite3* source, sqlite3* db, sqlite3_stmt* sel, sqlite3_stmt* one, sqlite3_stmt* ins,
            sqlite3_stmt* prob, int columns)
        : source_(source), db_(db), sel_(sel), one_(one), ins_(ins), prob_(prob), columns_(columns)
    {
    }

    // Copies every readable row; Ok unless a write of the new file fails.
    Result run(RebuildReport* out, std::string_view context)
    {
        std::int64_t last = std::numeric_limits<std::int64_t>::min();
        for (;;) {
            // A statement that has been stepped takes no new binding until it is reset, so each
            // round resets before it binds.
            sqlite3_reset(sel_);
            sqlite3_bind_int64(sel_, 1, last);
            int err;
            while ((err = sqlite3_step(sel_)) == SQLITE_ROW) {
                last = sqlite3_column_int64(sel_, 0);
                // Recorded before the insert: a row refused by the new file was still read, and
                // must not turn up again among the lost ones.
                saved_.insert(last);
                if (Result r = copyRow(sel_, out, context)) return r;
            }
            if (err == SQLITE_DONE) return rc::Ok;
            // Other errors, a busy file or lack of memory for instance, do not mean that rows are
            // gone. Skipping on them would lose good rows, so the walk stops.
            if (!isDamage(err)) return sqlFail(err, source_, context);
            // Damage after `last`: find the first row id from which the file reads again.
            constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
            // Distances in unsigned arithmetic: from before the first row id they exceed int64.
            auto distance = [](std::int64_t a, std::int64_t b) {
                return static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
            };
            const std::int64_t lo = last;
            std::int64_t hi = last;
            bool found = false;
            // Jumps of 1, 2, 4, 8 and so on, measured from `lo`. With rows 101 to 105 unreadable
            // and `last` at 100, the probes after 101, 102 and 104 fail and the one after 108
            // succeeds.
            for (std::uint64_t step = 1;;) {
                const std::uint64_t room = distance(lo, kMax);
                // The sum is made in unsigned arithmetic and limited by the room left up to the
                // largest row id, so `hi` cannot wrap around to a negative number.
                hi = step >= room ? kMax : static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + step);
                if (readsAfter(hi)) {
                    found = true;
                    break;
                }
                if (hi == kMax) break;
                // Compares with half the room before doubling, because a doubled step could
                // overflow even 64 unsigned bits.
                step = step > room / 2 ? room : step * 2;
            }
            std::int64_t bad = lo; // reads fail after `bad`, succeed after `hi`
            // Continuing the example, between 100 and 108: after 104 the read fails, after 106 it
            // succeeds, after 105 it succeeds. The loop ends with bad = 104 and hi = 105,
            // neighbours, so the walk resumes with row 106.
            if (found)
                while (distance(bad, hi) > 1) {
                    const auto mid =
                        static_cast<std::int64_t>(static_cast<std::uint64_t>(bad) + distance(bad, hi) / 2);
                    (readsAfter(mid) ? hi : bad) = mid;
                }
            // The gap starts at the last row read, not at `bad`: nothing between the two was read.
            // Without a readable point the gap runs to the largest row id and the walk is over.
            gaps_.push_back({last, found ? hi : kMax});
            if (!found) return rc::Ok;
            // The seek past `hi - 1` falls into the damage, yet row `hi` itself may read by its id.
            sqlite3_reset(one_);
            sqlite3_bind_int64(one_, 1, hi);
            if (sqlite3_step(one_) == SQLITE_ROW) {
                // The row stays inside the recorded gap; listLostRows leaves it out because it is
                // in `saved_`.
                saved_.insert(hi);
                if (Result r = copyRow(one_, out, context)) return r;
            }
            sqlite3_reset(one_);
            // `hi` is always beyond the old `last`, so each round moves forward and the loop ends.
            last = hi;
        }
    }

    const std::set<std::int64_t>& saved() const { return saved_; }
    struct Gap
    {
        std::int64_t after, upTo; // rows with after < rowid <= upTo could not be read
    };
    const std::vector<Gap>& gaps() const { return gaps_; }

private:
    // Reaching the end of the table counts as readable too, which lets the search stop when
    // nothing but damage lies before the end. It moves `sel_`, so run() has to bind that statement
    // again afterwards.
    bool readsAfter(std::int64_t id)
    {
        sqlite3_reset(sel_);
        sqlite3_bind_int64(sel_, 1, id);
        const int err = sqlite3_step(sel_);
        sqlite3_reset(sel_);
        return err == SQLITE_ROW || err == SQLITE_DONE;
    }

    // Copies the current row of `from`, row id included, so rows keep their ids in the new file. A
    // row refused by a constraint is counted and noted and the answer is still Ok; other write
    // errors end the rebuild.
    Result copyRow(sqlite3_stmt* from, RebuildReport* out, std::string_view context)
    {
        sqlite3_reset(ins_);
        // The loop runs to `columns_` inclusive because column 0 is the row id: a table of two
        // fields binds ?1 to ?3.
        for (int c = 0; c <= columns_; ++c)
            sqlite3_bind_value(ins_, c + 1, sqlite3_column_value(from, c));
        const int err = sqlite3_step(ins_);
        sqlite3_reset(ins_);
        if (err == SQLITE_DONE) {
            ++out->rowsSaved;
            return rc::Ok;
        }
        if ((err & 0xFF) != SQLITE_CONSTRAINT) return sqlFail(err, db_, context);
        ++out->rowsRefused;
        std::string line = "Riga " + std::to_string(sqlite3_column_int64(from, 0)) + " scartata (" +
                           sqlite3_errmsg(db_) + "):";
        // At most the first four fields go into the note, enough to recognise the row without
        // copying all of it.
        for (int c = 1; c <= columns_ && c <= 4; ++c)
            line += " " + cellText(from, c);
        out->notes.push_back(line);
        if (prob_) {
            sqlite3_reset(prob_);
            for (int c = 0; c <= columns_; ++c)
                sqlite3_bind_value(prob_, c + 1, sqlite3_column_value(from, c));
            const int perr = sqlite3_step(prob_);
            sqlite3_reset(prob_);
            if (perr != SQLITE_DONE) return sqlFail(perr, db_, context);
        }
        return rc::Ok;
    }

    sqlite3* source_;
    sqlite3* db_;
    sqlite3_stmt* sel_;
    sqlite3_stmt* one_;
    sqlite3_stmt* ins_;
    sqlite3_stmt* prob_;
    int columns_;
    // Row ids that were read, whether the new file took them or refused them.
    std::set<std::int64_t> saved_;
    std::vector<Gap> gaps_;
};

// Lists the rows of the skipped ranges that an index of the damaged file still names, with their keys;
// answers how many it found. The indexes are read alone (covering), so the lost rows are not needed.
std::int64_t listLostRows(sqlite3* db, const Layout& layout, const Salvage& salvage, RebuildReport* out)
{
    auto inGap = [&](std::int64_t id) {
        for (const auto& g : salvage.gaps())
            if (id > g.after && id <= g.upTo) return true;
        return false;
    };
    for (const auto& ix : layout.indexes) {
        std::string cols;
        for (int f : ix.fields)
            if (const FieldDesc* fd = layout.field(f)) cols += ", " + quoteIdent(fd->name);
        // INDEXED BY makes SQLite use this index or fail to prepare. Without it the planner could
        // read the table itself, where the damage is.
        const std::string sql =
            "SELECT rowid" + cols + " FROM main.\"data\" INDEXED BY \"ix" + std::to_string(ix.id) + "\"";
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            continue;
        }
        StmtPtr st(raw);
        // Lines are held back until the index has been read to its end; an index that breaks off
        // halfway leaves none of its lines in the report, and the next one starts afresh.
        std::vector<std::string> lines;
        int err;
        while ((err = sqlite3_step(raw)) == SQLITE_ROW) {
            const std::int64_t id = sqlite3_column_int64(raw, 0);
            // A row missing from `saved` counts only when it lies in a skipped range.
            if (salvage.saved().count(id) || !inGap(id)) continue;
            std::string line = "Riga " + std::to_string(id) + " non recuperata:";
            for (size_t i = 0; i < ix.fields.size(); ++i)
                if (const FieldDesc* fd = layout.field(ix.fields[i]))
                    line += " " + fd->name + " = " + cellText(raw, int(i) + 1);
            lines.push_back(line);
        }
        if (err != SQLITE_DONE) continue; // a damaged index: try the next one
        for (auto& l : lines)
            out->notes.push_back(std::move(l));
        return std::int64_t(lines.size());
    }
    // No index could be read through, which differs from 0, an index that names no lost row. The
    // caller notes the ranges in both cases.
    return -1;
}

// Never replaces an existing file: one already at the destination is reported as TableExists.
Result copyFileTo(const std::string& from, const std::string& to, std::string_view context)
{
    std::error_code ec;
    const std::filesystem::path dest = clinora::path::toNative(to);
    if (std::filesystem::exists(dest, ec)) return fail(rc::TableExists, context, dest.string());
    if (!std::filesystem::copy_file(from, dest, ec) || ec)
        return fail(rc::WriteError, context, dest.string(), ec.message());
    return rc::Ok;
}

} // namespace

// Ok means that the check was made, not that the table is good: the verdict is in `sound` and
// `problems`. An error is returned when the check itself could not be carried out, for example
// when the catalogue does not read.
Result Session::verifyTable(std::string_view path, TableCheck* out)
{
    SessionImpl& s = *impl_;
    *out = TableCheck{};
    if (Result r = s.needDb(path)) return r;
    std::string canon;
    if (Result r = s.canonical(path, &canon, path)) return r;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(canon, ec)) return fail(rc::TableNotFound, path, canon);
    if (isOldTable(canon)) {
        out->oldEngine = true;
        OldTableInfo info;
        const Result r = verifyOldTable(canon, &info);
        // With these two results there is no table information to report, so they go back as
        // errors. Other failures become a problem line in the report.
        if (r == rc::HeaderCorrupt || r == rc::TableNotFound) return r;
        out->fieldCount = info.fieldCount;
        out->recordSize = info.recordSize;
        out->records = info.records;
        out->indexCount = (info.primaryKeyFields ? 1 : 0) + info.secondaryIndexes;
        out->blockSize = info.blockSize;
        out->tableLevel = info.tableLevel;
        out->codePage = info.codePage;
        out->sound = r == rc::Ok;
        if (!out->sound) {
            const ErrorInfo& e = lastError();
            std::string why = e.text;
            // The path is already known to the caller, so only the contexts that add something are
            // joined to the message.
            for (const auto& c : e.contexts)
                if (!c.empty() && c != path && c != canon) why += (why.empty() ? "" : ": ") + c;
            out->problems.push_back(why);
        }
        return rc::Ok;
    }
    FileDb db;
    if (Result r = openFileDb(canon, false, &db, path)) return r;
    Layout layout;
    if (Result r = readCatalogue(db.db, "main", &layout, path)) return r;
    out->fieldCount = int(layout.fields.size());
    out->recordSize = layout.recordSize();
    out->indexCount = int(layout.indexes.size());
    out->tableLevel = kFormatVersion;
    {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db.db, "PRAGMA main.page_size", -1, &raw, nullptr);
        StmtPtr st(raw);
        if (raw && sqlite3_step(raw) == SQLITE_ROW) out->blockSize = sqlite3_column_int(raw, 0);
    }
    {
        sqlite3_stmt* raw = nullptr;
        // Stops after 100 problems, so a badly damaged file still gives a report of limited
        // length. A sound file answers with the single row "ok", which is filtered out below.
        int err = sqlite3_prepare_v2(db.db, "PRAGMA main.integrity_check(100)", -1, &raw, nullptr);
        StmtPtr st(raw);
        if (err != SQLITE_OK) return sqlFail(err, db.db, path);
        while ((err = sqlite3_step(raw)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(raw, 0);
            std::string line = t ? reinterpret_cast<const char*>(t) : "";
            if (line != "ok") out->problems.push_back(line);
        }
        // A check that breaks off is itself a finding: its message joins the problems, and the
        // table is then not sound even if no line came before.
        if (err != SQLITE_DONE) out->problems.push_back(sqlite3_errmsg(db.db));
    }
    {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db.db, "SELECT count(*) FROM main.\"data\"", -1, &raw, nullptr);
        StmtPtr st(raw);
        if (raw && sqlite3_step(raw) == SQLITE_ROW) out->records = sqlite3_column_int64(raw, 0);
    }
    out->sound = out->problems.empty();
    // The mark stays with the session under the canonical path until a rebuild or a copy over the
    // table removes it.
    if (!out->sound) s.damaged.insert(canon);
    return rc::Ok;
}

// Builds the new file beside the damaged one and replaces it as the last step, so a return with an
// error before that leaves the original where it was.
Result Session::rebuildTable(std::string_view path, const RebuildOptions& options, RebuildReport* out)
{
    SessionImpl& s = *impl_;
    *out = RebuildReport{};
    std::string canon;
    if (Result r = prepareChange(s, path, &canon)) return r;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(canon, ec)) return fail(rc::TableNotFound, path, canon);
    if (options.backupPath.empty())
        return fail(rc::InvalidParameter, path, "copia di sicurezza non indicata");
    // A table of the old engine is rebuilt by converting it. The report then names the backup
    // folder of the conversion, not options.backupPath.
    if (isOldTable(canon)) {
        bool converted = false;
        if (Result r = convertOldTable(path, &converted)) return r;
        for (auto& c : takeConversions()) {
            out->oldEngine = true;
            out->backup = c.backupFolder;
            out->rowsSaved += c.rows;
            for (auto& n : c.notes)
                out->notes.push_back(std::move(n));
        }
        return rc::Ok;
    }
    // Tested before the long walk, so that a taken backup name is reported at once and not after
    // all the work.
    if (std::filesystem::exists(clinora::path::toNative(options.backupPath), ec))
        return fail(rc::TableExists, path, options.backupPath);
    ExclusiveUse use;
    if (Result r = takeExclusive(s, canon, path, &use)) return r;

    ScratchFile tmp;
    if (Result r = ScratchFile::make(s, canon, "rebuild", &tmp, path)) return r;
    // The damaged file is read on a connection of its own: damage met by a read must not end the
    // transaction that writes the new file.
    FileDb src;
    if (Result r = openFileDb(canon, false, &src, path)) return r;
    Layout layout;
    if (Result r = readCatalogue(src.db, "main", &layout, path)) return r;
    FileDb db;
    if (Result r = openFileDb(tmp.path(), true, &db, path)) return r;
    // The counter update after the walk depends on autoincField, so it is set here from the field
    // types.
    for (const auto& f : layout.fields)
        if (f.type == FieldType::Autoinc) layout.autoincField = f.number;

    // The problems table, built and closed first so that the rebuild's connection can attach it.
    ScratchFile probTmp;
    std::string probCanon;
    if (!options.problemsPath.empty()) {
        if (Result r = s.canonical(options.problemsPath, &probCanon, options.problemsPath)) return r;
        if (Result r = ScratchFile::make(s, probCanon, "problems", &probTmp, options.problemsPath)) return r;
        Layout plain = layout;
        // Without indexes the problems table accepts the repeated keys for which the rebuilt table
        // refuses a row; the primary index is one of them.
        plain.indexes.clear();
        FileDb pdb;
        if (Result r = buildFile(probTmp.path(), plain, options.problemsPath, &pdb)) return r;
        // buildFile leaves its transaction open. The empty table must be committed before another
        // connection can see it.
        if (int err = execSql(pdb.db, "COMMIT"); err != SQLITE_OK) return sqlFail(err, pdb.db, path);
        pdb.close();
        if (Result r = attachFile(db.db, probTmp.path(), "prob", path)) return r;
    }

    int err = execSql(db.db, "BEGIN");
    if (err != SQLITE_OK) return sqlFail(err, db.db, path);
    // The error is built as the argument, before the ROLLBACK runs, so its message still describes
    // the original failure and not the rollback.
    auto abandon = [&](Result r) {
        execSql(db.db, "ROLLBACK");
        return r;
    };
    if (Result r = writeCatalogue(db.db, "main", layout, path)) return abandon(r);
    std::string cols = "rowid", marks = "?1";
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        cols += ", " + quoteIdent(layout.fields[i].name);
        // ?1 belongs to the row id, so the field at position i takes ?i+2: two fields give "?1,
        // ?2, ?3", in the same order as `cols`.
        marks += ", ?" + std::to_string(i + 2);
    }
    auto prepareOn = [&](sqlite3* on, const std::string& sql, StmtPtr* st) {
        sqlite3_stmt* raw = nullptr;
        const int e = sqlite3_prepare_v2(on, sql.c_str(), -1, &raw, nullptr);
        st->reset(raw);
        return e;
    };
    auto prepare = [&](const std::string& sql, StmtPtr* st) { return prepareOn(db.db, sql, st); };
    StmtPtr sel, one, ins, prob;
    if ((err = prepareOn(src.db, "SELECT " + cols + " FROM main.\"data\" WHERE rowid > ?1 ORDER BY rowid",
                         &sel)) ||
        (err = prepareOn(src.db, "SELECT " + cols + " FROM main.\"data\" WHERE rowid = ?1", &one)) ||
        (err = prepare("INSERT INTO main.\"data\"(" + cols + ") VALUES(" + marks + ")", &ins)) ||
        (!probCanon.empty() &&
         (err = prepare("INSERT INTO prob.\"data\"(" + cols + ") VALUES(" + marks + ")", &prob))))
        return abandon(fail(isDamage(err) ? rc::DataCorrupt : sqlFailCode(err), path, sqlite3_errmsg(db.db)));
    Salvage salvage(src.db, db.db, sel.get(), one.get(), ins.get(), prob.get(), int(layout.fields.size()));
    if (Result r = salvage.run(out, path)) return abandon(r);
    if (!salvage.gaps().empty()) {
        const std::int64_t listed = listLostRows(src.db, layout, salvage, out);
        // The count covers only rows that an index could name. When no index reads, the answer is
        // -1 and the report shows 0, with the skipped ranges in the notes instead.
        out->rowsLost = std::max<std::int64_t>(listed, 0);
        if (listed <= 0)
            for (const auto& g : salvage.gaps())
                out->notes.push_back(g.upTo == std::numeric_limits<std::int64_t>::max()
                                         ? "Righe non recuperate dopo la riga " + std::to_string(g.after)
                                         : "Righe non recuperate tra la riga " + std::to_string(g.after) +
                                               " e la riga " + std::to_string(g.upTo + 1));
    }
    if (layout.autoincField) {
        // The new counter is the larger of the old one and the highest kept value plus one. With
        // 41 as the highest value, an old counter of 50 stays 50 and one of 12 becomes 42; an
        // empty table with an unreadable counter starts at 1.
        const std::string a = quoteIdent(layout.fields[size_t(layout.autoincField - 1)].name);
        // The old counter when it still reads; never below the highest value kept.
        std::string old = "1";
        {
            StmtPtr st;
            if (prepareOn(src.db, "SELECT value FROM main.clx_meta WHERE key='autoinc'", &st) == SQLITE_OK &&
                sqlite3_step(st.get()) == SQLITE_ROW)
                old = std::to_string(sqlite3_column_int64(st.get(), 0));
        }
        err = execSql(db.db, "UPDATE main.clx_meta SET value = max(coalesce((SELECT max(" + a +
                                 ") FROM main.\"data\"), 0) + 1, " + old + ") WHERE key='autoinc'");
        if (err != SQLITE_OK) return abandon(sqlFail(err, db.db, path));
    }
    // Open statements would keep the source connection from closing fully and the problems schema
    // from being detached. Salvage still holds their plain pointers, so it must not run again
    // after this.
    sel.reset();
    one.reset();
    ins.reset();
    prob.reset();
    err = execSql(db.db, "COMMIT");
    if (err != SQLITE_OK) return abandon(sqlFail(err, db.db, path));
    src.close();
    // Releases the problems file, which is about to be moved to its final place.
    if (!probCanon.empty()) execSql(db.db, "DETACH DATABASE prob");

    // The damaged original is copied as it is, before anything replaces it. If the backup cannot
    // be written the rebuild stops here and the table remains untouched.
    if (Result r = copyFileTo(canon, options.backupPath, path)) return r;
    out->backup = clinora::path::toNative(options.backupPath).string();
    if (!probCanon.empty()) {
        // Placed before the table itself: if this fails, the damaged original is still in use and
        // the rebuild can be run again with another backup name.
        if (Result r = probTmp.placeAt(probCanon, options.problemsPath)) return r;
    }
    Result placed = place(db, tmp, canon, path);
    // Only a new file that is really in place clears the mark.
    if (placed == rc::Ok) s.damaged.erase(canon);
    return placed;
}

// Copies several tables as they stood at one common moment. All destinations are checked and all
// copies made before the first one is placed, so a source that cannot be read leaves every
// destination as it was.
Result Session::copyTablesTogether(const std::vector<TableCopy>& copies, bool overwrite)
{
    SessionImpl& s = *impl_;
    const std::string ctx = copies.empty() ? std::string() : copies.front().from;
    if (Result r = s.needDb(ctx)) return r;
    if (copies.empty()) return rc::Ok;
    if (int(copies.size()) > maxTablesPerTransaction())
        return fail(rc::TooManyTables, ctx, "troppe tabelle da copiare insieme");
    // What one copy needs until the end: both canonical paths, the hold on an existing destination
    // and the scratch file.
    struct One
    {
        std::string src, dst;
        ExclusiveUse use;
        ScratchFile tmp;
    };
    std::vector<std::unique_ptr<One>> all;
    std::error_code ec;
    for (const auto& c : copies) {
        auto one = std::make_unique<One>();
        if (Result r = s.needWritable(c.to)) return r;
        if (Result r = s.canonical(c.from, &one->src, c.from)) return r;
        if (Result r = s.canonical(c.to, &one->dst, c.to)) return r;
        if (!std::filesystem::is_regular_file(one->src, ec)) return fail(rc::TableNotFound, c.from, one->src);
        if (one->src == one->dst)
            return fail(rc::InvalidParameter, c.to, "origine e destinazione coincidono");
        if (Result r = upgradeOldTable(s, one->src, c.from, nullptr)) return r;
        if (std::filesystem::exists(one->dst, ec)) {
            if (!overwrite) return fail(rc::TableExists, c.to);
            // Only an existing destination can be open somewhere, so a new one needs no exclusive
            // use.
            if (Result r = takeExclusive(s, one->dst, c.to, &one->use)) return r;
        }
        if (Result r = ScratchFile::make(s, one->dst, "copy", &one->tmp, c.to)) return r;
        all.push_back(std::move(one));
    }
    // One connection reads every source; its read transaction holds them all for the whole copy.
    FileDb reader;
    if (Result r = openFileDb(all.front()->src, false, &reader, ctx)) return r;
    // Lets the reads wait for a writer to finish, up to the session's own limit, before a source
    // counts as busy.
    sqlite3_busy_timeout(reader.db, s.options.busyTimeoutMs);
    for (size_t i = 1; i < all.size(); ++i)
        if (Result r = attachFile(reader.db, all[i]->src, "s" + std::to_string(i), copies[i].from)) return r;
    // The first source is the connection's main database; the others are attached as s1, s2 and so
    // on, matching their place in `all` and `copies`.
    auto schemaOf = [](size_t i) { return i == 0 ? std::string("main") : "s" + std::to_string(i); };
    int err = execSql(reader.db, "BEGIN");
    if (err != SQLITE_OK) return sqlFail(err, reader.db, ctx);
    // Ends the read on every early return below. It is declared after `reader`, so it is destroyed
    // first and its connection is still open.
    struct EndRead
    {
        sqlite3* db;
        ~EndRead()
        {
            if (db) execSql(db, "COMMIT");
        }
    } endRead{reader.db};
    // BEGIN alone locks nothing: this small read of each schema is what takes the read locks,
    // which the transaction then keeps. After the loop all sources are held at once; without it
    // each would be locked only when its copy starts, and a writer could change a later table in
    // between.
    for (size_t i = 0; i < all.size(); ++i) {
        sqlite3_stmt* raw = nullptr;
        err = sqlite3_prepare_v2(
            reader.db, ("SELECT count(*) FROM " + schemaOf(i) + ".sqlite_master").c_str(), -1, &raw, nullptr);
        StmtPtr st(raw);
        if (err == SQLITE_OK) err = sqlite3_step(raw);
        if (err != SQLITE_ROW) {
            Result r = sqlFailCode(err);
            return r == rc::TableBusy || (err & 0xFF) == SQLITE_BUSY
                       ? fail(rc::TableBusy, copies[i].from,
                              "tabella occupata da un altro utente: copia non fatta")
                       : sqlFail(err, reader.db, copies[i].from);
        }
    }
    for (size_t i = 0; i < all.size(); ++i) {
        FileDb out;
        if (Result r = openFileDb(all[i]->tmp.path(), true, &out, copies[i].to)) return r;
        // The backup copies whole pages, so indexes, catalogue and row ids arrive as they are. A
        // failed init leaves its error on the destination connection, which is why the code is
        // read from `out`.
        sqlite3_backup* b = sqlite3_backup_init(out.db, "main", reader.db, schemaOf(i).c_str());
        if (!b) return sqlFail(sqlite3_errcode(out.db), out.db, copies[i].to);
        // -1 copies all pages in a single step; anything but SQLITE_DONE means that the copy is
        // incomplete.
        err = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        if (err != SQLITE_DONE) return sqlFail(err, out.db, copies[i].to);
        out.close();
    }
    execSql(reader.db, "COMMIT");
    // Disarms the guard, which would otherwise use a connection that is closed on the next line.
    endRead.db = nullptr;
    reader.close();
    for (size_t i = 0; i < all.size(); ++i) {
        // A journal left by the old destination would be taken by SQLite for one of the new file
        // and played back into it. A missing journal is no error.
        std::filesystem::remove(all[i]->dst + "-journal", ec);
        if (Result r = all[i]->tmp.placeAt(all[i]->dst, copies[i].to)) return r;
        s.damaged.erase(all[i]->dst);
    }
    return rc::Ok;
}

// Moves a table file to a free name under exclusive use; an existing destination is refused, not
// replaced.
Result Session::renameTable(std::string_view from, std::string_view to)
{
    SessionImpl& s = *impl_;
    std::string src, dst;
    if (Result r = prepareChange(s, from, &src)) return r;
    if (Result r = prepareChange(s, to, &dst)) return r;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(src, ec)) return fail(rc::TableNotFound, from, src);
    if (std::filesystem::exists(dst, ec)) return fail(rc::TableExists, to, dst);
    ExclusiveUse use;
    if (Result r = takeExclusive(s, src, from, &use)) return r;
    // SQLite finds a journal by the name of its file, so it has to be dealt with before the name
    // changes. The connection lives only in this block and is gone when the file is moved; a table
    // whose catalogue does not read is not renamed.
    if (!isOldTable(src)) {
        FileDb db; // its open plays back a journal left by a crash
        Layout layout;
        if (Result r = openFileDb(src, false, &db, from)) return r;
        if (Result r = readCatalogue(db.db, "main", &layout, from)) return r;
    }
    std::filesystem::rename(src, dst, ec);
    if (ec) return fail(rc::WriteError, from, dst, ec.message());
    // The damage goes with the file: the mark leaves the old path and is set on the new one only
    // if it was there.
    if (s.damaged.erase(src)) s.damaged.insert(dst);
    return rc::Ok;
}

} // namespace clinora::engine
