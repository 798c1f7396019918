// The main program's entry point, after the program has made its application object (QApplication)
// and installed its user interface: the settings object, the single-instance rule, the application
// object's run, and the close of the engine and of the programs listed for closing.
#pragma once

#include "platform/ui/Ui.h"

#include <chrono>
#include <string>
#include <vector>

namespace clinora::shell {

// How long a second instance waits for the first one's frame to come up before it gives up.
inline constexpr std::chrono::milliseconds kAttesaPrimaIstanza{10000};

// `argomenti`: the command line, program first. The exit code: -1 when another instance runs (and
// `[Avvio]` "Multiple" is 0), 1 when an error ended the run (told in "Gestione Errori"), else the
// message loop's.
int OwlMain(const std::vector<std::string>& argomenti);

// The application's box for an error it caught: `testo` captioned "Gestione Errori", error icon.
void GestioneErrori(const std::string& testo, ui::Owner owner = {});

} // namespace clinora::shell
