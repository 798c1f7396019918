// The splash window shown while the program starts: the program's name and the version text, until
// the main window is up.
#pragma once

#include <memory>
#include <string>

namespace clinora::shell {

// Shows the splash at once; it goes when the handle is dropped.
std::shared_ptr<void> MostraSplash(const std::string& versione);

} // namespace clinora::shell
