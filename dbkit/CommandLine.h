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

// Splits `line` as the Windows shell's CommandLineToArgvW does:
// - the first argument, the program, is taken literally: up to the next blank, or, when it starts with
//   a quote, up to the next quote (backslashes mean nothing there, so "C:\Prog\" ends at its quote);
// - in the other arguments blanks (space, tab) separate outside quotes, quotes group and are dropped;
//   2n backslashes before a quote give n backslashes and the quote groups, 2n+1 give n backslashes and
//   a literal quote; backslashes elsewhere are literal;
// - in a run of quotes every third one is literal, so "" inside quotes gives a quote and ends the
//   quoted part, and "" standing alone gives an empty argument.
// An empty line gives no arguments; a line that starts with a blank gives an empty program.
std::vector<std::string> commandLineToArgv(std::string_view line);

// The command that starts the stored command line `line`: its arguments as commandLineToArgv gives
// them (blanks around the line ignored), the program converted from its stored path to the native one,
// the working folder the program's own folder (the program text cut at its last backslash; a program in
// a drive's root works in that root), or `fallbackFolder` (stored text) for a program given by bare
// name, which is looked up in PATH. The window is asked to appear minimised. Nothing when the line names
// no program.
std::optional<process::Command> programCommand(std::string_view line, std::string_view fallbackFolder);

} // namespace clinora::dbkit
