// Registry hives over ini files.
//
// How values are stored: a DWORD as "dword:" and eight hex digits (as in .reg files); a string as its
// text, unless the text holds a line break or NUL or itself starts with "dword:" or "sz:" - then it
// is "sz:" followed by the text with "%", CR, LF and NUL written as %25, %0D, %0A, %00. Every edit goes
// through IniFile::update, so one change (a whole key tree deleted, say) lands in the file at once.
#include "platform/registry/Registry.h"

#include "platform/text/Text.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace clinora::registry {

namespace {

using Components = std::vector<std::string>;
using profile::Error;
using profile::IniDocument;

// Both prefixes are recognised in either case, so "DWORD:0000000F" from a hand edit is read as a
// number too.
constexpr std::string_view kDwordPrefix = "dword:";
constexpr std::string_view kEscapedPrefix = "sz:";

// Empty parts are dropped, so "\a\\b\" gives "a" and "b", and a path of backslashes alone gives no
// parts, which the callers take as the root.
Components split(std::string_view key)
{
    Components out;
    std::size_t start = 0;
    // The loop runs one step past the last character, so that the final part is closed without
    // code of its own.
    for (std::size_t i = 0; i <= key.size(); ++i) {
        if (i == key.size() || key[i] == '\\') {
            if (i > start) out.emplace_back(key.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// The components of a key path a caller gives, or the reason it cannot be a key.
Error checkKeyPath(const Components& parts)
{
    // Blanks around a section name are trimmed on reading, so such a key would not be found under
    // its own name, and a line break would cut the header in two. The length 3 is given because
    // the literal holds a NUL, at which a plain C string would end.
    for (const std::string& part : parts)
        if (text::trim(part).size() != part.size() ||
            part.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return "Nome di chiave del registro non valido: \"" + part + "\"";
    return std::nullopt;
}

// The path is put together with single backslashes, whatever the caller typed. It names a section
// when the file has none for the key yet.
std::string joinKey(const Components& parts)
{
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += '\\';
        out += part;
    }
    return out;
}

// True when `parts` is `prefix` or lies below it.
bool startsWith(const Components& parts, const Components& prefix)
{
    // Whole parts are compared, so "a\bc" is not below "a\b" as it would be in a comparison of
    // text. An empty prefix, the root, matches everything.
    if (parts.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (!text::equalsNoCase(parts[i], prefix[i])) return false;
    return true;
}

// The first section that names the key, spelled as in the file.
std::optional<std::string> sectionOf(const IniDocument& doc, const Components& key)
{
    for (const std::string& section : doc.sections()) {
        const Components parts = split(section);
        // Equal length together with the prefix test means the same path, ignoring case and
        // doubled backslashes. Reading and writing both settle on this first match, so they meet
        // in the same section.
        if (parts.size() == key.size() && startsWith(parts, key)) return section;
    }
    return std::nullopt;
}

// Every section spelling that names exactly the key (hand edits may leave "a\b" and "a\\b").
std::vector<std::string> sectionsOf(const IniDocument& doc, const Components& key, bool withSubKeys)
{
    // The names are copied out, which lets callers remove sections from the document while they go
    // through the list.
    std::vector<std::string> out;
    for (const std::string& section : doc.sections()) {
        const Components parts = split(section);
        if (startsWith(parts, key) && (withSubKeys || parts.size() == key.size())) out.push_back(section);
    }
    return out;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && text::equalsNoCase(s.substr(0, prefix.size()), prefix);
}

std::optional<std::uint32_t> parseHex(std::string_view s)
{
    // Eight digits fill 32 bits exactly, so the sum below cannot overflow. "1F" gives 1, then 1 *
    // 16 + 15 = 31.
    if (s.empty() || s.size() > 8) return std::nullopt;
    std::uint32_t n = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        n = n * 16 + static_cast<std::uint32_t>(d);
    }
    return n;
}

// A whole decimal number in the int or DWORD range, as a DWORD.
std::optional<std::uint32_t> parseDecimal(std::string_view s)
{
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Ten digits are enough for 4294967295 and fit easily in 64 bits. Longer text is refused, even
    // if it is just zeros in front.
    if (s.empty() || s.size() > 10) return std::nullopt;
    std::int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (negative) n = -n;
    // The range joins int and DWORD, from -2147483648 to 4294967295. Both "-1" and "4294967295"
    // come out as FFFFFFFF, which readInt turns into -1.
    if (n < INT32_MIN || n > static_cast<std::int64_t>(UINT32_MAX)) return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

// The kind says which of the other two members counts: text for String, dword for Dword.
struct Value
{
    ValueKind kind = ValueKind::Missing;
    std::string text;
    std::uint32_t dword = 0;
};

// Turns stored text back into a value and is the inverse of encodeString and encodeDword. It does
// not return Missing, since it is called once an entry has been found.
Value decodeValue(std::string_view stored)
{
    Value v;
    if (startsWithNoCase(stored, kDwordPrefix)) {
        // If the digits are not valid, as in "dword:xyz", the code falls through and the whole
        // text counts as a plain string, so a damaged entry stays readable.
        if (auto n = parseHex(stored.substr(kDwordPrefix.size()))) {
            v.kind = ValueKind::Dword;
            v.dword = *n;
            return v;
        }
    }
    v.kind = ValueKind::String;
    if (!startsWithNoCase(stored, kEscapedPrefix)) {
        v.text = std::string(stored);
        return v;
    }
    stored.remove_prefix(kEscapedPrefix.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // Two more characters must follow the "%". For "%0D" at the very end, i + 2 is the index
        // of the "D" and still inside the text.
        if (stored[i] == '%' && i + 2 < stored.size()) {
            if (auto n = parseHex(stored.substr(i + 1, 2))) {
                v.text += static_cast<char>(*n);
                // Together with the loop's own step this passes the three characters of the
                // escape.
                i += 2;
                continue;
            }
        }
        v.text += stored[i]; // a stray "%" is kept as it is
    }
    return v;
}

// Plain text is stored unchanged, "50%" included, since "%" has a meaning only after "sz:". Text
// that starts with a prefix must be escaped too, or it would be read as something else: "sz:x"
// becomes "sz:sz:x", and "50%" with a line feed becomes "sz:50%25%0A".
std::string encodeString(std::string_view value)
{
    const bool plain = value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos &&
                       !startsWithNoCase(value, kDwordPrefix) && !startsWithNoCase(value, kEscapedPrefix);
    if (plain) return std::string(value);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(kEscapedPrefix);
    for (char c : value) {
        if (c == '%' || c == '\r' || c == '\n' || c == '\0') {
            out += '%';
            out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            out += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string encodeDword(std::uint32_t n)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(kDwordPrefix);
    // Going from the highest four bits to the lowest gives eight digits every time: 15 becomes
    // "0000000f".
    for (int shift = 28; shift >= 0; shift -= 4)
        out += kHex[(n >> shift) & 0xF];
    return out;
}

fs::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // getpwuid returns a pointer to storage that later calls may overwrite, so the folder is
    // copied into a path at once.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return "/";
}

} // namespace

fs::path hiveFile(Hive hive)
{
    if (hive == Hive::LocalMachine) {
        // The variable names the file itself, not a folder, and an empty one counts as not set.
        if (const char* file = std::getenv("CLINORA_MACHINE_REGISTRY"); file && *file) return file;
        return "/etc/xdg/Morvane Software/registry.ini";
    }
    fs::path config;
    // A relative XDG_CONFIG_HOME is to be ignored, as the base-directory rules say.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        config = xdg;
    else
        config = homeFolder() / ".config";
    return config / "Morvane Software" / "registry.ini";
}

Registry::Registry(Hive hive) : Registry(hive, hiveFile(hive)) {}

Registry::Registry(Hive hive, fs::path file) : hive_(hive), ini_(std::move(file)) {}

// It returns false so that callers can write "return ok || fail(...)", and it is const because
// reading methods record errors as well.
bool Registry::fail(std::string message) const
{
    error_ = std::move(message);
    return false;
}

std::optional<IniDocument> Registry::document() const
{
    // error_ is cleared before each load. After a read that finds nothing, an empty error_ means
    // the entry is not there, and a filled one that the file could not be read.
    error_.clear();
    auto doc = ini_.load();
    if (!doc) error_ = ini_.error();
    return doc;
}

// IniFile creates a file but not its folder, so this has to run before an update that may add
// something.
bool Registry::prepareFolder()
{
    error_.clear();
    std::error_code ec;
    const fs::path folder = ini_.path().parent_path();
    // A bare file name has no parent and lies in the current folder. An error in the test counts
    // as "no folder" and is then reported by create_directories.
    if (folder.empty() || fs::is_directory(folder, ec)) return true;
    // If another process makes the folder in between, this is no error, so both can go on.
    fs::create_directories(folder, ec);
    if (ec) return fail("Impossibile creare la cartella \"" + folder.string() + "\": " + ec.message());
    return true;
}

bool Registry::openKey(std::string_view key) const
{
    const Components parts = split(key);
    const auto doc = document();
    if (!doc) return false;
    // The root has no section of its own. It opens whenever the file can be read, even if it is
    // missing or empty.
    if (parts.empty()) return true;
    for (const std::string& section : doc->sections())
        if (startsWith(split(section), parts)) return true;
    return false;
}

bool Registry::createKey(std::string_view key)
{
    const Components parts = split(key);
    if (auto error = checkKeyPath(parts)) return fail(*error);
    if (parts.empty()) return true;
    if (openKey(key)) return true;
    // openKey also returns false when the file cannot be read. A filled error_ tells this from a
    // key that does not exist, and nothing is created then.
    if (!error_.empty() || !prepareFolder()) return false;
    const bool ok = ini_.update([&](IniDocument& doc) -> Error {
        // The look in openKey was without the lock, so another process may have added the key
        // since. The test is repeated on the text that update has just read.
        for (const std::string& section : doc.sections())
            if (startsWith(split(section), parts)) return std::nullopt; // made meanwhile
        return doc.addSection(joinKey(parts));
    });
    return ok || fail(ini_.error());
}

bool Registry::deleteKey(std::string_view key)
{
    const Components parts = split(key);
    // No parts would match every section, and the deletion would empty the whole file.
    if (parts.empty()) return fail("La radice del registro non si può cancellare");
    bool found = false;
    const bool ok = ini_.update([&](IniDocument& doc) -> Error {
        for (const std::string& section : sectionsOf(doc, parts, true))
            found = doc.removeSection(section) || found;
        return std::nullopt;
    });
    if (!ok) return fail(ini_.error());
    // Finding nothing is no error for update, and an unchanged text is not saved. It is reported
    // here instead.
    error_.clear();
    return found || fail("La chiave \"" + std::string(key) + "\" non esiste");
}

ValueKind Registry::valueKind(std::string_view key, std::string_view name) const
{
    const auto doc = document();
    if (!doc) return ValueKind::Missing;
    const auto section = sectionOf(*doc, split(key));
    if (!section) return ValueKind::Missing;
    const auto stored = doc->get(*section, name);
    // Missing stands for an unreadable file as well as for an absent key or value.
    return stored ? decodeValue(*stored).kind : ValueKind::Missing;
}

std::optional<std::string> Registry::readString(std::string_view key, std::string_view name) const
{
    const auto doc = document();
    if (!doc) return std::nullopt;
    const auto section = sectionOf(*doc, split(key));
    // Without a section there is nothing to look up, so an absent key and an absent value both end
    // in nullopt.
    const auto stored = section ? doc->get(*section, name) : std::nullopt;
    if (!stored) return std::nullopt;
    Value v = decodeValue(*stored);
    // A number is not turned into text. A caller that takes either kind has to ask valueKind or
    // try readInt too.
    if (v.kind != ValueKind::String) return std::nullopt;
    return std::move(v.text);
}

std::optional<int> Registry::readInt(std::string_view key, std::string_view name) const
{
    const auto doc = document();
    if (!doc) return std::nullopt;
    const auto section = sectionOf(*doc, split(key));
    const auto stored = section ? doc->get(*section, name) : std::nullopt;
    if (!stored) return std::nullopt;
    const Value v = decodeValue(*stored);
    std::optional<std::uint32_t> n;
    if (v.kind == ValueKind::Dword)
        n = v.dword;
    else
        n = parseDecimal(text::trim(v.text));
    if (!n) return std::nullopt;
    // The bits are taken as signed, so dword:ffffffff reads as -1, the reverse of the cast in
    // writeInt.
    return static_cast<int>(static_cast<std::int32_t>(*n));
}

bool Registry::writeString(std::string_view key, std::string_view name, std::string_view value)
{
    const Components parts = split(key);
    if (auto error = checkKeyPath(parts)) return fail(*error);
    if (parts.empty()) return fail("La radice del registro non contiene valori");
    if (!prepareFolder()) return false;
    const std::string stored = encodeString(value);
    const bool ok = ini_.update([&](IniDocument& doc) -> Error {
        // The section is looked up inside the update, in the text read under the lock. An existing
        // spelling such as "A\\B" is reused; a new section for the same key would be hidden behind
        // it when read.
        return doc.set(sectionOf(doc, parts).value_or(joinKey(parts)), name, stored);
    });
    return ok || fail(ini_.error());
}

bool Registry::writeInt(std::string_view key, std::string_view name, int value)
{
    const Components parts = split(key);
    if (auto error = checkKeyPath(parts)) return fail(*error);
    if (parts.empty()) return fail("La radice del registro non contiene valori");
    if (!prepareFolder()) return false;
    // The cast keeps the bits of a negative number: -1 is stored as dword:ffffffff.
    const std::string stored = encodeDword(static_cast<std::uint32_t>(value));
    const bool ok = ini_.update([&](IniDocument& doc) -> Error {
        return doc.set(sectionOf(doc, parts).value_or(joinKey(parts)), name, stored);
    });
    return ok || fail(ini_.error());
}

bool Registry::deleteValue(std::string_view key, std::string_view name)
{
    const Components parts = split(key);
    bool found = false;
    const bool ok = ini_.update([&](IniDocument& doc) -> Error {
        // The value goes from every spelling of this key, so no second copy is left behind.
        // Sub-keys are left out and keep their values of the same name.
        for (const std::string& section : sectionsOf(doc, parts, false))
            found = doc.remove(section, name) || found;
        return std::nullopt;
    });
    if (!ok) return fail(ini_.error());
    error_.clear();
    return found || fail("Il valore \"" + std::string(name) + "\" non esiste");
}

std::vector<std::string> Registry::subKeys(std::string_view key) const
{
    std::vector<std::string> out;
    const Components parts = split(key);
    const auto doc = document();
    if (!doc) return out;
    for (const std::string& section : doc->sections()) {
        const Components below = split(section);
        // The key's own section is skipped, which also makes sure that the index parts.size()
        // below exists.
        if (below.size() <= parts.size() || !startsWith(below, parts)) continue;
        // The part right after the key is its child, even if that has no section of its own: for
        // "a", the section "a\b\c" gives "b".
        const std::string& child = below[parts.size()];
        // Several sections can lie under one child, so it is added once, in the spelling that
        // comes first in the file.
        if (std::none_of(out.begin(), out.end(),
                         [&](const std::string& s) { return text::equalsNoCase(s, child); }))
            out.push_back(child);
    }
    std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return text::compareNoCase(a, b) < 0;
    });
    return out;
}

std::vector<std::string> Registry::valueNames(std::string_view key) const
{
    const auto doc = document();
    if (!doc) return {};
    const auto section = sectionOf(*doc, split(key));
    // Names come in the order of the file, unlike the sorted sub-keys. A key that exists only
    // through its sub-keys has no section and gives an empty list.
    return section ? doc->keys(*section) : std::vector<std::string>{};
}

} // namespace clinora::registry
