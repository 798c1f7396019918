// The command table of one window: each command id maps to the function that carries it out and to
// the function that tells whether it can run now and how its item is marked. Menus, tool bars and
// pop-ups all go through the same table, so a button and a menu item never disagree.
#pragma once

#include <functional>
#include <map>
#include <optional>

namespace clinora::rtfedit {

// The mark of a menu item or tool button: plain, checked, or indeterminate (the selection is mixed).
enum class Check
{
    None,
    Checked,
    Indeterminate
};

struct CommandState
{
    bool enabled = true;
    Check check = Check::None;
    friend bool operator==(const CommandState&, const CommandState&) = default;
};

class CommandTable
{
public:
    using Handler = std::function<void()>;
    using Enabler = std::function<CommandState()>;

    // Adds or replaces the entry of `id`; without an enabler the command is always enabled, unmarked.
    void add(int id, Handler handler, Enabler enabler = {});
    // Adds one entry for each id of [first, last], the handler and enabler receiving the id.
    void addRange(int first, int last, std::function<void(int)> handler,
                  std::function<CommandState(int)> enabler = {});

    bool has(int id) const;
    // Runs the command when it is in the table and enabled; false otherwise.
    bool execute(int id) const;
    // The state of a command of the table; nothing for an id the table does not hold.
    std::optional<CommandState> state(int id) const;

private:
    struct Entry
    {
        Handler handler;
        Enabler enabler;
    };
    std::map<int, Entry> entries_;
};

} // namespace clinora::rtfedit
