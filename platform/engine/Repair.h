// Checks and repairs of whole tables, for the maintenance tools: the verify of a table (the backend's
// integrity check, or the full read of a table of the old engine), its rebuild into a fresh table from
// the rows that can still be read (indexes built anew, what was lost listed), and the copy of several
// tables as they all stood at one moment while other workstations go on writing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace clinora::engine {

// What a verify found.
struct TableCheck
{
    bool oldEngine = false;            // a table of the old engine (read whole, nothing changed)
    bool sound = false;                // no damage found
    std::vector<std::string> problems; // what is damaged, one line each (Italian)
    int fieldCount = 0;
    int recordSize = 0; // bytes of the declared fields
    int indexCount = 0;
    std::int64_t records = 0; // rows that could be counted
    int blockSize = 0;        // bytes of a page or block
    int tableLevel = 0;       // format version of the file
    int codePage = 0;         // old engine only
};

// How a rebuild goes. Paths are stored or native.
struct RebuildOptions
{
    // Where the table as it was before the rebuild is kept (a plain copy of its file); required.
    std::string backupPath;
    // When set, the rows that were read but did not fit the new table (repeated keys, values that do
    // not fit) are written there, a table of the same fields without indexes.
    std::string problemsPath;
};

// What a rebuild did.
struct RebuildReport
{
    bool oldEngine = false;         // converted from the old engine instead (backup = its originals)
    std::string backup;             // native path of the backup (file, or folder for a conversion)
    std::int64_t rowsSaved = 0;     // rows in the rebuilt table
    std::int64_t rowsRefused = 0;   // read but refused by the new table (see problemsPath)
    std::int64_t rowsLost = 0;      // known rows that could not be read (0 when unknown)
    std::vector<std::string> notes; // each row or range that was not saved, one line each (Italian)
};

// One table to copy: from, to (stored or native paths).
struct TableCopy
{
    std::string from, to;
};

} // namespace clinora::engine
