// Ini text kept as lines of the file's own bytes; names and values are decoded once per line so that
// lookups compare UTF-8 text, while untouched lines are written back exactly as they were read.
#include "platform/profile/IniDocument.h"

#include <algorithm>

#include <climits>
#include <cstdint>

namespace clinora::profile {

namespace {

// Splits ini bytes into lines that hold the raw bytes plus a decoded name and value, then answers
// lookups from the decoded part and writes output from the raw part. Parsing settles the encoding
// first, because classifying a line depends on it. Edits validate their text, change or insert raw
// lines in the file's encoding, and end in keepReadable(), which may switch the whole document to
// UTF-8. Lookups share findSection() and sectionEnd(), so they see the first section of a name up
// to the next header.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool hasLineBreakOrNul(std::string_view s)
{
    // The explicit length 3 keeps the NUL in the search set; built from the literal alone, the
    // view would stop before it.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool isQuoted(std::string_view v)
{
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

// Strips one layer only: ""a"" comes back as "a" with its quotes, which set() relies on to store
// values that are themselves quoted.
std::string unquote(std::string_view v)
{
    return std::string(isQuoted(v) ? v.substr(1, v.size() - 2) : v);
}

} // namespace

IniDocument IniDocument::parse(std::string_view bytes)
{
    IniDocument doc;
    // The mark is set aside so that it does not become part of the first line, where it would hide
    // a "[" from classify(); bytes() puts it back.
    if (bytes.substr(0, kBom.size()) == kBom) {
        doc.bom_ = std::string(kBom);
        bytes.remove_prefix(kBom.size());
    }
    doc.encoding_ = text::detect(bytes);
    bool eolSeen = false;
    while (!bytes.empty()) {
        Line line;
        const std::size_t nl = bytes.find('\n');
        std::string_view raw = bytes.substr(0, nl);
        // A last line without "\n" keeps an empty eol, so it is written back without one. Text
        // ending in "\n" produces no extra empty line, because the loop stops once no bytes
        // remain.
        if (nl == std::string_view::npos) {
            bytes = {};
        } else {
            bytes.remove_prefix(nl + 1);
            line.eol = "\n";
            if (!raw.empty() && raw.back() == '\r') {
                raw.remove_suffix(1);
                line.eol = "\r\n";
            }
            // The first line end found becomes the one for inserted lines; in a file with mixed
            // ends each line that was read still keeps its own.
            if (!eolSeen) doc.eol_ = line.eol;
            eolSeen = true;
        }
        line.raw = std::string(raw);
        doc.lines_.push_back(std::move(line));
    }
    bool inSection = false;
    for (Line& line : doc.lines_)
        doc.classify(line, inSection);
    return doc;
}

// Derives kind, name and value from raw, using the current encoding_. inSection carries over from
// line to line, so lines must be passed in file order; it turns true at the first header and is
// not reset.
void IniDocument::classify(Line& line, bool& inSection) const
{
    const std::string utf8 =
        encoding_ == text::Encoding::Windows1252 ? text::fromWindows1252(line.raw) : line.raw;
    const std::string_view t = text::trim(utf8);
    line.kind = Kind::Other;
    line.name.clear();
    line.value.clear();
    if (t.empty() || t.front() == ';') return;
    if (t.front() == '[') {
        // Searching from the right lets a name contain "]": "[ a]b ] x" gives "a]b", and the text
        // after the last bracket is ignored. A "[" with no "]" falls through to the entry test
        // below.
        if (const std::size_t close = t.rfind(']'); close != std::string_view::npos) {
            line.kind = Kind::Section;
            line.name = text::trimmed(t.substr(1, close - 1));
            inSection = true;
            return;
        }
    }
    const std::size_t eq = t.find('=');
    if (!inSection || eq == std::string_view::npos) return;
    line.name = text::trimmed(t.substr(0, eq));
    // A line such as "=5" has no key to look up, so it stays Other and survives only as raw text.
    if (line.name.empty()) return;
    line.kind = Kind::Entry;
    line.value = text::trimmed(t.substr(eq + 1));
}

std::string IniDocument::bytes() const
{
    std::string out = bom_;
    for (const Line& line : lines_) {
        out += line.raw;
        out += line.eol;
    }
    return out;
}

std::size_t IniDocument::findSection(std::string_view section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && text::equalsNoCase(lines_[i].name, section)) return i;
    return std::string::npos;
}

std::size_t IniDocument::sectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section)
        ++i;
    return i;
}

bool IniDocument::hasSection(std::string_view section) const
{
    return findSection(section) != std::string::npos;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const
{
    const std::size_t h = findSection(section);
    if (h == std::string::npos) return std::nullopt;
    // The first match returns at once, so a later duplicate key, or a second section of the same
    // name, is not consulted.
    for (std::size_t i = h + 1, end = sectionEnd(h); i < end; ++i)
        if (lines_[i].kind == Kind::Entry && text::equalsNoCase(lines_[i].name, key))
            return unquote(lines_[i].value);
    return std::nullopt;
}

std::vector<std::string> IniDocument::sections() const
{
    std::vector<std::string> out;
    for (const Line& line : lines_) {
        if (line.kind != Kind::Section) continue;
        bool seen = false;
        for (const std::string& s : out)
            seen = seen || text::equalsNoCase(s, line.name);
        if (!seen) out.push_back(line.name);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> IniDocument::entries(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> out;
    const std::size_t h = findSection(section);
    if (h == std::string::npos) return out;
    for (std::size_t i = h + 1, end = sectionEnd(h); i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Entry) continue;
        // Names are compared ignoring case against those already collected, so "Port=1" followed
        // by "PORT=2" yields just Port with 1, the same answer get() gives.
        bool seen = false;
        for (const auto& entry : out)
            seen = seen || text::equalsNoCase(entry.first, line.name);
        if (!seen) out.emplace_back(line.name, unquote(line.value));
    }
    return out;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const
{
    std::vector<std::string> out;
    for (auto& entry : entries(section))
        out.push_back(std::move(entry.first));
    return out;
}

Error IniDocument::checkSection(std::string_view section)
{
    // A "]" inside the name is allowed, since classify() closes the name at the last bracket.
    // Outer blanks are refused because trimming would make the name read back differently.
    if (section.empty() || text::trim(section).size() != section.size() || hasLineBreakOrNul(section))
        return "Nome di sezione non valido: \"" + std::string(section) + "\"";
    return std::nullopt;
}

Error IniDocument::checkKey(std::string_view key)
{
    if (key.empty() || text::trim(key).size() != key.size() || hasLineBreakOrNul(key) ||
        key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';')
        return "Nome di chiave non valido: \"" + std::string(key) + "\"";
    return std::nullopt;
}

Error IniDocument::checkText(std::string_view utf8) const
{
    if (!text::isValidUtf8(utf8)) return std::string("Il testo non è in UTF-8 valido");
    if (encoding_ == text::Encoding::Windows1252) {
        bool lossless = true;
        // The converted text is thrown away; only the lossless flag matters. toFile() reports no
        // loss, so this check has to come before it.
        text::toWindows1252(utf8, '?', &lossless);
        if (!lossless)
            return "Il testo \"" + std::string(utf8) +
                   "\" contiene caratteri che la codifica del file (Windows-1252) non può rappresentare";
    }
    return std::nullopt;
}

std::string IniDocument::toFile(std::string_view utf8) const
{
    return encoding_ == text::Encoding::Windows1252 ? text::toWindows1252(utf8) : std::string(utf8);
}

void IniDocument::terminateLastLine()
{
    // Without this, appending "b=2" after an unterminated "a=1" would produce the single line
    // "a=1b=2".
    if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = eol_;
}

// Expects raw already in the file's encoding, and at no greater than the line count. Inserting
// shifts later lines, so indexes found earlier past this point are stale.
void IniDocument::insertLine(std::size_t at, std::string raw)
{
    if (at == lines_.size()) terminateLastLine();
    Line line;
    line.raw = std::move(raw);
    line.eol = eol_;
    bool inSection = true; // new lines always go into a section, or are one
    classify(line, inSection);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

Error IniDocument::addSection(std::string_view section)
{
    if (auto error = checkSection(section)) return error;
    if (auto error = checkText(section)) return error;
    if (hasSection(section)) return std::nullopt;
    // Puts one blank line before the new header, unless the document is empty or already ends in a
    // blank line.
    if (!lines_.empty() && !text::trim(lines_.back().raw).empty()) insertLine(lines_.size(), "");
    insertLine(lines_.size(), toFile("[" + std::string(section) + "]"));
    keepReadable();
    return std::nullopt;
}

Error IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    if (auto error = checkSection(section)) return error;
    if (auto error = checkKey(key)) return error;
    if (hasLineBreakOrNul(value))
        return std::string("Il valore contiene un ritorno a capo: \"") + std::string(value) + "\"";
    // All three texts are checked before the first edit, so a refusal here leaves the document
    // untouched.
    for (std::string_view t : {section, key, value})
        if (auto error = checkText(t)) return error;

    // The value 'a' in single quotes is stored as "'a'", and unquote() then removes just the outer
    // pair. An empty value needs no quotes and is stored as "key=".
    const bool needsQuotes =
        (!value.empty() && (isBlank(value.front()) || isBlank(value.back()))) || isQuoted(value);
    const std::string stored = needsQuotes ? "\"" + std::string(value) + "\"" : std::string(value);

    std::size_t h = findSection(section);
    if (h == std::string::npos) {
        if (auto error = addSection(section)) return error;
        // toFile() has to run after addSection(), whose keepReadable() may have changed the
        // encoding.
        insertLine(lines_.size(), toFile(std::string(key) + "=" + stored));
        keepReadable();
        return std::nullopt;
    }
    const std::size_t end = sectionEnd(h);
    // Starts at the header, so a section without entries gets its first key directly below it.
    // Otherwise the key goes after the last entry, ahead of trailing blank lines and comments:
    // with entries at 5 and 6 and a blank at 7, it is inserted at 7.
    std::size_t lastEntry = h;
    for (std::size_t i = h + 1; i < end; ++i) {
        Line& line = lines_[i];
        if (line.kind != Kind::Entry) continue;
        lastEntry = i;
        if (!text::equalsNoCase(line.name, key)) continue;
        // Compares the value as read, so setting 5 over a stored "5" keeps the quotes and changes
        // no byte; IniFile::modify() then skips replacing the file.
        if (unquote(line.value) == value) return std::nullopt;
        // Keep the key as written and the blanks around "=", replace only the value.
        std::size_t cut = line.raw.find('=') + 1;
        while (cut < line.raw.size() && (line.raw[cut] == ' ' || line.raw[cut] == '\t'))
            ++cut;
        // "Port =  80" set to 81 becomes "Port =  81". Everything after the blanks is replaced,
        // including blanks that followed the old value. The decoded value is updated alongside so
        // that get() agrees with raw.
        line.raw = line.raw.substr(0, cut) + toFile(stored);
        line.value = stored;
        keepReadable();
        return std::nullopt;
    }
    insertLine(lastEntry + 1, toFile(std::string(key) + "=" + stored));
    keepReadable();
    return std::nullopt;
}

bool IniDocument::remove(std::string_view section, std::string_view key)
{
    bool removed = false;
    bool inMatch = false;
    for (std::size_t i = 0; i < lines_.size();) {
        const Line& line = lines_[i];
        // Re-evaluated at each header, so the scan also reaches later sections of the same name.
        if (line.kind == Kind::Section) inMatch = text::equalsNoCase(line.name, section);
        if (inMatch && line.kind == Kind::Entry && text::equalsNoCase(line.name, key)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        } else {
            // The index moves only when nothing was erased, as an erase brings the next line to
            // the same position.
            ++i;
        }
    }
    if (removed) keepReadable();
    return removed;
}

bool IniDocument::removeSection(std::string_view section)
{
    bool removed = false;
    // The search restarts after each erase because positions have shifted; each pass removes at
    // least the header, so the loop ends. Comments and blank lines up to the next header go too.
    for (std::size_t h = findSection(section); h != std::string::npos; h = findSection(section)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h),
                     lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd(h)));
        removed = true;
    }
    if (removed) keepReadable();
    return removed;
}

void IniDocument::keepReadable()
{
    if (encoding_ != text::Encoding::Windows1252) return;
    const std::string all = bytes();
    // Pure ASCII bytes mean the same in both encodings, so there is nothing to convert and
    // encoding_ stays as it is.
    const bool ascii =
        std::all_of(all.begin(), all.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || text::detect(all) == text::Encoding::Windows1252) return;
    // Bytes C3 A9, "Ã©" in Windows-1252, would reload as "é"; converted they become C3 83 C2 A9
    // and still read "Ã©". Names and values are already UTF-8, so only raw changes, and encoding_
    // must follow or later decoding would convert twice.
    for (Line& line : lines_)
        line.raw = text::fromWindows1252(line.raw);
    encoding_ = text::Encoding::Utf8;
}

int parseProfileInt(std::string_view value, int fallback)
{
    std::size_t i = 0;
    while (i < value.size() && isBlank(value[i]))
        ++i;
    if (i == value.size()) return fallback;
    bool negative = false;
    // Takes one sign at most: "+-5" stops at the second sign and gives 0.
    if (value[i] == '+' || value[i] == '-') negative = value[i++] == '-';
    std::int64_t n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        n = n * 10 + (value[i] - '0');
        // Capping at 2147483648, one above INT_MAX, prevents overflow on long digit runs and still
        // lets a negative result reach INT_MIN exactly; a positive one is lowered to INT_MAX
        // afterwards.
        if (n > static_cast<std::int64_t>(INT_MAX) + 1) n = static_cast<std::int64_t>(INT_MAX) + 1;
    }
    if (negative) n = -n;
    if (n > INT_MAX) n = INT_MAX;
    return static_cast<int>(n);
}

} // namespace clinora::profile
