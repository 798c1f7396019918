// The appointment as the whole book passes it around (tables, cells, dialogs, clipboard), the text forms
// of its date and start time, and the clipboard block that carries an appointment with its whole note.
//
// Date text: day, month and four-digit year, two digits each otherwise, with "/" between, in the field
// order of the session's date format (usually dd/mm/yyyy). Time text: "hh:mm", 24-hour.
#pragma once

#include "dbkit/Data.h"
#include "platform/engine/Result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace clinora::agenda {

// A start time: milliseconds since midnight, as the engine keeps time fields.
using OraMotore = std::int32_t;

struct TAppuntamentoRec
{
    std::string Data;        // date text
    std::string Ora;         // start time text
    std::string Testo;       // APPUNT, at most 41 characters
    std::int32_t Colore = 0; // COLORE, an RGB colour; 0 none
    std::int16_t Tempo = 0;  // TEMPO: further slots taken
    std::string Nota;        // the note's heading: its first 40 bytes as stored, without the NUL
    bool Coperto = false;    // set by the grid on every slot the appointment covers; not stored
    std::int8_t Attivo = 0;  // set by the grid from the agenda's day mask; not stored
    std::string Stato;       // Stato: one digit or empty
    std::string Badge;       // Badge of the patient, at most 15 characters
    friend bool operator==(const TAppuntamentoRec&, const TAppuntamentoRec&) = default;
};

// The month view's shorter form.
struct TAppuntamentoMeseRec
{
    std::string Data;
    std::string Ora;
    std::string Iniziale; // the first character of the text; empty when there is none
    std::int32_t Colore = 0;
    std::int16_t Tempo = 0;
};

// The text conversions answer the engine's result: 0, or InvalidParameter (9986) for a text that makes
// no date or time (the output is then left as it was).
// A date text in the session's order into an engine date.
engine::Result TestoInData(dbkit::EngineDate* data, std::string_view testo);
// An engine date into its text; a value that is no date is reported (caption "DateDecode").
engine::Result DataInTesto(dbkit::EngineDate data, std::string* testo);
// "hh:mm" (the hour may have one digit) into a time; hours 0-23, minutes 0-59.
engine::Result TestoInOra(OraMotore* ora, std::string_view testo);
// A time into "hh:mm".
engine::Result OraInTesto(OraMotore ora, std::string* testo);
std::string OraInTesto(OraMotore ora);

// The clipboard block, under the book's own format: a 128-byte record (date 12, time 7, text 42,
// colour 4, extra slots 2, note heading 41, two zero bytes, status 2, badge 16; texts in Windows-1252,
// NUL-terminated; integers little-endian), then, only when there is a note, the whole note as the table
// stores it (UTF-8) and its NUL. When Windows-1252 lacks characters of the text or the badge (they show
// as "?" in the record), a tail follows: "UTF-8", a NUL, then the text and the badge in UTF-8, each with
// its NUL.
using BloccoAppuntamento = std::vector<std::uint8_t>;
inline constexpr const char* kFormatoBloccoAppuntamento = "application/x-clinora-appuntamento";
extern const std::size_t kDimensioneRecordBlocco;

BloccoAppuntamento ScriviBlocco(const TAppuntamentoRec& rec, std::string_view nota);
// The record and the note of a block; nullopt for bytes that are no such block (shorter than the record,
// a slot without its NUL, negative extra slots, a date or time text that does not convert, a note
// heading without the note after it, a note that is not UTF-8, anything after them but a whole tail).
std::optional<std::pair<TAppuntamentoRec, std::string>> LeggiBlocco(std::span<const std::uint8_t> blocco);

// The heading of a stored note: its bytes up to the first NUL, at most 40, not cutting a character.
std::string IntestazioneNota(std::string_view nota);

} // namespace clinora::agenda
