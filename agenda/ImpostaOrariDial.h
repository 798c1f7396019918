// The logic of the working-hours dialog ("Impostazioni Orario"): the first slot, the end of the day and
// the slot length of each group of agendas, kept in the group's "Orari" section of the agenda
// definitions file. A group left for another through the group list is saved then; the one shown is
// saved on OK. The end saved is moved up to the first time a whole number of slots after the start.
#pragma once

#include "agenda/OraMinuto.h"
#include "platform/ui/Ui.h"

#include <array>
#include <string>
#include <vector>

namespace clinora::agenda {

class TImpostaOrariDial
{
public:
    static constexpr int Risorsa = 201, IdOreInizio = 101, IdMinutiInizio = 102, IdScorriInizio = 103,
                         IdOreFine = 104, IdMinutiFine = 105, IdScorriFine = 106, IdIntervallo = 107,
                         IdGruppo = 1107;
    static constexpr const char* kCaption = "Impostazioni Orario";
    static constexpr std::array<const char*, 8> kIntervalli = {"10", "15", "20", "30",
                                                               "40", "45", "50", "60"};
    static constexpr int kPassoFrecce = 5; // minutes per click of the arrows

    // Reads "Centralizza agende" now: the definitions file is fixed for the dialog's life.
    explicit TImpostaOrariDial(ui::Owner owner = {});
    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    OraMinuto Inizio, Fine;
    int Intervallo = 3;              // index in kIntervalli
    std::vector<std::string> Gruppi; // the group list, alphabetical; empty: the plain "Orari"
    int GruppoScelto = 0;            // index in Gruppi
    bool GruppoAttivo = false;       // two or more groups to choose from
    std::string Gruppo;              // the group shown
    const std::string& FileIni() const { return fileIni_; }

    // Fills the lists and loads the first group.
    void SetupWindow();
    // The arrows: up advances the time by 5 minutes, down moves it back (wrapping at midnight).
    void EvInizio(bool su);
    void EvFine(bool su);
    // Saves the group shown and loads group `indice` of the list.
    void EvGruppo(int indice);
    // OK: saves the group shown. False when the settings file cannot be written (after a box).
    bool CanClose();

    // The texts of the hour and minute fields.
    static std::string TestoOre(const OraMinuto& t) { return TestoOraMinuti(t.ore); }
    static std::string TestoMinuti(const OraMinuto& t) { return TestoOraMinuti(t.minuti); }
    static std::string TestoOraMinuti(int n);
    // The end a save stores: the first time at or after `fine` a whole number of `intervallo` minutes
    // after `inizio` (the start itself when the end is not after it), within the day.
    static OraMinuto FineArrotondata(OraMinuto inizio, OraMinuto fine, int intervallo);
    // The list entry of a stored slot length: the entry equal to it, else the nearest.
    static int VoceIntervallo(int minuti);

private:
    void carica();
    bool salva();

    ui::Owner owner_;
    std::string fileIni_;
};

} // namespace clinora::agenda
