// The dialog that closes one open archive. Its lines are the open archives in archive order; OK closes
// the chosen one, and the archives after it move down one number. The dialog remembers the archives by
// identity, so OK closes the archive the user saw on that line even if the list changed meanwhile.
#pragma once

#include "core/FileDB.h"
#include "platform/ui/Ui.h"

#include <cstdint>
#include <string>
#include <vector>

namespace clinora::core {

class TChiudiArchivi
{
public:
    static constexpr int IdOk = 1, IdAnnulla = 2, IdLista = 101;
    static constexpr int Risorsa = 151;
    static constexpr const char* kCaption = "Chiudi";

    TChiudiArchivi(ui::Owner owner, TFileDB* fileDB);

    void setOwner(ui::Owner owner) { owner_ = owner; }
    // The paths of the open archives, the first selected.
    void SetupWindow();
    // Closes the selected archive (nothing without a selection); true when one was closed. The owner
    // clears FileAperti when no archive is left.
    bool Ok();

    std::vector<std::string> Righe;
    int Selezione = -1;

private:
    ui::Owner owner_;
    TFileDB* fileDB_;
    std::vector<std::uint64_t> id_;
};

} // namespace clinora::core
