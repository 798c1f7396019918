// The entry points of the table repair library: the dialog "Ristruttura" run for the user, and the
// rebuild of one table without questions, its outcome handed back as text. The C++ call under
// DORESTRUCTUREMSG also hands back the notes (damage found, rows not saved, where the backup is).
#pragma once

#include "platform/ui/Ui.h"

#include <string>
#include <vector>

namespace clinora::tblfix {

struct EsitoRistrutturazione
{
    bool riuscita = false;
    std::string messaggio;         // the dialog's message
    std::vector<std::string> note; // one line each
};

// Rebuilds `percorso` over the library's engine connection, kept between calls until Rilascia.
EsitoRistrutturazione Ristruttura(const std::string& percorso);
// Ends the library's engine connection (the next Ristruttura starts one again).
void Rilascia();

} // namespace clinora::tblfix

extern "C" {

// Runs the dialog modally over `parent`, showing `percorso` first when not null or empty.
__attribute__((visibility("default"))) void DIALRESTRUCTURE(clinora::ui::Owner parent, const char* percorso);
// Rebuilds `percorso` (null: nothing) without questions, in a dialog of its own made and destroyed.
__attribute__((visibility("default"))) void DORESTRUCTURE(const char* percorso);
// As DORESTRUCTURE with the failure flag cleared first; the message goes into `stato` (`dimensione`
// bytes, 260 in the old callers; always ended by a zero byte, cut at a character). True when no step
// failed. Without a path it only releases the library's connection and answers true.
__attribute__((visibility("default"))) bool DORESTRUCTUREMSG(const char* percorso, char* stato,
                                                             int dimensione);
}
