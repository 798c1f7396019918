// The messaging layer's part in starting and ending other programs: platform/process asks a window
// class to close through the hook installed here, and waits for a started program's window class to
// answer through windowAnswers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace clinora::ipc {

// Makes process::closeWindowClass post a close request to the first window of the class. Call once
// at program start; answers whether a previous hook was replaced.
bool installProcessHooks();

// A readiness test for process::Process::waitUntilReady and process::launch: true once a window of
// the class listens.
std::function<bool()> windowAnswers(std::string windowClass);

} // namespace clinora::ipc
