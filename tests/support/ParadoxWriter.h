// Paradox tables written with pxlib, as the old program left them in the surgeries' data folders, for
// the tests of their conversion (engine, toolkit and archive tests share it).
//
// What pxlib's writer cannot do is done here the way the old engine's files have it: pictures carry 8
// leading bytes in the memo file (pxlib writes memo blobs only, so a picture is written as a blob with
// those bytes in front); the memo file is padded to whole 4 KB blocks; secondary index files are laid
// beside the table by name only (the conversion reads nothing from them but their names). pxlib cannot
// delete a row whose memo fields hold anything, nor keep more than 63 memos of under 2 KB in one block
// of the memo file: tables here stay within that.
#pragma once

#include "platform/engine/Blob.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Types.h"
#include "platform/text/Text.h"

extern "C" {
#include <paradox.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace clinora::engine::test {

struct ParadoxTable
{
    // Names, types and widths as for a table of ours: Alpha n, Memo with n leading bytes in the row.
    std::vector<FieldDesc> fields;
    // Values: blank; integers for Short, Long, Autoinc, Date (day number), Time (ms), Logical (0/1) and
    // Timestamp (ms since 1 January of year 1); doubles for Number and Money; text for Alpha (UTF-8,
    // written in Windows-1252) and for Memo (its bytes as given); Bytes for Graphic and Memo.
    std::vector<std::vector<Value>> rows;
    int keyFields = 0;           // the primary key: the first keyFields fields (and a .px file)
    std::vector<int> deleted;    // rows (from 0) deleted once written; their memo fields blank
    std::vector<int> indexFiles; // single-field secondary indexes: .xnn/.ynn files by field number
    std::vector<std::string> otherIndexFiles; // further index file names to lay beside it ("XG0")
};

namespace paradox_detail {

inline int pxType(FieldType t)
{
    switch (t) {
    case FieldType::Alpha:
        return pxfAlpha;
    case FieldType::Short:
        return pxfShort;
    case FieldType::Long:
        return pxfLong;
    case FieldType::Autoinc:
        return pxfAutoInc;
    case FieldType::Number:
        return pxfNumber;
    case FieldType::Money:
        return pxfCurrency;
    case FieldType::Date:
        return pxfDate;
    case FieldType::Logical:
        return pxfLogical;
    case FieldType::Memo:
        return pxfMemoBLOb;
    case FieldType::Graphic:
        return pxfGraphic;
    case FieldType::Time:
        return pxfTime;
    case FieldType::Timestamp:
        return pxfTimestamp;
    }
    return pxfAlpha;
}

inline int pxLength(const FieldDesc& f)
{
    switch (f.type) {
    case FieldType::Alpha:
        return f.width;
    case FieldType::Short:
        return 2;
    case FieldType::Logical:
        return 1;
    case FieldType::Memo:
        return f.width + 10;
    case FieldType::Graphic:
        return 10;
    case FieldType::Number:
    case FieldType::Money:
    case FieldType::Timestamp:
        return 8;
    default:
        return 4;
    }
}

inline void onError(pxdoc_t*, int level, const char* msg, void*)
{
    if (level != PX_Warning) ADD_FAILURE() << "pxlib: " << msg;
}

inline pxfield_t* makeFields(pxdoc_t* px, const std::vector<FieldDesc>& fields, size_t n)
{
    auto* f = static_cast<pxfield_t*>(px->malloc(px, n * sizeof(pxfield_t), "fields"));
    for (size_t i = 0; i < n; ++i) {
        const std::string name = text::toWindows1252(fields[i].name);
        f[i].px_fname = PX_strdup(px, name.c_str());
        f[i].px_ftype = char(pxType(fields[i].type));
        f[i].px_flen = pxLength(fields[i]);
        f[i].px_fdc = 0;
    }
    return f;
}

inline std::string bytesOf(const Value& v)
{
    if (const auto* b = std::get_if<Bytes>(&v)) return b->data;
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

// `file` with its extension replaced by `ext` in the case the table's own extension has.
inline std::filesystem::path beside(const std::filesystem::path& file, std::string ext)
{
    const std::string own = file.extension().string();
    const bool upper = own.size() > 1 && std::isupper(static_cast<unsigned char>(own[1]));
    for (char& c : ext)
        c = char(upper ? std::toupper(static_cast<unsigned char>(c))
                       : std::tolower(static_cast<unsigned char>(c)));
    std::filesystem::path p = file;
    return p.replace_extension(ext);
}

inline void putValue(pxdoc_t* px, char* d, const FieldDesc& f, const Value& v)
{
    const int len = pxLength(f);
    const bool blank = std::holds_alternative<std::monostate>(v);
    const auto i = std::get_if<std::int64_t>(&v);
    const auto x = std::get_if<double>(&v);
    switch (f.type) {
    case FieldType::Alpha: {
        std::string s = text::toWindows1252(std::get_if<std::string>(&v) ? std::get<std::string>(v) : "");
        PX_put_data_alpha(px, d, len, s.data());
        break;
    }
    case FieldType::Short:
        PX_put_data_short(px, d, blank ? 0 : 2, short(i ? *i : 0));
        break;
    case FieldType::Long:
    case FieldType::Autoinc:
    case FieldType::Date:
    case FieldType::Time:
        PX_put_data_long(px, d, blank ? 0 : 4, int(i ? *i : 0));
        break;
    case FieldType::Number:
    case FieldType::Money:
        PX_put_data_double(px, d, blank ? 0 : 8, x ? *x : 0.0);
        break;
    case FieldType::Timestamp: // the old engine counts from the day before 1 January of year 1
        PX_put_data_double(px, d, blank ? 0 : 8, double((i ? *i : 0) + 86400000));
        break;
    case FieldType::Logical:
        PX_put_data_byte(px, d, blank ? 0 : 1, char(i && *i ? 1 : 0));
        break;
    case FieldType::Memo:
    case FieldType::Graphic: {
        if (blank) break;
        std::string b = bytesOf(v);
        if (f.type == FieldType::Graphic) b.insert(0, 8, '\0');
        if (PX_put_data_blob(px, d, len, b.data(), int(b.size())) < 0) ADD_FAILURE() << "blob of " << f.name;
        break;
    }
    }
}

} // namespace paradox_detail

// Writes `t` at `file` (the .db), with its .mb, .px and index files beside it in the case of the
// file's extension. False, with the reason recorded as a test failure, when pxlib refuses.
inline bool writeParadox(const std::filesystem::path& file, const ParadoxTable& t)
{
    using namespace paradox_detail;
    pxdoc_t* px = PX_new3(onError, nullptr, nullptr, nullptr, nullptr);
    const size_t n = t.fields.size();
    const int type = t.keyFields > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB;
    if (PX_create_file(px, makeFields(px, t.fields, n), int(n), file.c_str(), type) < 0) {
        ADD_FAILURE() << "PX_create_file " << file;
        return false;
    }
    if (t.keyFields > 0) PX_set_value(px, "numprimkeys", float(t.keyFields));
    bool blobs = false;
    for (const FieldDesc& f : t.fields)
        blobs = blobs || isBlob(f.type);
    const std::filesystem::path mb = beside(file, ".mb");
    if (blobs && PX_create_blob_file(PX_new_blob(px), mb.c_str()) < 0) {
        ADD_FAILURE() << "PX_create_blob_file " << mb;
        return false;
    }
    std::vector<char> record(size_t(PX_get_recordsize(px)));
    for (const auto& row : t.rows) {
        std::memset(record.data(), 0, record.size());
        char* d = record.data();
        for (size_t i = 0; i < n; ++i) {
            putValue(px, d, t.fields[i], i < row.size() ? row[i] : Value{});
            d += pxLength(t.fields[i]);
        }
        if (PX_put_record(px, record.data()) < 0) {
            ADD_FAILURE() << "PX_put_record";
            return false;
        }
    }
    std::vector<int> deleted = t.deleted;
    std::sort(deleted.rbegin(), deleted.rend()); // later rows first: the numbers of earlier ones hold
    for (int r : deleted)
        if (PX_delete_record(px, r) < 0) ADD_FAILURE() << "PX_delete_record " << r;
    if (t.keyFields > 0) {
        pxdoc_t* index = PX_new3(onError, nullptr, nullptr, nullptr, nullptr);
        const std::filesystem::path pxFile = beside(file, ".px");
        if (PX_create_file(index, makeFields(index, t.fields, size_t(t.keyFields)), t.keyFields,
                           pxFile.c_str(), pxfFileTypPrimIndex) < 0 ||
            PX_write_primary_index(px, index) < 0)
            ADD_FAILURE() << "primary index " << pxFile;
        PX_close(index);
        PX_delete(index);
    }
    PX_close(px);
    PX_delete(px);
    if (blobs) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(mb, ec);
        if (size % 4096) std::filesystem::resize_file(mb, (size / 4096 + 1) * 4096, ec);
    }
    for (int f : t.indexFiles) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", f);
        std::ofstream(beside(file, std::string(".x") + hex), std::ios::binary) << "indice";
        std::ofstream(beside(file, std::string(".y") + hex), std::ios::binary) << "indice";
    }
    for (const std::string& name : t.otherIndexFiles)
        std::ofstream(beside(file, "." + name), std::ios::binary) << "indice";
    return true;
}

// A value as text that tells its kind, for comparing what a table holds with what was written.
inline std::string describe(const Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v)) return "int " + std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) return "real " + std::to_string(*d);
    if (const auto* t = std::get_if<std::string>(&v)) return "text " + *t;
    if (const auto* b = std::get_if<Bytes>(&v)) return "bytes " + b->data;
    return "blank";
}

// The whole Memo or Graphic `field` of the current row of `c` (pictures are not read with the rows).
inline std::string wholeBlob(Cursor& c, int field)
{
    std::unique_ptr<Blob> b;
    std::int64_t size = 0;
    std::string data;
    EXPECT_EQ(c.openBlob(field, BlobMode::ReadOnly, &b), 0);
    if (!b) return data;
    EXPECT_EQ(b->size(&size), 0);
    if (size > 0) {
        EXPECT_EQ(b->read(0, size, &data), 0);
    }
    return data;
}

// Every file under `folder` (its name relative to the folder -> its content): what a failed
// conversion must leave as it was.
inline std::map<std::string, std::string> folderContents(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        out[std::filesystem::relative(e.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

} // namespace clinora::engine::test
