// Temporary folders of tests: a fresh folder per object, removed with everything in it when the object
// goes, and the small readers and writers of the files that tests put there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::test {

// A path under the system's temporary folder that no other test (of this process or another) uses:
// the prefix, the process id, a counter and a random number. Nothing is created.
std::filesystem::path uniqueTempPath(std::string_view prefix);

// Where tests whose many processes would otherwise spend their time waiting on the disk's syncs keep
// their temporary folders (as TMPDIR): a memory file system when the system has one, else the system's
// temporary folder. What they test is the order of concurrent steps, not the disk.
std::string memoryTempFolder();

// A folder created empty for the life of the object and removed afterwards, also when a test left
// entries without write or search permission in it.
class TempFolder
{
public:
    explicit TempFolder(std::string_view prefix = "clinora");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }
    std::string string() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Removes `folder` and everything below it, making entries writable first; errors are ignored.
void removeFolder(const std::filesystem::path& folder);

// The bytes of a file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);
// Replaces the file's bytes with `bytes` (the folder must exist).
void writeFile(const std::filesystem::path& file, std::string_view bytes);
// Overwrites `n` bytes of the file from `offset` with 0xAB, as a failing disk or a stray program would.
void overwriteBytes(const std::filesystem::path& file, std::int64_t offset, std::size_t n);
// The 4 KB pages of a table file that are leaves of rows (SQLite's page type 13), page 0 left out.
std::vector<std::int64_t> rowLeafPages(const std::filesystem::path& file);
// The pages of a PDF file, counted as its page objects ("/Type /Page", not the "/Type /Pages" tree).
int countPdfPages(const std::filesystem::path& file);

} // namespace clinora::test
