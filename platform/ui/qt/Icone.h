// The icons of the commands: the descriptor's name (Comandi.h) looked up in the desktop's icon theme,
// else in the freedesktop theme that the program installs, else in the small set of pictograms of our
// own that the program carries.
#pragma once

#include <QIcon>
#include <string_view>

namespace clinora::ui {

// The icon named `nome` (theme first, then our own); a null icon when neither has it.
QIcon icona(std::string_view nome);
// The icon of command `id`; null when it has no descriptor or no icon.
QIcon iconaComando(int id);
// True when our own set carries `nome` (so that the icon never depends on the theme).
bool iconaPropria(std::string_view nome);

} // namespace clinora::ui
