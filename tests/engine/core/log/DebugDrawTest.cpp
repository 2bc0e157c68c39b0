/*
 * Checks which lines and texts the debug drawing functions produce. The fixture installs a line
 * function that stores the end points in a shared list, and the tests compare counts and
 * positions. Texts are kept by the drawing code itself until they are cleared.
 */
#include "core/log/DebugDraw.h"

#include "tests/support/core/MathMatchers.h"

#include <vector>

namespace qelSys {
namespace {

class DebugDraw : public testing::Test {
protected:
    DebugDraw()
    {
        // A plain function pointer cannot carry a capture, which is why the list is static.
        SetDebugLineFunction([](const Vec4& from, const Vec4& to, const Vec4&, uint32_t) {
            s_lines.emplace_back(from, to);
        });
    }
    ~DebugDraw() override
    {
        SetDebugLineFunction(nullptr);
        // Assigns a fresh vector because clear() would keep the memory after the test.
        s_lines = decltype(s_lines)();
    }

    static inline std::vector<std::pair<Vec4, Vec4>> s_lines;
};

TEST_F(DebugDraw, LargerCirclesHaveMoreSegments)
{
    // From 10 to 400 the count rises by one per 10 units. At that rate 1000 would give 112, so 100
    // shows a limit.
    for (const auto& [radius, count] : {std::pair{10.0f, 13u}, {400.0f, 52u}, {1000.0f, 100u}}) {
        s_lines.clear();
        DebugDrawCircle(kOrigin, {}, nullptr, radius);
        EXPECT_EQ(s_lines.size(), count);
    }
}

TEST_F(DebugDraw, ArcRunsThroughZeroInItsTurnedPlane)
{
    // A quarter turn about x stands the circle's plane upright, so the arc runs along z, from -2
    // to 2 beside the centre.
    const Vec4 upright{kHalfPi, 0, 0};
    DebugDrawArc({5, 0, 0}, {}, &upright, 0, 2, -kHalfPi, kHalfPi);
    EXPECT_TRUE(support::Near(s_lines.front().first, {5, 0, -2}));
    EXPECT_TRUE(support::Near(s_lines.back().second, {5, 0, 2}));
}

TEST_F(DebugDraw, MarkerIsACube)
{
    DebugDrawMarker(kOrigin, {}, 2);
    ASSERT_EQ(s_lines.size(), 12u);
    for (const auto& [from, to] : s_lines) {
        // Size 2 gives edges of 20, with all corners at 10 from the centre on every axis.
        EXPECT_EQ(Distance(from, to), 20);
        EXPECT_TRUE(support::Near(Abs(from), {10, 10, 10}));
    }
}

TEST_F(DebugDraw, TextsAreCutAndKeptUntilCleared)
{
    // The width of 300 pads the number to 300 characters, of which 255 are kept.
    DebugPrint3D(kAxisX, "%*d", 300, 1);
    ASSERT_EQ(GetDebugTexts().size(), 1u);
    EXPECT_EQ(GetDebugTexts()[0].text.GetLength(), 255u);
    ClearDebugTexts();
    EXPECT_TRUE(GetDebugTexts().empty());
}

}  // namespace
}  // namespace qelSys
