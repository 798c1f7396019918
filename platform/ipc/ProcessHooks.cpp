// Glue between platform/process and the window calls.
#include "platform/ipc/ProcessHooks.h"

#include "platform/ipc/Window.h"
#include "platform/process/Process.h"

namespace clinora::ipc {

// Ties process control to windows known by class: closing runs through a hook that sends a Close
// request, readiness through a test that repeats the window lookup on every call.
bool installProcessHooks()
{
    const process::CloseWindowHook previous = process::setCloseWindowHook(
        [](std::string_view windowClass) { return requestClose(Target(windowClass)); });
    return static_cast<bool>(previous);
}

std::function<bool()> windowAnswers(std::string windowClass)
{
    return [windowClass = std::move(windowClass)] { return findWindow(windowClass).has_value(); };
}

} // namespace clinora::ipc
