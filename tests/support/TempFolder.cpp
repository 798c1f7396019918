// Temporary folders of tests; see TempFolder.h.
#include "tests/support/TempFolder.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

namespace clinora::test {

namespace fs = std::filesystem;

namespace {

// Gives the owner every permission on `p` and, for a folder, on what it holds, so it can be removed.
void makeRemovable(const fs::path& p)
{
    std::error_code ec;
    // symlink_status does not follow links, so a link inside the folder never leads to a change of
    // permissions on its target elsewhere.
    const fs::file_status s = fs::symlink_status(p, ec);
    if (ec || fs::is_symlink(s)) return;
    // Has to come before the listing below: a folder without read or search permission could not
    // be walked.
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ec);
    if (!fs::is_directory(s)) return;
    for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
        makeRemovable(it->path());
}

} // namespace

// Only makes up a name and creates nothing. The process number separates programs running
// together, the counter separates calls within one, and the random number avoids a folder left by
// an earlier process with the same number.
fs::path uniqueTempPath(std::string_view prefix)
{
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    return fs::temp_directory_path() / (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(++counter) + "-" + std::to_string(rd()));
}

std::string memoryTempFolder()
{
    const fs::path memoria = "/dev/shm";
    std::error_code ec;
    // Creating files in a folder takes both write and search permission, hence the two flags;
    // otherwise the usual temporary folder is used.
    if (fs::is_directory(memoria, ec) && ::access(memoria.c_str(), W_OK | X_OK) == 0) return memoria.string();
    return fs::temp_directory_path(ec).string();
}

TempFolder::TempFolder(std::string_view prefix) : path_(uniqueTempPath(prefix))
{
    fs::create_directories(path_);
}

TempFolder::~TempFolder()
{
    removeFolder(path_);
}

// Permissions come first, since remove_all cannot empty a folder that denies writing. Errors are
// dropped, so cleaning up does not throw.
void removeFolder(const fs::path& folder)
{
    makeRemovable(folder);
    std::error_code ec;
    fs::remove_all(folder, ec);
}

std::string readFile(const fs::path& file)
{
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& file, std::string_view bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int countPdfPages(const fs::path& file)
{
    const std::string pdf = readFile(file);
    const std::string key = "/Type /Page";
    int pages = 0;
    for (std::size_t pos = pdf.find(key); pos != std::string::npos; pos = pdf.find(key, pos + 1)) {
        const std::size_t next = pos + key.size();
        // The key also matches the start of "/Type /Pages", the page tree's node, which the 's'
        // test leaves out: one such node and three pages give 3. Only objects stored uncompressed
        // and spaced like the key are found.
        if (next >= pdf.size() || pdf[next] != 's') ++pages;
    }
    return pages;
}

void overwriteBytes(const std::filesystem::path& file, std::int64_t offset, std::size_t n)
{
    // Opening for both reading and writing keeps the other bytes and does not create a missing
    // file.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    const std::string junk(n, '\xAB');
    f.seekp(std::streamoff(offset));
    f.write(junk.data(), std::streamsize(junk.size()));
}

std::vector<std::int64_t> rowLeafPages(const std::filesystem::path& file)
{
    const std::string bytes = readFile(file);
    const std::size_t page = 4096;
    std::vector<std::int64_t> out;
    // Starts at the second page and ignores an incomplete last one. In a file of 12288 bytes with
    // 13 at offsets 4096 and 8192 the result is 1 and 2; a number times 4096 is the offset
    // overwriteBytes takes.
    for (std::size_t at = page; at + page <= bytes.size(); at += page)
        if (bytes[at] == 13) out.push_back(std::int64_t(at / page));
    return out;
}

} // namespace clinora::test
