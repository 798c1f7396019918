// The command-line split: the quoted runs, the separators, the count after the program's name and
// the reads past the end.
#include "imaging/components/Qvutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace clinora::imaging;

namespace {

struct Riga
{
    const char* line;
    int count;                          // parameters after the program's name
    std::vector<std::string> parametri; // ParamLineStr(line, 0..)
};

TEST(Qvutil, SplitsLinesIntoParameters)
{
    const std::vector<Riga> casi = {
        {"prog  \"a b\" c", 2, {"prog", "a b", "c"}},
        {"prog \"a b", 1, {"prog", "a b"}},              // unclosed quote: up to the end
        {"\"\" prog x", 1, {"prog", "x"}},               // a leading "" is skipped
        {"\t\r\n prog\tx\ny", 2, {"prog", "x", "y"}},    // control characters part parameters
        {"prog a\"b c\"d e", 2, {"prog", "ab cd", "e"}}, // a quoted run inside a parameter
        {"\"c:\\Program Files\\x.exe\" 1", 1, {"c:\\Program Files\\x.exe", "1"}},
        {"prog", 0, {"prog"}},
        {"", 0, {""}},
        {"   ", 0, {""}},
    };
    for (const Riga& c : casi) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParamLineCount(c.line), c.count);
        for (std::size_t i = 0; i < c.parametri.size(); ++i)
            EXPECT_EQ(ParamLineStr(c.line, static_cast<int>(i)), c.parametri[i]) << i;
        EXPECT_EQ(ParamLineStr(c.line, static_cast<int>(c.parametri.size()) + 3), ""); // past the end
    }
}

TEST(Qvutil, ReadsOneParameterAndTheRestOfTheLine)
{
    std::string param;
    const char* line = "  \"a b\"  rest";
    const char* p = GetLineParamStr(line, param);
    EXPECT_EQ(param, "a b");
    EXPECT_STREQ(p, "  rest");
    EXPECT_EQ(GetLineParamStr(nullptr, param), nullptr);
    EXPECT_EQ(param, "");
    EXPECT_EQ(ParamLineCount(nullptr), 0);
    EXPECT_EQ(ParamLineStr(nullptr, 0), "");
}

TEST(Qvutil, LongParametersComeBackWhole)
{
    const std::string lungo(1000, 'x');
    const std::string quotato = "prog \"" + std::string(300, 'y') + " z\" " + lungo;
    EXPECT_EQ(ParamLineCount(quotato.c_str()), 2);
    EXPECT_EQ(ParamLineStr(quotato.c_str(), 1), std::string(300, 'y') + " z");
    EXPECT_EQ(ParamLineStr(quotato.c_str(), 2), lungo);
}

} // namespace
