// The numbering of invoices as the ledger holds it. Each invoice row (kind 1) carries the fiscal header
// it was issued under (field 22, 20 characters) and its document description (field 14, 15
// characters); numbers run per header, description and year of the invoice's date. The last number of
// each header and description also stands in the accounts settings file ([<header>] <description>,
// each cut to 19 characters), which the ledger corrects when a crash left it behind.
#pragma once

#include "core/DatabaseContab.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace clinora::core {

// The year an invoice dated `data` (text) is numbered in: today's when the text is no date.
int AnnoFattura(std::string_view data);

// An invoice number as a whole number (atol), as the numbering compares them.
long NumeroFattura(std::string_view numero);

// What the ledger holds of one sequence.
struct NumeriNelLibro
{
    long ultimo = 0;    // the highest number, 0 with none
    bool usato = false; // the number asked about is there
};

// Reads the ledger table under `db`'s bound cursor (the accessor's range and position stay), inside the
// caller's transaction when one is open: the invoices of header `intestazione` and description
// `descrMov` (as the rows store them) dated in `anno` (a blank date counts in today's year), other than
// row `escluso` (0: none). False, reported, when the table cannot be read.
[[nodiscard]] bool LeggiNumeri(const DatabaseContab& db, std::string_view intestazione,
                               std::string_view descrMov, int anno, long numero, std::uint32_t escluso,
                               NumeriNelLibro& out);

// The section and key of the settings file under which the sequence of the stored invoice `rec` keeps
// its last number: its header cut to 19 characters, and the description of `descrizioni` (the list of
// [Descr Fatture]) whose first 15 characters the row keeps, cut to 19 (the row's own text when none
// matches).
std::pair<std::string, std::string> ChiaveProgressivo(const TContabRec& rec,
                                                      const std::vector<std::string>& descrizioni);

} // namespace clinora::core
