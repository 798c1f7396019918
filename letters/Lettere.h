// The two entry points of the letters library, linked by the main program: the dialog "Lettere tipo" on
// the letter templates and on the prescription templates. Each builds the dialog, runs it and, when
// asked, closes the caller's cursor afterwards (also when the dialog could not open, or failed).
#pragma once

#include "core/FileDB.h"
#include "platform/ui/Ui.h"

class QPrinter;

extern "C" {

// `parent` owns the dialog; `stampante` may be null (no printing); `cursore` may be null or hold no
// cursor (one page without address), otherwise the rows to print one page each; with `chiudiCursore`
// the cursor is closed and `*cursore` left empty on return.
void STAMPALETTERE(clinora::ui::Owner parent, QPrinter* stampante, clinora::core::Cursore* cursore,
                   bool chiudiCursore);
// The same on the prescriptions, captioned "Ricette".
void STAMPARICETTA(clinora::ui::Owner parent, QPrinter* stampante, clinora::core::Cursore* cursore,
                   bool chiudiCursore);
}
