// The close-archive dialog (see ChiudiArchivi.h).
#include "core/ChiudiArchivi.h"

namespace clinora::core {

// SetupWindow fills two parallel lists from the open archives, and Ok turns the selected line's
// identity back into the archive's current number before closing it.
TChiudiArchivi::TChiudiArchivi(ui::Owner owner, TFileDB* fileDB) : owner_(owner), fileDB_(fileDB) {}

void TChiudiArchivi::SetupWindow()
{
    // Both lists are cleared and refilled together, so a line's index is also the index of its
    // identity.
    Righe.clear();
    id_.clear();
    if (fileDB_) {
        for (const auto& a : fileDB_->Archivi) {
            Righe.push_back(a->Percorso);
            id_.push_back(a->Id());
        }
    }
    Selezione = Righe.empty() ? -1 : 0;
}

bool TChiudiArchivi::Ok()
{
    if (!fileDB_ || Selezione < 0 || static_cast<std::size_t>(Selezione) >= id_.size()) return false;
    const short n = fileDB_->NumeroArchivio(id_[static_cast<std::size_t>(Selezione)]);
    if (n < 0) return false; // already closed
    if (!fileDB_->ChiudiArchivio(n)) return false;
    if (fileDB_->Archivi.empty()) fileDB_->FileAperti = false;
    return true;
}

} // namespace clinora::core
