// The line form of the texts of invoices and quotes. The dialogs compose a document as a list of such
// lines, the printout draws them and the text export writes them out:
//   - "^L" alone is a horizontal rule across the text area;
//   - text, a tab and a right-hand column (the amount): the column stands flush with the right margin,
//     and a column that is exactly "0" is not shown; further tabs belong to the column;
//   - any other text is one line at the left margin, never wrapped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace clinora::accounting {

// The rule marker.
inline constexpr std::string_view kRegola = "^L";

struct RigaDocumento
{
    bool regola = false;                    // the line is a rule
    std::string_view sinistra;              // the text at the left margin
    std::optional<std::string_view> destra; // the right column as composed (before the first tab: none)

    // Views into `riga`, which must outlive the result.
    static RigaDocumento Leggi(std::string_view riga);
    // The right column as it is printed: none without a tab or when it is exactly "0".
    std::optional<std::string_view> colonnaStampata() const;
};

// A line of text and its right column.
std::string Riga(std::string_view testo, std::string_view colonna);

} // namespace clinora::accounting
