// The objects the whole process shares through the core library: the registry record of the patient in
// hand and its payer's data, the money summary of the folder in hand, the surgery's letterhead and a
// printer slot. The main program has them created once at start-up (IniziaVariabiliGlobali), after the
// settings object exists; the folder window fills them, the accounting library and the printouts read
// them. Each is empty until created and lives until the library is unloaded, when they go in the order
// price summary, printer, letterhead, payer record, registry record (reverse order of definition).
#pragma once

#include "core/AnStruct.h"
#include "core/PrezziStruct.h"
#include "dbkit/Intestazione.h"
#include "platform/ui/Ui.h"

#include <memory>
#include <optional>

namespace clinora::core {

// User-interface thread only: nothing here is locked.
extern std::unique_ptr<TAnStruct> _AnStruct;                // the current patient's registry record
extern std::unique_ptr<TAnStructFiscale> _AnStructF;        // the current patient's payer
extern std::unique_ptr<dbkit::TIntestazione> _intestazione; // the surgery's letterhead
// A shared printer slot: the library never fills it; whoever sets one leaves it to the library to free.
extern std::unique_ptr<ui::PrintSettings> _Printer;
extern std::unique_ptr<TPrezziStruct> _PrezziStruct; // the money summary of the current folder

// Creates each of _AnStruct, _AnStructF (both cleared), _PrezziStruct (which reads its settings) and
// _intestazione (the default letterhead) that is still empty; an object already there is kept as it is,
// so a second call changes nothing. _Printer is not touched. The letterhead's places come from the
// settings object: before it exists _intestazione stays empty (a later call fills it).
void IniziaVariabiliGlobali();

// Where the settings object keeps the letterheads: the kind-6 folder and settings file, the user's file
// and the workstation's file. Nothing when there is no settings object yet.
std::optional<dbkit::LuoghiIntestazione> luoghiIntestazione();

} // namespace clinora::core
