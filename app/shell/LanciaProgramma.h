// Starting the outside programs of the main program: a stored command line (the old launcher's rules,
// never through a shell), the SMS program found or started by its window class, and the chart-zone
// editor. Every wait for a started program has a time limit, so the frame never hangs on a program
// that does not come up; a program that cannot be started is told in a box.
#pragma once

#include "platform/ipc/Window.h"
#include "platform/process/Process.h"
#include "platform/ui/Ui.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::shell {

// How long the program waits for another program to come up.
inline constexpr std::chrono::milliseconds kAttesaProgramma{10000};

// Starts the stored command line `riga` in `cartella` (stored text; none: this program's current folder)
// with the window shown as `mostra`, and waits at most `limite` until it is ready for input (a second
// time with `attendi`). False when it could not be started: the reason is shown in a box captioned
// with the command line (error icon, owned by `owner`).
bool LanciaProgramma(std::string_view riga, const std::optional<std::string>& cartella, bool attendi,
                     process::Show mostra, ui::Owner owner = {},
                     std::chrono::milliseconds limite = kAttesaProgramma);

// Starts `comando` (an argument vector, never a shell) and, with `attendi`, waits at most `limite` until
// it is ready for input. False when it could not be started: the reason is shown in a box captioned
// with the command line (error icon, owned by `owner`).
bool AvviaComando(const process::Command& comando, bool attendi, ui::Owner owner = {},
                  std::chrono::milliseconds limite = kAttesaProgramma);

// The SMS program's window (class "TRelaySms"): the running one, or the program started now and waited
// for, at most `limite`, until its window answers. The program is the registry's
// "SOFTWARE\Morvane Software\RelaySms" "App" of the current user, else "smsrelay" in this program's
// folder, started with no arguments. Nothing when it cannot be started (told in a box) or shows no
// window in time.
std::optional<ipc::Window> AvviaProgrammaSms(ui::Owner owner = {},
                                             std::chrono::milliseconds limite = kAttesaProgramma);

// The command of the chart-zone editor: "clareas" in this program's folder, with the background picture
// as its one argument when there is one.
std::vector<std::string> ComandoEditorZone(const std::optional<std::string>& sfondo);

// Starts the zone editor and waits at most `limite` until it is ready for input. When it cannot be
// started, the system's text for the error in a box owned by `owner`, captioned with the command line,
// error icon; false.
bool AvviaEditorZone(const std::optional<std::string>& sfondo, ui::Owner owner = {},
                     std::chrono::milliseconds limite = kAttesaProgramma);

} // namespace clinora::shell
