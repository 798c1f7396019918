// The logic of "Sostituisci Prestazioni" (IDD_SOSTITUISCIPREST): every treatment to do of a chosen code
// in the current folder's chart is replaced by a treatment of another code of the open price list, with
// that code's attachments as its sub-entries; tooth, dates, operator, state and the other fields stay.
// The user tries the replacements on a working copy of the chart and its money summary and sees the new
// final price; only OK applies the same replacements, in the same order, to the real chart. Cancel
// leaves the chart and the summary as they were.
//
// A code is never replaced by itself (refused with a box), and each replacement replaces the matching
// treatments found when it starts, so it always ends. A code's price keeps its cents and is converted
// into the currency of the treatment it replaces.
#pragma once

#include "core/ArrayOfItem.h"
#include "core/FileDBCod.h"
#include "core/ListBoxData.h"
#include "core/PrezziStruct.h"
#include "platform/ui/Ui.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace clinora::folder {

class TSostDialog
{
public:
    static constexpr const char* kCaption = "Sostituisci Prestazioni";
    static constexpr std::size_t kMaxCodice = 11;

    // Over the folder's chart, the open price list and the folder's summary (all outliving this);
    // `finestra` is told of the treatments the real replacements add.
    TSostDialog(ui::Owner owner, core::ArrayOfItem& prestazioni, const core::TFileDBCod& codici,
                core::TPrezziStruct& prezzi, core::FinestraCartella* finestra = nullptr);
    ~TSostDialog();
    ui::Owner owner() const { return owner_; }

    core::TComboBoxData Trova;     // 101: the codes of the treatments to do
    core::TListBoxData Codici;     // 103: "code - description", item data the code's index in the list
    std::string DescrizioneTrova;  // 110: description and price of the treatment to replace
    std::string DescrizioneCodice; // 102: description and total of the chosen code
    std::string PrezzoOriginale;   // 108: the folder's final price before the replacements
    std::string NuovoPrezzo;       // 109: after them, on the copy
    bool OkAbilitato = false;

    // A treatment code chosen in 101, a price-list code in 103 (-1: none).
    void TrovaCambiato(int indice);
    void CodiceCambiato(int indice);
    // Button 112: replaces on the copy every treatment to do of the chosen code. False (nothing done)
    // without both choices or when the code would replace itself.
    bool Sostituisci();
    // OK: the replacements of the copy run on the real chart, in order.
    bool CanClose();

    // The working copy, its summary and the replacements made on it (code replaced, price-list row).
    const core::ArrayOfItem& Copia() const { return *copia_; }
    const core::TPrezziStruct& PrezziCopia() const { return prezziCopia_; }
    const std::vector<std::pair<std::string, int>>& Storia() const { return storia_; }

private:
    const core::ItemCod* codiceScelto() const;
    // Replaces in `bersaglio` every treatment to do of code `codice` by price-list code `scelto`.
    void sostituisci(core::ArrayOfItem& bersaglio, core::TPrezziStruct& prezzi, const std::string& codice,
                     const core::ItemCod& scelto, core::FinestraCartella* finestra);
    void riempiTrova(const core::ArrayOfItem& da);

    ui::Owner owner_;
    core::ArrayOfItem& prestazioni_;
    const core::TFileDBCod& codici_;
    core::TPrezziStruct& prezzi_;
    core::FinestraCartella* finestra_;
    std::unique_ptr<core::ArrayOfItem> copia_;
    core::TPrezziStruct prezziCopia_;
    std::vector<core::TClinicaRec> trovaRec_; // the record of each entry of 101
    std::vector<std::pair<std::string, int>> storia_;
    double totaleCodice_ = 0;
};

} // namespace clinora::folder
