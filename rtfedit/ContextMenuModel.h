// A pop-up menu as plain data: items with their text, command id, enabled flag and mark, separators
// and submenus. The editor builds it, the window turns it into a real menu, and tests read it.
#pragma once

#include "rtfedit/CommandTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace clinora::rtfedit {

struct MenuItem
{
    enum class Kind
    {
        Command,
        Separator,
        Submenu
    };
    Kind kind = Kind::Command;
    std::string text;
    int id = 0;
    bool enabled = true;
    Check check = Check::None;
    std::vector<MenuItem> children; // Submenu only
};

class ContextMenuModel
{
public:
    std::vector<MenuItem>& items() { return items_; }
    const std::vector<MenuItem>& items() const { return items_; }

    MenuItem& addCommand(std::string text, int id, bool enabled = true, Check check = Check::None);
    void addSeparator();
    // The new submenu, to which the caller adds items; the reference holds until the next item is
    // added at the top level.
    MenuItem& addSubmenu(std::string text);
    static MenuItem& addCommand(MenuItem& submenu, std::string text, int id, bool enabled = true,
                                Check check = Check::None);
    static void addSeparator(MenuItem& submenu);

    // The first item with this text, looked for in submenus too; nullptr when there is none.
    const MenuItem* find(std::string_view text) const;
    // The texts of the top level, "-" for a separator.
    std::vector<std::string> texts() const;
    static std::vector<std::string> texts(const std::vector<MenuItem>& items);

private:
    std::vector<MenuItem> items_;
};

} // namespace clinora::rtfedit
