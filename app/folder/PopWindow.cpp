// The chart pop-up's rows and the operations menu.
#include "app/folder/PopWindow.h"

#include "app/folder/LayWindow.h"

namespace clinora::folder {

// Builds a fresh list of raw pointers on every call; the items stay owned by the parent entry, so
// the pointers last only as long as it keeps them. The menu is one shared table, built on first
// use.
std::vector<core::Item*> RighePopup(const core::Item& prestazione)
{
    std::vector<core::Item*> r;
    for (const auto& f : prestazione.Figli())
        if (f->Azione() != core::Item::Cancellato) r.push_back(f.get());
    return r;
}

const std::vector<VoceOperazione>& MenuOperazioni()
{
    static const std::vector<VoceOperazione> v = {
        {"&Aggiungi", cmd::Aggiungi},
        {"Mo&difica", cmd::Modifica},
        {"&Cancella", cmd::Elimina},
        {"&Fatto/Da Fare", cmd::Fatto},
        {"", 0},
        {"&Nuova", cmd::NuovaPrestazione},
        {"&Annulla", -1},
    };
    return v;
}

} // namespace clinora::folder
