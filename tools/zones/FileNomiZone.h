// The zone-names file beside a chart background ("<picture>.ncz"): the 55 names of the data-entry
// dialogs in five lines (fields 1-16, 17-32, 33-35, 36-45, 46-55), separated by single blanks, CR LF
// each. Readers take its words in order, so the writer accepts only names that are single words.
// The main program's chart reads it with core::NomiZone; the editor reads it the same way.
#pragma once

#include "platform/text/Text.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::zones {

inline constexpr std::size_t kNomiZone = 55;
// Where each of the five lines ends (one past its last field).
inline constexpr std::array<std::size_t, 5> kFineRighe = {16, 32, 35, 45, 55};
// The longest names line the chart's old reader kept, hence the longest name of a field.
inline constexpr std::size_t kMaxRigaNomi = 255;
inline constexpr std::size_t kMaxNome = 15;

// A names file as the dialog shows it: 55 fields (those past the words read are empty), and the
// encoding to write it back in.
struct FileNomiZone
{
    std::array<std::string, kNomiZone> nomi;
    text::Encoding codifica = text::Encoding::Utf8;
    bool esiste = false;
};

// The fields of the file's words in order (words past the 55th are not kept); the default names
// when the file does not exist.
FileNomiZone LeggiNomiZone(const std::filesystem::path& file);
FileNomiZone NomiPredefiniti();

// The file's text (UTF-8): the five lines, a line with no name left out.
std::string TestoNomiZone(const std::array<std::string, kNomiZone>& nomi);

} // namespace clinora::zones
