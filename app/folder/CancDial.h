// The logic of the dialog "Cancella tutto" (resource 557) of the folder window: two check boxes, both
// ticked at first, choose whether the folder's treatments and / or its ledger movements are deleted.
#pragma once

#include "platform/ui/Ui.h"

namespace clinora::folder {

class TCancDial
{
public:
    static constexpr const char* kCaption = "Cancella tutto";
    static constexpr const char* kClinica = "&Cancella Cartella Clinica";
    static constexpr const char* kContabile = "Cance&lla Cartella Contabile";
    static constexpr int IdClinica = 100, IdContabile = 101;

    explicit TCancDial(ui::Owner owner) : owner_(owner) {}
    ui::Owner owner() const { return owner_; }

    bool Clinica = true;   // box 100
    bool Contabile = true; // box 101

private:
    ui::Owner owner_;
};

} // namespace clinora::folder
