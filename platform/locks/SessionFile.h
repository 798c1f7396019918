// The operating-system half of the record locks: one file per live session in the lock folder, held with
// an open-file-description lock for as long as the session lives.
//
// The file is created under a private name, locked, checked, and only then renamed to
// "session-<id>.lck", so a session file that others can see is always locked while its holder lives.
// OFD locks belong to the open file description, not to the process: closing some other descriptor of
// the same file does not drop them, and two sessions in one process conflict like two processes do.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::locks {

class SessionFile
{
public:
    // Creates and locks a new session file in `folder` with a fresh random id; `content` is written into it
    // for people who look at the folder. Null with an Italian `error` text when the folder is missing, not
    // a folder, not writable, or its file system does not enforce the locks.
    static std::unique_ptr<SessionFile> create(const std::filesystem::path& folder, std::string_view content,
                                               std::string* error);
    ~SessionFile(); // removes the file, then drops the lock

    SessionFile(const SessionFile&) = delete;
    SessionFile& operator=(const SessionFile&) = delete;

    const std::string& id() const { return id_; }

    enum class Probe
    {
        Held,    // its holder lives
        Free,    // the file exists and nobody holds it: the holder is gone
        Missing, // no such session file (or the id is no session id)
        Unknown  // the file could not be tested
    };
    // Tests the session `id` in `folder` with a short read lock, dropped at once.
    static Probe probe(const std::filesystem::path& folder, std::string_view id);

    // Removes the file of a session found gone. Missing files are no error.
    static void remove(const std::filesystem::path& folder, std::string_view id);

    // The ids of the session files present in `folder`.
    static std::vector<std::string> list(const std::filesystem::path& folder);

    static bool isValidId(std::string_view id); // 32 lower-case hexadecimal digits
    static std::filesystem::path pathOf(const std::filesystem::path& folder, std::string_view id);

private:
    SessionFile(std::filesystem::path folder, std::string id, int fd);
    std::filesystem::path folder_;
    std::string id_;
    int fd_ = -1;
};

} // namespace clinora::locks
