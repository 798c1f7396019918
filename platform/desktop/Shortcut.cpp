// Desktop Entry files for start icons.
#include "platform/desktop/Shortcut.h"

#include <fstream>
#include <system_error>

namespace clinora::desktop {

namespace fs = std::filesystem;

namespace {

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise be negative and
// count as below 0x20, so accented names would be refused.
bool hasControl(std::string_view s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// One argument in double quotes, with the four characters that must be escaped inside them.
std::string asArgument(std::string_view argument)
{
    std::string out = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
        // A percent sign starts a field code in an Exec line, so a literal one is written twice:
        // 100% becomes 100%%.
        if (c == '%') out += '%';
    }
    out += '"';
    return out;
}

// A value of type string: a backslash is written as two.
std::string stringValue(std::string_view s)
{
    std::string out;
    for (const char c : s) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

} // namespace

std::string execLine(const fs::path& program, const std::vector<std::string>& arguments)
{
    std::string line = asArgument(program.string());
    for (const std::string& a : arguments)
        line += " " + asArgument(a);
    // The two escapings must run in this order, because a reader undoes the string escapes first
    // and the quoting second. One backslash in a path becomes two in asArgument and four in the
    // file.
    return stringValue(line);
}

bool createShortcut(const fs::path& folder, const Shortcut& shortcut, std::string* error)
{
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // Checked before anything is written. stringValue escapes only backslashes, so a line end
    // inside any of these texts would start a new key line in the entry.
    bool control = hasControl(shortcut.name) || hasControl(shortcut.description) ||
                   hasControl(shortcut.program.string()) || hasControl(shortcut.workingFolder.string());
    for (const std::string& a : shortcut.arguments)
        control = control || hasControl(a);
    if (control) return fail("Il collegamento contiene caratteri di controllo");
    // The name becomes a file name inside the folder, so a slash, which could lead to another
    // folder, is refused.
    if (shortcut.name.empty() || shortcut.name.find('/') != std::string::npos || shortcut.name == "." ||
        shortcut.name == "..")
        return fail("Nome del collegamento non valido: " + shortcut.name);

    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.0\n"
                       "Name=" +
                       stringValue(shortcut.name) + "\n";
    if (!shortcut.description.empty()) text += "Comment=" + stringValue(shortcut.description) + "\n";
    text += "Exec=" + execLine(shortcut.program, shortcut.arguments) + "\n";
    if (!shortcut.workingFolder.empty())
        text += "Path=" + stringValue(shortcut.workingFolder.string()) + "\n";
    text += "Terminal=false\n";

    std::error_code ec;
    const fs::path target = folder / (shortcut.name + ".desktop");
    // The temporary file lies in the same folder as the target, so the rename stays within one
    // file system and can replace an older entry in one step.
    const fs::path temporary = folder / ("." + shortcut.name + ".desktop.new");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // A stream that could not be opened stays failed through the write, so this one test
        // covers opening, writing and flushing.
        if (!out.flush()) {
            fs::remove(temporary, ec);
            return fail("Impossibile scrivere " + target.string());
        }
    }
    // The mode is changed under the temporary name, after the block above has closed the stream.
    fs::permissions(temporary, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return fail("Impossibile scrivere " + target.string());
    }
    return true;
}

} // namespace clinora::desktop
