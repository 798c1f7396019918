// The logic of the inactive-slots dialog ("Impostazione orari non attivi") of one agenda: for each
// working weekday of its group, which slots of the day the agenda does not work. The slots are those of
// the group's hours, as the grid shows them; the dialog shows at most 60. A weekday is saved when the
// user leaves it and on OK, and only when its marks changed, by time of day (OrariNonAttivi.h): the
// slots the user did not touch keep their stored times, so a value of the old form is rewritten only
// once it is edited.
#pragma once

#include "agenda/OraMinuto.h"
#include "agenda/OrariNonAttivi.h"
#include "platform/ui/Ui.h"

#include <array>
#include <string>
#include <vector>

namespace clinora::agenda {

class TGeneraOrariDial
{
public:
    static constexpr int Risorsa = 204, IdLunedi = 101, IdPrimoPosto = 108, IdNomeAgenda = 168;
    static constexpr std::size_t kMassimoPosti = 60;
    static constexpr std::size_t kLunghezzaNome = 30;
    static constexpr const char* kCaption = "Impostazione orari non attivi";
    static constexpr std::array<const char*, 7> kEtichette = {"Lunedi'",  "Martedi", "Mercoledi", "Giovedi'",
                                                              "Venerdi'", "Sabato",  "Domenica"};

    // `definizioni`: the common "agenda.ini" (the caller's "Centralizza agende"), else the local one.
    TGeneraOrariDial(std::string agenda, std::string gruppo, bool definizioni, ui::Owner owner = {});
    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    std::string NomeAgenda;               // shown, at most 30 characters
    std::array<bool, 7> GiornoVisibile{}; // the weekdays offered: the group's working days (all when none)
    int Giorno = 0;                       // the weekday shown
    std::vector<std::string> Etichette;   // "hh:mm" of each slot box used (at most 60)
    std::vector<bool> NonAttivi;          // the marks of the slot boxes: true = the agenda does not work
    std::size_t NumeroPosti() const { return posti_.size(); } // slots of the day (maybe more than shown)

    void SetupWindow();
    // Saves the weekday shown and shows weekday d.
    void CmGiorno(int d);
    // OK: saves the weekday shown; false after a box when the file cannot be written.
    bool CanClose();

private:
    void carica(int d);
    bool salva();

    std::string agenda_, gruppo_, fileIni_;
    ui::Owner owner_;
    std::vector<OraMinuto> posti_;
    int intervallo_ = 30;
    OrariNonAttivi memorizzati_;
    std::vector<bool> caricati_;
};

} // namespace clinora::agenda
