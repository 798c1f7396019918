// Dialog 209 "Intestazione stampa": the header line of the printouts ("[Stampe]" "Intest" of the common
// "agenda.ini", at most 119 characters) and the two print fonts ("Intes" and "Memo" of "[Font]" of the
// local one). A font chosen is written at once; "Annulla" puts the fonts back as they were.
#pragma once

#include "agenda/CopiaSezioni.h"
#include "platform/ui/Ui.h"

#include <string>

namespace clinora::agenda {

class TIntStampe
{
public:
    static constexpr int Risorsa = 209;
    static constexpr const char* kCaption = "Intestazione stampa";
    static constexpr int IdOk = 1, IdAnnulla = 2, IdTesto = 101, IdFontMemo = 102, IdFontIntestazione = 103;
    static constexpr std::size_t kLimiteTesto = 120;    // what the edit takes
    static constexpr std::size_t kLunghezzaTesto = 119; // what is kept

    explicit TIntStampe(ui::Owner owner = {}) : owner_(owner) {}
    void setOwner(ui::Owner owner) { owner_ = owner; }

    // The stored header line.
    void SetupWindow();
    void FontIntestazione(); // 103
    void FontMemo();         // 102
    // Writes the header line (its first 119 characters). Always true.
    bool Ok();
    void Annulla();

    std::string Testo;

private:
    void scegli(const char* chiave);

    ui::Owner owner_;
    CopiaSezioni copia_;
};

} // namespace clinora::agenda
