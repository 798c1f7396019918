// The "Note" dialog of the unpaid balances: the patient's note, edited; the window writes it on OK.
#pragma once

#include "platform/ui/Ui.h"

#include <string>

namespace clinora::summaries {

class TNoteSospesiDlg
{
public:
    static constexpr const char* kCaption = "Note";
    static constexpr int kLunghezza = 60; // the registry's "Altro"

    std::string Altro;

    ui::Owner owner() const { return owner_; }
    void ImpostaOwner(ui::Owner owner) { owner_ = owner; }

private:
    ui::Owner owner_;
};

} // namespace clinora::summaries
