// The text of one ini file, read with the old private-profile rules and edited line by line, so that a
// write changes only the line it must and leaves comments, order, line ends and encoding as they were.
//
// Encoding: a file that is valid UTF-8 (all-ASCII ones too) is UTF-8 and new text goes in as UTF-8; a
// file with a byte that cannot be UTF-8 is Windows-1252 and stays so, unless an edit leaves bytes that
// would read as UTF-8, when the whole file is written in UTF-8 so that no value reads differently.
//
// Reading rules: a line "[name]" opens a section (the name runs to the last "]", blanks trimmed); a line
// whose first non-blank is ";" is a comment; "key=value" is split at the first "=", key and value
// trimmed; a line without "=", or before the first section, is kept but is no entry. Sections and keys
// match ignoring case; when a name occurs twice the first wins. A value enclosed in a pair of matching
// quotes ("..." or '...') reads without them.
#pragma once

#include "platform/text/Text.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace clinora::profile {

// The outcome of an edit that can be refused: empty on success, else the text of the problem.
using Error = std::optional<std::string>;

class IniDocument
{
public:
    IniDocument() = default; // an empty new file: UTF-8, LF line ends

    // Never fails: bytes that do not parse as anything are kept as plain lines.
    static IniDocument parse(std::string_view bytes);

    // The file's bytes: lines not edited come back exactly as they were read.
    std::string bytes() const;
    text::Encoding encoding() const { return encoding_; }

    bool hasSection(std::string_view section) const;
    // The value as the old reader gives it; nullopt when the key is missing.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // Section names as first written, in file order, each once.
    std::vector<std::string> sections() const;
    // Keys of the (first) section, in file order, each once, as written.
    std::vector<std::string> keys(std::string_view section) const;
    // Keys and values of the (first) section, in file order, each key once.
    std::vector<std::pair<std::string, std::string>> entries(std::string_view section) const;

    // Sets a key, adding the key or the section when missing. Refused: names that would not read back
    // (empty, blanks at the ends, line breaks, a key with "=" or starting with "[" or ";"), a value with
    // a line break, text that is not UTF-8, or text the file's encoding cannot hold. A value that the
    // reader would trim or unquote is written in quotes, so it reads back as given.
    Error set(std::string_view section, std::string_view key, std::string_view value);
    // Adds an empty section unless one of that name exists.
    Error addSection(std::string_view section);
    // Remove every occurrence, so that nothing hidden behind a first duplicate comes to light.
    // True when something was removed.
    bool remove(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);

    // Checks used by set(), for callers that want to refuse a name before they start.
    static Error checkSection(std::string_view section);
    static Error checkKey(std::string_view key);

private:
    enum class Kind
    {
        Other,
        Section,
        Entry
    };
    struct Line
    {
        std::string raw; // bytes of the line, without its line end
        std::string eol; // "\r\n", "\n" or "" (last line without one)
        Kind kind = Kind::Other;
        std::string name;  // section name or key, UTF-8, trimmed
        std::string value; // entry value, UTF-8, trimmed, quotes kept
    };

    void classify(Line& line, bool& inSection) const;
    std::string toFile(std::string_view utf8) const;
    Error checkText(std::string_view utf8) const;
    std::size_t findSection(std::string_view section) const; // npos when missing
    std::size_t sectionEnd(std::size_t header) const;        // first line after the section
    void insertLine(std::size_t at, std::string raw);
    void terminateLastLine();
    // After an edit: a Windows-1252 file whose bytes would now read as UTF-8 (its last byte that
    // cannot be UTF-8 edited away, the rest pairing up like "Ã©") is turned into UTF-8, the one form
    // in which every value still reads as before. Others keep their encoding.
    void keepReadable();

    std::string bom_;
    std::vector<Line> lines_;
    text::Encoding encoding_ = text::Encoding::Utf8;
    std::string eol_ = "\n";
};

// The integer reading of an ini value: leading blanks, an optional sign, then the leading digits;
// `fallback` for empty text, 0 for text that does not start with a number; clamped to the int range.
int parseProfileInt(std::string_view value, int fallback);

} // namespace clinora::profile
