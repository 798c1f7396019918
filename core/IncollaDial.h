// The logic of the paste dialog: the code under which a copied main code is pasted into the price
// list, proposed as the copied code. OK refuses an empty code or one too long for the table.
#pragma once

#include "platform/ui/Ui.h"

#include <string>

namespace clinora::core {

class TIncollaDial
{
public:
    static constexpr int Risorsa = 106, IdSigla = 137;
    static constexpr const char* kCaption = "Incolla";
    static constexpr const char* kEtichetta = "Incolla con la Sigla ";

    explicit TIncollaDial(ui::Owner owner, std::string sigla = {});

    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    std::string Sigla; // the box's text

    // OK: the code is trimmed; an empty code or one longer than a code can be is refused with a box.
    bool CanClose();

private:
    ui::Owner owner_;
};

} // namespace clinora::core
