// Files a session makes besides its tables, and their removal once the session that made them is gone.
//
// In the lock folder each session has its session files ("clx-<session>-<n>.db", the main databases of
// its connections), the super-journals SQLite names after them ("clx-<session>-<n>.db-mj<random>") while
// a transaction over several tables commits, and a note ("clx-<session>-<n>.tmp") for each file that a
// create, copy or restructure builds beside its table. A killed session leaves them all behind; the next
// session to start removes those whose maker is dead (locks::LockService::isAlive), so neither the lock
// folder nor the data folders fill up.
//
// Super-journals need care. A table's journal that names a super-journal is hot only while that
// super-journal exists: deleting it commits whatever half of the transaction reached the files. So a dead
// session's super-journal goes only when no journal it lists still names it. Its tables are recovered
// first (an open of each table rolls its hot journal back, and SQLite itself then removes the super-journal
// after the last one); what is left afterwards is a super-journal no table needs - the session died before
// its tables' journals named it - unless a journal lives in a folder this workstation cannot see or cannot
// be read, and then it stays for a session that can.
//
// A table's own journal left by a writer killed before the journal was valid is no hot journal: SQLite
// neither plays it back nor removes it, so the first session to open the table removes it.
#include "platform/engine/Internal.h"
#include "platform/locks/LockService.h"
#include "platform/locks/SessionFile.h"

#include <atomic>
#include <fstream>
#include <map>

namespace clinora::engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "clx-";
constexpr size_t kIdLength = 32;

void removeQuietly(const fs::path& p)
{
    std::error_code ec;
    fs::remove(p, ec);
}

bool folderExists(const fs::path& file)
{
    std::error_code ec;
    return fs::is_directory(file.parent_path(), ec);
}

// The session that made a file of the lock folder ("clx-<session>-..."); empty for other files.
std::string makerOf(const std::string& name)
{
    if (name.size() < kPrefix.size() + kIdLength + 2 || name.compare(0, kPrefix.size(), kPrefix) != 0 ||
        name[kPrefix.size() + kIdLength] != '-')
        return {};
    std::string id = name.substr(kPrefix.size(), kIdLength);
    return locks::SessionFile::isValidId(id) ? id : std::string();
}

std::uint32_t bigEndian32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Whether the rollback journal `journal` may still need the super-journal named `superName`: true when
// it is hot (a valid header: its first byte is not zero) and names it at its end, or when it exists but
// cannot be read; false when it is missing, was never made valid (its writer died before it wrote to
// the table) or names no such super-journal. (SQLite's journal format: a journal of a multi-file commit
// ends with the super-journal's path, its length and checksum as 32-bit big-endian numbers and 8 magic
// bytes.)
bool needsSuperJournal(const fs::path& journal, const std::string& superName)
{
    std::error_code ec;
    if (!fs::exists(journal, ec)) return bool(ec);
    std::ifstream in(journal, std::ios::binary);
    if (!in) return true;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return true;
    if (size < 16) return false;
    char first = 0;
    in.seekg(0);
    if (!in.get(first)) return true;
    if (first == 0) return false;
    unsigned char tail[16];
    in.seekg(size - 16);
    if (!in.read(reinterpret_cast<char*>(tail), 16)) return true;
    static constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    if (!std::equal(tail + 8, tail + 16, kMagic)) return false;
    const std::uint32_t len = bigEndian32(tail);
    std::uint32_t sum = bigEndian32(tail + 4);
    if (len == 0 || std::streamoff(len) > size - 16) return false;
    std::string name(len, '\0');
    in.seekg(size - 16 - std::streamoff(len));
    if (!in.read(name.data(), std::streamsize(len))) return true;
    for (unsigned char c : name)
        sum -= c;
    if (sum != 0) return false;
    // Compared by file name: SQLite may spell the folder otherwise (links resolved).
    return fs::path(name.c_str()).filename() == superName;
}

// The journals a super-journal lists (NUL-terminated paths one after the other).
std::vector<fs::path> childrenOf(const fs::path& super)
{
    std::ifstream in(super, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<fs::path> out;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\0', at);
        if (end == std::string::npos) end = all.size();
        if (end > at) out.emplace_back(all.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The table file of a journal ("X.db" of "X.db-journal"); empty for another name.
std::string tableOf(const fs::path& journal)
{
    const std::string j = journal.string();
    constexpr std::string_view kSuffix = "-journal";
    if (j.size() <= kSuffix.size() || j.compare(j.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return {};
    return j.substr(0, j.size() - kSuffix.size());
}

void removeSuperJournal(const fs::path& super)
{
    const std::string name = super.filename().string();
    const std::vector<fs::path> children = childrenOf(super);
    // Recovers the tables: a hot journal is rolled back (SQLite removes the super-journal after the
    // last one), a journal never made valid is removed.
    for (const auto& child : children) {
        std::error_code ec;
        if (const std::string table = tableOf(child); !table.empty() && fs::exists(child, ec))
            removeStaleJournal(table);
    }
    std::error_code ec;
    if (!fs::exists(super, ec)) return;
    for (const auto& child : children)
        if (!folderExists(child) || needsSuperJournal(child, name)) return;
    removeQuietly(super);
}

// Removes the scratch file a note names, with its journal, then the note; a note whose file lives in a
// folder this workstation cannot see stays for one that can.
void removeScratch(const fs::path& note)
{
    std::string path;
    {
        std::ifstream in(note);
        std::getline(in, path);
    }
    if (!path.empty()) {
        if (!folderExists(path)) return;
        removeQuietly(path);
        removeQuietly(path + "-journal");
    }
    removeQuietly(note);
}

std::atomic<unsigned> g_scratchCounter{0};

} // namespace

void removeStaleJournal(const std::string& table)
{
    const std::string journal = table + "-journal";
    std::error_code ec;
    if (!fs::exists(journal, ec)) return;
    FileDb db;
    if (sqlite3_open_v2(table.c_str(), &db.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        return;
    // Taking the write lock rolls a hot journal back; once it is held, no writer can own the journal
    // that is left: a writer killed before it made its journal valid (the header is written last), so
    // the table was never touched. No waiting: a table at work now has a live writer.
    registerCollation(db.db);
    if (execSql(db.db, "BEGIN IMMEDIATE") != SQLITE_OK) return;
    removeQuietly(journal);
    execSql(db.db, "ROLLBACK");
}

void removeLeftovers(const locks::LockService& locks, const fs::path& folder)
{
    std::map<std::string, bool> alive;
    std::vector<fs::path> supers, notes;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        const std::string id = makerOf(name);
        if (id.empty()) continue;
        auto it = alive.find(id);
        if (it == alive.end()) it = alive.emplace(id, locks.isAlive(id)).first;
        if (it->second) continue;
        const size_t db = name.find(".db", kPrefix.size() + kIdLength);
        const std::string rest =
            db == std::string::npos ? name.substr(name.rfind('.') + 1) : name.substr(db + 3);
        if (db != std::string::npos && (rest.empty() || rest == "-journal"))
            removeQuietly(e.path()); // a session file holds no data; its journal goes with it
        else if (db != std::string::npos && rest.rfind("-mj", 0) == 0)
            supers.push_back(e.path());
        else if (db == std::string::npos && rest == "tmp")
            notes.push_back(e.path());
    }
    // After the session files: their journals are gone, so they hold no super-journal back.
    for (const auto& s : supers)
        removeSuperJournal(s);
    for (const auto& n : notes)
        removeScratch(n);
}

// ---------------------------------------------------------------- ScratchFile

Result ScratchFile::make(SessionImpl& s, const std::string& table, std::string_view what, ScratchFile* out,
                         std::string_view context)
{
    out->discard();
    const std::string n = std::to_string(++g_scratchCounter);
    fs::path note = s.lockService->folder() / (std::string(kPrefix) + s.sessionId + "-" + n + ".tmp");
    std::string path = table + "." + std::string(what) + "-" + s.sessionId + "-" + n;
    {
        std::ofstream f(note, std::ios::trunc);
        if (!(f << path << "\n" << std::flush)) {
            removeQuietly(note);
            return fail(rc::WriteError, context, note.string(), "nota del file temporaneo non scritta");
        }
    }
    out->path_ = std::move(path);
    out->note_ = std::move(note);
    removeQuietly(out->path_); // a file of that name can only be a leftover
    removeQuietly(out->path_ + "-journal");
    return rc::Ok;
}

ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), note_(std::exchange(other.note_, {}))
{
}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept
{
    if (this != &other) {
        discard();
        path_ = std::exchange(other.path_, {});
        note_ = std::exchange(other.note_, {});
    }
    return *this;
}

Result ScratchFile::placeAt(const std::string& target, std::string_view context)
{
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) {
        discard();
        return fail(rc::WriteError, context, target, ec.message());
    }
    path_.clear();
    discard();
    return rc::Ok;
}

void ScratchFile::discard()
{
    if (!path_.empty()) {
        removeQuietly(path_);
        removeQuietly(path_ + "-journal");
        path_.clear();
    }
    if (!note_.empty()) {
        removeQuietly(note_);
        note_.clear();
    }
}

} // namespace clinora::engine
