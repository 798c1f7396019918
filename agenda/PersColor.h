// Dialog 207 "Personalizzazione Colori": the twelve agenda colours of each group (section "Barra
// Agende" of the group, common "agenda.ini"), the twelve appointment colours and the height of an
// appointment cell. It works on the caller's tables: the agenda colours of a group are written when
// the user switches to another group, and OK stores the appointment colours and the height into the
// caller's values (the caller writes those). "Annulla" puts back the groups' colours it wrote.
#pragma once

#include "agenda/CopiaSezioni.h"
#include "platform/ui/Ui.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace clinora::agenda {

class TPersColor
{
public:
    static constexpr int Risorsa = 207;
    static constexpr const char* kCaption = "Personalizzazione Colori";
    static constexpr int IdOk = 1, IdAnnulla = 2, IdAltezza = 113, IdGruppo = 1107;
    static constexpr int IdPrimaAgenda = 101, IdPrimoAppuntamento = 201; // swatches, twelve each
    static constexpr int kCifreAltezza = 2;
    using Colori = std::array<std::uint32_t, 12>;

    TPersColor(Colori& agende, Colori& appuntamenti, int& altezza, ui::Owner owner = {});
    void setOwner(ui::Owner owner) { owner_ = owner; }

    // The height as text, the groups of "[Gruppi]" (sorted; the combo disabled with fewer than two),
    // the first one's agenda colours.
    void SetupWindow();
    // Selection change: saves the agenda colours shown under their group, then shows group `indice`.
    void CambiaGruppo(int indice);
    // Saves the agenda colours, stores the appointment colours and the height (the first four
    // characters as a decimal number; not a number reads 0). Always true.
    bool Ok();
    void Annulla();

    Colori SwatchAgende{};       // 101..112
    Colori SwatchAppuntamenti{}; // 201..212
    std::string Altezza;         // 113
    std::vector<std::string> Gruppi;
    int GruppoSelezionato = -1;
    bool GruppoAbilitato = false;
    std::string Gruppo;

private:
    void carica();
    void salva();

    Colori& agende_;
    Colori& appuntamenti_;
    int& altezza_;
    ui::Owner owner_;
    CopiaSezioni copia_;
};

} // namespace clinora::agenda
