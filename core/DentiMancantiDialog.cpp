// The missing-teeth dialog's logic.
#include "core/DentiMancantiDialog.h"

#include "core/SchemaDentiDialog.h"

#include <utility>

namespace clinora::core {

TDentiMancantiDialog::TDentiMancantiDialog(ui::Owner owner, std::string& mancanti)
    : owner_(owner), mancanti_(mancanti)
{
}

// An id that belongs to no box gives a negative position and reads as unchecked; Imposta ignores
// it.
bool TDentiMancantiDialog::Selezionata(int id) const
{
    const int p = caselleDenti::PosizioneMancanti(id);
    return p >= 0 && Caselle[static_cast<std::size_t>(p)];
}

void TDentiMancantiDialog::Imposta(int id, bool spuntata)
{
    const int p = caselleDenti::PosizioneMancanti(id);
    if (p >= 0) Caselle[static_cast<std::size_t>(p)] = spuntata;
}

void TDentiMancantiDialog::SetupWindow()
{
    // Cleared first because the loop stops at the end of a short string: "01" checks only position
    // 1.
    Caselle.fill(false);
    for (std::size_t i = 0; i < kDenti && i < mancanti_.size(); ++i)
        Caselle[i] = mancanti_[i] == '1';
}

void TDentiMancantiDialog::BNTutti()
{
    Caselle.fill(false);
}

void TDentiMancantiDialog::BNNormali()
{
    // Sets positions 0 to 31 and leaves the rest, so this and BNDecidui add up.
    for (std::size_t i = 0; i < kPermanenti; ++i)
        Caselle[i] = true;
}

void TDentiMancantiDialog::BNDecidui()
{
    // Positions 32 to 51.
    for (std::size_t i = kPermanenti; i < kDenti; ++i)
        Caselle[i] = true;
}

bool TDentiMancantiDialog::CanClose()
{
    // Rebuilt at full length whatever was read: "01" left untouched comes back followed by fifty
    // zeros.
    std::string s(kDenti, '0');
    for (std::size_t i = 0; i < kDenti; ++i)
        if (Caselle[i]) s[i] = '1';
    mancanti_ = std::move(s);
    return true;
}

} // namespace clinora::core
