// The outside-editor session: private temporary files, the bounded wait and the comparison.
#include "rtfedit/OutsideEditor.h"

#include "platform/process/Process.h"

#include <QCoreApplication>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace clinora::rtfedit {

FileStamp FileStamp::of(const fs::path& file)
{
    FileStamp s;
    struct stat st
    {
    };
    // Whatever makes stat fail, not just a missing file, gives the default stamp with exists
    // false.
    if (::stat(file.c_str(), &st) != 0) return s;
    s.exists = true;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    // Widened to 64 bits before the multiplication; 2 s and 5 ns give 2000000005.
    s.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.links = static_cast<std::uint64_t>(st.st_nlink);
    s.mode = static_cast<std::uint32_t>(st.st_mode);
    return s;
}

OutsideEditor::OutsideEditor() = default;

OutsideEditor::~OutsideEditor()
{
    end();
}

bool OutsideEditor::beginTemporary(std::string_view bytes, std::string_view extension, std::string* error)
{
    // Closes a session still open, so that its temporary folder is removed before folder_ is
    // overwritten. Changes not yet taken from it are lost.
    end();
    std::error_code ec;
    // With an error code the lookup returns an empty path instead of throwing, which leads to the
    // fallback below.
    fs::path root = tempRoot_.empty() ? fs::temp_directory_path(ec) : tempRoot_;
    if (root.empty()) root = "/tmp";
    // mkdtemp makes the folder with mode 0700: nobody else can read the notes or swap the file.
    std::string pattern = (root / "clinora-qvXXXXXX").string();
    // mkdtemp replaces the six X characters inside the string, so afterwards pattern holds the
    // name of the folder made.
    if (!::mkdtemp(pattern.data())) {
        if (error)
            *error =
                "Impossibile creare la cartella temporanea in " + root.string() + ": " + std::strerror(errno);
        return false;
    }
    folder_ = pattern;
    static std::atomic<unsigned> counter{0};
    char name[32];
    // Keeps the low 16 bits of process id plus counter: id 0x12345 with counter 0 gives "qv2345.".
    // A repeat after wrapping does no harm, as the folder is new.
    std::snprintf(name, sizeof name, "qv%04X.", (static_cast<unsigned>(::getpid()) + counter++) & 0xFFFFu);
    fs::path file = folder_ / (std::string(name) + std::string(extension));
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test, because buffered bytes may fail to reach the disk only at this
        // point, for example when it is full.
        out.close();
        if (!out) {
            if (error) *error = "Impossibile scrivere il file temporaneo " + file.string();
            fs::remove_all(folder_, ec);
            folder_.clear();
            return false;
        }
    }
    file_ = file;
    // Taken after the file is closed, so that our own writing is not reported as a change by
    // takeChanges().
    stamp_ = FileStamp::of(file_);
    return true;
}

bool OutsideEditor::beginOnFile(const fs::path& file, std::string* error)
{
    end();
    FileStamp s = FileStamp::of(file);
    if (!s.exists) {
        if (error) *error = "Il file " + file.string() + " non esiste";
        return false;
    }
    // folder_ stays empty here, which is how end() knows that the file must not be deleted.
    file_ = file;
    stamp_ = s;
    return true;
}

OutsideEditor::Wait OutsideEditor::launch(std::string* error)
{
    if (file_.empty()) {
        if (error) *error = "Nessun file da aprire";
        return Wait::NotStarted;
    }
    std::optional<process::Process> started;
    // A failure to start arrives as an exception and becomes NotStarted with its text in error.
    try {
        if (program_.empty()) {
            started.emplace(process::openWithDesktop(file_));
        } else {
            process::Command c;
            c.arguments = program_;
            c.arguments.push_back(file_.string());
            started.emplace(process::Process::start(c));
        }
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return Wait::NotStarted;
    }
    // Set for the whole wait because the events processed below can run other window code, which
    // can ask waiting().
    waiting_ = true;
    if (busy_) busy_(true);
    // The windows keep painting while we wait; the caller disabled what must not be used meanwhile.
    const process::Readiness r = started->waitUntilReady(
        [] {
            if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            return false;
        },
        waitLimit_, std::chrono::milliseconds(20));
    if (busy_) busy_(false);
    waiting_ = false;
    if (r == process::Readiness::Exited) return Wait::Ended;
    started->release(); // it runs on; it is reaped when it ends
    return Wait::Running;
}

bool OutsideEditor::takeChanges(std::string* bytes, std::string* error)
{
    if (file_.empty()) return false;
    // The stamp is taken before the content is read. If the program saves again during the
    // reading, the next stamp differs from this one and the file is read again.
    const FileStamp now = FileStamp::of(file_);
    if (now == stamp_) return false;
    if (!now.exists) {
        // Gone (an editor that saves by deleting and renaming may be half-way): compare again later.
        return false;
    }
    // stamp_ is left as it was, so the error comes back on later calls while the file stays this
    // large.
    if (now.size > kMaxFileBytes) {
        if (error) *error = "Il file " + file_.string() + " è troppo grande per essere una nota";
        return false;
    }
    std::ifstream in(file_, std::ios::binary);
    std::string data;
    if (in) {
        data.resize(static_cast<std::size_t>(now.size));
        in.read(data.data(), static_cast<std::streamsize>(data.size()));
        // Cut to what was really read, in case the file shrank after the stamp was taken.
        data.resize(static_cast<std::size_t>(in.gcount()));
    }
    // A short read sets both the fail and the end-of-file state and is accepted; failing to open
    // or a read error is not.
    if (!in && !in.eof()) {
        if (error) *error = "Impossibile leggere il file " + file_.string();
        return false;
    }
    stamp_ = now;
    if (bytes) *bytes = std::move(data);
    return true;
}

// Also run by the destructor and before a new session, so removal errors are ignored rather than
// thrown. Calling it without a session changes nothing.
void OutsideEditor::end()
{
    if (!folder_.empty()) {
        std::error_code ec;
        // Takes the whole folder, including backup files the outside program may have left beside
        // the note.
        fs::remove_all(folder_, ec);
    }
    folder_.clear();
    file_.clear();
    stamp_ = {};
}

} // namespace clinora::rtfedit
