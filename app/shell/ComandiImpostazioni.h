// The frame's commands of the general settings that live here: the changes of the access passwords,
// the multi-user and system settings and the about box.
#pragma once

#include "app/shell/IdComandi.h"
#include "platform/ui/Ui.h"
#include "rtfedit/CommandTable.h"

#include <array>
#include <functional>
#include <utility>

namespace clinora::shell {

inline constexpr int CmMultiutenzaSistema = id::MultiutenzaSistema, CmInformazioni = id::Informazioni;
// Each password change command with its area.
inline constexpr std::array<std::pair<int, const char*>, 6> kComandiPassword = {
    {{24341, "1"}, {24345, "2"}, {407, "3"}, {1657, "4"}, {24346, "5"}, {24347, "6"}}};

// Adds the commands to `comandi`; `owner` gives the main window when a command runs.
void AggiungiComandiImpostazioni(rtfedit::CommandTable& comandi, std::function<ui::Owner()> owner);

} // namespace clinora::shell
