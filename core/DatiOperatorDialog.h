// The logic of the dialog of one operator ("Dati Operatore"): the two-character code, the surname (upper
// case), the percentage of the takings due and the colour of the operator's treatments. The code
// becomes a settings key, so it may not hold what a key cannot: "=", "[", "]", ";", blanks at its ends.
#pragma once

#include "platform/ui/Ui.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::core {

struct TOperatore
{
    std::string Sigla;       // 2 characters
    std::string Nome;        // 15 characters, upper case
    std::string Percentuale; // 2 digits
    std::int32_t Colore = 0; // the stored colour number (0x00BBGGRR)
    friend bool operator==(const TOperatore&, const TOperatore&) = default;
};

// The colour chooser of a colour swatch: starts from `corrente`, with its sixteen custom colours white
// at every opening. The chosen colour, or nothing when cancelled.
std::optional<std::int32_t> ScegliColore(std::int32_t corrente, ui::Owner owner = {});

class TDatiOperatorDialog
{
public:
    static constexpr int Risorsa = 160;
    static constexpr const char* kCaption = "Dati Operatore";
    static constexpr int IdSigla = 115, IdNome = 101, IdPercentuale = 102, IdColore = 1547;
    static constexpr std::size_t kMaxSigla = 2, kMaxNome = 15, kMaxPercentuale = 2;

    // `rec` is shown now and written by a successful CanClose.
    TDatiOperatorDialog(ui::Owner owner, TOperatore& rec);

    ui::Owner owner() const { return owner_; }
    void setOwner(ui::Owner owner) { owner_ = owner; }

    // The controls' contents.
    std::string Sigla, Nome, Percentuale;
    std::int32_t Colore = 0;

    // The text a control holds after typing `testo` (the surname in upper case).
    static std::string Filtra(int id, std::string_view testo);
    // Why a code cannot be a settings key, or nothing when it can.
    static std::optional<std::string> ErroreSigla(std::string_view sigla);

    // The colour swatch was clicked.
    void ClickColore();
    // OK: a code that cannot be a key, a surname or a percentage that does not fit is told in a box and
    // the dialog stays. An empty code or surname is the caller's to refuse.
    bool CanClose();

private:
    ui::Owner owner_;
    TOperatore& rec_;
};

} // namespace clinora::core
