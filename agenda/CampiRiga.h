// Reading the fields of an agenda row, shared by the operations on one appointment and those on many:
// texts and numbers of a row (a blank field reads as empty or 0), the whole note, the record of the book
// filled from a row, and the date and time texts turned into field values with the box that refuses
// them.
#pragma once

#include "agenda/AppuntamentoRec.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace clinora::agenda::campi {

std::string testo(const engine::Record& r, int campo);
std::int32_t intero(const engine::Record& r, int campo);
// Only blanks (or nothing).
bool vuoto(std::string_view s);
// Fills the record from a row (not its date and time); the note's heading from the row's note.
void riempi(const engine::Record& riga, TAppuntamentoRec* rec);
// The note of the current row of `c` (read as `riga`) as stored, its closing NUL included. A note too
// big to travel with the row is read through its BLOB handle ("Open Blob", "GetBlob" on failure, and
// then empty).
std::string notaGrezza(engine::Cursor& c, const engine::Record& riga);
// The same up to its NUL.
void leggiNota(engine::Cursor& c, const engine::Record& riga, std::string* nota);
// The texts into field values; false after a box ("Errore") naming the text that does not convert.
bool convertiData(std::string_view testo, dbkit::EngineDate* data);
bool convertiOra(std::string_view testo, OraMotore* ora);

} // namespace clinora::agenda::campi
