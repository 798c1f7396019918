// Reading and replacing ini files safely when several processes share them.
//
// A writer takes an exclusive flock() on the file itself, then checks that the path still names the
// file it locked: the writer before it may have renamed a new file into place, in which case the lock
// is taken again on that one. While holding the lock it reads, edits, writes a temporary file beside
// the original and renames it over the original. Readers take no lock: rename() swaps the whole file.
// Only the holder of the lock on the file the path names writes a temporary file, so a temporary file
// found while holding that lock is one a writer killed half-way left: it is removed.
#include "platform/profile/IniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace fs = std::filesystem;

namespace clinora::profile {

namespace {

// Settings files are small; anything larger than this is not one and is refused, not loaded.
constexpr off_t kMaxFileSize = 64 * 1024 * 1024;

std::string quoted(const fs::path& p)
{
    return "\"" + p.string() + "\"";
}

std::string reason()
{
    return std::strerror(errno);
}

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and reports whether the close worked (a late write error shows up here).
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Reads the whole file from the start; false with errno set on failure.
bool readAll(int fd, std::string& out)
{
    out.clear();
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
        offset += n;
        if (offset > kMaxFileSize) {
            errno = EFBIG;
            return false;
        }
    }
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The temporary files of writers of `target` ("." + name + "." + six characters of mkstemp), removed.
// Called with the lock on the file the path names held, when they can belong to no live writer.
void removeDeadWritersFiles(const fs::path& folder, const fs::path& target)
{
    const std::string prefix = "." + target.filename().string() + ".";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (!std::all_of(name.begin() + long(prefix.size()), name.end(),
                         [](unsigned char c) { return std::isalnum(c) != 0; }))
            continue;
        std::error_code kind;
        if (it->is_regular_file(kind) && !it->is_symlink(kind)) ::unlink(it->path().c_str());
    }
}

} // namespace

IniFile::IniFile(fs::path file) : file_(std::move(file)) {}

bool IniFile::fail(std::string message) const
{
    error_ = std::move(message);
    return false;
}

std::optional<IniDocument> IniFile::load() const
{
    error_.clear();
    struct stat st
    {
    };
    if (::stat(file_.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return IniDocument{};
        fail("Impossibile leggere il file " + quoted(file_) + ": " + reason());
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        fail("Il file " + quoted(file_) + " è una cartella");
        return std::nullopt;
    }
    const auto stampOf = [](const struct stat& s) {
        return Stamp{static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino),
                     static_cast<std::uint64_t>(s.st_size), static_cast<std::int64_t>(s.st_mtim.tv_sec),
                     static_cast<std::int64_t>(s.st_mtim.tv_nsec)};
    };
    if (cached_ && stampOf(st) == cachedStamp_) return cached_;

    Descriptor fd(::open(file_.c_str(), O_RDONLY | O_CLOEXEC));
    std::string bytes;
    if (fd.get() < 0 || !readAll(fd.get(), bytes) || ::fstat(fd.get(), &st) != 0) {
        fail("Impossibile leggere il file " + quoted(file_) + ": " + reason());
        return std::nullopt;
    }
    IniDocument doc = IniDocument::parse(bytes);
    // File times are only a few milliseconds fine: a file changed just before it was read could change
    // again, in place and at the same size, without its stamp moving. Only a settled file is reused.
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec - st.st_mtim.tv_sec > 2) {
        cached_ = doc;
        cachedStamp_ = stampOf(st);
    } else {
        cached_.reset();
    }
    return doc;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const
{
    return find(section, key).value_or(std::string(fallback));
}

int IniFile::readInt(std::string_view section, std::string_view key, int fallback) const
{
    const auto value = find(section, key);
    return value ? parseProfileInt(*value, fallback) : fallback;
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const
{
    const auto doc = load();
    return doc ? doc->get(section, key) : std::nullopt;
}

bool IniFile::hasSection(std::string_view section) const
{
    const auto doc = load();
    return doc && doc->hasSection(section);
}

std::vector<std::string> IniFile::sections() const
{
    const auto doc = load();
    return doc ? doc->sections() : std::vector<std::string>{};
}

std::vector<std::string> IniFile::keys(std::string_view section) const
{
    const auto doc = load();
    return doc ? doc->keys(section) : std::vector<std::string>{};
}

std::vector<std::pair<std::string, std::string>> IniFile::entries(std::string_view section) const
{
    const auto doc = load();
    return doc ? doc->entries(section) : std::vector<std::pair<std::string, std::string>>{};
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    return modify([&](IniDocument& doc) { return doc.set(section, key, value); }, true);
}

bool IniFile::writeInt(std::string_view section, std::string_view key, int value)
{
    return writeString(section, key, std::to_string(value));
}

bool IniFile::addSection(std::string_view section)
{
    return modify([&](IniDocument& doc) { return doc.addSection(section); }, true);
}

bool IniFile::removeKey(std::string_view section, std::string_view key)
{
    return modify(
        [&](IniDocument& doc) {
            doc.remove(section, key);
            return Error{};
        },
        false);
}

bool IniFile::removeSection(std::string_view section)
{
    return modify(
        [&](IniDocument& doc) {
            doc.removeSection(section);
            return Error{};
        },
        false);
}

bool IniFile::update(const std::function<Error(IniDocument&)>& change)
{
    return modify(change, true);
}

bool IniFile::flush()
{
    cached_.reset();
    error_.clear();
    return true;
}

void IniFile::removeLeftovers() const
{
    std::error_code ec;
    fs::path target = file_;
    if (fs::is_symlink(file_, ec))
        if (fs::path resolved = fs::weakly_canonical(file_, ec); !ec) target = resolved;
    Descriptor fd(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return; // missing, or being written
    struct stat locked
    {
    }, named{};
    if (::fstat(fd.get(), &locked) == 0 && ::stat(target.c_str(), &named) == 0 && sameFile(locked, named))
        removeDeadWritersFiles(target.has_parent_path() ? target.parent_path() : fs::path("."), target);
}

bool IniFile::modify(const std::function<Error(IniDocument&)>& change, bool createMissing)
{
    error_.clear();
    std::error_code ec;
    fs::path target = file_;
    if (fs::is_symlink(file_, ec)) {
        // Replace the file the link points to, not the link.
        if (fs::path resolved = fs::weakly_canonical(file_, ec); !ec) target = resolved;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return fail("La cartella " + quoted(folder) + " non esiste");

    // Lock the file that the path names once the lock is held (see the top of this file).
    Descriptor fd;
    struct stat locked
    {
    };
    bool created = false, holdsLock = false;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 100)
            return fail("Il file " + quoted(target) + " cambia di continuo: impossibile bloccarlo");
        created = false;
        fd.reset(::open(target.c_str(), O_RDWR | O_CLOEXEC));
        if (fd.get() < 0 && errno == ENOENT) {
            if (!createMissing) {
                IniDocument empty;
                if (auto error = change(empty)) return fail(*error);
                return true; // nothing to remove from a file that is not there
            }
            fd.reset(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL, 0666));
            created = fd.get() >= 0;
            if (fd.get() < 0 && errno == EEXIST) continue; // another writer just created it
        }
        if (fd.get() < 0)
            return fail("Impossibile aprire il file " + quoted(target) + " in scrittura: " + reason());
        int rc;
        while ((rc = ::flock(fd.get(), LOCK_EX)) != 0 && errno == EINTR) {
        }
        // File systems without flock (some network mounts) still get the atomic replace.
        if (rc != 0 && errno != ENOLCK && errno != EOPNOTSUPP)
            return fail("Impossibile bloccare il file " + quoted(target) + ": " + reason());
        holdsLock = rc == 0;
        struct stat named
        {
        };
        if (::fstat(fd.get(), &locked) != 0)
            return fail("Impossibile leggere il file " + quoted(target) + ": " + reason());
        if (::stat(target.c_str(), &named) == 0 && sameFile(locked, named)) break;
    }
    // Whatever goes wrong from here leaves the file as it was (and no empty file we made).
    struct Cleanup
    {
        const fs::path& target;
        bool& created;
        ~Cleanup()
        {
            if (created) ::unlink(target.c_str());
        }
    } cleanup{target, created};

    std::string original;
    if (!readAll(fd.get(), original))
        return fail("Impossibile leggere il file " + quoted(target) + ": " + reason());
    IniDocument doc = IniDocument::parse(original);
    if (auto error = change(doc)) return fail(*error);
    const std::string bytes = doc.bytes();
    if (bytes == original) {
        cached_.reset();
        return true;
    }

    if (holdsLock) removeDeadWritersFiles(folder, target);
    std::string name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    Descriptor tmp(::mkostemp(name.data(), O_CLOEXEC));
    if (tmp.get() < 0) return fail("Impossibile scrivere nella cartella " + quoted(folder) + ": " + reason());
    const auto discard = [&](const std::string& what) {
        const std::string why = reason();
        tmp.reset();
        ::unlink(name.c_str());
        return fail(what + ": " + why);
    };
    ::fchmod(tmp.get(), locked.st_mode & 07777);
    if (::geteuid() == 0 && ::fchown(tmp.get(), locked.st_uid, locked.st_gid) != 0) {
        // Keeping the owner is a courtesy when root edits another user's file; the content matters.
    }
    if (!writeAll(tmp.get(), bytes) || ::fsync(tmp.get()) != 0 || !tmp.close())
        return discard("Impossibile scrivere il file " + quoted(target));
    if (::rename(name.c_str(), target.c_str()) != 0) {
        const std::string why = reason();
        ::unlink(name.c_str());
        return fail("Impossibile sostituire il file " + quoted(target) + ": " + why);
    }
    created = false; // the new file is in place: keep it
    if (Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.get() >= 0)
        ::fsync(dir.get()); // the rename itself survives a crash
    cached_.reset();
    return true;
}

} // namespace clinora::profile
