// "Proprietà zona sensibile": the name, rectangle, text point and text direction of one zone. Every
// field is checked before the zone changes, so a refused field leaves the zone as it was.
#pragma once

#include "platform/ui/Ui.h"
#include "tools/zones/FileZone.h"

#include <array>
#include <string>

namespace clinora::zones {

inline constexpr const char* kCaptionProprieta = "Proprietà zona sensibile";

class TOKBottomDlg
{
public:
    explicit TOKBottomDlg(const Zona& zona, ui::Owner owner = {});

    // The fields as the dialog shows them; the direction is the list's index (-1: none chosen).
    std::string EditNome;
    std::array<std::string, 6> numeri; // X, Y, X1, Y1, XT, YT
    int direzione = 0;

    // OK: true, with the result in Risultato(), when every field is valid; else a box names the first
    // field refused and the dialog stays open.
    bool OKBtnClick();
    const Zona& Risultato() const { return zona_; }
    ui::Owner owner() const { return owner_; }

    static constexpr std::array<const char*, 6> kEtichette = {"X", "Y", "X1", "Y1", "XT", "YT"};

private:
    Zona zona_;
    ui::Owner owner_;
};

} // namespace clinora::zones
