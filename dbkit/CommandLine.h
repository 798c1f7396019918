// Command lines as the old workstations stored them ("[Run]" entries of ordiva.ini and the like), e.g.
// "C:\Programmi\Sms Relay\smsrelay.exe" /min, split into an argument vector by exactly the rules the
// old system's own launcher applied, and turned into a command that starts the program directly (never
// through a shell, so nothing in the text is expanded or interpreted).
#pragma once

#include "platform/process/Process.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace clinora::dbkit {

// The command that starts the stored command line `line`: its arguments as process::splitCommandLine gives
// them (blanks around the line ignored), the program converted from its stored path to the native one,
// the working folder the program's own folder (the program text cut at its last backslash; a program in
// a drive's root works in that root), or `fallbackFolder` (stored text) for a program given by bare
// name, which is looked up in PATH. The window is asked to appear minimised. Nothing when the line names
// no program.
std::optional<process::Command> programCommand(std::string_view line, std::string_view fallbackFolder);

// A readiness test for process::Process::waitUntilReady, in place of waiting until a started program is
// idle for input: true once the program's main thread is asleep waiting for something (its event loop
// at rest) at two looks in a row. A program whose state cannot be read counts as ready, so that nothing
// waits on a guess.
std::function<bool()> readyForInput(pid_t pid);

} // namespace clinora::dbkit
