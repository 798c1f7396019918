// The book's three fonts ("[Font]" of the local "agenda.ini": "Carattere" for the views, "Intes" for the
// printed header, "Memo" for the printed memo lines), each a whole logical-font record kept as one line
// of text: the thirteen numbers, each followed by a comma, then the face name, as
// "-12,0,0,0,0,0,0,0,0,0,0,0,0,Arial". The height is the screen's (not points), as the book always kept it.
#pragma once

#include "platform/gdi/LogFont.h"
#include "platform/ui/Ui.h"

#include <string>
#include <string_view>

namespace clinora::agenda {

inline constexpr const char* kSezioneFont = "Font";
inline constexpr const char* kFontCarattere = "Carattere";
inline constexpr const char* kFontIntestazione = "Intes";
inline constexpr const char* kFontMemo = "Memo";

// The font a missing key stands for: Arial, height -12, every other field 0.
gdi::LogFont FontPredefinito();
// The settings text of a record (bytes written unsigned, the face cut to 31 characters).
std::string TestoFont(const gdi::LogFont& font);
// The font under `chiave` of "[Font]" of the settings file `fileIni` (stored text). A missing or empty
// key gives FontPredefinito; a text that stops early leaves the fields after it 0. Reports nothing.
void LeggiFont(const std::string& fileIni, std::string_view chiave, gdi::LogFont& font);
// Writes the record as TestoFont under `chiave`; false when the file cannot be written.
bool ScriviFont(const std::string& fileIni, std::string_view chiave, const gdi::LogFont& font);
// Lets the user choose the font of `chiave` in the font dialog, starting from the stored one; a
// confirmed choice is written at once (true), Cancel changes nothing (false).
bool ScegliFont(const std::string& fileIni, std::string_view chiave, ui::Owner owner = {});

} // namespace clinora::agenda
