/*
 * Checks rays, sphere sweeps and overlap queries in two ways. Random scenes are searched face by
 * face with plain geometry, and the system's answers must agree with that; small hand-made scenes
 * then pin down seams, filters, the lifetime of static trees and the margins of the sweep
 * functions. The fixture holds the scene twice, as bodies in the collision system and as a flat
 * list of their world triangles, so a random test has to fill both before it asks anything.
 */
#include "collision/CollisionQueries.h"

#include "collision/BodyTests.h"
#include "core/math/Quat.h"
#include "tests/support/collision/StageBody.h"
#include "tests/support/core/LeakCheck.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace qelScene {
namespace {

using namespace support;
using Flag = CollisionFlag;

// The members' order matters: bodies are destroyed before the collision system they live in. The
// generator has a fixed seed, and `hit` keeps the result of the latest query, so it must be read
// before the next one.
class CollisionQueriesTest : public testing::Test {
protected:
    float Random(float limit) { return std::uniform_real_distribution(-limit, limit)(random); }
    Vec4 RandomVector(float limit) { return {Random(limit), Random(limit), Random(limit)}; }

    /// Loose triangles in turned bodies, half of them in a box tree.
    void MakeRandomScene()
    {
        CollisionSystem::Get().BeginStaticBatch();
        for (int i = 0; i < 12; ++i) {
            if (i == 6) {
                // Ends the batch after six bodies, which puts them in a tree under the key `this`.
                // The other six are added singly, so queries have to search both kinds of storage.
                CollisionSystem::Get().EndStaticBatch(this);
            }
            CollisionShape shape;
            for (int face = 0; face < 25; ++face) {
                const Vec4 at = RandomVector(150);
                shape.AddTriangle(at + RandomVector(60), at + RandomVector(60),
                                  at + RandomVector(60));
            }
            Mat44 matrix = AxisAngleToMatrix(RandomVector(1), Random(3));
            matrix.SetTranslation(RandomVector(300));
            const CollisionModel& model =
                bodies.emplace_back(shape, CollideableMode::Static, matrix).GetBody().GetModel();
            // The list is read back from the built model instead of the corners passed in, so the
            // search sees what the build made of them and no face that it dropped. The owner
            // pointers stay good because a deque doesn't move its elements when it grows at the
            // end.
            for (const CollisionFace& face : model.GetMesh().GetFaces()) {
                faces.push_back(model.GetWorldTriangle(face, matrix, &bodies.back()));
            }
        }
    }

    static float DistanceTo(const CFace& face, const Vec4& point)
    {
        // Over the face the distance is that to its plane, elsewhere that to the nearest edge.
        // With corners (0, 0, 0), (10, 0, 0) and (0, 10, 0), the point (2, 2, 3) is over the face
        // and 3 away, while (-3, 0, 4) isn't and is 5 away, at the corner.
        float distance = kFloatMax;
        bool over = true;
        for (int edge = 0; edge < 3; ++edge) {
            const Vec4 along = face.GetEdge(edge);
            const Vec4 offset = point - face.corners[edge];
            const float t = std::clamp(Dot(offset, along) / LengthSquared(along), 0.0f, 1.0f);
            distance = std::min(distance, Length(offset - along * t));
            over &= Dot(Cross(along, offset), face.normal) >= 0;
        }
        return over ? std::abs(Dot(point - face.corners[0], face.normal)) : distance;
    }

    /// When a sphere first touches a face, found by searching the convex distance.
    static std::optional<float> FindFirstTouch(const CFace& face, const Vec4& start,
                                               const Vec4& move, float radius)
    {
        const auto distanceAt = [&](float t) { return DistanceTo(face, start + move * t); };
        // The distance from a moving point to a convex face falls and then rises, so cutting off
        // the worse third closes in on its minimum. After 40 rounds the range is (2/3)^40, about
        // 1e-7 of the move. If the sphere doesn't touch at that point, it never does.
        float low = 0, high = 1;
        for (int i = 0; i < 40; ++i) {
            const float third = (high - low) / 3;
            distanceAt(low + third) < distanceAt(high - third) ? high -= third : low += third;
        }
        if (distanceAt(high) > radius) {
            return std::nullopt;
        }
        // From the start to the minimum the distance only falls, so halving finds where it passes
        // the radius. `high` touches in every round, which is why it is the one returned. A sphere
        // that touches from the start ends up next to 0.
        low = 0;
        for (int i = 0; i < 24; ++i) {
            (distanceAt((low + high) / 2) > radius ? low : high) = (low + high) / 2;
        }
        return high;
    }

    std::mt19937 random{7};
    CollisionFixture collision;
    std::deque<StageBody> bodies;
    std::vector<CFace> faces;
    CollisionHit hit;
};

TEST_F(CollisionQueriesTest, RaysAgreeWithABruteForceSearch)
{
    MakeRandomScene();
    int hits = 0;
    for (int i = 0; i < 1000; ++i) {
        const Vec4 start = AsPoint(RandomVector(400));
        const Vec4 move = RandomVector(500);
        // 1 stands for the whole move, so on a miss the expected end is the far end of the ray.
        float nearest = 1;
        const CFace* expected = nullptr;
        for (const CFace& face : faces) {
            const float t = Dot(face.corners[0] - start, face.normal) / Dot(move, face.normal);
            // Only faces turned towards the ray count. A ray parallel to a face divides by zero
            // above, but fails the first condition here.
            if (Dot(move, face.normal) < 0 && t >= 0 && t < nearest &&
                DistanceTo(face, start + move * t) < 0.001f) {
                nearest = t;
                expected = &face;
            }
        }

        Vec4 end = start + move;
        ASSERT_EQ(CollisionRayCast(start, end, nullptr, &hit, Flag::kSolid, ProbeMode::kSolid),
                  expected != nullptr)
            << i;
        EXPECT_LT(Distance(end, start + move * nearest), 0.02f);
        // After a miss the owner has to be null, although `hit` may still have held the result of
        // an earlier ray.
        EXPECT_TRUE(expected ? hit.triangle.IsSameFace(*expected) : !hit.owner);
        hits += expected != nullptr;
    }
    // Agreement on misses alone would prove little, so enough rays must hit.
    EXPECT_GT(hits, 50);
}

TEST_F(CollisionQueriesTest, AProbeAtTheSeamOfTwoFacesHitsOneOfThem)
{
    Mat44 matrix = AxisAngleToMatrix(Normalize(Vec4{1, 2, 3}), 0.7f);
    matrix.SetTranslation({31.7f, -12.3f, 5.1f});
    // Along x + y = 0: two faces that share the seam, and on the other side of a face's whole edge
    // two that meet half way along it, at a corner of theirs that only lies on it.
    const Vec4 a{-100, 100, 0}, b{100, -100, 0}, middle{0, 0, 0};
    const struct {
        const char* what;
        CollisionShape shape;
    } seams[] = {
        {"shared",
         CollisionShape().AddTriangle(a, b, {100, 100, 0}).AddTriangle(b, a, {-100, -100, 0})},
        {"half way", CollisionShape()
                         .AddTriangle(a, b, {100, 100, 0})
                         .AddTriangle(b, middle, {0, -100, 0})
                         .AddTriangle(middle, a, {-100, 0, 0})
                         .AddTriangle(middle, {-100, 0, 0}, {0, -100, 0})},
    };
    const Vec4 up = MatrixTransformDirection(matrix, kAxisZ);
    for (const auto& [what, shape] : seams) {
        const StageBody floor(shape, CollideableMode::Static, matrix);
        int misses = 0;
        for (int i = 0; i < 2000; ++i) {
            // The seam runs from -100 to 100, and staying within 95 keeps the probes off its ends,
            // where a miss could be right.
            const float along = Random(95);
            const Vec4 target = MatrixTransformPoint(matrix, {along, -along, 0, 1});
            const Vec4 start = target + up * 50 + RandomVector(10);
            Vec4 end = start + (target - start) * 2;
            // Going twice as far as the target puts the seam in the middle of the move. Which face
            // is hit doesn't matter, only that no probe slips between them.
            misses +=
                !CollisionRayCast(start, end, nullptr, nullptr, Flag::kSolid, ProbeMode::kSolid);
            // The ray has moved `end` to its hit, so the sphere needs a fresh one.
            Vec4 sphereEnd = start + (target - start) * 2;
            misses += !CollisionSweepSphere(start, sphereEnd, nullptr, nullptr, Flag::kSolid,
                                            ProbeMode::kSolid, 5);
        }
        EXPECT_EQ(misses, 0) << what;
    }
}

TEST_F(CollisionQueriesTest, SpheresAgreeWithABruteForceSearch)
{
    MakeRandomScene();
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        const Vec4 start = AsPoint(RandomVector(400));
        const Vec4 move = RandomVector(200);
        const float radius = 20 + Random(15);
        float nearest = 1;
        bool fromBehind = false;
        bool overlaps = false;
        for (const CFace& face : faces) {
            const float distance = DistanceTo(face, start);
            overlaps |= distance <= radius;
            // A face further off than the move and the radius together can't be reached, which
            // spares the slow search.
            const auto touch = distance < Length(move) + radius
                                   ? FindFirstTouch(face, start, move, radius)
                                   : std::nullopt;
            if (touch && *touch < nearest) {
                nearest = *touch;
                // A touch with the centre behind the face's plane. When the first touch is of this
                // sort, the sweep isn't compared, as the search knows no front or back.
                fromBehind = Dot(start + move * nearest - face.corners[0], face.normal) < 0;
            }
        }
        // The overlap query counts both sides of a face, so it is compared before any case is
        // skipped.
        ASSERT_EQ(CollisionPlannerQuery(start, nullptr, Flag::kSolid, radius), overlaps) << i;
        if (overlaps || fromBehind) {
            continue;
        }

        Vec4 end = start + move;
        ASSERT_EQ(CollisionSweepSphere(start, end, nullptr, &hit, Flag::kSolid, ProbeMode::kSolid,
                                       radius),
                  nearest < 1)
            << i;
        EXPECT_LT(Distance(end, start + move * nearest), 0.05f) << i;
        if (hit.owner) {
            // Going back from the centre along the normal by one radius must lead to a point on
            // the face that was reported.
            EXPECT_LT(DistanceTo(hit.triangle, end - hit.normal * radius), 0.05f) << i;
            ++hits;
        }
    }
    EXPECT_GT(hits, 20);
}

TEST_F(CollisionQueriesTest, BatchesAgreeWithSingleSweepsAndAllocateNothing)
{
    MakeRandomScene();
    std::vector<SweepProbe> probes;
    for (int i = 0; i < 50; ++i) {
        probes.push_back(
            {AsPoint(RandomVector(300)), RandomVector(400), 10, nullptr, Flag::kSolid});
    }
    CollisionSweepBatch(probes);

    // Measured after the batch and with the scene complete, so the count covers just the single
    // sweeps.
    const MemoryUse before = MemoryUse::Measure();
    for (const SweepProbe& probe : probes) {
        Vec4 stop = probe.stop;
        EXPECT_EQ(CollisionSweepSphereFrom(probe.start, probe.displacement, stop, nullptr, &hit,
                                           probe.mask, probe.mode, probe.radius),
                  probe.hasHit);
        EXPECT_EQ(stop, probe.stop);
        EXPECT_EQ(hit.owner, probe.hit.owner);
    }
    EXPECT_EQ(MemoryUse::Measure().heapBlocks, before.heapBlocks);
}

TEST_F(CollisionQueriesTest, FiltersByOwnerCategoryKindAndIgnoreWord)
{
    StageBody self({0, 0, 0}, 5, GeometryKind::kSolid, {.makeProbeClone = true});
    StageBody target({20, 0, 0}, 5, GeometryKind::kGetHit);
    StageBody ball({40, 0, 0}, 5);
    StageBody wall(CollisionShape().AddWall({60, 10, -10}, {60, -10, -10}, 20),
                   CollideableMode::Static);
    // Leaves its result in the shared `hit`, so the check of the sphere's centre below belongs to
    // the call right before it.
    const auto first = [&](const CollisionOwner* ignored, uint32_t mask,
                           uint32_t mode = ProbeMode::kSolid) {
        Vec4 end = {100, 0, 0, 1};
        CollisionRayCast({-20, 0, 0, 1}, end, ignored, &hit, mask, mode);
        return hit.owner;
    };

    EXPECT_EQ(first(nullptr, Flag::kSolid), &self);
    EXPECT_EQ(first(&self, Flag::kSolid), &ball);
    EXPECT_EQ(hit.sphere.centre, (Vec4{40, 0, 0, 1}));
    EXPECT_EQ(first(&self, Flag::kSolid, ProbeMode::kDetector), &target);
    EXPECT_EQ(first(&self, Flag::kStaticSolid), &wall);
    EXPECT_EQ(first(&self, Flag::kWater), nullptr);

    Array<CollisionHit> all;
    EXPECT_TRUE(CollisionSweepAll({-20, 0, 0, 1}, {100, 0, 0, 1}, &self, all, Flag::kSolid,
                                  ProbeMode::kSolid, 1));
    // The ball and the wall: self is ignored, and the target isn't of the solid kind.
    EXPECT_EQ(all.GetCount(), 2u);

    ball.GetBody().SetPartBit(0);
    // With the bit of its only part set, the ball is passed over until the bit is cleared.
    EXPECT_EQ(first(&self, Flag::kSolid), &wall);
    ball.GetBody().ClearPartBit(0);
    self.GetBody().SetUserWord(Flag::kMover);
    // The ignored owner's user word filters as well: with kMover in it, the ball is skipped though
    // its part is back, and the static wall is still found.
    EXPECT_EQ(first(&self, Flag::kSolid), &wall);
}

TEST_F(CollisionQueriesTest, TreesAndBodiesMayGoInEitherOrder)
{
    const auto hitsAt = [&](float x) {
        Vec4 end = {x, 5, -5, 1};
        return CollisionRayCast({x, 5, 5, 1}, end, nullptr, nullptr, Flag::kSolid,
                                ProbeMode::kSolid);
    };
    CollisionSystem::Get().BeginStaticBatch();
    for (const float x : {0.0f, 10.0f, 20.0f, 30.0f}) {
        bodies.emplace_back(CollisionShape().AddFloor({x, 0, 0}, {x + 10, 10, 0}),
                            CollideableMode::Static);
    }
    // This body goes while the batch is open, the next one after the tree is built. The tree must
    // hold on to neither.
    bodies.pop_back();
    CollisionSystem::Get().EndStaticBatch(this);
    bodies.pop_back();
    SuspendCollision(&bodies[1]);
    // Only the floor at 0 is left: the one at 10 is suspended, and those at 20 and 30 are gone.
    EXPECT_EQ(std::tuple(hitsAt(5), hitsAt(15), hitsAt(25), hitsAt(35)),
              std::tuple(true, false, false, false));

    ResumeCollision(&bodies[1]);
    CollisionSystem::Get().RemoveStaticTree(this);
    // The floor at 0 was known through the tree and vanishes with it, though its body still
    // exists. The one at 10 was resumed on its own and no longer depends on the tree.
    EXPECT_EQ(std::tuple(hitsAt(5), hitsAt(15)), std::tuple(false, true));
}

TEST(Sweeps, KeepToTheirRulesAtTheMargins)
{
    const Triangle triangle = {{Vec4{0, 0, 0, 1}, Vec4{10, 0, 0, 1}, Vec4{0, 10, 0, 1}}};
    // No impact has a negative time, so a miss can share the column of times.
    constexpr float kMiss = -1;
    // The edge classes matter most in the plane of the triangle: a sphere coming from y = -5
    // touches the edge at y = -1, after 4 of 8 units, but only an exposed edge stops it. At the
    // corner it passes 0.6 to the side and touches 0.8 before it, as 0.6 and 0.8 make up the
    // radius of 1, again after 4 of 8. An overlap of 0.05 at the start counts as a hit at 0, one
    // of 0.2 doesn't.
    const struct {
        const char* what;
        Vec4 start, move;
        float radius;
        uint16_t edgeClasses;
        float time;
    } cases[] = {
        {"from behind", {2, 2, -1}, {0, 0, 2}, 0, 0, kMiss},
        {"on an edge", {5, 5, 1}, {0, 0, -2}, 0, 0, 0.5f},
        {"on an edge's line, outside", {15, 0, 1}, {0, 0, -2}, 0, 0, kMiss},
        {"no length", {2, 2, 1}, {}, 1, 0x2a, kMiss},
        {"shallow overlap", {2, 2, 0.95f}, {0, 0, -1}, 1, 0, 0},
        {"deep overlap", {2, 2, 0.8f}, {0, 0, -1}, 1, 0, kMiss},
        {"inner edge", {5, -5, 0}, {0, 8, 0}, 1, 0, kMiss},
        {"front-only edge, sideways", {5, -5, 0}, {0, 8, 0}, 1, 1, kMiss},
        {"exposed edge", {5, -5, 0}, {0, 8, 0}, 1, 2, 0.5f},
        {"along an exposed edge", {-5, 0, 0}, {8, 0, 0}, 1, 2, kMiss},
        {"in an edge's reach, far beyond it", {100, 0.95f, 0}, {8, -0.0042f, 0}, 1, 2, kMiss},
        {"in an edge's reach, beside it", {5, 0.95f, 0}, {8, -0.0042f, 0}, 1, 2, 0},
        {"in an edge's reach, on its corner", {10.3f, 0.86f, 0}, {8, -3.2f, 0}, 1, 2, 0},
        {"corner", {-0.6f, -4.8f, 0}, {0, 8, 0}, 1, 2, 0.5f},
    };
    for (const auto& [what, start, move, radius, edgeClasses, time] : cases) {
        // A time of 1 admits impacts anywhere along the move.
        ImpactRecord impact = {.time = 1};
        const bool hit = SweepSphereTriangle({start, move, radius}, triangle,
                                             {.edgeClasses = edgeClasses}, impact);
        EXPECT_NEAR(hit ? impact.time : kMiss, time, 1e-5f) << what;
    }
    ImpactRecord shallow = {.time = 1};
    ASSERT_TRUE(SweepSphereTriangle({{2, 2, 0.95f}, {0, 0, -1}, 1}, triangle, {}, shallow));
    EXPECT_NEAR(shallow.overlap, 0.05f, 1e-5f) << "how far it is to be taken out";

    Vec4 stop, normal;
    EXPECT_TRUE(SweepSegmentSphereStop({-4, 0, 0}, {4, 0, 0}, kOrigin, stop, normal, 2));
    EXPECT_EQ(std::pair(stop, normal), std::pair(Vec4{-2, 0, 0}, -kAxisX));
    float time = 0;
    EXPECT_FALSE(SweepSegmentSphere({1.95f, 0, 0}, {4, 0, 0}, kOrigin, time, 2)) << "moving apart";
    // The start is 0.05 inside the sphere, but a move outwards is no hit, and the time is set to
    // the full move.
    EXPECT_EQ(time, 1);
}

}  // namespace
}  // namespace qelScene
