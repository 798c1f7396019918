// The dialog registry; see Dialogs.h.
#include "platform/ui/Dialogs.h"

#include <algorithm>

namespace clinora::ui {

void Dialogs::setView(std::type_index logic, std::shared_ptr<const void> runner)
{
    std::lock_guard lock(mutex_);
    entries_[logic].view = std::move(runner);
}

int Dialogs::pushOverride(std::type_index logic, std::shared_ptr<const void> runner)
{
    std::lock_guard lock(mutex_);
    const int token = ++nextToken_;
    entries_[logic].overrides.emplace_back(token, std::move(runner));
    return token;
}

void Dialogs::popOverride(std::type_index logic, int token)
{
    std::lock_guard lock(mutex_);
    const auto e = entries_.find(logic);
    if (e == entries_.end()) return;
    auto& o = e->second.overrides;
    o.erase(std::remove_if(o.begin(), o.end(), [token](const auto& p) { return p.first == token; }), o.end());
}

std::shared_ptr<const void> Dialogs::find(std::type_index logic) const
{
    std::lock_guard lock(mutex_);
    const auto e = entries_.find(logic);
    if (e == entries_.end()) return nullptr;
    if (!e->second.overrides.empty()) return e->second.overrides.back().second;
    return e->second.view;
}

Dialogs& dialogs()
{
    static Dialogs d;
    return d;
}

} // namespace clinora::ui
