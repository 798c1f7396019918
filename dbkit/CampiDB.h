// Typed access to the numeric, date, text and memo fields of engine records, with the conventions of
// the stored tables: amounts rounded by the row's currency (cents in euro, whole lire otherwise), a
// blank field read as 0 or an empty text, dates shown in the session's order.
#pragma once

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/engine/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace clinora::dbkit {

// The amount in field `campo`, rounded to cents when `valuta` is euro, to whole lire otherwise;
// 0 when blank or unreadable.
double GetFloatField(const engine::Record& rec, int campo, std::string_view valuta);
// The same as text: "1234,50" in euro, "150000" in lire; "0,00" or "0" when blank.
std::string GetFloatFieldText(const engine::Record& rec, int campo, std::string_view valuta);
// Puts the number of a text whose first comma is the decimal point ("1234,5"); an empty or
// non-numeric text puts 0.
engine::Result PutFloatField(engine::Record& rec, int campo, std::string_view testo);
// 32-bit and autoincrement numbers; 0 when blank.
std::int32_t GetInt32Field(const engine::Record& rec, int campo);
std::uint32_t GetAutoIncField(const engine::Record& rec, int campo);
// A short; 0 when blank.
std::int16_t GetShortField(const engine::Record& rec, int campo);
// An Alpha field; empty when blank.
std::string GetTextField(const engine::Record& rec, int campo);
// A date field as text in the session's order; a blank field leaves `testo` as it was (false).
bool GetDateField(const engine::Record& rec, int campo, std::string& testo);
// Puts a date text when it makes a date (true); otherwise the field keeps what it held (false).
bool PutDateField(engine::Record& rec, int campo, std::string_view testo);
// Writes `testo` as the memo `campo` of the current row (the whole value is replaced). Reported
// through ChkRslt with "PutBlob"; answers the engine's result.
engine::Result SaveBlob(std::string_view testo, int campo, engine::Cursor& cursore);
// The whole-number part (toward zero) of the amount rounded to cents; 0 when blank or unreadable.
double GetMoneyField(const engine::Record& rec, int campo);

} // namespace clinora::dbkit
