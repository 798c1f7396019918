// The fit rule over the cases that tell its branches apart.
#include "imaging/components/Fit.h"

#include <gtest/gtest.h>

using clinora::imaging::fitPicture;
using clinora::imaging::FitSize;

// Exact halves must round to the even integer: 2.5 gives 2 but 3.5 gives 4, so rounding halves up
// would fail the 2.5 and 0.5 rows.
TEST(Fit, RuleTable)
{
    // The picture is w by h, the box bw by bh.
    struct Case
    {
        const char* what;
        int w, h, bw, bh;
        FitSize expected;
    };
    // In the row clamped twice, 200 x 150 first takes width 100, which makes the height 75; that
    // exceeds 50, so the height becomes 50 and the width 50 * 200 / 150.
    const Case cases[] = {
        {"small landscape keeps its size", 40, 30, 105, 105, {40, 30}},
        {"small square keeps its size", 50, 50, 105, 105, {50, 50}},
        {"small portrait grows to the box height", 30, 40, 105, 105, {79, 105}}, // 78.75
        {"wide picture clamps to the width", 400, 100, 105, 105, {105, 26}},     // 26.25
        {"tall picture clamps to the height", 100, 400, 105, 105, {26, 105}},
        {"as wide as the box takes the width", 105, 50, 105, 105, {105, 50}},
        {"large landscape in a screen", 3000, 2000, 1024, 768, {1024, 683}},
        {"width then height clamp", 200, 150, 100, 50, {67, 50}}, // 66.67
        {"height 2.5 rounds to 2", 10, 5, 5, 10, {5, 2}},
        {"height 3.5 rounds to 4", 14, 7, 7, 10, {7, 4}},
        {"width 0.5 rounds to 0", 1, 100, 10, 50, {0, 50}}, // 50 * 0.01
        {"width 1.5 rounds to 2", 3, 100, 10, 50, {2, 50}}, // 50 * 0.03
        {"no area", 0, 10, 100, 100, {0, 0}},
        {"no box", 10, 10, 0, 100, {0, 0}},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the label tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(fitPicture(c.w, c.h, c.bw, c.bh), c.expected) << c.what;
}
