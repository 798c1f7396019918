// The logic of the search dialog ("Appuntamento da ricercare"): the text to look for and the date to
// look from. It opens on the clipboard's text up to its first comma - the open patient's name as the
// main program puts it there, without its badge - and on today. OK fills the caller's record.
#pragma once

#include "agenda/AppuntamentoRec.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <string>

namespace clinora::agenda {

class TRicercaApp
{
public:
    static constexpr int Risorsa = 208, IdData = 110, IdTesto = 112;
    static constexpr const char* kCaption = "Appuntamento da ricercare";
    static constexpr const char* kEtichettaTesto = "Appuntamento";
    static constexpr const char* kEtichettaData = "Ricerca da data:";
    static constexpr std::size_t kLunghezzaTesto = 41;

    TRicercaApp(TAppuntamentoRec& rec, ui::Owner owner = {});
    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    std::string Testo, Data;
    std::function<void()> Beep; // the error beep (the view sets the system's)

    void SetupWindow();
    // Refuses with a beep an empty text or date, and a date that makes none (after its box).
    bool CanClose();

private:
    TAppuntamentoRec& rec_;
    ui::Owner owner_;
};

} // namespace clinora::agenda
