// The tooth boxes the chart's dialogs share, and the logic of the one-tooth selection ("Selezione")
// asked when treatments are pasted with no tooth selected: one tooth, or the whole mouth.
//
// Box ids: 101-116 the upper permanent row and 117-132 the lower one (positions 0-31 of the tooth
// names), 133-135 the whole mouth and the two arches (positions 32-34), 555-574 the deciduous teeth
// (positions 35-54 of the names; 32-51 of the missing-teeth string, which has no group positions).
#pragma once

#include "platform/ui/Ui.h"

#include <string>
#include <vector>

namespace clinora::core {

namespace caselleDenti {
inline constexpr int PrimoPermanente = 101, UltimoPermanente = 132, Globale = 133, ArcSup = 134, ArcInf = 135,
                     PrimoDeciduo = 555, UltimoDeciduo = 574;
// The ids of the 52 tooth boxes, permanent then deciduous.
std::vector<int> Denti();
bool IsDente(int id);
bool IsGruppo(int id);
// Position of a box in the tooth names (-1 for an id that is no box).
int PosizioneNome(int id);
// Position of a tooth box in the 52-character missing-teeth string (-1 otherwise).
int PosizioneMancanti(int id);
// The box of a names position (-1 when none).
int IdDaPosizioneNome(int posizione);
} // namespace caselleDenti

class TSchemaDentiDialog
{
public:
    static constexpr int Risorsa = 112;
    static constexpr const char* kCaption = "Selezione";

    // `denti` receives the choice on OK; `nomi` are the tooth names.
    TSchemaDentiDialog(ui::Owner owner, std::string& denti, const std::vector<std::string>& nomi);

    ui::Owner owner() const { return owner_; }
    void setOwner(ui::Owner owner) { owner_ = owner; }
    const std::vector<std::string>& nomi() const { return nomi_; }

    // The chosen radio box (a tooth box or 133), 0 for none.
    int Scelta = 0;
    // A box whose position the names do not cover is hidden.
    bool Visibile(int id) const;
    // The label of a box ("Globale" for 133; empty when hidden).
    std::string Etichetta(int id) const;

    // OK: "0" for the whole mouth, else the chosen tooth's label; false (the dialog stays) with none.
    bool CanClose();

private:
    ui::Owner owner_;
    std::string& denti_;
    const std::vector<std::string>& nomi_;
};

} // namespace clinora::core
