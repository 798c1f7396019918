// The logic of the operators dialog ("Impostazione Operatori"): the surgery's operators with their
// colours and percentages, kept in the operators' settings (kind 3):
//   [Operatori]        "0", "1", ... = code " - " surname
//   [Colore Operatori] "0", "1", ... = colour (signed decimal); "Terapie escluse" = the colour of the
//                      treatments left out of the estimate (unsigned decimal; grey when missing)
//   [Perc Operatori]   code = percentage ("0" when missing)
// The dialog works on its own list (lines code " - " surname " - " percentage, the colour as item data)
// and touches the settings and the program's operators list only on OK, when the three sections are
// rewritten in one write: a failure leaves the file as it was.
#pragma once

#include "core/DatiOperatorDialog.h"
#include "core/ListBoxData.h"
#include "platform/ui/Ui.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace clinora::core {

// The framework's grey, the colour of the treatments left out when none is set.
inline constexpr std::int32_t kGrigio = 0x808080;

// The operators' settings file (kind 3), empty when there is no settings object.
std::filesystem::path FileOperatori();
// Reads the program's operators list: each line code " - " surname with its colour, none selected.
// False when the file cannot be read (the list is then empty).
bool LeggiOperatori(TListBoxData& operatori, const std::filesystem::path& file = FileOperatori());

// A dialog line split into its parts: the code before the first " - ", the percentage after the last,
// the surname between (so a surname holding a dash comes back whole).
TOperatore DividiRiga(std::string_view riga);
// code " - " surname " - " percentage (as a whole number, "0" for an empty text).
std::string ComponiRiga(const TOperatore& op);

class TOperatorDialog
{
public:
    static constexpr int Risorsa = 159;
    static constexpr const char* kCaption = "Impostazione Operatori";
    static constexpr const char* kIntestazione = "Sigla - Cognome - % competenza incassi";
    static constexpr const char* kTestoEsclusi = "Colore delle prestazioni escluse dal preventivo";
    static constexpr int IdLista = 101, IdModifica = 102, IdEsclusi = 103, IdAggiungi = 104, IdElimina = 105;

    // `operatori` is the program's operators list (not owned), rewritten on OK; `file` the settings.
    TOperatorDialog(ui::Owner owner, TListBoxData* operatori, std::filesystem::path file = FileOperatori());

    ui::Owner owner() const { return owner_; }
    void setOwner(ui::Owner owner) { owner_ = owner; }

    TListBoxData Lista;                   // list 101
    std::int32_t ColoreEsclusi = kGrigio; // swatch 103

    void SetupWindow();
    // "A&ggiungi", "&Modifica" (also a double click), "&Elimina". True when the list changed.
    bool Aggiungi();
    bool Modifica();
    bool Elimina();
    void ClickEsclusi();
    // OK: writes the settings and the program's list; false (after a box) when the file refused.
    bool CanClose();

private:
    // Runs the operator dialog on `op`; true when confirmed with code and surname, else the box.
    bool chiedi(TOperatore& op);

    ui::Owner owner_;
    TListBoxData* operatori_;
    std::filesystem::path file_;
};

} // namespace clinora::core
