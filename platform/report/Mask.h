// Display masks of amounts as the summaries give them: up to three sections "positive;negative;zero";
// in a section "0" is a digit always shown, "#" a digit shown when it counts, the first "." the decimal
// comma, a "," among the digits groups thousands with points, text in single or double quotes and any
// other character stand as written. An empty negative section takes the positive one with a minus
// before it; an empty or missing zero section takes the positive one. The section is chosen by the
// amount as rounded to the positive section's decimals, so -0,004 with two decimals shows as zero.
// Examples: "€ #,.00;-€ #,.00;€ 0" gives "€ 1.234,50", "-€ 1.234,50", "€ 0"; "'L.' #,##" gives
// "L. 1.234.567".
#pragma once

#include "platform/report/Money.h"

#include <string>
#include <string_view>

namespace clinora::report {

std::string FormatMask(std::string_view mask, Money value);

// The decimals a mask's positive section shows (at most 4).
int MaskDecimals(std::string_view mask);

} // namespace clinora::report
