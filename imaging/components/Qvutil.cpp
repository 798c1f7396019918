// The quote-aware split of a command line into parameters.
#include "imaging/components/Qvutil.h"

namespace clinora::imaging {

namespace {

// NUL is no separator, so skipping stops at the end of the line. The unsigned cast keeps bytes
// above 127, such as accented letters, from counting as negative.
bool separatore(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

const char* saltaSeparatori(const char* p)
{
    while (separatore(*p))
        ++p;
    return p;
}

} // namespace

const char* GetLineParamStr(const char* p, std::string& param)
{
    param.clear();
    if (!p) return nullptr;
    p = saltaSeparatori(p);
    if (p[0] == '"' && p[1] == '"') p = saltaSeparatori(p + 2);
    // Quotes may open in mid-parameter: a"b c"d reads as ab cd. An unclosed quote runs to the
    // terminator, which is never stepped over.
    while (static_cast<unsigned char>(*p) > 32) {
        if (*p == '"') {
            ++p;
            while (*p != '\0' && *p != '"')
                param += *p++;
            if (*p == '"') ++p;
        } else {
            param += *p++;
        }
    }
    return p;
}

int ParamLineCount(const char* line)
{
    if (!line) return 0;
    std::string param;
    // The program's name is read and dropped: prog a "b c" gives 2.
    const char* p = GetLineParamStr(line, param);
    int count = 0;
    for (;;) {
        p = GetLineParamStr(p, param);
        if (param.empty()) return count;
        ++count;
    }
}

std::string ParamLineStr(const char* line, int index)
{
    std::string param;
    if (!line || index < 0) return param;
    const char* p = line;
    for (int i = 0;; ++i) {
        p = GetLineParamStr(p, param);
        // At the end of the line p stays on the terminator and param comes back empty, which ends
        // the loop for an index too large.
        if (i == index || param.empty()) return param;
    }
}

} // namespace clinora::imaging
