// The recall dialog's transfer between the record and its fields.
#include "lists/pick/RichDlg.h"

#include "dbkit/Data.h"

#include <charconv>
#include <string>

namespace clinora::pick {

TRichDlg::TRichDlg(ui::Owner owner, core::TRichiamoRec& record, int annoCorrente)
    : owner_(owner), record_(record), annoCorrente_(annoCorrente)
{
}

TRichDlg::TRichDlg(ui::Owner owner, core::TRichiamoRec& record)
    : TRichDlg(owner, record, static_cast<int>(dbkit::TData::today().year()))
{
}

bool TRichDlg::EsisteRadio(int id)
{
    // The ids have gaps: 107 stands for 6 months, but 106 (5 months) matches nothing.
    for (const Ricorrenza& r : kRicorrenze)
        if (IdNessuno + r.mesi == id) return true;
    return false;
}

void TRichDlg::SetupWindow()
{
    InRichiamo = record_.InRichiamo == 1;
    Motivo = record_.MotivoRichiamo;
    // Summed in long long so that a large Frequenza cannot overflow int; the upper bound is
    // checked before narrowing back.
    const long long id = IdNessuno + static_cast<long long>(record_.Frequenza);
    Radio = id <= IdNessuno + 12 && EsisteRadio(static_cast<int>(id)) ? static_cast<int>(id) : IdNessuno;
    Mesi.Clear();
    for (const char* mese : kMesi)
        Mesi.AddString(mese);
    Anni.Clear();
    for (int anno = annoCorrente_ - 1; anno <= annoCorrente_ + 1; ++anno)
        Anni.AddString(std::to_string(anno));
    // Mese counts from 0, as the list does: 0 selects Gennaio, and CanClose stores the index back
    // unchanged.
    Mesi.Select(record_.Mese);
    // Index 1 is annoCorrente_; it stays selected unless the loop below finds the record's year.
    Anni.Select(1);
    const std::string anno = std::to_string(record_.Anno);
    for (int i = 0; i < Anni.GetCount(); ++i)
        if (Anni.Strings[static_cast<std::size_t>(i)] == anno) Anni.Select(i);
    Venuto = record_.VenutoRichiamo == "1";
}

bool TRichDlg::CanClose()
{
    // Radio 0, no button checked, fails the test and keeps the old Frequenza; 107 stores 6.
    if (EsisteRadio(Radio)) record_.Frequenza = Radio - IdNessuno;
    if (Mesi.Selection >= 0) record_.Mese = Mesi.Selection;
    int anno = 0;
    const std::string& testo = Anni.SelectionText;
    if (Anni.Selection >= 0 &&
        std::from_chars(testo.data(), testo.data() + testo.size(), anno).ec == std::errc())
        record_.Anno = anno;
    record_.VenutoRichiamo = std::string(1, Venuto ? '1' : '0');
    record_.InRichiamo = InRichiamo ? 1 : 0;
    record_.MotivoRichiamo = Motivo;
    // Limita must come after the reason is copied, since it works on the record and not on Motivo.
    record_.Limita();
    return true;
}

} // namespace clinora::pick
