// The print margins dialog of the preview: left, right, top and bottom in the printer's device units.
// Its logic edits the caller's two sizes only when OK finds four valid numbers.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/ui/Ui.h"

#include <string>

namespace clinora::dbkit {

class TMarginiDialog
{
public:
    static constexpr int IdSinistro = 136, IdDestro = 137, IdAlto = 139, IdBasso = 140;
    static constexpr const char* kCaption = "Margini Stampa";
    static constexpr std::size_t kLunghezza = 15; // characters an edit takes

    // The fields start with the four margins as integers.
    TMarginiDialog(gdi::Size& margine1, gdi::Size& margine2);

    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    // The transfer data, as the edits show them.
    std::string sinistro, destro, alto, basso;

    // OK: each field must be a whole number from 0 up (a box says which is not); then the margins take
    // the four values. False, with the margins untouched, when a field is refused.
    bool CanClose();

private:
    gdi::Size& m1_;
    gdi::Size& m2_;
    ui::Owner owner_;
};

} // namespace clinora::dbkit
