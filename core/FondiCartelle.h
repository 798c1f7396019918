// Merging several clinical folders of a patient into one, and renumbering folders in a new order, over
// the three tables that hold per-folder rows: the clinical entries, the ledger of movements and the
// folder rows with their notes and amounts.
//
// The folders come as a list whose item data carry, in the low 16 bits, a folder's current number and,
// in the next 16 bits, its new number (filled by the renumbering). For a merge the first entry is the
// folder that receives the others.
//
// Each operation is one engine transaction over the three tables: a merge or a renumbering happens
// whole or not at all. The notes are joined in memory (never through the clipboard); a moved treatment
// gets the next link number above the highest one its code and teeth have in the receiving folder, and
// its sub-entries follow it; new folder numbers avoid every number the patient already uses. The
// caller holds the patient locked while these run.
#pragma once

#include "core/FileDB.h"
#include "core/ListBoxData.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class QTextDocument;

namespace clinora::core {

using TIntArray = std::vector<int>;

// The current folder number (low 16 bits) and the new one (next 16 bits) of a list entry.
constexpr short NumeroCorrente(ItemData dato)
{
    return static_cast<short>(static_cast<std::uint16_t>(dato & 0xFFFF));
}
constexpr short NumeroNuovo(ItemData dato)
{
    return static_cast<short>(static_cast<std::uint16_t>((dato >> 16) & 0xFFFF));
}
constexpr ItemData DatoCartella(short corrente, short nuovo = 0)
{
    return static_cast<ItemData>((std::uint32_t{static_cast<std::uint16_t>(nuovo)} << 16) |
                                 std::uint32_t{static_cast<std::uint16_t>(corrente)});
}

// The link number a treatment moved into a folder takes: one above the highest link number of the
// main entries (progressive 0) of `cursore`'s range with the same treatment code and teeth (compared
// exactly), 0 when there is none. Nothing when the range cannot be read (reported) or the highest
// number is already the largest a link can hold.
std::optional<short> CercaLink(engine::Cursor& cursore, std::string_view dente, std::string_view terapia);

class FondiCartelle
{
public:
    // Works on the folders of patient `codice` of `archivio`, which must outlive this object.
    FondiCartelle(TCursori& archivio, short codice);

    // Merges the folders after the first of `lista` into the first: their clinical entries and
    // movements move into it, its amounts become the sums in its currency (0 with `senzaImporti`
    // non-zero, and the discount percentage 0), its notes become each folder's heading and notes in list
    // order, it is closed, and the other folders are deleted. `note`, when given, receives the joined
    // notes. False, with nothing changed, when a folder of the list is missing or the engine fails.
    bool Fondi(const TListBoxData& lista, int senzaImporti, QTextDocument* note = nullptr);

    // Gives the listed folders new numbers in list order, the lowest numbers the patient does not use
    // (written into the high 16 bits of each entry), and moves their entries and movements with them.
    // False, with nothing changed, when a folder is missing or the engine fails. `array` is not used.
    bool Riordina(TListBoxData& lista, TIntArray& array);

    // Called at each step ("clinica", "contabilita", "cartelle", "commit") and with "riga" after each
    // row changed; for progress displays and for tests that stop the work at a chosen point.
    std::function<void(std::string_view)> Passo;

private:
    bool fondiClinica(short destinazione, const std::vector<short>& altre);
    bool spostaRighe(engine::Cursor& cursore, short da, short a);
    bool fondiRighe(const std::vector<short>& cartelle, int senzaImporti, QTextDocument& note);
    void passo(std::string_view nome) const
    {
        if (Passo) Passo(nome);
    }

    TCursori& archivio_;
    short codice_;
};

} // namespace clinora::core
