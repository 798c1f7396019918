// The plain pop-up menu of the editor windows.
#include "rtfedit/ContextMenuModel.h"

namespace clinora::rtfedit {

namespace {
MenuItem command(std::string text, int id, bool enabled, Check check)
{
    MenuItem m;
    m.kind = MenuItem::Kind::Command;
    m.text = std::move(text);
    m.id = id;
    m.enabled = enabled;
    m.check = check;
    return m;
}

MenuItem separator()
{
    MenuItem m;
    m.kind = MenuItem::Kind::Separator;
    return m;
}

// Searches depth first in menu order: a submenu's own text is compared before its children, and
// the children before the next sibling. The result points into the vectors, so adding items can
// invalidate it.
const MenuItem* findIn(const std::vector<MenuItem>& items, std::string_view text)
{
    for (const MenuItem& m : items) {
        // Separators are skipped because their text is empty and would otherwise match a search
        // for an empty text.
        if (m.kind != MenuItem::Kind::Separator && m.text == text) return &m;
        if (m.kind == MenuItem::Kind::Submenu)
            if (const MenuItem* found = findIn(m.children, text)) return found;
    }
    return nullptr;
}
} // namespace

// The reference is to the last element of the vector; the next item added at the top level can
// move the storage and leave it dangling.
MenuItem& ContextMenuModel::addCommand(std::string text, int id, bool enabled, Check check)
{
    items_.push_back(command(std::move(text), id, enabled, check));
    return items_.back();
}

void ContextMenuModel::addSeparator()
{
    items_.push_back(separator());
}

MenuItem& ContextMenuModel::addSubmenu(std::string text)
{
    MenuItem m;
    m.kind = MenuItem::Kind::Submenu;
    m.text = std::move(text);
    items_.push_back(std::move(m));
    return items_.back();
}

// Changes the submenu's children and not the top level, so the caller's reference to the submenu
// stays valid while it is filled.
MenuItem& ContextMenuModel::addCommand(MenuItem& submenu, std::string text, int id, bool enabled, Check check)
{
    submenu.children.push_back(command(std::move(text), id, enabled, check));
    return submenu.children.back();
}

void ContextMenuModel::addSeparator(MenuItem& submenu)
{
    submenu.children.push_back(separator());
}

const MenuItem* ContextMenuModel::find(std::string_view text) const
{
    return findIn(items_, text);
}

std::vector<std::string> ContextMenuModel::texts() const
{
    return texts(items_);
}

std::vector<std::string> ContextMenuModel::texts(const std::vector<MenuItem>& items)
{
    std::vector<std::string> out;
    // Does not go down into submenus: a submenu gives its own text. Pass its children to list
    // them.
    for (const MenuItem& m : items)
        out.push_back(m.kind == MenuItem::Kind::Separator ? "-" : m.text);
    return out;
}

} // namespace clinora::rtfedit
