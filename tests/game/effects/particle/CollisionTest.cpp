/*
 * Spawns particles at chosen places and speeds, steps the emitter, and compares position, velocity
 * or count with motion that can be worked out by hand. The floors come from the effect's own
 * settings or from a probe at each particle's birth; an attractor and a limit on collisions cover
 * the rest. Particles are fetched from the emitter after the step, as a collision can remove them.
 */
#include "game/effects/particle/MotionModules.h"
#include "tests/game/effects/particle/ParticleTest.h"

#include <limits>

namespace game {
namespace {

constexpr float kTolerance = 1e-4f;

/// Particles that bounce on the effect's floor at `floor`.
Keywords OnFloor(float floor)
{
    // The effect's keywords give the floor's height and the particle's switch on the collision
    // with it.
    return Keywords()
        .Bool("effect.ZCollide", true)
        .Float("effect.ZCollide.TZFloor", floor)
        .Bool("particle.ZCollide", true);
}

TEST_F(ParticleTest, AFloorBounceReversesTheVerticalSpeedAtTheImpact)
{
    const struct {
        const char* name;
        Keywords settings;
        float speedAfter;
    } cases[] = {
        {"elastic", OnFloor(1), 10},
        {"halving",
         Keywords(OnFloor(1))
             .Bool("particle.CollideEnergy", true)
             .Floats("particle.CollideEnergy.TCollideEnergy", {0.5f, 0.5f}),
         5},
    };
    for (const auto& [name, settings, speedAfter] : cases) {
        GameEffectEmitter& emitter = Start(Load(name, settings));
        // Down at 10 a second from 6: the floor at 1 is met half a second in.
        Spawn(emitter, At(0, 0, 6), {4, 0, -10, 0});
        emitter.Simulate(1);
        GameParticle& drop = First(emitter);
        EXPECT_THAT(drop.GetVelocity(),
                    IsNear((Vec4{4 * speedAfter / 10, 0, speedAfter, 0}), kTolerance))
            << name;
        // The step is split at the impact. Half a second at 4 gives x 2, and the other half runs
        // at the scaled speed: elastic ends at x 4 and z 6, halving at x 3 and z 3.5.
        const float x = 2 + 4 * speedAfter / 10 * 0.5f;
        EXPECT_THAT(drop.GetPosition(), IsNear(At(x, 0, 1 + speedAfter * 0.5f), kTolerance))
            << name;
    }
}

TEST_F(ParticleTest, FallingDropsNeverPassTheFloor)
{
    const Keywords settings = Keywords(OnFloor(2))
                                  .Bool("particle.Gravity", true)
                                  .Floats("particle.Gravity.TGravity", {0, 0, -400});
    GameEffectEmitter& emitter = Start(Load("fountain", settings));
    Spawn(emitter, At(0, 0, 50), {30, 0, 100, 0});

    int bounces = 0;
    float previousSpeed = 100;
    // Four seconds in all. From 50, rising at 100 under a pull of 400, the drop reaches 2 after
    // 0.8 seconds at a speed of 220, then needs 1.1 seconds for each hop: impacts at 0.8, 1.9 and
    // 3.0.
    for (int frame = 0; frame < 240; ++frame) {
        emitter.Simulate(1.0f / 60);
        const GameParticle& drop = First(emitter);
        EXPECT_GE(drop.GetPosition().z, 2 - kTolerance) << frame;
        // A change from falling to rising between two frames must come from the floor, as gravity
        // pulls down.
        bounces += previousSpeed < 0 && drop.GetVelocity().z > 0;
        previousSpeed = drop.GetVelocity().z;
    }
    EXPECT_GE(bounces, 3);
    EXPECT_NEAR(First(emitter).GetPosition().x, 30 * 4, 0.5f);
}

TEST_F(ParticleTest, AParticleBelowTheFloorFallsThrough)
{
    GameEffectEmitter& emitter = Start(Load("under", OnFloor(0)));
    // Its path from -1 to -2 never crosses the floor at 0, and the floor must not lift it.
    Spawn(emitter, At(0, 0, -1), {0, 0, -10, 0});
    emitter.Simulate(0.1f);
    EXPECT_THAT(First(emitter).GetPosition(), IsNear(At(0, 0, -2), kTolerance));
}

TEST_F(ParticleTest, EachParticleBouncesOnTheFloorThatItFoundAtBirth)
{
    // Nothing to probe: the floor lies the probe's length below the birth position, and the
    // particle comes back up 0.1 above it.
    const Keywords settings = Keywords()
                                  .Bool("particle.TerrainZCollide", true)
                                  .Float("particle.TerrainZCollide.TZFloorMax", 3);
    GameEffectEmitter& emitter = Start(Load("ledge", settings));
    Spawn(emitter, At(0, 0, 5), {0, 0, -10, 0});
    emitter.Simulate(0.5f);
    GameParticle& particle = First(emitter);
    // Falling 3 at 10 a second takes 0.3 seconds; the 0.2 left carry it up 2.
    EXPECT_THAT(particle.GetPosition(), IsNear(At(0, 0, 2.1f + 2), kTolerance));
    EXPECT_NEAR(particle.GetVelocity().z, 10, kTolerance);
}

TEST_F(ParticleTest, CollisionsKillAtTheirLimitButNeverAtZero)
{
    // One impact happens, 0.1 seconds in. A limit of 1 removes the particle and 2 spares it, while
    // 0 and the lowest integer leave it alive.
    const struct {
        int32_t maxCollisions;
        int32_t aliveAfter;
    } cases[] = {{1, 0}, {2, 1}, {0, 1}, {std::numeric_limits<int32_t>::min(), 1}};
    for (const auto& [maxCollisions, aliveAfter] : cases) {
        const Keywords settings = Keywords(OnFloor(0))
                                      .Bool("particle.CollideDeath", true)
                                      .Int("particle.CollideDeath.TMaxCollisions", maxCollisions);
        GameEffectEmitter& emitter =
            Start(Load("fragile" + std::to_string(maxCollisions), settings));
        Spawn(emitter, At(0, 0, 1), {0, 0, -10, 0});
        emitter.Simulate(0.2f);
        EXPECT_EQ(emitter.GetParticleCount(), aliveAfter) << maxCollisions;
    }
}

TEST_F(ParticleTest, ReachingTheAttractorCountsAsACollision)
{
    const Keywords settings = Keywords()
                                  .Bool("particle.Attractor", true)
                                  .Bool("particle.AttractorCollide", true)
                                  .Bool("particle.CollideDeath", true);
    GameEffectEmitter& emitter = Start(Load("moth", settings));
    // At its birth speed of 20 the first particle is at 4 after 0.2 seconds and at 9, the
    // attractor's near edge, after 0.45.
    emitter.GetState().m_attractorPos = At(10, 0, 0);
    emitter.GetState().m_attractorRadius = 1;
    Spawn(emitter, At(0, 0, 0), {20, 0, 0, 0});
    Spawn(emitter, At(0, 0, 0), {-20, 0, 0, 0});
    emitter.Simulate(0.2f);
    EXPECT_EQ(emitter.GetParticleCount(), 2) << "not there yet";
    emitter.Simulate(0.25f);
    ASSERT_EQ(emitter.GetParticleCount(), 1);
    EXPECT_LT(First(emitter).GetVelocity().x, 0) << "the one flying away lives";
}

}  // namespace
}  // namespace game
