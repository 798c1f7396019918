// The small dialog of one treatment type: its code ("Sigla", two characters) and its description
// ("Tipologia"). OK refuses an empty or unusable field with a box.
#pragma once

#include "platform/ui/Ui.h"

#include <string>

namespace clinora::dbkit {

class TDatiPrestDialog
{
public:
    static constexpr int IdSigla = 101, IdTipologia = 102;
    static constexpr const char* kCaption = "Tipologia";
    static constexpr std::size_t kMaxSigla = 2;      // characters
    static constexpr std::size_t kMaxTipologia = 60; // characters

    explicit TDatiPrestDialog(std::string sigla = {}, std::string tipologia = {});

    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    // The transfer data.
    std::string sigla;
    std::string tipologia;

    // OK: both fields are trimmed; an empty one gives "Inserire la sigla" or "Inserire la tipologia", a
    // field too long or a code that the settings file cannot hold as a key is refused as well.
    bool CanClose();

private:
    ui::Owner owner_;
};

} // namespace clinora::dbkit
