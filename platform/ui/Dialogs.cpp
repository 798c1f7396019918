// The dialog registry; see Dialogs.h.
#include "platform/ui/Dialogs.h"

#include "platform/log/Log.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>

namespace clinora::ui {

void Dialogs::setView(std::type_index logic, std::shared_ptr<const void> runner)
{
    std::lock_guard lock(mutex_);
    // An override pushed earlier stays in force, since find looks at the overrides before the
    // view.
    entries_[logic].view = std::move(runner);
}

void Dialogs::removeView(std::type_index logic)
{
    std::lock_guard lock(mutex_);
    const auto e = entries_.find(logic);
    if (e == entries_.end()) return;
    if (e->second.overrides.empty())
        entries_.erase(e); // the key names a type of the library that goes
    else
        e->second.view = nullptr;
}

int Dialogs::pushOverride(std::type_index logic, std::shared_ptr<const void> runner)
{
    std::lock_guard lock(mutex_);
    // Tokens start at 1 and are counted across all logic classes, so no two overrides share one.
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
    // The token, not the position, picks the override: with 1, 2 and 3 pushed, taking 2 away
    // leaves 3 in force. An unknown token removes nothing.
    o.erase(std::remove_if(o.begin(), o.end(), [token](const auto& p) { return p.first == token; }), o.end());
}

std::shared_ptr<const void> Dialogs::find(std::type_index logic, bool* registered) const
{
    std::lock_guard lock(mutex_);
    const auto e = entries_.find(logic);
    // An entry can outlive its last override without having a view, so finding the key is not
    // enough to call the class registered.
    if (registered) *registered = e != entries_.end() && (e->second.view || !e->second.overrides.empty());
    if (e == entries_.end()) return nullptr;
    // The shared pointer handed out keeps the runner alive after the lock is released, even if it
    // is removed while its dialog is open.
    if (!e->second.overrides.empty()) return e->second.overrides.back().second;
    return e->second.view;
}

void Dialogs::reportMissingView(std::type_index logic)
{
    int stato = 0;
    // The demangler allocates its text with malloc, hence std::free as the deleter.
    const std::unique_ptr<char, void (*)(void*)> nome(
        abi::__cxa_demangle(logic.name(), nullptr, nullptr, &stato), std::free);
    const std::string classe = stato == 0 && nome ? nome.get() : logic.name();
    log::warning("ui: dialog without a view", classe);
    messageBox("La finestra di dialogo richiesta non e' disponibile in questo programma (" + classe +
                   ").\nL'operazione non e' stata eseguita.",
               "Errore", Icon::Error);
}

Dialogs& dialogs()
{
    static Dialogs d;
    return d;
}

} // namespace clinora::ui
