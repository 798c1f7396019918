// The logic of the working-days dialog ("Giorni Lavorativi"): the weekdays on which each group of
// agendas works, kept in the group's "Giorni" section of the agenda definitions file ("0" Monday to
// "6" Sunday, "1" or "0"). A group left for another is saved then, the one shown on OK. A week without
// a working day is refused: the grid would have no column.
#pragma once

#include "platform/ui/Ui.h"

#include <array>
#include <string>
#include <vector>

namespace clinora::agenda {

class TGiorniDial
{
public:
    static constexpr int Risorsa = 202, IdLunedi = 101, IdGruppo = 1107;
    static constexpr const char* kCaption = "Giorni Lavorativi";
    static constexpr std::array<const char*, 7> kEtichette = {"Lunedi'",  "Martedi'", "Mercoledi", "Giovedi'",
                                                              "Venerdi'", "Sabato",   "Domenica"};
    static constexpr const char* kNessunGiorno = "Scegliere almeno un giorno lavorativo.";

    explicit TGiorniDial(ui::Owner owner = {});
    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    std::array<bool, 7> Giorni{}; // 0 Monday .. 6 Sunday
    std::vector<std::string> Gruppi;
    int GruppoScelto = 0;
    bool GruppoAttivo = false;
    std::string Gruppo;
    const std::string& FileIni() const { return fileIni_; }

    void SetupWindow();
    // Saves the group shown and loads group `indice`; false (the group shown stays) when the week shown
    // has no working day, after the box.
    bool EvGruppo(int indice);
    // OK: saves; false after a box when no day is checked or the file cannot be written.
    bool CanClose();

private:
    void carica();
    bool salva();

    ui::Owner owner_;
    std::string fileIni_;
};

} // namespace clinora::agenda
