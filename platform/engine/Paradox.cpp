// Tables of the old engine, read through pxlib and converted into tables of ours.
//
// A Paradox table is recognised by the header at the start of its .db file (a table of ours is a
// SQLite file). pxlib reads its fields, its live rows (the space of deleted rows is not read) and the
// memos and pictures of its .mb file; texts are in the table's code page (Windows-1252 for the old
// program's tables) and become UTF-8, except RTF memos, which say their code page themselves and are
// kept byte for byte. The primary index comes from the header and the single-field secondary indexes
// from the names of their .xnn files (the index files themselves are not needed to read the rows).
//
// The conversion is whole or nothing: the new table is built in a scratch file beside the old one;
// only when every row is in, the original files are linked (or copied) into ".old" beside the table
// and the new file is renamed onto the table's name in one step; then the original memo and index
// files leave the table's folder. A failure before that rename leaves the folder as it was.
//
// pxlib does not check that its reads succeed, so every read is checked here too: the file sizes
// against the header, the end-of-file flag of both files after each row, and every error pxlib
// reports. pxlib frees little of what it allocates on its error paths; its allocations go to a pool
// per table that is freed as a whole.
#include "platform/engine/Paradox.h"
#include "platform/engine/Internal.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"

extern "C" {
#include <paradox.h>
}

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <thread>

namespace clinora::engine {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::int64_t kLastDay = 3652059; // 31 December 9999
constexpr int kConversionWaitMs = 60000;   // how long a session waits for another one's conversion
constexpr const char* kNothingChanged =
    "La tabella non è stata convertita: i suoi file sono rimasti come erano.";

// ---------------------------------------------------------------- pxlib's memory

// Every allocation of one pxlib document, freed together when the document goes.
class PxMemory
{
public:
    PxMemory() = default;
    ~PxMemory()
    {
        for (void* p : live_)
            std::free(p);
    }
    PxMemory(const PxMemory&) = delete;
    PxMemory& operator=(const PxMemory&) = delete;

    void* alloc(size_t n)
    {
        void* p = std::malloc(n ? n : 1);
        if (p) live_.insert(p);
        return p;
    }
    void* grow(void* old, size_t n)
    {
        if (old && !live_.count(old)) return nullptr; // not ours: never touch it
        void* p = std::realloc(old, n ? n : 1);
        if (!p) return nullptr;
        live_.erase(old);
        live_.insert(p);
        return p;
    }
    void release(void* p)
    {
        if (p && live_.erase(p)) std::free(p);
    }

private:
    std::set<void*> live_;
};

// The pool of the document being made (PX_new3 allocates the document before it can name it).
thread_local PxMemory* tNewDocMemory = nullptr;

class Reader;
PxMemory* memoryOf(pxdoc_t* p);

void* pxAlloc(pxdoc_t* p, size_t size, const char*)
{
    PxMemory* m = p ? memoryOf(p) : tNewDocMemory;
    return m ? m->alloc(size) : nullptr;
}
void* pxRealloc(pxdoc_t* p, void* mem, size_t size, const char*)
{
    PxMemory* m = p ? memoryOf(p) : tNewDocMemory;
    return m ? m->grow(mem, size) : nullptr;
}
void pxFree(pxdoc_t* p, void* mem)
{
    if (PxMemory* m = p ? memoryOf(p) : tNewDocMemory) m->release(mem);
}

// ---------------------------------------------------------------- texts

// Texts of the table's code page to UTF-8: Windows-1252 through the text layer, others through iconv.
class Codec
{
public:
    explicit Codec(int codePage)
    {
        if (codePage == 0 || codePage == 1252) return;
        cd_ = iconv_open("UTF-8", ("CP" + std::to_string(codePage)).c_str());
        unknown_ = cd_ == reinterpret_cast<iconv_t>(-1);
    }
    ~Codec()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    bool unknown() const { return unknown_; } // read as Windows-1252 instead

    std::string operator()(std::string_view bytes) const
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return text::fromWindows1252(bytes);
        std::string out(bytes.size() * 4 + 4, '\0');
        std::string in(bytes);
        char* ip = in.data();
        size_t il = in.size();
        char* op = out.data();
        size_t ol = out.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (il > 0) {
            if (iconv(cd_, &ip, &il, &op, &ol) != size_t(-1)) break;
            if (errno != EILSEQ && errno != EINVAL) break;
            *op++ = '?'; // a byte the code page does not define
            --ol;
            ++ip;
            --il;
        }
        out.resize(out.size() - ol);
        return out;
    }

private:
    iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
    bool unknown_ = false;
};

bool isRtf(std::string_view bytes)
{
    return bytes.substr(0, 5) == "{\\rtf";
}

// ---------------------------------------------------------------- recognition

std::uint16_t le16(const unsigned char* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

// The fixed part of a Paradox .db header, as far as recognition needs it.
struct RawHeader
{
    int recordSize = 0;
    int headerSize = 0;
    int fileType = 0;
    int blockKb = 0;
    int fields = 0;
    int version = 0;
    std::uint32_t records = 0;
    int fileBlocks = 0, firstBlock = 0, lastBlock = 0;
    bool encrypted = false; // protected by a password: its blocks are scrambled
};

std::optional<RawHeader> rawHeader(const fs::path& file)
{
    unsigned char h[0x60];
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return std::nullopt;
    const size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    if (n < sizeof h || std::memcmp(h, "SQLite format 3", 15) == 0) return std::nullopt;
    RawHeader r;
    r.recordSize = le16(h);
    r.headerSize = le16(h + 2);
    r.fileType = h[4];
    r.blockKb = h[5];
    r.fields = le16(h + 0x21);
    r.version = h[0x39];
    r.records = std::uint32_t(le16(h + 6)) | (std::uint32_t(le16(h + 8)) << 16);
    r.fileBlocks = le16(h + 0x0C);
    r.firstBlock = le16(h + 0x0E);
    r.lastBlock = le16(h + 0x10);
    // The password's key: in the header, or, when that holds 0xFF00FF00, in the part of the header
    // that tables of version 4 and later have after it (as pxlib reads them).
    const std::uint32_t key1 = std::uint32_t(le16(h + 0x25)) | (std::uint32_t(le16(h + 0x27)) << 16);
    const std::uint32_t key2 = std::uint32_t(le16(h + 0x5C)) | (std::uint32_t(le16(h + 0x5E)) << 16);
    r.encrypted = key1 == 0xFF00FF00u ? (r.version < 5 || key2 != 0) : key1 != 0;
    constexpr std::array<int, 7> kBlocks{1, 2, 3, 4, 8, 16, 32};
    const bool ok = r.recordSize > 0 && r.headerSize >= 0x58 && (r.fileType == 0 || r.fileType == 2) &&
                    std::find(kBlocks.begin(), kBlocks.end(), r.blockKb) != kBlocks.end() && r.fields > 0 &&
                    r.fields <= 255 && r.version >= 3 && r.version <= 12;
    if (!ok) return std::nullopt;
    return r;
}

// The chain of data blocks from the first one, and the live rows each holds: every link inside the
// file, none met twice, each block's count of rows within the block. pxlib follows the links without a
// bound, so a damaged chain would keep it going for ever; and it takes the number of rows from the
// header, which a crash of the old engine can leave behind what its blocks hold. The rows are read
// where the blocks say they are. An empty string, or what is wrong, in Italian.
std::string rowsOfChain(std::FILE* f, const RawHeader& h, std::vector<std::uint64_t>* rows)
{
    rows->clear();
    const long blockBytes = long(h.blockKb) * 0x400;
    std::vector<bool> seen(size_t(h.fileBlocks) + 1, false);
    for (int block = h.fileBlocks > 0 ? h.firstBlock : 0; block != 0;) {
        if (block < 1 || block > h.fileBlocks || seen[size_t(block)])
            return "i blocchi delle righe non sono collegati come dovrebbero.";
        seen[size_t(block)] = true;
        unsigned char head[6];
        const long start = long(h.headerSize) + long(block - 1) * blockBytes;
        if (std::fseek(f, start, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, f) != sizeof head)
            return "i blocchi delle righe non sono collegati come dovrebbero.";
        // The bytes of rows after the first one: -recordSize for an empty block.
        const int more = std::int16_t(le16(head + 4));
        if (more < -h.recordSize || more % h.recordSize != 0 || more + h.recordSize > blockBytes - 6)
            return "il blocco " + std::to_string(block) + " dichiara " + std::to_string(more + h.recordSize) +
                   " byte di righe, che non stanno in un blocco di " + std::to_string(blockBytes - 6) +
                   " byte in righe di " + std::to_string(h.recordSize) + ".";
        for (int i = 0; i * h.recordSize <= more; ++i)
            rows->push_back(std::uint64_t(start) + 6 + std::uint64_t(i) * std::uint64_t(h.recordSize));
        block = le16(head);
    }
    return {};
}

std::optional<FieldType> typeOf(int pxType)
{
    switch (pxType) {
    case pxfAlpha:
        return FieldType::Alpha;
    case pxfDate:
        return FieldType::Date;
    case pxfShort:
        return FieldType::Short;
    case pxfLong:
        return FieldType::Long;
    case pxfAutoInc:
        return FieldType::Autoinc;
    case pxfCurrency:
        return FieldType::Money;
    case pxfNumber:
    case pxfBCD:
        return FieldType::Number;
    case pxfLogical:
        return FieldType::Logical;
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
        return FieldType::Memo;
    case pxfGraphic:
    case pxfBLOb:
    case pxfOLE:
    case pxfBytes:
        return FieldType::Graphic;
    case pxfTime:
        return FieldType::Time;
    case pxfTimestamp:
        return FieldType::Timestamp;
    default:
        return std::nullopt;
    }
}

bool inMemoFile(int pxType)
{
    return pxType == pxfMemoBLOb || pxType == pxfFmtMemoBLOb || pxType == pxfGraphic || pxType == pxfBLOb ||
           pxType == pxfOLE;
}

// ---------------------------------------------------------------- the table's files

// The files of one old table in its folder: the .db itself first, then the memo file and the files of
// its indexes and checks, each under the name it has on disk.
struct TableFiles
{
    std::vector<fs::path> files;
    std::optional<fs::path> memo;          // the .mb
    std::vector<int> singleFieldIndexes;   // field numbers of .xnn files
    std::vector<std::string> otherIndexes; // names of .xgn files (indexes of several fields)
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

TableFiles filesOf(const fs::path& table)
{
    TableFiles out;
    out.files.push_back(table);
    const std::string stem = table.stem().string();
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(table.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        std::error_code kind;
        if (p == table || !it->is_regular_file(kind) || !text::equalsNoCase(p.stem().string(), stem))
            continue;
        std::string ext = text::toLower(p.extension().string());
        if (ext.size() < 2) continue;
        ext.erase(0, 1);
        const bool index = ext.size() == 3 && (ext[0] == 'x' || ext[0] == 'y');
        if (ext != "mb" && ext != "px" && ext != "val" && ext != "tv" && ext != "fam" && !index) continue;
        found.push_back(p);
        if (ext == "mb") out.memo = p;
        if (index && ext[0] == 'x') {
            if (ext[1] == 'g')
                out.otherIndexes.push_back(p.filename().string());
            else if (hexDigit(ext[1]) >= 0 && hexDigit(ext[2]) >= 0)
                out.singleFieldIndexes.push_back(hexDigit(ext[1]) * 16 + hexDigit(ext[2]));
        }
    }
    std::sort(found.begin(), found.end());
    out.files.insert(out.files.end(), found.begin(), found.end());
    std::sort(out.singleFieldIndexes.begin(), out.singleFieldIndexes.end());
    out.singleFieldIndexes.erase(std::unique(out.singleFieldIndexes.begin(), out.singleFieldIndexes.end()),
                                 out.singleFieldIndexes.end());
    return out;
}

// ---------------------------------------------------------------- reading

// One old table open through pxlib: its fields and its live rows, one by one.
class Reader
{
public:
    Reader() = default;
    ~Reader() { close(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Opens the table `file` (with its memo file, when its fields need one). `context` names it in
    // failures. HeaderCorrupt, DataCorrupt, TableNotFound.
    Result open(const fs::path& file, const TableFiles& files, std::string_view context)
    {
        context_ = std::string(context);
        const std::optional<RawHeader> raw = rawHeader(file);
        if (!raw) return fail(rc::HeaderCorrupt, context, "il file non è una tabella del vecchio formato");
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        if (ec) return fail(rc::ReadError, context, ec.message());
        if (size < std::uintmax_t(raw->headerSize))
            return fail(rc::HeaderCorrupt, context,
                        "Tabella del vecchio formato incompleta: il file è più corto della sua intestazione.",
                        kNothingChanged);
        // The blocks the header counts must be in the file, and hold the rows it counts, before pxlib
        // walks them.
        const std::uintmax_t blockBytes = std::uintmax_t(raw->blockKb) * 0x400;
        if (size < std::uintmax_t(raw->headerSize) + std::uintmax_t(raw->fileBlocks) * blockBytes)
            return fail(rc::DataCorrupt, context,
                        "Tabella del vecchio formato incompleta o danneggiata: il file è più corto di quanto "
                        "dichiara la sua intestazione.",
                        kNothingChanged);
        const std::uintmax_t perBlock =
            blockBytes > 6 ? (blockBytes - 6) / std::uintmax_t(raw->recordSize) : 0;
        if (raw->firstBlock > raw->fileBlocks || raw->lastBlock > raw->fileBlocks ||
            raw->records > std::uintmax_t(raw->fileBlocks) * perBlock)
            return fail(
                rc::HeaderCorrupt, context,
                "Tabella del vecchio formato incompleta o danneggiata: l'intestazione non è coerente.",
                kNothingChanged);
        if (raw->encrypted)
            return fail(rc::NotSupported, context,
                        "La tabella del vecchio formato è protetta da una password: va tolta con il vecchio "
                        "programma prima di convertirla.",
                        kNothingChanged);
        db_ = std::fopen(file.c_str(), "rb");
        if (!db_) return fail(rc::ReadError, context, std::strerror(errno));
        if (const std::string why = rowsOfChain(db_, *raw, &rows_); !why.empty())
            return fail(rc::DataCorrupt, context,
                        "Tabella del vecchio formato incompleta o danneggiata: " + why, kNothingChanged);
        if (raw->records > rows_.size())
            return fail(rc::DataCorrupt, context,
                        "Tabella del vecchio formato incompleta o danneggiata: l'intestazione conta " +
                            std::to_string(raw->records) + " righe, i suoi blocchi ne contengono " +
                            std::to_string(rows_.size()) + ".",
                        kNothingChanged);
        if (raw->records < rows_.size())
            notes.push_back("L'intestazione della tabella contava " + std::to_string(raw->records) +
                            " righe, i suoi blocchi ne contengono " + std::to_string(rows_.size()) +
                            ": sono state riprese tutte.");
        {
            tNewDocMemory = &memory_;
            px_ = PX_new3(onError, pxAlloc, pxRealloc, pxFree, this);
            tNewDocMemory = nullptr;
        }
        if (!px_) return fail(rc::OutOfMemory, context);
        if (PX_open_fp(px_, db_) < 0 || failed_ || !px_->px_head)
            return damaged(rc::HeaderCorrupt, "l'intestazione della tabella non si legge.");
        const pxhead_t& h = *px_->px_head;
        if (h.px_filetype != pxfFileTypIndexDB && h.px_filetype != pxfFileTypNonIndexDB)
            return damaged(rc::HeaderCorrupt, "il file non è una tabella del vecchio formato.");
        if (h.px_encryption != 0) return damaged(rc::HeaderCorrupt, "l'intestazione non è coerente.");
        codec_.emplace(h.px_doscodepage);
        if (codec_->unknown())
            notes.push_back("Codice pagina " + std::to_string(h.px_doscodepage) +
                            " sconosciuto: i testi sono stati letti come Windows-1252.");
        int rowBytes = 0;
        for (int i = 0; i < h.px_numfields; ++i)
            rowBytes += std::max(0, h.px_fields[i].px_flen);
        if (rowBytes != h.px_recordsize)
            return damaged(rc::HeaderCorrupt,
                           "i campi dell'intestazione non corrispondono alla lunghezza delle righe.");
        bool needsMemo = false;
        for (int i = 0; i < h.px_numfields; ++i) {
            const pxfield_t& pf = h.px_fields[i];
            std::optional<FieldType> t = typeOf(pf.px_ftype);
            if (t && inMemoFile(pf.px_ftype) && pf.px_flen < 10) t.reset(); // no room for the memo's pointer
            if (!t)
                return damaged(rc::DataCorrupt, "il campo " + std::to_string(i + 1) +
                                                    " è di un tipo che la conversione non conosce (" +
                                                    std::to_string(int(pf.px_ftype)) + ").");
            FieldDesc f;
            f.name = (*codec_)(pf.px_fname ? std::string_view(pf.px_fname) : std::string_view());
            f.type = *t;
            if (*t == FieldType::Alpha) f.width = pf.px_flen;
            if (*t == FieldType::Memo) f.width = std::max(0, pf.px_flen - 10);
            fields_.push_back(std::move(f));
            needsMemo = needsMemo || inMemoFile(pf.px_ftype);
        }
        if (needsMemo) {
            if (!files.memo)
                return damaged(rc::DataCorrupt,
                               "manca il file dei memo e delle immagini (" + file.stem().string() + ".MB).");
            if (Result r = openMemoFile(*files.memo)) return r;
        }
        record_.assign(size_t(h.px_recordsize) + 16, '\0'); // pxlib reads whole values past a short field
        for (const std::string& w : std::exchange(warnings_, {}))
            notes.push_back("Avviso nella lettura della tabella: " + w);
        return rc::Ok;
    }

    const pxhead_t& head() const { return *px_->px_head; }
    const std::vector<FieldDesc>& fields() const { return fields_; }
    int records() const { return int(rows_.size()); }
    int blockSize() const { return px_->px_head->px_maxtablesize * 0x400; }

    // The values of live row `recno` (from 0) in the stored form of the fields. DataCorrupt.
    Result read(int recno, std::vector<Value>* row)
    {
        row->assign(fields_.size(), Value{});
        const int size = px_->px_head->px_recordsize;
        if (recno < 0 || size_t(recno) >= rows_.size() ||
            std::fseek(db_, long(rows_[size_t(recno)]), SEEK_SET) != 0 ||
            std::fread(record_.data(), 1, size_t(size), db_) != size_t(size) || failed_)
            return damaged(rc::DataCorrupt, "la riga " + std::to_string(recno + 1) + " non si legge.");
        row_ = recno;
        const pxhead_t& h = head();
        char* d = record_.data();
        for (int i = 0; i < h.px_numfields; ++i) {
            const pxfield_t& pf = h.px_fields[i];
            if (Result r = value(pf, d, &(*row)[size_t(i)])) return r;
            if (failed_ || !warnings_.empty() || (mb_ && (std::ferror(mb_) || std::feof(mb_)))) {
                if (!warnings_.empty()) detail_ = warnings_.front();
                return damaged(rc::DataCorrupt, "il valore del campo " + fields_[size_t(i)].name +
                                                    " della riga " + std::to_string(recno + 1) +
                                                    " non si legge.");
            }
            d += pf.px_flen;
        }
        return rc::Ok;
    }

    void close()
    {
        // The documents' memory goes with memory_; the files are ours to close.
        if (mb_) std::fclose(std::exchange(mb_, nullptr));
        if (db_) std::fclose(std::exchange(db_, nullptr));
        px_ = nullptr;
    }

    std::vector<std::string> notes;

private:
    static void onError(pxdoc_t*, int level, const char* msg, void* data)
    {
        auto* self = static_cast<Reader*>(data);
        if (!self || self->failed_) return;
        if (level == PX_Warning) { // pxlib warns of data it did not find: the caller decides
            self->warnings_.emplace_back(msg ? msg : "");
            return;
        }
        self->failed_ = true;
        self->detail_ = msg ? msg : "";
    }

    // The memo file handed to pxlib as a stream of ours: pxlib's own open of a memo file (0.6.8) reads
    // past a buffer of its stack for every block of the file, so it is not called. A memo file is made
    // of whole blocks of 4 KB, the first one its header.
    Result openMemoFile(const fs::path& mb)
    {
        std::error_code ec;
        const auto size = fs::file_size(mb, ec);
        if (ec) return fail(rc::ReadError, context_, mb.string(), ec.message());
        const std::string name = mb.filename().string();
        if (size < 4096 || size % 4096 != 0)
            return damaged(rc::DataCorrupt, "il file dei memo e delle immagini (" + name + ") è incompleto.");
        memoFileSize_ = size;
        mb_ = std::fopen(mb.c_str(), "rb");
        if (!mb_) return fail(rc::ReadError, context_, mb.string(), std::strerror(errno));
        pxblob_t* blob = PX_new_blob(px_);
        auto* stream = static_cast<pxstream_t*>(px_->malloc(px_, sizeof(pxstream_t), "memo stream"));
        auto* head = static_cast<mbhead_t*>(px_->malloc(px_, sizeof(mbhead_t), "memo head"));
        if (!blob || !stream || !head) return fail(rc::OutOfMemory, context_);
        std::memset(stream, 0, sizeof *stream);
        std::memset(head, 0, sizeof *head);
        stream->type = pxfIOFile;
        stream->mode = pxfFileRead;
        stream->close = px_false;
        stream->s.fp = mb_;
        blob->mb_stream = stream;
        blob->mb_head = head;
        blob->read = [](pxblob_t*, pxstream_t* st, size_t n, void* buffer) {
            return std::fread(buffer, 1, n, st->s.fp);
        };
        blob->seek = [](pxblob_t*, pxstream_t* st, long offset, int whence) {
            return std::fseek(st->s.fp, offset, whence);
        };
        blob->tell = [](pxblob_t*, pxstream_t* st) { return std::ftell(st->s.fp); };
        blob->write = [](pxblob_t*, pxstream_t*, size_t, void*) { return size_t(0); };
        return rc::Ok;
    }

    std::string fieldName(const pxfield_t& pf) const
    {
        const size_t i = size_t(&pf - px_->px_head->px_fields);
        return i < fields_.size() ? fields_[i].name : std::string();
    }

    Result damaged(Result code, const std::string& why)
    {
        return fail(code, context_, "Tabella del vecchio formato incompleta o danneggiata: " + why,
                    kNothingChanged, detail_);
    }

    // A value pxlib allocated, copied out and given back.
    std::string take(char* v, size_t n)
    {
        std::string s(v, n);
        px_->free(px_, v);
        return s;
    }

    Result value(const pxfield_t& pf, char* d, Value* out)
    {
        const int len = pf.px_flen;
        switch (pf.px_ftype) {
        case pxfAlpha: {
            char* v = nullptr;
            if (PX_get_data_alpha(px_, d, len, &v) > 0 && v) {
                std::string s = take(v, strnlen(v, size_t(len)));
                if (!s.empty()) *out = (*codec_)(s);
            }
            return rc::Ok;
        }
        case pxfShort: {
            short v = 0;
            if (PX_get_data_short(px_, d, len, &v) > 0) *out = std::int64_t(v);
            return rc::Ok;
        }
        case pxfLong:
        case pxfAutoInc:
        case pxfDate:
        case pxfTime: {
            // A blank is four zero bytes. pxlib tests them as a long, which is eight bytes here: it
            // would see the bytes after them too.
            if (std::all_of(d, d + 4, [](char c) { return c == 0; })) return rc::Ok;
            long v = 0;
            if (PX_get_data_long(px_, d, len, &v) > 0) *out = std::int64_t(v);
            return rc::Ok;
        }
        case pxfNumber:
        case pxfCurrency: {
            double v = 0;
            if (PX_get_data_double(px_, d, len, &v) > 0) *out = v;
            return rc::Ok;
        }
        case pxfTimestamp: {
            // The old engine counts from the day before 1 January of year 1. A damaged value can be any
            // double: only a moment from year 1 to year 9999 is one.
            double v = 0;
            if (PX_get_data_double(px_, d, len, &v) <= 0) return rc::Ok;
            constexpr double kLast = double(kLastDay + 1) * double(kMsPerDay);
            if (!std::isfinite(v) || v < double(kMsPerDay) || v >= kLast)
                return damaged(rc::DataCorrupt, "il campo " + fieldName(pf) + " della riga " +
                                                    std::to_string(row_ + 1) +
                                                    " non ha una data e ora valida.");
            *out = std::int64_t(std::llround(v)) - kMsPerDay;
            return rc::Ok;
        }
        case pxfLogical: {
            char v = 0;
            if (PX_get_data_byte(px_, d, len, &v) > 0) *out = std::int64_t(v != 0);
            return rc::Ok;
        }
        case pxfBCD: {
            char* v = nullptr;
            if (PX_get_data_bcd(px_, reinterpret_cast<unsigned char*>(d), pf.px_fdc, &v) > 0 && v) {
                std::string s = take(v, std::strlen(v));
                std::replace(s.begin(), s.end(), ',', '.'); // pxlib writes the locale's decimal point
                double x = 0;
                if (std::from_chars(s.data(), s.data() + s.size(), x).ec == std::errc()) *out = x;
            }
            return rc::Ok;
        }
        case pxfBytes: {
            std::string bytes(size_t(len), '\0');
            char* p = bytes.data();
            if (PX_get_data_bytes(px_, d, len, &p) > 0) *out = Bytes{std::move(bytes)};
            return rc::Ok;
        }
        default: // the kinds kept in the memo file
            return blobValue(pf, d, out);
        }
    }

    Result blobValue(const pxfield_t& pf, char* d, Value* out)
    {
        const int len = pf.px_flen;
        const int leader = len - 10;
        // Where the row says the value is in the memo file: a whole block of the file (the value's own,
        // or one shared by small values), and the value inside the file. pxlib reads it without looking.
        const auto le32 = [](const char* p) {
            const auto* u = reinterpret_cast<const unsigned char*>(p);
            return std::uint32_t(u[0]) | (std::uint32_t(u[1]) << 8) | (std::uint32_t(u[2]) << 16) |
                   (std::uint32_t(u[3]) << 24);
        };
        const std::uint32_t declared = le32(d + leader + 4);
        const std::uintmax_t block = le32(d + leader) & 0xFFFFFF00u;
        const bool ownBlock = static_cast<unsigned char>(d[leader]) == 0xFF;
        const bool inside = block % 4096 == 0 && block + 4096 <= memoFileSize_ &&
                            (ownBlock ? block + 9 + declared <= memoFileSize_ : declared <= 4096 - 12);
        if (declared > std::uint32_t(leader) && block != 0 && !inside)
            return damaged(rc::DataCorrupt, "un valore va oltre la fine del file dei memo e delle immagini.");
        int mod = 0, size = 0;
        char* v = nullptr;
        const bool graphic = pf.px_ftype == pxfGraphic;
        const int r = graphic ? PX_get_data_graphic(px_, d, len, &mod, &size, &v)
                              : PX_get_data_blob(px_, d, len, &mod, &size, &v);
        // A value the row declares in the memo file must be read whole: pxlib answers a block it does
        // not know (overwritten, freed) with nothing at all.
        const std::uint32_t expected = graphic ? (declared > 8 ? declared - 8 : 0) : declared;
        const bool outside = declared > std::uint32_t(leader) && expected > 0;
        if ((r <= 0 || !v) && outside)
            return damaged(rc::DataCorrupt, "il valore del campo " + fieldName(pf) + " della riga " +
                                                std::to_string(row_ + 1) + " (" + std::to_string(declared) +
                                                " byte nel file dei memo e delle immagini) non si legge.");
        if (r <= 0 || !v) return rc::Ok; // blank, or a failure that onError has noted
        if (outside && std::uint32_t(size) != expected) {
            px_->free(px_, v);
            return damaged(rc::DataCorrupt, "il valore del campo " + fieldName(pf) + " della riga " +
                                                std::to_string(row_ + 1) +
                                                " non ha la lunghezza dichiarata.");
        }
        std::string bytes;
        if (graphic && size > leader && !ownBlock) {
            // In a shared block of the memo file a picture's 8 leading bytes come with it: pxlib hands
            // them over in front of the picture.
            bytes.assign(v + 8, size_t(size));
            px_->free(px_, v);
        } else {
            bytes = take(v, size_t(size));
        }
        if (typeOf(pf.px_ftype) == FieldType::Memo && !isRtf(bytes))
            *out = Bytes{(*codec_)(bytes)};
        else
            *out = Bytes{std::move(bytes)};
        return rc::Ok;
    }

    PxMemory memory_; // first: freed after everything that points into it
    pxdoc_t* px_ = nullptr;
    std::FILE* db_ = nullptr;
    std::FILE* mb_ = nullptr;
    std::uintmax_t memoFileSize_ = 0;
    std::optional<Codec> codec_;
    std::vector<FieldDesc> fields_;
    std::vector<char> record_;
    std::string context_;
    std::string detail_;
    bool failed_ = false;
    std::vector<std::string> warnings_; // pxlib's warnings not yet looked at
    std::vector<std::uint64_t> rows_;   // where each live row is in the file, in the blocks' order
    int row_ = 0;                       // the row being read, for the messages

    friend PxMemory* memoryOf(pxdoc_t* p);
};

PxMemory* memoryOf(pxdoc_t* p)
{
    auto* reader = static_cast<Reader*>(p->errorhandler_user_data);
    return reader ? &reader->memory_ : nullptr;
}

// Reads every row into `sink(row)`, which answers a failure it has recorded.
template <typename Sink> Result readRows(Reader& reader, Sink&& sink)
{
    std::vector<Value> row;
    for (int i = 0; i < reader.records(); ++i) {
        if (Result r = reader.read(i, &row)) return r;
        if (Result r = sink(row)) return r;
    }
    return rc::Ok;
}

// ---------------------------------------------------------------- the new table

// The fields of the old table with its primary index (its first key fields) and the single-field
// secondary indexes whose files lie beside it.
Layout layoutOf(const Reader& reader, const TableFiles& files, std::vector<std::string>* notes)
{
    Layout layout;
    layout.fields = reader.fields();
    const int n = int(layout.fields.size());
    const int keys = reader.head().px_primarykeyfields;
    auto indexable = [&](int f) { return f >= 1 && f <= n && !isBlob(layout.fields[size_t(f - 1)].type); };
    if (keys > 0) {
        IndexDesc primary;
        primary.name = "Primary";
        primary.primary = primary.unique = true;
        for (int f = 1; f <= keys; ++f)
            primary.fields.push_back(f);
        if (std::all_of(primary.fields.begin(), primary.fields.end(), indexable))
            layout.indexes.push_back(std::move(primary));
        else
            notes->push_back("La chiave primaria della tabella non è valida e non è stata ripresa.");
    }
    std::set<std::string> names{"PRIMARY"};
    for (int f : files.singleFieldIndexes) {
        if (!indexable(f)) continue;
        IndexDesc ix;
        ix.name = layout.fields[size_t(f - 1)].name;
        ix.fields = {f};
        if (names.insert(text::toUpper(ix.name)).second) layout.indexes.push_back(std::move(ix));
    }
    for (const std::string& other : files.otherIndexes)
        notes->push_back("L'indice secondario di più campi (" + other + ") non è stato ripreso.");
    return layout;
}

// Fills the table being built (`db`, its transaction open) with the old table's rows and sets its
// next Autoinc value. Answers the number of rows.
Result fillTable(sqlite3* db, const Layout& layout, Reader& reader, std::string_view context,
                 std::int64_t* rows)
{
    std::string cols, params;
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        cols += (i ? ", " : "") + quoteIdent(layout.fields[i].name);
        params += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    const std::string sql = "INSERT INTO main.\"data\"(" + cols + ") VALUES(" + params + ")";
    sqlite3_stmt* raw = nullptr;
    int err = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
    StmtPtr insert(raw);
    if (err != SQLITE_OK) return sqlFail(err, db, context);
    std::int64_t highest = 0;
    *rows = 0;
    Result r = readRows(reader, [&](const std::vector<Value>& row) -> Result {
        for (size_t i = 0; i < row.size(); ++i) {
            bindValue(insert.get(), int(i + 1), row[i], false);
            if (layout.autoincField == int(i + 1))
                if (const auto* v = std::get_if<std::int64_t>(&row[i])) highest = std::max(highest, *v);
        }
        const int e = sqlite3_step(insert.get());
        sqlite3_reset(insert.get());
        sqlite3_clear_bindings(insert.get());
        if (e != SQLITE_DONE) {
            const Result x = sqlFail(e, db, context);
            return x == rc::KeyViolation
                       ? fail(rc::KeyViolation, context,
                              "La tabella del vecchio formato ha righe con la stessa chiave primaria.",
                              kNothingChanged)
                       : x;
        }
        ++*rows;
        return rc::Ok;
    });
    if (r) return r;
    if (layout.autoincField) {
        const std::int64_t next =
            std::max<std::int64_t>({highest + 1, std::int64_t(reader.head().px_autoinc) + 1, 1});
        err = execSql(db, "UPDATE main.clx_meta SET value=" + std::to_string(next) + " WHERE key='autoinc'");
        if (err != SQLITE_OK) return sqlFail(err, db, context);
    }
    return rc::Ok;
}

// ---------------------------------------------------------------- the originals

// The originals kept in the backup folder, until the conversion is done; undone on failure.
class Backup
{
public:
    Backup() = default;
    ~Backup()
    {
        if (!kept_) undo();
    }
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    // ".old" beside the table, or the first ".old/2", ".old/3" ... that holds none of the names.
    Result make(const std::vector<fs::path>& files, std::string_view context)
    {
        const fs::path base = files.front().parent_path() / ".old";
        for (int n = 1;; ++n) {
            folder_ = n == 1 ? base : base / std::to_string(n);
            std::error_code ec;
            const bool taken = std::any_of(files.begin(), files.end(), [&](const fs::path& f) {
                return fs::exists(folder_ / f.filename(), ec);
            });
            if (!taken) break;
        }
        std::error_code ec;
        for (fs::path p = folder_; !fs::exists(p, ec); p = p.parent_path())
            madeFolders_.push_back(p);
        fs::create_directories(folder_, ec);
        if (ec) return fail(rc::WriteError, context, folder_.string(), ec.message(), kNothingChanged);
        for (const fs::path& f : files) {
            const fs::path to = folder_ / f.filename();
            if (!linkOrCopy(f, to, ec))
                return fail(rc::WriteError, context, to.string(), ec.message(), kNothingChanged);
            made_.push_back(to);
        }
        return rc::Ok;
    }
    void keep() { kept_ = true; }
    const fs::path& folder() const { return folder_; }

private:
    // A hard link costs nothing; where the file system has none (shared folders), a copy.
    static bool linkOrCopy(const fs::path& from, const fs::path& to, std::error_code& ec)
    {
        fs::create_hard_link(from, to, ec);
        if (!ec) return true;
        fs::copy_file(from, to, fs::copy_options::none, ec);
        if (ec) return false;
        std::error_code ignored;
        fs::last_write_time(to, fs::last_write_time(from, ignored), ignored);
        return true;
    }
    void undo()
    {
        std::error_code ec;
        for (const fs::path& f : made_)
            fs::remove(f, ec);
        for (const fs::path& d : madeFolders_) // innermost first
            fs::remove(d, ec);
    }

    fs::path folder_;
    std::vector<fs::path> made_;
    std::vector<fs::path> madeFolders_;
    bool kept_ = false;
};

} // namespace

// ---------------------------------------------------------------- conversion

Result upgradeOldTable(SessionImpl& s, const std::string& canon, std::string_view context, bool* converted)
{
    if (converted) *converted = false;
    if (!rawHeader(canon)) return rc::Ok;
    if (s.options.readOnly)
        return fail(rc::TableReadOnly, context,
                    "La tabella è nel formato del vecchio programma: va aperta una prima volta da chi può "
                    "scrivere nella cartella, che la converte.");
    // Two sessions that find the table at once: one converts it, the other waits and then finds it ours.
    ExclusiveUse use;
    use.path = canon;
    use.fd = takeLockFd(canon, false);
    if (use.fd < 0) return fail(rc::ReadError, context, canon, std::strerror(errno));
    const bool writable = (fcntl(use.fd, F_GETFL) & O_ACCMODE) == O_RDWR;
    // Only another session converting the table holds its lock, and only for the seconds that takes.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(std::max(s.options.busyTimeoutMs, kConversionWaitMs));
    while (!tryOpenLock(use.fd, writable)) {
        if (std::chrono::steady_clock::now() >= until)
            return fail(rc::TableInUse, context,
                        "la tabella del vecchio formato è in conversione da un altro utente");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    {
        struct stat now, mine;
        const bool same = ::stat(canon.c_str(), &now) == 0 && ::fstat(use.fd, &mine) == 0 &&
                          now.st_dev == mine.st_dev && now.st_ino == mine.st_ino;
        if (!same || !rawHeader(canon)) return rc::Ok; // converted meanwhile
    }

    const TableFiles files = filesOf(canon);
    Reader reader;
    if (Result r = reader.open(canon, files, context)) return r;
    std::vector<std::string> notes = reader.notes;
    Layout layout = layoutOf(reader, files, &notes);
    if (Result r = validateDesc(layout.fields, layout.indexes, context)) {
        const ErrorInfo e = lastError();
        return fail(r, context, "La struttura della tabella del vecchio formato non si può riprendere.",
                    e.contexts[1] + " " + e.contexts[2], kNothingChanged);
    }
    for (const FieldDesc& f : layout.fields)
        if (f.type == FieldType::Autoinc) layout.autoincField = f.number;

    ScratchFile tmp;
    if (Result r = ScratchFile::make(s, canon, "conv", &tmp, context)) return r;
    FileDb db;
    if (Result r = buildFile(tmp.path(), layout, context, &db)) return r;
    std::int64_t rows = 0;
    Result filled = fillTable(db.db, layout, reader, context, &rows);
    if (!filled) {
        const int err = execSql(db.db, "COMMIT");
        if (err != SQLITE_OK) filled = sqlFail(err, db.db, context);
    }
    if (filled) {
        execSql(db.db, "ROLLBACK");
        return filled; // the scratch file goes with `tmp`
    }
    reader.close();

    Backup backup;
    if (Result r = backup.make(files.files, context)) return r;
    if (Result r = place(db, tmp, canon, context)) return r;
    backup.keep();
    std::error_code ec;
    for (size_t i = 1; i < files.files.size(); ++i) // the .db itself was replaced
        fs::remove(files.files[i], ec);
    s.damaged.erase(canon);

    ConvertedTable done;
    done.path = std::string(context);
    done.backupFolder = backup.folder().string();
    for (const fs::path& f : files.files)
        done.files.push_back(f.filename().string());
    done.rows = rows;
    done.notes = std::move(notes);
    s.conversions.push_back(std::move(done));
    if (converted) *converted = true;
    return rc::Ok;
}

Result Session::convertOldTable(std::string_view path, bool* converted)
{
    SessionImpl& s = *impl_;
    if (converted) *converted = false;
    if (Result r = s.needDb(path)) return r;
    std::string canon;
    if (Result r = s.canonical(path, &canon, path)) return r;
    if (s.tables.count(canon)) return rc::Ok; // in use: a table of ours
    std::error_code ec;
    if (!fs::is_regular_file(canon, ec)) return fail(rc::TableNotFound, path, canon);
    return upgradeOldTable(s, canon, path, converted);
}

std::vector<ConvertedTable> Session::takeConversions()
{
    return std::exchange(impl_->conversions, {});
}

bool isOldTable(std::string_view path)
{
    return path.find('\0') == std::string_view::npos && !path.empty() &&
           rawHeader(clinora::path::toNative(path)).has_value();
}

Result verifyOldTable(std::string_view path, OldTableInfo* info)
{
    *info = OldTableInfo{};
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return fail(rc::InvalidParameter, path, "percorso della tabella vuoto o non valido");
    const fs::path file = clinora::path::toNative(path);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return fail(rc::TableNotFound, path, file.string());
    const TableFiles files = filesOf(file);
    Reader reader;
    if (Result r = reader.open(file, files, path)) return r;
    std::int64_t rows = 0;
    if (Result r = readRows(reader, [&](const std::vector<Value>&) -> Result {
            ++rows;
            return rc::Ok;
        }))
        return r;
    const pxhead_t& h = reader.head();
    info->fieldCount = h.px_numfields;
    info->recordSize = h.px_recordsize;
    info->records = rows;
    info->primaryKeyFields = h.px_primarykeyfields;
    info->secondaryIndexes = int(files.singleFieldIndexes.size() + files.otherIndexes.size());
    info->codePage = h.px_doscodepage;
    info->blockSize = reader.blockSize();
    info->tableLevel = h.px_fileversion / 10;
    for (const fs::path& f : files.files)
        info->files.push_back(f.filename().string());
    return rc::Ok;
}

} // namespace clinora::engine
