// Command ids to handlers and enablers.
#include "rtfedit/CommandTable.h"

namespace clinora::rtfedit {

void CommandTable::add(int id, Handler handler, Enabler enabler)
{
    entries_[id] = Entry{std::move(handler), std::move(enabler)};
}

void CommandTable::addRange(int first, int last, std::function<void(int)> handler,
                            std::function<CommandState(int)> enabler)
{
    // With first greater than last the loop adds nothing.
    for (int id = first; id <= last; ++id) {
        Enabler e;
        // Without a caller's enabler, e stays empty. A lambda around the empty function would look
        // like a real enabler to execute() and state(), and calling it would throw.
        if (enabler) e = [enabler, id] { return enabler(id); };
        add(
            id, [handler, id] { handler(id); }, std::move(e));
    }
}

bool CommandTable::has(int id) const
{
    return entries_.count(id) != 0;
}

bool CommandTable::execute(int id) const
{
    auto it = entries_.find(id);
    if (it == entries_.end()) return false;
    // The enabler is asked again at the moment of running, so a command disabled since its menu
    // was shown is refused here.
    if (it->second.enabler && !it->second.enabler().enabled) return false;
    if (it->second.handler) it->second.handler();
    return true;
}

std::optional<CommandState> CommandTable::state(int id) const
{
    auto it = entries_.find(id);
    if (it == entries_.end()) return std::nullopt;
    return it->second.enabler ? it->second.enabler() : CommandState{};
}

} // namespace clinora::rtfedit
