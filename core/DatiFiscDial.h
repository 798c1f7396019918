// The logic of the payer page of the registry sheet ("Intestazione Fiscale"): the person who pays and
// is invoiced when it is not the patient. Nothing is checked: an empty payer means the patient pays.
#pragma once

#include "core/AnDialog.h"

namespace clinora::core {

class TDatiFiscDial
{
public:
    static constexpr int Risorsa = 163;
    static constexpr const char* kCaption = "Intestazione Fiscale";

    explicit TDatiFiscDial(TAnStructFiscale& rec);

    static std::span<const ControlloPagina<TAnStructFiscale>> Controlli();
    static const ControlloPagina<TAnStructFiscale>* Controllo(int id);
    static bool Ammesso(int id, std::string_view testo);

    // Fills the controls from the record.
    void SetupWindow();
    // Writes every control into the record; always TAnDialog::kApplyOk.
    int Apply();

    std::string& Testo(int id) { return testi_[id]; }
    // The caller's payer record the page transfers.
    TAnStructFiscale& record() const { return rec_; }

private:
    TAnStructFiscale& rec_;
    std::map<int, std::string> testi_;
};

} // namespace clinora::core
