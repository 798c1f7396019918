// Editing a note in an outside program: the text goes to a file, the program is started on it, and the
// file is compared when the program has ended or the user comes back to the window; a changed file is
// taken back. A note without a file of its own goes to a private temporary folder (mode 0700, in the
// system's temporary folder, never the data folder), removed when the session ends.
//
// Desktop programs often hand a file to an instance already running and end at once, so the end of
// the program we started says nothing about the end of the editing. The session therefore stays open
// after the wait, and the file is compared again (and only then removed) when the user comes back.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::process {
class Process;
}

namespace clinora::rtfedit {

// What of a file tells that it changed: its identity (device, inode: a save by renaming gives a new
// one), size, times to the nanosecond, links and mode.
struct FileStamp
{
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    std::uint64_t links = 0;
    std::uint32_t mode = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;

    static FileStamp of(const std::filesystem::path& file);
};

class OutsideEditor
{
public:
    // Notes larger than this are not read back (a file that grew without bound is not a note).
    static constexpr std::uint64_t kMaxFileBytes = 256ull * 1024 * 1024;

    enum class Wait
    {
        NotStarted, // no program could be started
        Ended,      // the program ended within the wait
        Running     // the wait's limit passed first; the program runs on
    };

    OutsideEditor();
    ~OutsideEditor(); // ends the session
    OutsideEditor(const OutsideEditor&) = delete;
    OutsideEditor& operator=(const OutsideEditor&) = delete;

    // The program and its first arguments; the file is added as the last argument. Empty (the
    // default): the desktop's program for the file's type.
    void setProgram(std::vector<std::string> program) { program_ = std::move(program); }
    const std::vector<std::string>& program() const { return program_; }
    // The longest time launch() waits for the program's end (window events are processed meanwhile).
    void setWaitLimit(std::chrono::milliseconds limit) { waitLimit_ = limit; }
    std::chrono::milliseconds waitLimit() const { return waitLimit_; }
    // Called with true before the wait and false after it, so that the window can be disabled.
    void setBusyHook(std::function<void(bool)> hook) { busy_ = std::move(hook); }
    // Where private folders are made; empty: the system's temporary folder.
    void setTemporaryRoot(std::filesystem::path root) { tempRoot_ = std::move(root); }

    // Starts a session on a new temporary file "qv....<extension>" holding `bytes` (the extension
    // without its dot). False, with the reason in `error`, when the folder or the file cannot be made.
    bool beginTemporary(std::string_view bytes, std::string_view extension, std::string* error = nullptr);
    // Starts a session on a file of the caller's, which stays when the session ends.
    bool beginOnFile(const std::filesystem::path& file, std::string* error = nullptr);

    // Starts the program on the session's file and waits for its end, at most the wait limit.
    // NotStarted leaves the session open; the caller ends it. `error` receives why it did not start.
    Wait launch(std::string* error = nullptr);

    // True when the file differs from when it was last seen; `bytes` then receives its content and the
    // new state becomes the one compared next. False, with `error` set, when it changed but cannot be
    // read (it is compared again next time).
    bool takeChanges(std::string* bytes, std::string* error = nullptr);

    bool active() const { return !file_.empty(); }
    bool waiting() const { return waiting_; }
    bool temporary() const { return !folder_.empty(); }
    const std::filesystem::path& file() const { return file_; }
    // Removes the temporary file and its folder (a file of the caller's stays); the session is over.
    void end();

private:
    std::vector<std::string> program_;
    std::chrono::milliseconds waitLimit_{std::chrono::seconds(5)};
    std::function<void(bool)> busy_;
    std::filesystem::path tempRoot_;
    std::filesystem::path folder_; // the private folder of a temporary file
    std::filesystem::path file_;
    FileStamp stamp_;
    bool waiting_ = false;
};

} // namespace clinora::rtfedit
