// Command lines as the old workstations stored them ("[Run]" entries of ordiva.ini and the like), e.g.
// "C:\Programmi\Sms Relay\smsrelay.exe" /min, split into an argument vector by exactly the rules the
// old system's own launcher applied, and turned into a command that starts the program directly (never
// through a shell, so nothing in the text is expanded or interpreted).
#pragma once

#include "platform/process/Process.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::dbkit {

// The command that starts the stored command line `line`: its arguments as process::splitCommandLine gives
// them (blanks around the line ignored), the program converted from its stored path to the native one,
// the working folder the program's own folder (the program text cut at its last backslash; a program in
// a drive's root works in that root), or `fallbackFolder` (stored text) for a program given by bare
// name, which is looked up in PATH. The window is asked to appear minimised. Nothing when the line names
// no program.
std::optional<process::Command> programCommand(std::string_view line, std::string_view fallbackFolder);

} // namespace clinora::dbkit
