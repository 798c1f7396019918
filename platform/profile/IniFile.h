// One ini settings file on disk, read and written with the old private-profile rules (see
// IniDocument.h). Several processes share these files (the workstations of a surgery share one common
// "ordiva.ini"), so every write locks the file, reads it fresh, changes it and replaces it atomically
// (a temporary file in the same folder, renamed over it with the old permissions): a reader sees the old
// or the new file, never half of one, and no writer loses the keys another wrote meanwhile.
#pragma once

#include "platform/profile/IniDocument.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace clinora::profile {

class IniFile
{
public:
    explicit IniFile(std::filesystem::path file);

    const std::filesystem::path& path() const { return file_; }

    // Reads. A missing file reads as empty and is no error. A file that cannot be read gives the
    // defaults, and error() tells why; after a read that worked error() is empty.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback = {}) const;
    // The value read as an integer (parseProfileInt); `fallback` when the key is missing or empty.
    int readInt(std::string_view section, std::string_view key, int fallback) const;
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;
    std::vector<std::pair<std::string, std::string>> entries(std::string_view section) const;
    // The whole file at once, for a caller that reads many keys; nullopt when it cannot be read.
    std::optional<IniDocument> load() const;

    // Writes. True on success; false with error() set when the folder is missing, the file cannot be
    // read or written, or the edit is refused (see IniDocument::set). A missing file is created by
    // the first write that adds something.
    bool writeString(std::string_view section, std::string_view key, std::string_view value);
    bool writeInt(std::string_view section, std::string_view key, int value);
    bool addSection(std::string_view section);
    bool removeKey(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);
    // Runs `change` on the current text under the file's lock and saves the result when it differs,
    // so that several edits land together or not at all. `change` returns an Error to abandon them.
    bool update(const std::function<Error(IniDocument&)>& change);

    // Removes the temporary files that writers of this file killed half-way left beside it (a write
    // removes them too). Nothing happens while another writer holds the file.
    void removeLeftovers() const;

    // Writes are on disk when they return; this only makes the next read go back to the file.
    bool flush();

    const std::string& error() const { return error_; }

private:
    struct Stamp
    {
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t seconds = 0, nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };

    bool modify(const std::function<Error(IniDocument&)>& change, bool createMissing);
    bool fail(std::string message) const;

    std::filesystem::path file_;
    mutable std::string error_;
    // The file as last read or written, reused while the file on disk is unchanged.
    mutable std::optional<IniDocument> cached_;
    mutable Stamp cachedStamp_;
};

} // namespace clinora::profile
