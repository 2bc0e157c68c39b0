/*
 * Drops particles onto a flat quad and checks where they end up and how fast they then move. The
 * fixture puts one static body into the collision world before a test body runs. A test builds
 * keyword settings, starts an emitter from them, spawns a particle with a chosen place and
 * velocity, simulates, and compares the result with numbers worked out by hand.
 */
#include "game/effects/particle/CollisionModules.h"
#include "tests/game/effects/particle/ParticleTest.h"
#include "tests/support/collision/StageBody.h"

#include <deque>

namespace game {
namespace {

using support::CollisionFixture;
using support::CollisionShape;
using support::StageBody;

constexpr float kTolerance = 1e-3f;
constexpr float kFloorHeight = 10;

/// A square of level ground at `kFloorHeight`, from -50 to 50 in x and y.
class TerrainTest : public ParticleTest {
protected:
    TerrainTest()
    {
        const Vec4 corners[] = {{-50, -50, kFloorHeight, 1},
                                {50, -50, kFloorHeight, 1},
                                {50, 50, kFloorHeight, 1},
                                {-50, 50, kFloorHeight, 1}};
        CollisionShape shape;
        shape.AddQuad(corners[0], corners[1], corners[2], corners[3]);
        m_ground.emplace_back(shape, CollideableMode::Static);
    }

private:
    // Members are destroyed in reverse order, so the ground bodies go before the collision fixture
    // does.
    CollisionFixture m_collision;
    std::deque<StageBody> m_ground;
};

TEST_F(TerrainTest, AParticleBouncesOnTheGroundThatItWasBornOver)
{
    const Keywords settings = Keywords().Bool("particle.TerrainZCollide", true);
    GameEffectEmitter& emitter = Start(Load("hail", settings));
    // At 100 a second the 25 down to the ground take 0.25 s; the other 0.15 s carry it 15 up from
    // 10.1, to 25.1.
    Spawn(emitter, At(0, 0, 35), {0, 0, -100, 0});
    // The ground is met a quarter of a second in, and left 0.1 above it.
    emitter.Simulate(0.4f);
    EXPECT_THAT(First(emitter).GetPosition(),
                IsNear(At(0, 0, kFloorHeight + 0.1f + 15), kTolerance));
    EXPECT_NEAR(First(emitter).GetVelocity().z, 100, kTolerance);

    // Off the ground the floor lies the probe's length down.
    Spawn(emitter, At(200, 0, 35), {0, 0, -100, 0});
    // First has to give the newer particle here: 35 - 1000 is -965, while the one born over the
    // ground bounced near 10.
    EXPECT_NEAR(DataOf<particlelevel::TerrainZCollide>(emitter, First(emitter)).floor, 35 - 1000,
                kTolerance);
}

TEST_F(TerrainTest, AParticleThatDriftsOffTheGroundKeepsItsFloor)
{
    const Keywords settings = Keywords()
                                  .Bool("particle.TerrainZCollide", true)
                                  .Bool("particle.Gravity", true)
                                  .Floats("particle.Gravity.TGravity", {0, 0, -400});
    GameEffectEmitter& emitter = Start(Load("skipping", settings));
    // Born 10 short of the edge, it leaves the ground after 0.1 s; from then on the frames test
    // the floor it got at birth.
    Spawn(emitter, At(40, 0, 20), {100, 0, 0, 0});
    for (int frame = 0; frame < 60; ++frame) {
        emitter.Simulate(1.0f / 60);
        EXPECT_GE(First(emitter).GetPosition().z, kFloorHeight + 0.1f - kTolerance) << frame;
    }
    EXPECT_GT(First(emitter).GetPosition().x, 100) << "far beyond the ground's edge";
}

TEST_F(TerrainTest, TerrainBouncesReflectOrLeaveAlongTheNormal)
{
    // The ball meets the ground after 0.1 s, at x 3. Reflected, it covers another 3 in x and rises
    // 10, to 20.1; sent along the normal, it stays at x 3. Without a collision it falls 20 in the
    // 0.2 s, to z 0.
    const struct {
        int32_t bounce;
        int32_t kinds;
        float chance;
        Vec4 velocity;
        Vec4 position;
    } cases[] = {
        {1, 3, 100, {30, 0, 100, 0}, At(6, 0, kFloorHeight + 10.1f)},
        {2, 1, 100, {0, 0, 100, 0}, At(3, 0, kFloorHeight + 10.1f)},
        // Barriers only, or no particle that collides: through the ground.
        {1, 2, 100, {30, 0, -100, 0}, At(6, 0, 0)},
        {1, 3, 0, {30, 0, -100, 0}, At(6, 0, 0)},
    };
    int index = 0;
    for (const auto& [bounce, kinds, chance, velocity, position] : cases) {
        const Keywords settings = Keywords()
                                      .Bool("particle.TerrainCollide", true)
                                      .Int("particle.TerrainCollide.TTerrainBounce", bounce)
                                      .Int("particle.TerrainCollide.TCollideType", kinds)
                                      .Float("particle.TerrainCollide.TCollideChance", chance);
        // Raising the index here gives each effect its own name, and makes the failure messages
        // below count the cases from 1.
        GameEffectEmitter& emitter = Start(Load("ball" + std::to_string(index++), settings));
        Spawn(emitter, At(0, 0, 20), {30, 0, -100, 0});
        emitter.Simulate(0.2f);
        EXPECT_THAT(First(emitter).GetVelocity(), IsNear(velocity, kTolerance)) << index;
        EXPECT_THAT(First(emitter).GetPosition(), IsNear(position, kTolerance)) << index;
    }
}

}  // namespace
}  // namespace game
