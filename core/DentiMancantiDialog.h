// The logic of the missing-teeth dialog ("Denti Mancanti"): 52 tooth boxes over the folder's
// missing-teeth string, one character per tooth, '1' missing and '0' present (permanent teeth first,
// then the deciduous ones, in the order of the boxes of SchemaDentiDialog.h).
#pragma once

#include "platform/ui/Ui.h"

#include <array>
#include <string>

namespace clinora::core {

class TDentiMancantiDialog
{
public:
    static constexpr int Risorsa = 108;
    static constexpr const char* kCaption = "Denti Mancanti";
    static constexpr int IdDeseleziona = 133, IdNormali = 134, IdDecidui = 135;
    static constexpr std::size_t kDenti = 52, kPermanenti = 32;

    // `mancanti` is read by SetupWindow and written by CanClose.
    TDentiMancantiDialog(ui::Owner owner, std::string& mancanti);

    ui::Owner owner() const { return owner_; }
    void setOwner(ui::Owner owner) { owner_ = owner; }

    // The boxes by position in the string.
    std::array<bool, kDenti> Caselle{};
    bool Selezionata(int id) const;
    void Imposta(int id, bool spuntata);

    // Each '1' of the string checks its box (a short or foreign string checks what it says).
    void SetupWindow();
    void BNTutti();   // "Des&eleziona": unchecks every box
    void BNNormali(); // "&Normali": checks the permanent teeth
    void BNDecidui(); // "&Decidui": checks the deciduous teeth
    // Writes the 52 characters.
    bool CanClose();

private:
    ui::Owner owner_;
    std::string& mancanti_;
};

} // namespace clinora::core
