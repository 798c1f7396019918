// The patient page of a new patient: the archive is chosen in combo 114 (the first archive at start),
// the first operator and the sex "M" are proposed, and Apply asks before a second patient with the
// same surname and name goes into that archive.
#pragma once

#include "core/AnDialog.h"

namespace clinora::core {

class TNewAnDialog : public TAnDialog
{
public:
    static constexpr const char* kNominativoEsistente = "Nominativo gia' esistente\n\nInserire nuovamente?";

    TNewAnDialog(ui::Owner owner, TAnStruct& rec, short& archivio, TFileDB* fileDB,
                 const std::vector<std::string>* operatori, TFileDB::Tipo tipo = TFileDB::Pazienti);

    void SetupWindow() override;
    // The page's checks, then the duplicate question; on success the caller's archive number is the
    // archive chosen in 114.
    int Apply() override;
};

} // namespace clinora::core
