// Stored paths to native paths and back. Data folders copied from the old workstations keep names in
// whatever case the old file system happened to show ("ROSSI.DB" beside "rossi.db" in the tables), so
// every component missing as written is looked up ignoring case before a file is opened.
#include "platform/path/Path.h"

#include "platform/text/Text.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace clinora::path {

namespace {

fs::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return "/";
}

char upperLetter(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool isDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The components of a stored or native text, split at either separator; empty ones are dropped.
std::vector<std::string> components(std::string_view s)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || isSeparator(s[i])) {
            if (i > start) out.emplace_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// True when `base` is `p` or one of its ancestors, compared component by component.
bool isUnder(const fs::path& p, const fs::path& base)
{
    auto pi = p.begin();
    for (auto bi = base.begin(); bi != base.end(); ++bi, ++pi) {
        if (bi->empty()) continue; // the empty name a trailing separator leaves
        if (pi == p.end() || *pi != *bi) return false;
    }
    return true;
}

} // namespace

DriveTable& DriveTable::instance()
{
    static DriveTable table;
    return table;
}

void DriveTable::set(char letter, fs::path root)
{
    std::lock_guard lock(mutex_);
    roots_[upperLetter(letter)] = std::move(root);
}

void DriveTable::clear()
{
    std::lock_guard lock(mutex_);
    roots_.clear();
    defaultRoot_.reset();
}

void DriveTable::setDefaultRoot(fs::path root)
{
    std::lock_guard lock(mutex_);
    defaultRoot_ = std::move(root);
}

fs::path DriveTable::rootOf(char letter) const
{
    std::lock_guard lock(mutex_);
    if (auto it = roots_.find(upperLetter(letter)); it != roots_.end()) return it->second;
    return defaultRoot_ ? *defaultRoot_ : homeFolder();
}

std::optional<char> DriveTable::letterOf(const fs::path& native) const
{
    std::map<char, fs::path> candidates;
    {
        std::lock_guard lock(mutex_);
        candidates = roots_;
        if (!candidates.count('C')) candidates['C'] = defaultRoot_ ? *defaultRoot_ : homeFolder();
    }
    const fs::path target = native.lexically_normal();
    std::optional<char> best;
    std::size_t bestLength = 0;
    for (const auto& [letter, root] : candidates) {
        const fs::path r = root.lexically_normal();
        if (r.empty() || !isUnder(target, r)) continue;
        const std::size_t length = std::distance(r.begin(), r.end());
        if (!best || length > bestLength) {
            best = letter;
            bestLength = length;
        }
    }
    return best;
}

std::optional<fs::path> findNoCase(const fs::path& folder, std::string_view name)
{
    if (name.empty()) return std::nullopt;
    std::error_code ec;
    const fs::path exact = folder / fs::path(std::string(name));
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;

    // Names on disk may still be in the old code page; compare them as text.
    std::vector<std::string> matches;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (text::equalsNoCase(text::decode(entry), text::decode(name))) matches.push_back(entry);
    }
    if (matches.empty()) return std::nullopt;
    return folder / *std::min_element(matches.begin(), matches.end());
}

fs::path toNative(std::string_view stored)
{
    if (stored.empty()) return {};
    fs::path base;   // where lookups start
    fs::path result; // what is returned (relative for a relative stored path)
    std::string_view rest = stored;
    if (rest.size() >= 2 && isDriveLetter(rest[0]) && rest[1] == ':') {
        base = DriveTable::instance().rootOf(rest[0]);
        result = base;
        rest.remove_prefix(2);
    } else if (isSeparator(rest[0])) {
        base = "/";
        result = "/";
    } else {
        std::error_code ec;
        base = fs::current_path(ec);
    }

    bool lookingUp = !base.empty();
    for (const std::string& part : components(rest)) {
        std::string name = part;
        if (lookingUp && part != "." && part != "..") {
            if (auto found = findNoCase(base, part))
                name = found->filename().string();
            else
                lookingUp = false; // nothing below a missing folder can exist either
        }
        base /= name;
        result /= name;
    }
    return result;
}

std::string toStored(const fs::path& native)
{
    if (native.is_absolute()) {
        if (auto letter = DriveTable::instance().letterOf(native)) {
            const fs::path root = DriveTable::instance().rootOf(*letter).lexically_normal();
            const fs::path rel = native.lexically_normal().lexically_relative(root);
            std::string out{*letter, ':', '\\'};
            bool first = true;
            for (const auto& part : rel) {
                if (part.empty() || part == ".") continue;
                if (!first) out += '\\';
                out += part.string();
                first = false;
            }
            return out;
        }
    }
    std::string out = native.string();
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

std::string join(std::string_view a, std::string_view b)
{
    if (a.empty()) return std::string(b);
    while (!b.empty() && isSeparator(b.front()))
        b.remove_prefix(1);
    std::string out(a);
    if (isSeparator(out.back())) return out + std::string(b);
    const char sep = a.find('\\') != std::string_view::npos  ? '\\'
                     : a.find('/') != std::string_view::npos ? '/'
                                                             : '\\';
    out += sep;
    out += b;
    return out;
}

bool isPlainName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

} // namespace clinora::path
