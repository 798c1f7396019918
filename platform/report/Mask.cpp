/*
 * Formats amounts by a text mask. The mask is split into sections, a section into tokens, and the
 * tokens are summed up in a Layout, from which formatSection builds the text. FormatMask picks the
 * section by the sign of the amount, and the sections receive the magnitude without its sign.
 */
#include "platform/report/Mask.h"

#include <algorithm>
#include <vector>

namespace clinora::report {

namespace {

struct Token
{
    char placeholder = 0; // '0', '#', '.', ',' or 0 for literal text
    std::string text;
};

// Quotes are kept in the pieces because tokens() still needs them, and a semicolon inside quotes
// does not split. There is at least one section, even for an empty mask; "#;;0" gives "#", an
// empty one and "0".
std::vector<std::string> sections(std::string_view mask)
{
    std::vector<std::string> out(1);
    char quote = 0;
    for (const char c : mask) {
        if (quote) {
            if (c == quote) quote = 0;
            out.back() += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            out.back() += c;
        } else if (c == ';') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

std::vector<Token> tokens(std::string_view section)
{
    std::vector<Token> out;
    // Neighbouring literal pieces are joined into one token; a placeholder between them starts a
    // new one.
    auto literal = [&](std::string_view t) {
        if (out.empty() || out.back().placeholder) out.push_back({});
        out.back().text += t;
    };
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '"' || c == '\'') {
            const std::size_t end = section.find(c, i + 1);
            // A quote left open takes the rest of the section as literal text.
            const std::size_t stop = end == std::string_view::npos ? section.size() : end;
            literal(section.substr(i + 1, stop - i - 1));
            i = stop;
        } else if (c == '0' || c == '#' || c == '.' || c == ',') {
            out.push_back({c, {}});
        } else {
            literal(section.substr(i, 1));
        }
    }
    return out;
}

struct Layout
{
    std::string prefix, inside, suffix;
    bool hasDigits = false;
    bool grouping = false;
    int minInteger = 0;
    int minDecimals = 0;
    int decimals = 0;
};

Layout layout(std::string_view section)
{
    const auto toks = tokens(section);
    Layout l;
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(toks.size()); ++i)
        if (toks[i].placeholder == '0' || toks[i].placeholder == '#') {
            if (first < 0) first = i;
            last = i;
        }
    // Without a digit placeholder the whole section is fixed text, and the amount does not appear
    // in it.
    if (first < 0) {
        for (const auto& t : toks)
            l.prefix += t.placeholder ? std::string(1, t.placeholder) : t.text;
        return l;
    }
    // A point or comma right before the first digit belongs to the number, so ".00" has two
    // decimals instead of a literal point.
    while (first > 0 && (toks[first - 1].placeholder == '.' || toks[first - 1].placeholder == ','))
        --first;
    l.hasDigits = true;
    bool point = false;
    for (int i = 0; i < static_cast<int>(toks.size()); ++i) {
        const auto& t = toks[i];
        if (i < first || i > last) {
            (i < first ? l.prefix : l.suffix) += t.placeholder ? std::string(1, t.placeholder) : t.text;
            continue;
        }
        switch (t.placeholder) {
        case '.':
            if (point) l.inside += '.';
            point = true;
            break;
        case ',':
            if (!point) l.grouping = true;
            break;
        case '0':
            if (point) {
                ++l.decimals;
                // A "0" makes the places before it required too: ".#0" needs two decimals, ".0#"
                // only one.
                l.minDecimals = l.decimals;
            } else {
                ++l.minInteger;
            }
            break;
        case '#':
            if (point) ++l.decimals;
            break;
        default:
            // Text between digit placeholders is gathered and put after the number, not among its
            // digits.
            l.inside += t.text;
        }
    }
    l.decimals = std::min(l.decimals, 4);
    l.minDecimals = std::min(l.minDecimals, l.decimals);
    return l;
}

// Takes an amount without sign. With "#,.00", 1234.5 becomes "1234.5000", splits into "1234" and
// "50", and gives "1.234,50".
std::string formatSection(const Layout& l, Money magnitude)
{
    if (!l.hasDigits) return l.prefix;
    const Money r = magnitude.rounded(l.decimals);
    const std::string plain = r.toPlainText(4); // "1234.5000"
    const std::size_t dot = plain.find('.');
    std::string whole = plain.substr(0, dot);
    std::string fraction = plain.substr(dot + 1, l.decimals);
    // Without a "0" before the point a zero whole part disappears: 0.5 with "#.00" gives ",50".
    if (whole == "0" && l.minInteger == 0) whole.clear();
    while (static_cast<int>(whole.size()) < l.minInteger)
        whole.insert(whole.begin(), '0');
    if (l.grouping && whole.size() > 3) {
        std::string grouped;
        const int n = static_cast<int>(whole.size());
        for (int i = 0; i < n; ++i) {
            // A point goes in wherever a multiple of three digits is left: for 1234567 before the
            // second and the fifth digit, giving 1.234.567.
            if (i > 0 && (n - i) % 3 == 0) grouped += '.';
            grouped += whole[i];
        }
        whole = grouped;
    }
    // Zeros from optional places are dropped from the right, so 1.50 with "#.##" gives "1,5".
    while (static_cast<int>(fraction.size()) > l.minDecimals && fraction.back() == '0')
        fraction.pop_back();
    std::string number = whole;
    if (!fraction.empty()) number += ',' + fraction;
    return l.prefix + number + l.inside + l.suffix;
}

} // namespace

int MaskDecimals(std::string_view mask)
{
    return layout(sections(mask).front()).decimals;
}

std::string FormatMask(std::string_view mask, Money value)
{
    const auto parts = sections(mask);
    const Layout positive = layout(parts[0]);
    // This rounding only chooses the section; formatSection rounds the magnitude again to the
    // decimals of the section it gets.
    const Money shown = value.rounded(positive.decimals);
    const Money magnitude = value.isNegative() ? -value : value;
    if (shown.isZero()) {
        if (parts.size() >= 3 && !parts[2].empty()) return formatSection(layout(parts[2]), Money());
        return formatSection(positive, Money());
    }
    if (value.isNegative()) {
        if (parts.size() >= 2 && !parts[1].empty()) return formatSection(layout(parts[1]), magnitude);
        // The minus stands before the prefix too: -5 with the mask "€ #,.00" gives "-€ 5,00".
        return "-" + formatSection(positive, magnitude);
    }
    return formatSection(positive, magnitude);
}

} // namespace clinora::report
