// The patient page of a new patient: the archive is chosen in combo 114 (the first archive at start),
// the first operator and the sex "M" are proposed, and Apply asks before a second patient with the
// same surname and name goes into that archive. Salva then gives the patient a new code in that archive
// and writes its registry row through the registry accessor.
#pragma once

#include "core/AnDialog.h"

namespace clinora::core {

class TNewAnDialog : public TAnDialog
{
public:
    static constexpr const char* kNominativoEsistente = "Nominativo gia' esistente\n\nInserire nuovamente?";
    static constexpr const char* kCodiceNonAssegnato = "Impossibile assegnare un codice al nuovo paziente";

    TNewAnDialog(ui::Owner owner, TAnStruct& rec, short& archivio, TFileDB* fileDB,
                 const std::vector<std::string>* operatori, TFileDB::Tipo tipo = TFileDB::Pazienti);

    void SetupWindow() override;
    // The page's checks, then the duplicate question; on success the caller's archive number is the
    // archive chosen in 114.
    int Apply() override;
    // After an Apply that passed: reserves a new patient code in the chosen archive and saves this
    // page's record and `pagante` as a new registry row (DatabaseAn::SalvaAnagrafica), which gives the
    // record its badge when it has none. `codice` receives the new code. False, with the reason shown,
    // when the archive was closed, no code is free or the row cannot be written.
    bool Salva(TAnStructFiscale& pagante, short& codice);
};

} // namespace clinora::core
