// The one way code below the windows runs a dialog. A dialog is a logic class (fields, checks, what OK
// does) and a view that shows it; the library that holds the views registers, per logic class, how to
// show it, and the logic runs `ui::dialogs().run(logic)` without knowing any widget. Tests put a runner
// of their own in place for a scope (ScopedDialog), which goes away with the scope even when an assertion
// ends the test early.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>
#include <vector>

namespace clinora::ui {

class Dialogs
{
public:
    // Shows the dialog of `logic` and answers true when it was closed with OK.
    template <class Logic> using Runner = std::function<bool(Logic&)>;

    // Makes `runner` the view of `Logic` dialogs, replacing an earlier one; the libraries of views call
    // it once, when they are loaded.
    template <class Logic> void add(Runner<Logic> runner)
    {
        setView(typeid(Logic), std::make_shared<Runner<Logic>>(std::move(runner)));
    }

    // Takes the view of `Logic` away again: a library that is unloaded (a plug-in) leaves no runner of
    // its code behind. Test overrides in force stay.
    template <class Logic> void remove() { removeView(typeid(Logic)); }

    // Runs the dialog of `logic` through the runner in force: the innermost test override, else the
    // view. False, with `logic` untouched, when nothing can show it; when no view was ever registered
    // for `Logic` (a program that left its library's views out) that is an error, logged and told in a
    // box, never a silent Cancel. An empty test override stands for "no window" and says nothing.
    template <class Logic> bool run(Logic& logic) const
    {
        bool registrata = false;
        const std::shared_ptr<const void> r = find(typeid(Logic), &registrata);
        const auto* runner = static_cast<const Runner<Logic>*>(r.get());
        if (!registrata) reportMissingView(typeid(Logic));
        return runner && *runner && (*runner)(logic);
    }

    // True when something can show `Logic` dialogs.
    template <class Logic> bool has() const
    {
        const std::shared_ptr<const void> r = find(typeid(Logic));
        return r && *static_cast<const Runner<Logic>*>(r.get());
    }

    // For ScopedDialog: puts `runner` in force above the others and answers a token to take it away
    // with.
    int pushOverride(std::type_index logic, std::shared_ptr<const void> runner);
    void popOverride(std::type_index logic, int token);

private:
    struct Entry
    {
        std::shared_ptr<const void> view;
        std::vector<std::pair<int, std::shared_ptr<const void>>> overrides; // innermost last
    };
    void setView(std::type_index logic, std::shared_ptr<const void> runner);
    void removeView(std::type_index logic);
    // The runner in force; `registered` (when given) tells whether a view or an override exists at all.
    std::shared_ptr<const void> find(std::type_index logic, bool* registered = nullptr) const;
    static void reportMissingView(std::type_index logic);

    mutable std::mutex mutex_;
    std::map<std::type_index, Entry> entries_;
    int nextToken_ = 0;
};

// The registry of this process.
Dialogs& dialogs();

// For tests: `runner` shows the `Logic` dialogs while this object lives, in place of the view (an empty
// runner stands for "no window can show it"). Overrides nest; each one leaves with its own scope.
template <class Logic> class ScopedDialog
{
public:
    explicit ScopedDialog(typename Dialogs::Runner<Logic> runner)
        : token_(dialogs().pushOverride(typeid(Logic),
                                        std::make_shared<typename Dialogs::Runner<Logic>>(std::move(runner))))
    {
    }
    ~ScopedDialog() { dialogs().popOverride(typeid(Logic), token_); }
    ScopedDialog(const ScopedDialog&) = delete;
    ScopedDialog& operator=(const ScopedDialog&) = delete;

private:
    int token_;
};

} // namespace clinora::ui
