#pragma once

#include "collision/CollisionQueries.h"
#include "game/planner/PlanPath.h"
#include "game/planner/RegionPlanData.h"
#include "tests/support/collision/StageBody.h"

namespace game {

/// A yard of floor from the origin to (960, 960), split by a wall from (400, 0) to (440, 700),
/// around whose end one must go; and an empty planning record for it.
class PlannerWorld {
public:
    static constexpr float kSize = 960;
    static constexpr float kTile = 96;
    static constexpr Box3 kWall = {{400, 0, 0, 1}, {440, 700, 200, 1}};

    PlannerWorld()
    {
        record.SetBlock(std::make_unique<PlanBlock>());
        record.SetDatabase(std::make_unique<PlanNodeDBase>());
    }

    PlanNodeDBase& Database() { return *record.GetDatabase(); }

    /// Whether the stretch from a to b passes through the wall, just above the floor.
    static bool CrossesWall(const Vec4& a, const Vec4& b)
    {
        Vec4 end = b + Vec4{0, 0, 10, 0};
        return CollisionRayCast(a + Vec4{0, 0, 10, 0}, end, nullptr, nullptr,
                                CollisionFlag::kStaticObstacle, ProbeMode::kSolid);
    }
    static bool AnyCrossesWall(const WaypointList& list)
    {
        for (auto it = list.begin(); it != list.end() && std::next(it) != list.end(); ++it) {
            if (CrossesWall(it->position, std::next(it)->position)) {
                return true;
            }
        }
        return false;
    }

    support::CollisionFixture collision;
    support::StageBody ground{MakeGround(), CollideableMode::Static};
    support::StageBody wall{MakeWall(), CollideableMode::Static};
    RegionPlanData record;

private:
    static support::CollisionShape MakeGround()
    {
        support::CollisionShape shape;
        for (float x = 0; x < kSize; x += kTile) {
            for (float y = 0; y < kSize; y += kTile) {
                shape.AddFloor({x, y, 0}, {x + kTile, y + kTile, 0});
            }
        }
        return shape;
    }
    static support::CollisionShape MakeWall()
    {
        const Vec4 a = {kWall.min.x, kWall.min.y, 0};
        const Vec4 b = {kWall.max.x, kWall.min.y, 0};
        const Vec4 c = {kWall.max.x, kWall.max.y, 0};
        const Vec4 d = {kWall.min.x, kWall.max.y, 0};
        const float height = kWall.max.z;
        return support::CollisionShape()
            .AddWall(a, b, height)
            .AddWall(b, c, height)
            .AddWall(c, d, height)
            .AddWall(d, a, height);
    }
};

}  // namespace game
