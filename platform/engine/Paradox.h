// Tables of the old engine. Data folders brought from the old workstations hold Paradox tables where
// the suite expects its own: a .db file (told apart from ours by its content, not its name) with its
// .mb file of memos and pictures and its .px, .xnn and .ynn index files. A session converts such a
// table into one of ours the first time anything uses it (Session::convertOldTable); the calls here
// look at one without changing anything, for the repair tools.
#pragma once

#include "platform/engine/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::engine {

// A table of the old engine that a session converted: the table as the caller named it, the folder
// that now keeps its original files (".old" beside the table, or a numbered folder inside it when
// ".old" already held files of those names), the names of those files as they were, the rows carried
// over, and what could not be carried over (Italian, one line each).
struct ConvertedTable
{
    std::string path;
    std::string backupFolder; // native path
    std::vector<std::string> files;
    std::int64_t rows = 0;
    std::vector<std::string> notes;
};

// What the header of an old engine's table says, as the old table utility showed it.
struct OldTableInfo
{
    int fieldCount = 0;
    int recordSize = 0;       // bytes
    std::int64_t records = 0; // live rows (deleted ones are not counted)
    int primaryKeyFields = 0; // 0: no primary index
    int secondaryIndexes = 0; // index file pairs (.xnn/.ynn, .xgn/.ygn) beside the table
    int codePage = 0;
    int blockSize = 0;              // bytes
    int tableLevel = 0;             // the old engine's table version (3 to 7)
    std::vector<std::string> files; // the table's files in its folder, its own first
};

// True when the file at `path` (stored or native) is a table of the old engine.
bool isOldTable(std::string_view path);

// Reads the whole old table at `path` as a conversion would (every row, memo and picture), writing
// nothing: Ok, with `info` filled, when it would convert. HeaderCorrupt for a file that is no such
// table or whose header is cut short, DataCorrupt for rows or memos that cannot be read (the reason in
// the detail), TableNotFound.
Result verifyOldTable(std::string_view path, OldTableInfo* info);

} // namespace clinora::engine
