// The registry sheet "Anagrafica" as the folder window runs it: the patient page (or the new-patient
// page, which also chooses the archive) and the payer page. For a new patient the sheet's OK reserves a
// code in the chosen archive and writes the registry row (TNewAnDialog::Salva), giving the code back;
// for the open patient it writes the row the window's registry accessor holds, unless the sheet is
// read-only (a closed folder), when it cannot be confirmed.
#pragma once

#include "core/AnDialog.h"
#include "core/DatabaseAn.h"
#include "core/DatiFiscDial.h"
#include "core/NewAnDialog.h"

namespace clinora::folder {

struct SchedaAnagrafica
{
    static constexpr const char* kCaption = "Anagrafica";

    core::TAnDialog& paziente;
    core::TDatiFiscDial& pagante;
    core::TNewAnDialog* nuovo = nullptr;  // the same page as `paziente`, for a new patient
    core::DatabaseAn* registro = nullptr; // for the open patient
    bool solaLettura = false;
    short codiceNuovo = 0; // the new patient's code after OK
};

} // namespace clinora::folder
