// Dialog 206, closing one open agenda (see Chiudi.h).
#include "agenda/Chiudi.h"

#include "agenda/FileDBAg.h"
#include "agenda/Imposta.h"

namespace clinora::agenda {

void TChiudi::SetupWindow()
{
    // Both lists are rebuilt together, so line i and path i belong to the same agenda.
    Righe.clear();
    percorsi_.clear();
    for (const auto& a : Agende().Aperte) {
        Righe.push_back(RigaAgenda(a->Nome, "", a->Percorso));
        percorsi_.push_back(a->Percorso);
    }
    Selezione = Righe.empty() ? -1 : 0;
}

bool TChiudi::Ok()
{
    // This also covers the -1 that SetupWindow leaves when no agenda is open.
    if (Selezione < 0 || Selezione >= static_cast<int>(percorsi_.size())) return false;
    Agende().Chiudi(percorsi_[static_cast<std::size_t>(Selezione)]);
    return true;
}

} // namespace clinora::agenda
