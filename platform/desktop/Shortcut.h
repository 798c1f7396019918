// Desktop shortcuts: a start icon on the user's desktop is a Desktop Entry file (".desktop") of the
// freedesktop.org format, in place of the old shell links.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace clinora::desktop {

struct Shortcut
{
    std::string name;                    // the icon's text and the file's name ("Clinora 2001")
    std::string description;             // its tooltip
    std::filesystem::path program;       // what it starts
    std::vector<std::string> arguments;  // given to the program, each as one argument
    std::filesystem::path workingFolder; // where the program starts
};

// The Exec line of a program and its arguments: every piece quoted as one argument, so blanks and
// the reserved characters keep their meaning, "%" doubled, and the whole escaped
// as a string value of the file.
std::string execLine(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// Writes `<folder>/<name>.desktop` (replacing one there), executable by its owner as desktops ask of
// launchers, through a temporary file so that a failure leaves no half file. False with the reason
// in `error` when a text holds a line end or a control character, or the file cannot be written.
bool createShortcut(const std::filesystem::path& folder, const Shortcut& shortcut, std::string* error);

} // namespace clinora::desktop
