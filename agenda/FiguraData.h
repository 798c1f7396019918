// The picture of the book's date fields, "##/##/####": a digit where the picture has '#', the slashes
// filled in as the user types, so that "05032024" becomes "05/03/2024". The fields check the typed text
// with it; the dialogs read what it leaves as a date.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace clinora::agenda {

inline constexpr std::string_view kFiguraData = "##/##/####";
inline constexpr std::size_t kLunghezzaData = 11; // the field's buffer: the picture and its NUL

// What the field holds once `digitato` is typed into it: the digits in the picture's places, its
// slashes added where a digit follows them (a slash typed at its place is taken too). Nothing for a
// character the picture does not take there, or for text longer than the picture.
std::optional<std::string> ApplicaFiguraData(std::string_view digitato);
// True when the text fills the whole picture.
bool FiguraDataCompleta(std::string_view testo);

} // namespace clinora::agenda
