// The suppliers window's actions, in the order of its action list: the command id of each, its name,
// caption, hint, key and icon. Menus, tool bars, the buttons above the grids and the keys all read
// this one table. Each key reaches one action: where two actions were given the same key, the first
// of the list keeps it (Ctrl+P "Paga il documento", Ctrl+D "Imposta scadenze", Ctrl+A "Nuovo",
// Ctrl+S "Nuova Scadenza") and the second is reached from its menu and button only.
#pragma once

#include "platform/ui/Comandi.h"

#include <string_view>
#include <vector>

namespace clinora::suppliers {

enum Azione : int
{
    ActionNewDoc = 1,
    ActionModDoc,
    ActionRegPagato,
    ActionNewPag,
    ActionNewSca,
    ActionRegScad,
    ActionDelete,
    ActionNewAn,
    ActionRicForn,
    ActionCopiaSposta,
    ActionOpenFile,
    ActionDeleteForn,
    ActionClose,
    ActionOpenFileImg,
    ActionCancPeriodo,
    ActionPrint,
    ActionPreview,
    ActionDesign,
    ActionScan,
    ActionSelectTwain,
    ActionPagaDocdaScad,
    ActionAnagrafica,
    ActionFinAn,
    ActionFinReport,
    ActionFinFile,
    ActionHelp,
    ActionMostraScad,
    ActionSms,
    ActionFinDoc,
    NumeroAzioni = ActionFinDoc
};

struct DescrizioneAzione
{
    std::string_view nome; // "ActionNewDoc"
    ui::DescrittoreComando comando;
};

// The 29 actions, in list order (id = position + 1).
const std::vector<DescrizioneAzione>& AzioniFornitori();
const DescrizioneAzione& Descrizione(Azione azione);

} // namespace clinora::suppliers
