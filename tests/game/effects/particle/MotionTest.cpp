/*
 * Checks particle motion against closed-form results: gravity, drag, launch speed and cone,
 * attraction, orbit, jitter, lifetime and tracking. A test describes an effect as keywords, loads
 * it as a type, starts an instance, spawns particles by hand and advances the emitter with
 * Simulate. It then reads the newest particle through First, so a later Spawn changes which
 * particle is examined. Tests that skip Simulate look at what birth alone does to a particle.
 */
#include "game/effects/particle/MotionModules.h"
#include "tests/game/effects/particle/ParticleTest.h"

namespace game {
namespace {

using namespace particlelevel;

// Absolute and per component. Checks on coordinates around 100, or on results that pass through
// roots and angles, use a wider one, since float rounding grows with the values.
constexpr float kTolerance = 1e-4f;

// Pulls along z only, so x and y keep their spawn velocity and can be checked apart from the fall.
Keywords Falling(float gravity)
{
    return Keywords()
        .Bool("particle.Gravity", true)
        .Floats("particle.Gravity.TGravity", {0, 0, gravity});
}

TEST_F(ParticleTest, GravityTracesTheParabolaWhateverTheSteps)
{
    GameEffectEmitter& emitter = Start(Load("arc", Falling(-10)));
    Spawn(emitter, At(0, 0, 100), {3, 0, 20, 0});

    // Steps of at most 0.2 s, and frames that do not divide them.
    float age = 0;
    // The ages checked are 0.5, 0.55, 0.9 and 2. At 0.5 the height is 100 + 10 - 1.25 = 108.75 and
    // the upward speed 15; at 2 the height is 120 and the speed 0. A step that moved the drop by
    // its old or new velocity alone would miss by half of g dt squared, 0.2 for a step of 0.2 s,
    // far beyond the tolerance.
    for (const float frame : {0.5f, 0.05f, 0.35f, 1.1f}) {
        emitter.Simulate(frame);
        age += frame;
        GameParticle& drop = First(emitter);
        EXPECT_THAT(drop.GetPosition(),
                    IsNear(At(3 * age, 0, 100 + 20 * age - 5 * age * age), kTolerance * 10))
            << age;
        EXPECT_NEAR(drop.GetVelocity().z, 20 - 10 * age, kTolerance) << age;
    }
}

TEST_F(ParticleTest, CommonGravityOfTheEffectPullsEveryParticle)
{
    // The acceleration belongs to the effect; the particle's own keyword carries no vector and
    // merely turns the pull on.
    const Keywords settings = Keywords()
                                  .Bool("effect.CommonGravity", true)
                                  .Floats("effect.CommonGravity.TGravity", {0, -4, 0})
                                  .Bool("particle.CommonGravity", true);
    GameEffectEmitter& emitter = Start(Load("wind", settings));
    Spawn(emitter, At(0, 0, 0));
    // Frames of one step and of two unequal ones.
    emitter.Simulate(0.1f);
    // With steps of at most 0.2 s, this frame splits into 0.2 and 0.1. The total age is 0.4, so y
    // must be half of -4 times 0.16, which is -0.32, however the time was divided.
    emitter.Simulate(0.3f);
    EXPECT_THAT(First(emitter).GetPosition(), IsNear(At(0, -2 * 0.4f * 0.4f, 0), kTolerance));
}

TEST_F(ParticleTest, ResistanceSlowsByItsFactorAndStaysFiniteWhenLarge)
{
    // The speeds follow v (1 - k dt / (1 + k dt / 2)). For k = 2 that is 10 * (1 - 0.1818), about
    // 8.18. For k = 1e9 the fraction approaches 2 and the velocity merely reverses to -10, where a
    // plain 1 - k dt would throw it to about -1e9.
    const struct {
        float coefficient;
        float speedAfter;
    } cases[] = {
        {0, 10},
        {2, 10 * (1 - 0.2f / 1.1f)},  // k dt = 0.2 in one step of 0.1 s
        {1e9f, -10},                  // the factor tends to 2
    };
    for (const auto& [coefficient, speedAfter] : cases) {
        const Keywords settings =
            Keywords()
                .Bool("particle.Resistance", true)
                .Floats("particle.Resistance.TResistance", {coefficient, coefficient});
        // The coefficient in the name gives each case a type of its own.
        GameEffectEmitter& emitter = Start(Load("drag" + std::to_string(coefficient), settings));
        Spawn(emitter, At(0, 0, 0), {10, 0, 0, 0});
        emitter.Simulate(0.1f);
        EXPECT_NEAR(First(emitter).GetVelocity().x, speedAfter, 1e-3f) << coefficient;
    }
}

TEST_F(ParticleTest, InitialVelocityKeepsTheSpawnDirection)
{
    // A set speed replaces the length of the spawn velocity and keeps its direction: {0, 3, 4} has
    // length 5, so a speed of 10 gives {0, 6, 8}. A relative speed adds to the length instead, 5 +
    // 10 = 15. Without a spawn velocity there is no direction to scale or tilt, and the result
    // must stay zero rather than become a division by zero.
    const struct {
        const char* name;
        Keywords settings;
        Vec4 spawnVelocity;
        Vec4 velocity;
    } cases[] = {
        {"none", Keywords(), {0, 3, 4, 0}, {0, 3, 4, 0}},
        {"speed",
         Keywords().Floats("particle.InitVelocity.TInitVel", {10, 10}),
         {0, 3, 4, 0},
         {0, 6, 8, 0}},
        {"rest", Keywords().Floats("particle.InitVelocity.TInitVel", {0, 0}), {0, 3, 4, 0}, {}},
        {"zero", Keywords().Floats("particle.InitVelocity.TInitVel", {5, 5}), {}, {}},
        {"relative",
         Keywords()
             .Floats("particle.InitVelocity.TInitVel", {10, 10})
             .Bool("particle.InitVelocity.TInitVelRel", true),
         {5, 0, 0, 0},
         {15, 0, 0, 0}},
        {"cone of nothing",
         Keywords()
             .Floats("particle.InitVelocity.TInitVel", {2, 2})
             .Bool("particle.Angle", true)
             .Floats("particle.Angle.TAngle", {0, 0}),
         {0, 0, 7, 0},
         {0, 0, 2, 0}},
        {"cone without a direction",
         Keywords()
             .Floats("particle.InitVelocity.TInitVel", {2, 2})
             .Bool("particle.Angle", true)
             .Floats("particle.Angle.TAngle", {10, 20}),
         {},
         {}},
        {"turned back",
         Keywords()
             .Floats("particle.InitVelocity.TInitVel", {2, 2})
             .Bool("particle.Angle", true)
             .Floats("particle.Angle.TAngle", {180, 180}),
         {1, 0, 0, 0},
         {-2, 0, 0, 0}},
    };
    for (const auto& [name, settings, spawnVelocity, velocity] : cases) {
        // The rows leave out the module's main switch, which is set here for all but "none"; that
        // row shows the spawn velocity passing through unchanged.
        const bool hasSpeed = std::string(name) != "none";
        GameEffectEmitter& emitter =
            Start(Load(name, Keywords(settings).Bool("particle.InitVelocity", hasSpeed)));
        Spawn(emitter, At(0, 0, 0), spawnVelocity);
        // No Simulate comes before this, so it is the velocity at birth. IsNear compares x, y and
        // z and ignores w.
        EXPECT_THAT(First(emitter).GetVelocity(), IsNear(velocity, 1e-3f)) << name;
    }
}

TEST_F(ParticleTest, ACone_TiltsByUpToItsAngleAtAnyAzimuth)
{
    const Keywords settings = Keywords()
                                  .Bool("particle.InitVelocity", true)
                                  .Floats("particle.InitVelocity.TInitVel", {1, 1})
                                  .Bool("particle.Angle", true)
                                  .Floats("particle.Angle.TAngle", {-30, 30})
                                  .Int("effect.MaxParticles", 200);
    // The limit has to hold all 200, because nothing dies here. If a spawn were refused, First
    // would go on returning an earlier particle and the sample would shrink unnoticed.
    GameEffectEmitter& emitter = Start(Load("spray", settings));
    float leastCosine = 1;
    Vec4 sum;
    for (int i = 0; i < 200; ++i) {
        Spawn(emitter, At(0, 0, 0), {0, 0, 3, 0});
        const Vec4& velocity = First(emitter).GetVelocity();
        EXPECT_NEAR(Length(velocity), 1, 1e-3f);
        // The speed is 1 and the spawn direction is +z, so z is itself the cosine of the tilt.
        leastCosine = std::min(leastCosine, velocity.z);
        sum += velocity;
    }
    // The two bounds work together: no tilt may pass 30 degrees (cosine 0.866), yet at least one
    // must pass 25 (0.906), so a cone that is too narrow fails too. If tilts are drawn evenly, a
    // sixth of them lie beyond 25, and 200 draws practically cannot miss them all.
    EXPECT_GE(leastCosine, std::cos(DegreesToRadians(30)) - 1e-3f);
    EXPECT_LT(leastCosine, std::cos(DegreesToRadians(25)));
    // Spread all round: the sideways parts cancel out.
    EXPECT_LT(std::abs(sum.x) / 200, 0.05f);
    EXPECT_LT(std::abs(sum.y) / 200, 0.05f);
}

TEST_F(ParticleTest, AttractorPullsBySquaredForceWhenDistanceCounts)
{
    const Keywords settings = Keywords()
                                  .Bool("particle.Attractor", true)
                                  .Floats("particle.Attractor.TAttractorForce", {-3, -3})
                                  .Bool("particle.Attractor.TAttractorFactor", true);
    GameEffectEmitter& emitter = Start(Load("pull", settings));
    // The attractor is part of the emitter's state, not of the type, so it is placed after Start
    // and before the first update.
    emitter.GetState().m_attractorPos = At(0, 0, 0);
    // 3 squared is 9, over 3 squared of distance: 1 a second, towards the attractor.
    Spawn(emitter, At(3, 0, 0));
    emitter.Simulate(0.1f);
    EXPECT_NEAR(First(emitter).GetVelocity().x, -0.1f, kTolerance);
    // Within a unit the distance counts as 1.
    Spawn(emitter, At(0.5f, 0, 0));
    emitter.Simulate(0.1f);
    // First is now the second particle. At 0.5 the raw inverse square would multiply the pull by
    // 4; with the distance held at 1 it is 9, or 0.9 after 0.1 s.
    EXPECT_NEAR(First(emitter).GetVelocity().x, -0.9f, kTolerance);
}

TEST_F(ParticleTest, OrbitOfAParticleAtRestCirclesInTheHorizontalPlane)
{
    const Keywords settings = Keywords()
                                  .Bool("particle.Orbit", true)
                                  .Floats("particle.Orbit.TOrbitRadius", {2, 2})
                                  .Floats("particle.Orbit.TOrbitSpeed", {90, 90});
    GameEffectEmitter& emitter = Start(Load("orbit", settings));
    Spawn(emitter, At(10, 0, 5));
    GameParticle& particle = First(emitter);
    // Birth already puts the particle on the circle, 2 from its spawn point and at the same
    // height. The angle is left open, so the test measures distances and not coordinates.
    EXPECT_NEAR(Distance(particle.GetPosition(), At(10, 0, 5)), 2, kTolerance);
    EXPECT_NEAR(particle.GetPosition().z, 5, kTolerance);

    // A copy, because the same particle moves in the update below.
    const Vec4 start = particle.GetPosition();
    emitter.Simulate(1);  // a quarter turn about the centre
    EXPECT_NEAR(Distance(particle.GetPosition(), At(10, 0, 5)), 2, 1e-3f);
    // The chord of a quarter turn on radius 2 is 2 * sqrt(2), about 2.83, whichever way it turns.
    // The distance to the centre alone would also hold for a particle that stood still.
    EXPECT_NEAR(Distance(particle.GetPosition(), start), 2 * std::sqrt(2.0f), 1e-3f);
}

TEST_F(ParticleTest, JitterMovesWithinItsAmountAndKeepsTheVelocity)
{
    const Keywords settings =
        Keywords().Bool("particle.Jitter", true).Float("particle.Jitter.TJitter", 20);
    GameEffectEmitter& emitter = Start(Load("jitter", settings));
    Spawn(emitter, At(0, 0, 0), {1, 0, 0, 0});
    emitter.Simulate(0.1f);
    GameParticle& particle = First(emitter);
    // Flight alone would bring it to x = 0.1. The allowance of 1 on each axis is half of 20 * 0.1
    // s.
    EXPECT_THAT(particle.GetPosition(), IsNear(At(0.1f, 0, 0), 1.0f));
    EXPECT_NE(particle.GetPosition(), At(0.1f, 0, 0));
    // Compared exactly: jitter shifts the position and must leave no trace in the velocity, or the
    // displacement would build up over later updates.
    EXPECT_EQ(particle.GetVelocity(), (Vec4{1, 0, 0, 0}));
}

TEST_F(ParticleTest, LifetimeEndsAParticleAtItsDeathTime)
{
    GameEffectEmitter& brief = Start(Load(
        "brief",
        Keywords().Bool("particle.Lifetime", true).Floats("particle.Lifetime.TLifetime", {0, 0})));
    // A lifetime of 0 ends inside Spawn itself, so the count is 0 before any update.
    Spawn(brief, At(0, 0, 0));
    EXPECT_EQ(brief.GetParticleCount(), 0) << "dies within its birth";

    GameEffectEmitter& emitter =
        Start(Load("half", Keywords()
                               .Bool("particle.Lifetime", true)
                               .Floats("particle.Lifetime.TLifetime", {0.5f, 0.5f})));
    Spawn(emitter, At(0, 0, 0));
    // Two quarters add up to exactly 0.5 in binary, so the second update ends on the death time
    // itself and tests the boundary.
    emitter.Simulate(0.25f);
    EXPECT_EQ(emitter.GetParticleCount(), 1);
    emitter.Simulate(0.25f);
    EXPECT_EQ(emitter.GetParticleCount(), 0) << "a death at the end of an update is in it";
}

TEST_F(ParticleTest, TrackedParticlesStartEachUpdateAtTheEffect)
{
    GameEffectEmitter& emitter =
        Start(Load("tracked", Keywords(Falling(-10)).Bool("particle.TrackEffect", true)));
    Spawn(emitter, At(0, 0, 0));
    Mat44 moved = MatrixIdentity();
    moved.SetTranslation(At(5, 6, 7));
    // Moved after the spawn, so the particle's own position is still the origin when the update
    // begins.
    emitter.SetTransform(moved);
    emitter.Simulate(0.1f);
    EXPECT_THAT(First(emitter).GetPosition(), IsNear(At(5, 6, 7 - 0.05f), kTolerance));
    // The second step starts at a speed of 1 and falls 0.1 + 0.05 = 0.15. Had the particle not
    // been put back, it would be 0.2 below the effect. The velocity therefore survives the reset
    // of the position.
    emitter.Simulate(0.1f);
    // Put back, and falling faster.
    EXPECT_THAT(First(emitter).GetPosition(), IsNear(At(5, 6, 7 - 0.15f), kTolerance));
}

}  // namespace
}  // namespace game
