/*
 * Sets a walker on small pieces of ground and checks where it comes to rest, which points it
 * leaves in the corridor and which creature it names as being in its way. A walker must first be
 * placed on a face; a move then follows the ground from face to face, slides along walls and steps
 * over low ledges. Most tests go through the fixture's `Walk`, which does both on the yard and
 * keeps the corridor and the blocker for the test to read.
 */
#include "collision/PolyWalker.h"

#include "core/log/DebugDraw.h"
#include "tests/support/collision/StageBody.h"

#include <gtest/gtest.h>

#include <vector>

namespace qelScene {
namespace {

using namespace support;
using Kind = CorridorPoint::Kind;

class PolyWalkerTest : public testing::Test {
protected:
    /// Tiles from the origin to (400, 400), with walls along the far sides.
    static CollisionShape MakeYard()
    {
        CollisionShape shape;
        for (float x = 0; x < 400; x += 100) {
            for (float y = 0; y < 400; y += 100) {
                shape.AddFloor({x, y, 0}, {x + 100, y + 100, 0});
            }
        }
        // Walls stand only at x = 400 and y = 400. The sides at x = 0 and y = 0 are left as open
        // rims, where the ground simply ends.
        return shape.AddWall({400, 400, 0}, {400, 0, 0}, 100)
            .AddWall({0, 400, 0}, {400, 400, 0}, 100);
    }

    Vec4 Walk(const Vec4& from, const Vec4& direction, float distance)
    {
        // An expectation rather than an assertion, because asserting macros return without a value
        // and cannot be used in a function that has a result.
        EXPECT_TRUE(walker.Walk(nullptr, AsPoint(from), CollisionFlag::kDynamic));
        return walker.MoveAlong(direction, corridor, &blocker, false, distance);
    }

    int Count(Kind kind) const { return std::ranges::count(corridor, kind, &CorridorPoint::kind); }

    CollisionFixture collision;
    StageBody yard{MakeYard(), CollideableMode::Static};
    PolyWalker walker;
    Corridor corridor;
    Creature* blocker = nullptr;
};

TEST_F(PolyWalkerTest, StandsOnlyOnNearAndGentleGround)
{
    // The first ramp rises 69 in 100, about 34.6 degrees, the second 71 in 100, about 35.4; the
    // steepest ground allowed lies between. Halfway up they are at 34.5 and 35.5, so a start at 35
    // is equally near to both and only the slope can decide.
    const StageBody ramps(CollisionShape()
                              .AddQuad({500, 0, 0}, {600, 0, 69}, {600, 100, 69}, {500, 100, 0})
                              .AddQuad({700, 0, 0}, {800, 0, 71}, {800, 100, 71}, {700, 100, 0}),
                          CollideableMode::Static);
    EXPECT_TRUE(walker.Walk(nullptr, {30, 40, -11, 1}, 0));
    EXPECT_EQ(walker.GetPosition(), (Vec4{30, 40, 0, 1}));
    EXPECT_TRUE(walker.Walk(nullptr, {550, 40, 35, 1}, 0));
    EXPECT_FALSE(walker.Walk(nullptr, {750, 40, 35, 1}, 0));
    EXPECT_FALSE(walker.Walk(nullptr, {30, 40, 13, 1}, 0));
    // After a failed placement the walker keeps the point it was asked for and does not move from
    // it.
    EXPECT_EQ(walker.Move(kAxisX, nullptr, false, 10), (Vec4{30, 40, 13, 1}));
}

/// The ends of the debug lines drawn since the last `Clear`.
std::vector<Vec4> s_lineEnds;

TEST_F(PolyWalkerTest, DrawsAMarkerWhereItStandsOnceFound)
{
    SetDebugLineFunction([](const Vec4& from, const Vec4& to, const Vec4&, uint32_t) {
        s_lineEnds.push_back(from);
        s_lineEnds.push_back(to);
    });
    walker.DebugDraw();
    EXPECT_TRUE(s_lineEnds.empty()) << "not placed";
    ASSERT_TRUE(walker.Walk(nullptr, {30, 40, 5, 1}, 0));
    walker.DebugDraw();
    ASSERT_FALSE(s_lineEnds.empty());
    // The marker's cube lies about the place where it stands.
    for (const Vec4& end : s_lineEnds) {
        // Measured from z = 0, not from the 5 that was asked for: the marker belongs on the ground
        // that was found.
        EXPECT_LE(Distance(end, {30, 40, 0, 1}), 15.0f);
    }
    s_lineEnds.clear();
    EXPECT_FALSE(walker.Walk(nullptr, {30, 40, 50, 1}, 0));
    walker.DebugDraw();
    EXPECT_TRUE(s_lineEnds.empty()) << "lost";
    // The hook is shared by the whole program, so it is taken off before other tests draw.
    SetDebugLineFunction(nullptr);
}

TEST_F(PolyWalkerTest, CrossesFacesSlidesAlongWallsAndStopsInCorners)
{
    const struct {
        const char* what;
        Vec4 from, direction;
        float distance;
        Vec4 end;
        float tolerance;
    } cases[] = {
        {"open ground", {20, 30}, {4, 3, 1}, 400, {340, 270}, 0.1f},
        {"no distance", {20, 30}, {1, 0}, 0, {20, 30}, 0.001f},
        {"straight up", {20, 30}, {0, 0, 1}, 50, {20, 30}, 0.001f},
        {"into a wall", {350, 30}, {1, 0}, 200, {400, 30}, 0.1f},
        {"along a wall", {360, 20}, {4, 3}, 250, {396.2f, 164.6f}, 0.2f},
        {"into a corner", {360, 320}, {4, 3}, 500, {398, 400}, 1.5f},
        {"along the rim", {40, 20}, {-4, 3}, 250, {3.8f, 164.6f}, 0.2f},
    };
    for (const auto& [what, from, direction, distance, end, tolerance] : cases) {
        const Vec4 reached = Walk(from, direction, distance);
        EXPECT_LT(Distance(reached, end), tolerance)
            << what << ": " << reached.x << " " << reached.y;
        EXPECT_EQ(reached.z, 0) << what;
        EXPECT_EQ(corridor.Back().kind, Kind::End);
        EXPECT_EQ(Count(Kind::End), 1);
    }
}

TEST_F(PolyWalkerTest, TakesLowLedgesAndSeamsButNotHighOnes)
{
    for (const float height : {0.0f, -19.0f, 19.0f, -25.0f, 25.0f}) {
        const StageBody terrace(CollisionShape().AddFloor({-200, 0, height}, {0, 400, height}),
                                CollideableMode::Static);
        const Vec4 end = Walk({50, 130}, -kAxisX, 100);
        // A step of 19 up or down is taken and one of 25 is not, when the walker stays at the
        // yard's edge. A seam at equal height is crossed without a ledge point.
        const bool reachable = std::abs(height) < 20;
        EXPECT_LT(Distance(end, reachable ? Vec4{-50, 130, height} : Vec4{0, 130, 0}), 0.1f)
            << height;
        EXPECT_EQ(Count(Kind::BeforeLedge), reachable && height != 0) << height;
    }
}

TEST_F(PolyWalkerTest, AFreeWalkNeedsNoGround)
{
    ASSERT_TRUE(walker.Place(nullptr, {50, 130, 0, 1}, 0, CollisionFlag::kStaticSolid,
                             PolyWalker::Mode::Free));
    // The yard ends at x = 0, where a walk on the ground would have stopped.
    EXPECT_EQ(walker.Move(-kAxisX, nullptr, false, 100), (Vec4{-50, 130, 0, 1}));
}

TEST_F(PolyWalkerTest, NamesTheCreatureInItsWay)
{
    struct Guard final : StageBody {
        using StageBody::StageBody;
        CollisionOwnerKind GetKind() const override { return CollisionOwnerKind::Creature; }
        // A made-up address that is only compared, never read through.
        Creature* GetCreature() const override { return reinterpret_cast<Creature*>(0x1000); }
    } guard({200, 130, 50}, 20);

    // The walker halts 50 short of the guard's centre, more than the guard's own radius of 20.
    EXPECT_NEAR(Walk({50, 130}, kAxisX, 300).x, 150, 0.1f);
    EXPECT_EQ(blocker, guard.GetCreature());
}

TEST_F(PolyWalkerTest, GivesUpAtTheThirtyFirstFaceEvenWhenItArrivesThere)
{
    // A strip of faces 10 wide, whose edges cross the line y = 5 every 5 units.
    constexpr float kWidth = 10;
    CollisionShape strip;
    for (float x = 1000; x < 1400; x += kWidth) {
        // Each square is cut from (x + 10, 0) to (x, 10), so y = 5 meets the diagonal at x + 5 and
        // the next square's edge at x + 10. From 1001 the first edge is at 1005, the thirtieth at
        // 1150 and the thirty-first at 1155.
        strip.AddTriangle({x, 0, 0}, {x + kWidth, 0, 0}, {x, kWidth, 0})
            .AddTriangle({x + kWidth, 0, 0}, {x + kWidth, kWidth, 0}, {x, kWidth, 0});
    }
    const StageBody ground(strip, CollideableMode::Static);
    const Vec4 from{1001, 5, 0, 1};
    const struct {
        float distance;
        size_t points;
    } cases[] = {
        {149, 1 + 30},      // Arrives on the thirtieth edge.
        {154, 1 + 31 + 1},  // Arrives on the thirty-first: given up, and the end is added again.
    };
    for (const auto& [distance, points] : cases) {
        EXPECT_EQ(Walk(from, kAxisX, distance), from + kAxisX * distance) << distance;
        EXPECT_EQ(corridor.GetCount(), points) << distance;
    }
}

}  // namespace
}  // namespace qelScene
