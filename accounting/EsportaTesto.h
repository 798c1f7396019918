// The body lines of an invoice or a quote written to a text file, for a word processor or a spreadsheet:
// the header "Campo Descrizione,Campo prezzo", then one line per document line, each ended by CR LF, in
// Windows-1252 (characters the code page lacks become "?"):
//   - a line beginning with "^" (a rule) is written empty;
//   - a line with a tab is its text, a comma and its column without points (the thousands points of an
//     amount go, an euro amount's decimal comma stays); the column is taken to 79 characters;
//   - any other line is written as it is.
// The file is written whole or not at all: a failed write leaves no file, or the old one as it was.
#pragma once

#include "platform/ui/Ui.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::accounting {

inline constexpr std::string_view kIntestazioneEsportazione = "Campo Descrizione,Campo prezzo";
inline constexpr std::size_t kMaxColonnaEsportata = 79;

// The text without its points.
std::string TogliPunti(std::string_view testo);
// The bytes of the export file of `righe` (UTF-8 lines in the form of RigaDocumento.h).
std::string TestoEsportazione(const std::vector<std::string>& righe);
// The folder the save dialog starts in: the user's documents folder, or the home folder without one.
std::filesystem::path CartellaEsportazione();

// Asks for a file ("File Testo", *.txt) starting in CartellaEsportazione, and writes the lines to it.
// A file that cannot be written is told ("Errore nella creazione del file " and its name) and nothing
// is left of it. True when the file was written; false also when the dialog was cancelled.
bool EsportaTesto(ui::Owner parent, const std::vector<std::string>& righe);

} // namespace clinora::accounting
