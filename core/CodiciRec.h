// One record of a price list (a treatment code or one of its attachments) as the code tree, the code
// dialog and the clipboard carry it, with the checks every entry point applies to it: widths of the
// texts, the form of a price, and the clipboard block of copied codes.
//
// The clipboard block is a sequence of fixed-size slots, one record each, in the field order of the
// record; texts are zero-terminated UTF-8 with room for four bytes per character, the two 16-bit
// numbers are little-endian. An all-zero slot stands for a record left out (a deleted attachment).
// A block comes from outside the program and is checked whole before any of it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {

struct TCodiciRec
{
    // Widths in characters, as the codes table holds them.
    static constexpr std::size_t kMaxTerapia = 5;
    static constexpr std::size_t kMaxDescrizione = 60;
    static constexpr std::size_t kMaxPrezzo = 14;
    static constexpr std::size_t kMaxTempo = 3;
    static constexpr std::size_t kMaxValuta = 1;
    static constexpr std::size_t kMaxTipo = 2;

    std::string Terapia; // the code; shared by a main code and its attachments
    std::string Descrizione;
    std::string Prezzo;           // decimal comma, in the record's currency ("120,50" euro, "150000" lire)
    std::string Tempo;            // digits
    std::int16_t Convenzione = 0; // 1 under agreement
    std::string Valuta;           // "E" euro; empty lire
    std::int16_t Progressivo = 0; // 0 main code; 1, 2, ... attachments
    std::string Tipo;             // treatment kind code

    bool isEuro() const;
    // The price as a number (0 for an empty or unreadable text).
    double prezzo() const;

    friend bool operator==(const TCodiciRec&, const TCodiciRec&) = default;
};

// Number of UTF-8 characters of a text (invalid bytes count one each).
std::size_t Caratteri(std::string_view testo);
// The text cut to at most `n` characters, never inside a character.
std::string TagliaCaratteri(std::string_view testo, std::size_t n);

// Why a price text cannot be stored, or nothing when it can: digits with at most one decimal comma,
// at most two decimals in euro and none in lire, at most kMaxPrezzo characters. An empty text is 0.
// `segno` also admits a leading minus (texts the program wrote itself, such as a copied record).
std::optional<std::string> ErrorePrezzo(std::string_view prezzo, std::string_view valuta, bool segno = false);

// ---- Clipboard block ----
inline constexpr std::string_view kFormatoCodici = "application/x-clinora-codici";
// The text companion that tells whether a block holds a main code or an attachment.
inline constexpr std::string_view kTestoLivello0 = "Cod_Level_0";
inline constexpr std::string_view kTestoLivello1 = "Cod_Level_1";

// Byte room of each text in a slot: four bytes per character and the terminating zero.
inline constexpr std::size_t kSlotTerapia = TCodiciRec::kMaxTerapia * 4 + 1;
inline constexpr std::size_t kSlotDescrizione = TCodiciRec::kMaxDescrizione * 4 + 1;
inline constexpr std::size_t kSlotPrezzo = TCodiciRec::kMaxPrezzo + 1;
inline constexpr std::size_t kSlotTempo = TCodiciRec::kMaxTempo * 4 + 1;
inline constexpr std::size_t kSlotValuta = TCodiciRec::kMaxValuta * 4 + 1;
inline constexpr std::size_t kSlotTipo = TCodiciRec::kMaxTipo * 4 + 1;
inline constexpr std::size_t kDimensioneSlot =
    kSlotTerapia + kSlotDescrizione + kSlotPrezzo + kSlotTempo + 2 + kSlotValuta + 2 + kSlotTipo;
// A block never holds more than a main code and the attachments one code can have.
inline constexpr std::size_t kMaxSlot = 1 + 32767;

// Writes `rec` into a slot of kDimensioneSlot bytes (texts longer than their room are cut).
void ScriviSlot(const TCodiciRec& rec, std::span<std::uint8_t> slot);
bool SlotVuoto(std::span<const std::uint8_t> slot);

// A checked block: slot 0 and the further slots (nothing for an all-zero slot).
struct BloccoCodici
{
    TCodiciRec principale;
    std::vector<std::optional<TCodiciRec>> altri;
};
// Reads a block. Nothing, with the reason in `errore`, when its size is not a whole number of slots
// (one at least, kMaxSlot at most), a text has no terminating zero within its room, is not UTF-8 or is
// too long, a price or a currency is malformed, slot 0 is empty, or the further records do not carry
// growing progressives above 0.
std::optional<BloccoCodici> LeggiBlocco(std::span<const std::uint8_t> dati, std::string* errore = nullptr);

} // namespace clinora::core
