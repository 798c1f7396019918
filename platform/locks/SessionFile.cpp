// Session files of the lock folder: creation under an OFD write lock, probing by others, removal.
#include "platform/locks/SessionFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace clinora::locks {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "session-";
constexpr std::string_view kSuffix = ".lck";

std::string errnoText(int err)
{
    return std::strerror(err);
}

// Whole-file lock request of `type` (F_WRLCK, F_RDLCK, F_UNLCK) on an open file description.
int ofdLock(int fd, short type)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0; // to the end of the file, whatever its size
    fl.l_pid = 0; // required by OFD locks
    int rc;
    do
        rc = ::fcntl(fd, F_OFD_SETLK, &fl);
    while (rc != 0 && errno == EINTR);
    return rc;
}

bool randomBytes(unsigned char* out, std::size_t n, std::string* error)
{
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::getrandom(out + got, n - got, 0);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
        } else if (r < 0 && errno != EINTR) {
            break;
        }
    }
    if (got == n) return true;
    // getrandom may be missing under old kernels or filtered by a sandbox: fall back to the device.
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        got = 0;
        while (got < n) {
            const ssize_t r = ::read(fd, out + got, n - got);
            if (r > 0)
                got += static_cast<std::size_t>(r);
            else if (r == 0 || errno != EINTR)
                break;
        }
        ::close(fd);
    }
    if (got == n) return true;
    if (error) *error = "Impossibile generare l'identificativo della sessione: " + errnoText(errno);
    return false;
}

std::string newId(std::string* error)
{
    unsigned char bytes[16];
    if (!randomBytes(bytes, sizeof bytes, error)) return {};
    static const char hex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        id += hex[b >> 4];
        id += hex[b & 0x0F];
    }
    return id;
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t w = ::write(fd, data.data(), data.size());
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(w));
    }
    return true;
}

} // namespace

bool SessionFile::isValidId(std::string_view id)
{
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

fs::path SessionFile::pathOf(const fs::path& folder, std::string_view id)
{
    return folder / (std::string(kPrefix) + std::string(id) + std::string(kSuffix));
}

SessionFile::SessionFile(fs::path folder, std::string id, int fd)
    : folder_(std::move(folder)), id_(std::move(id)), fd_(fd)
{
}

SessionFile::~SessionFile()
{
    // Remove first, then drop the lock: whoever opened the file meanwhile finds it free and treats the
    // session as gone, which it now is.
    std::error_code ec;
    fs::remove(pathOf(folder_, id_), ec);
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<SessionFile> SessionFile::create(const fs::path& folder, std::string_view content,
                                                 std::string* error)
{
    auto fail = [&](std::string text) -> std::unique_ptr<SessionFile> {
        if (error) *error = std::move(text);
        return nullptr;
    };
    const std::string shown = folder.string();
    std::error_code ec;
    const fs::file_status st = fs::status(folder, ec);
    if (folder.empty() || st.type() == fs::file_type::not_found)
        return fail("La cartella per il lock dei record " + shown + " non esiste.");
    if (ec)
        return fail("La cartella per il lock dei record " + shown + " non è accessibile: " + ec.message());
    if (!fs::is_directory(st))
        return fail("Il percorso per il lock dei record " + shown + " non è una cartella.");

    const std::string id = newId(error);
    if (id.empty()) return nullptr;
    // A private name first: nobody probes it, so nobody can find it unlocked before the lock is on.
    const fs::path temp = folder / ("." + std::string(kPrefix) + id + ".tmp");
    const fs::path visible = pathOf(folder, id);
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return fail("Impossibile scrivere nella cartella per il lock dei record " + shown + ": " +
                    errnoText(errno));
    auto discard = [&](std::string text) {
        ::unlink(temp.c_str());
        ::close(fd);
        return fail(std::move(text));
    };
    // Others must be able to read the file to test it, whatever the umask of this user.
    ::fchmod(fd, 0644);
    if (ofdLock(fd, F_WRLCK) != 0)
        return discard("Impossibile bloccare il file di sessione nella cartella per il lock dei record " +
                       shown + ": " + errnoText(errno));
    // A file system that accepts lock calls without enforcing them would let two workstations hold one
    // record: test the lock from a second open file description before trusting it.
    const int probeFd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (probeFd < 0)
        return discard("Impossibile rileggere il file di sessione nella cartella per il lock dei record " +
                       shown + ": " + errnoText(errno));
    const bool enforced = ofdLock(probeFd, F_RDLCK) != 0 && (errno == EAGAIN || errno == EACCES);
    ::close(probeFd);
    if (!enforced)
        return discard("Il file system della cartella per il lock dei record " + shown +
                       " non gestisce i lock dei file: verificare le opzioni di montaggio della cartella di "
                       "rete.");
    if (!writeAll(fd, content))
        return discard("Impossibile scrivere nella cartella per il lock dei record " + shown + ": " +
                       errnoText(errno));
    if (::rename(temp.c_str(), visible.c_str()) != 0)
        return discard("Impossibile scrivere nella cartella per il lock dei record " + shown + ": " +
                       errnoText(errno));
    return std::unique_ptr<SessionFile>(new SessionFile(folder, id, fd));
}

SessionFile::Probe SessionFile::probe(const fs::path& folder, std::string_view id)
{
    if (!isValidId(id)) return Probe::Missing;
    const fs::path path = pathOf(folder, id);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? Probe::Missing : Probe::Unknown;
    // A read lock, not a write lock: two sessions testing the same file at once must not take each other
    // for its holder. The holder's write lock conflicts with either.
    Probe result;
    if (ofdLock(fd, F_RDLCK) == 0) {
        ofdLock(fd, F_UNLCK);
        result = Probe::Free;
    } else {
        result = (errno == EAGAIN || errno == EACCES) ? Probe::Held : Probe::Unknown;
    }
    ::close(fd);
    return result;
}

void SessionFile::remove(const fs::path& folder, std::string_view id)
{
    if (!isValidId(id)) return;
    std::error_code ec;
    fs::remove(pathOf(folder, id), ec);
}

std::vector<std::string> SessionFile::list(const fs::path& folder)
{
    std::vector<std::string> ids;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != kPrefix.size() + 32 + kSuffix.size()) continue;
        if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) continue;
        std::string id = name.substr(kPrefix.size(), 32);
        if (isValidId(id)) ids.push_back(std::move(id));
    }
    return ids;
}

} // namespace clinora::locks
