// The patient's save as one use case: the chart's pending changes, the folder's clinical notes and its
// price summary written in one transaction over the clinical entries and the folders, so that a crash
// leaves the whole save or none of it. The folder window and the folder list call it with what they
// hold; the notes' modified mark and the summary's changed flag are cleared only once it committed.
// It shows nothing: what went wrong comes back in its result, for the window to tell.
#pragma once

#include "core/ArrayOfItem.h"
#include "core/DatabaseCartelle.h"
#include "core/PrezziStruct.h"

class QTextDocument;

namespace clinora::core {

// What one save writes. `clinica` null: the chart is no part of it (the folder list's own saves).
// `note` is written when modified, `prezzi` when marked changed, both into folder `cartella`.
struct CartellaDaSalvare
{
    ArrayOfItem* clinica = nullptr;
    DatabaseCartelle* cartelle = nullptr;
    short cartella = -1;
    QTextDocument* note = nullptr;
    TPrezziStruct* prezzi = nullptr;
};

// Not stored, with nothing of it written and every mark as it was, when any part was refused; the
// message then says why (the engine's report, or the chart's rows another workstation changed).
EsitoSalvataggio SalvaPaziente(const CartellaDaSalvare& salvataggio);

} // namespace clinora::core
