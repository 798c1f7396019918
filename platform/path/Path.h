// Stored paths (as the old workstations wrote them: backslashes, drive letters) and native paths.
// Stored text is kept as it was; conversion happens only at the file-system boundary.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::path {

// Where each drive letter of a stored path lives on this machine. Letters are upper case.
// Without an entry, a drive maps to the default root (the user's home folder unless set).
class DriveTable
{
public:
    static DriveTable& instance();
    void set(char letter, std::filesystem::path root);
    void clear(); // drops every entry and the default root set by setDefaultRoot
    void setDefaultRoot(std::filesystem::path root);
    std::filesystem::path rootOf(char letter) const;
    // The letter whose root holds `native`, if any (longest root wins). "C:" without an entry of its
    // own stands for the default root, so paths under the home folder come back as "C:\...".
    std::optional<char> letterOf(const std::filesystem::path& native) const;

private:
    // Roots are read from any thread that resolves a path; changes are rare (set-up, tests).
    mutable std::mutex mutex_;
    std::map<char, std::filesystem::path> roots_;
    std::optional<std::filesystem::path> defaultRoot_;
};

// Stored path text to a native path: "\" becomes "/", "C:\" maps through the drive table, and every
// component that does not exist as written is looked up case-insensitively in its folder (the first
// match in name order wins). A relative stored path stays relative. Components that do not exist at
// all are kept as written, so the result also names files to be created.
std::filesystem::path toNative(std::string_view stored);

// A native path back to stored text: under a drive root it becomes "X:\...", else the path with "\".
std::string toStored(const std::filesystem::path& native);

// Joins stored or native pieces with the separator `a` already uses ("\" when it has none).
std::string join(std::string_view a, std::string_view b);

// The existing entry of `folder` whose name equals `name` ignoring case, if any.
std::optional<std::filesystem::path> findNoCase(const std::filesystem::path& folder, std::string_view name);

// True when `name` is a plain file name: not empty, no separator, not "." or "..", no NUL.
// Callers that take a name from outside check it before joining it to a folder.
bool isPlainName(std::string_view name);

} // namespace clinora::path
