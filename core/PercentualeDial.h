// The logic of the percentage dialog: a signed whole percentage by which every price of the list
// changes, and the step to which euro prices are then rounded up.
#pragma once

#include "platform/ui/Ui.h"

#include <array>
#include <string>
#include <string_view>

namespace clinora::core {

class TPercentualeDial
{
public:
    static constexpr int Risorsa = 107, IdPercentuale = 136, IdArrotondamento = 137;
    static constexpr const char* kCaption = "Applica Percentuale";
    static constexpr const char* kEtichettaPercentuale = "Percentuale (-+%)";
    static constexpr const char* kEtichettaArrotondamento = "Arrotondamento superiore a";
    static constexpr std::size_t kMaxPercentuale = 4; // characters
    static constexpr std::string_view kCaratteriPercentuale = "0123456789-";
    // The rounding choices; the index is the step code of the euro step rounding.
    static const std::array<std::string, 5> kArrotondamenti;

    explicit TPercentualeDial(ui::Owner owner);

    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    std::string Percentuale; // the box's text
    int Arrotondamento = 0;  // the selected choice (0 "Nessuno")

    // True when `testo` may stand in the percentage box.
    static bool Ammesso(std::string_view testo);
    // The percentage as a standard text-to-integer conversion reads it: an optional minus and the
    // digits that follow; 0 for an empty or unreadable text.
    int ValorePercentuale() const;

    // OK: refuses, with a box, a text the box would not take or a rounding choice out of the list.
    bool CanClose();

private:
    ui::Owner owner_;
};

} // namespace clinora::core
