/*
 * Covers particles that give birth to others: at death, at intervals, on collision and on a
 * trigger. Spawned particles join the emitter of their parent, so the tests count them there by
 * type. The child types are loaded under the names that the parent's keywords list. Several tests
 * also check the moment of birth, which shows in how far a child has flown by the end of the
 * update.
 */
#include "game/effects/particle/SpawnModules.h"
#include "tests/game/effects/particle/ParticleTest.h"

#include <algorithm>

namespace game {
namespace {

using namespace particlelevel;

// Equal bounds leave nothing to chance: the particle lives exactly this long.
Keywords Living(float seconds)
{
    return Keywords()
        .Bool("particle.Lifetime", true)
        .Floats("particle.Lifetime.TLifetime", {seconds, seconds});
}

/// The spawn module `module` ("DeathSpawn", "TimedSpawn" ...) on, with the types it names and its
/// count.
Keywords Spawning(Keywords keywords, const std::string& module, const std::string& types,
                  int32_t count)
{
    // For "DeathSpawn" this gives "particle.DeathSpawn", and below it
    // "particle.DeathSpawn.TDeathSpawnRes" and "particle.DeathSpawn.TDeathSpawnCount".
    const std::string key = "particle." + module;
    return keywords.Bool(key, true)
        .Name(key + ".T" + module + "Res", types)
        .Int(key + ".T" + module + "Count", count);
}

/// One that spawns whenever it has the occasion.
Keywords SpawningAlways(Keywords keywords, const std::string& module, const std::string& types,
                        int32_t count)
{
    // In per cent. It has to be given, because a death spawn whose chance is missing happens only
    // once in a hundred times.
    return Spawning(std::move(keywords), module, types, count)
        .Float("particle." + module + ".T" + module + "Prob", 100);
}

Keywords SpawningTimed(const std::string& types, int32_t count, float interval)
{
    // The parent's 10 s outlast the longest run here, about 3 s, so its death never cuts a series
    // short.
    return Spawning(Living(10), "TimedSpawn", types, count)
        .Floats("particle.TimedSpawn.TTimedSpawnInt", {interval, interval});
}

class SpawnTest : public ParticleTest {
protected:
    int CountOf(GameEffectEmitter& emitter, const EffectType* type)
    {
        const std::vector<GameParticle*> particles = All(emitter);
        // Types are told apart by address, so the pointer must be the one Load returned for that
        // type.
        return std::ranges::count_if(
            particles, [&](const GameParticle* particle) { return &particle->GetType() == type; });
    }
};

TEST_F(SpawnTest, ADyingDropLeavesItsSplashesWhereItDies)
{
    EffectType* splash = Load("splash", Living(10));
    EffectType* drop = Load("drop", SpawningAlways(Living(0.5f), "DeathSpawn", "splash", 3));
    ASSERT_NE(drop, nullptr);
    // Drops and splashes live in the same emitter, so the parent's type must allow for particles
    // as large as those it spawns.
    EXPECT_GE(drop->GetParticleSize(), splash->GetParticleSize());

    GameEffectEmitter& emitter = Start(drop);
    Spawn(emitter, At(0, 0, 0), {2, 0, 0, 0});
    // The drop dies at 0.5 s at x = 1. The splashes take over its velocity of 2 and cover another
    // 0.2 in the remaining 0.1 s, ending at 1.2.
    emitter.Simulate(0.6f);
    EXPECT_EQ(CountOf(emitter, drop), 0);
    ASSERT_EQ(CountOf(emitter, splash), 3);
    for (const GameParticle* particle : All(emitter)) {
        // Born at the drop's death, half a second in, and flying on for the tenth that is left.
        EXPECT_THAT(particle->GetPosition(), IsNear(At(1.2f, 0, 0), 1e-4f));
    }
}

TEST_F(SpawnTest, AMissingChanceIsOnePerCent)
{
    EffectType* type = Load("rare", Keywords().Bool("particle.DeathSpawn", true));
    // The module stores a fraction where the keywords give per cent. A type loaded without the key
    // gets 0.01, while a module that was merely constructed holds 1.
    EXPECT_FLOAT_EQ(GetModule<DeathSpawn>(*type).probability, 0.01f);
    EXPECT_FLOAT_EQ(DeathSpawn().probability, 1);
}

TEST_F(SpawnTest, TimedSpawnsComeAtTheirIntervalsUpToTheirCount)
{
    EffectType* spark = Load("spark", Living(10));
    // A count of 3 is a cap, 0 means no limit and a negative count spawns nothing. Without a limit
    // the spawns come at 0.11, 0.22 and so on up to 0.99, which makes 9; one at birth would make
    // it 10.
    const struct {
        int32_t count;
        int spawnsAfterOneSecond;
    } cases[] = {{3, 3}, {0, 9}, {-1, 0}};
    for (const auto& [count, spawns] : cases) {
        GameEffectEmitter& emitter =
            Start(Load("sparkler" + std::to_string(count), SpawningTimed("spark", count, 0.11f)));
        Spawn(emitter, At(0, 0, 0));
        emitter.Simulate(1);
        EXPECT_EQ(CountOf(emitter, spark), spawns) << count;
    }
}

TEST_F(SpawnTest, UnlimitedSpawnsWithoutAnIntervalComeEveryHundredth)
{
    EffectType* spark = Load("spark", Living(10));
    GameEffectEmitter& emitter = Start(Load("hose", SpawningTimed("spark", 0, 0)));
    Spawn(emitter, At(0, 0, 0));
    // Ends halfway between the fifth and sixth spawn, so rounding cannot change the count.
    emitter.Simulate(0.055f);
    EXPECT_EQ(CountOf(emitter, spark), 5);
}

TEST_F(SpawnTest, NoSpawnComesBeforeTheOneThatScheduledIt)
{
    // Half the drawn intervals are negative: each would go back in time.
    EffectType* spark = Load("spark", Living(10));
    // With a count of 0 only time limits the series, and the raised particle limit keeps the
    // emitter from cutting it off.
    const Keywords settings = Spawning(Living(10), "TimedSpawn", "spark", 0)
                                  .Floats("particle.TimedSpawn.TTimedSpawnInt", {-0.1f, 0.1f})
                                  .Int("effect.MaxParticles", 1000);
    GameEffectEmitter& emitter = Start(Load("stutter", settings));
    Spawn(emitter, At(0, 0, 0), {1, 0, 0, 0});
    emitter.Simulate(1);
    // Waits of 0.01 s for the negative half, 0 to 0.1 s for the rest: 0.03 s on average.
    EXPECT_NEAR(CountOf(emitter, spark), 33, 10);
    // The parent is in this list too, at x = 1 after its second of flight.
    for (const GameParticle* particle : All(emitter)) {
        EXPECT_GE(particle->GetPosition().x, 0) << "none is born before its parent set out";
        EXPECT_LE(particle->GetPosition().x, 1 + 1e-4f);
    }
}

TEST_F(SpawnTest, AnEmptyPieceOfTheListSpawnsNothing)
{
    EffectType* spark = Load("spark", Living(10));
    const Keywords settings =
        SpawningTimed("spark,,spark", 0, 0.01f).Int("effect.MaxParticles", 1000);
    // The list has three pieces, the middle one empty, and each spawn picks one. A gap still uses
    // up its turn, so about two thirds of the 300 turns yield a spark. The spread of such a count
    // is about 8, which leaves the tolerance of 30 ample room.
    GameEffectEmitter& emitter = Start(Load("gappy", settings));
    Spawn(emitter, At(0, 0, 0));
    emitter.Simulate(3.005f);
    // 300 draws, of which a third land on the gap.
    EXPECT_NEAR(CountOf(emitter, spark), 200, 30);
}

TEST_F(SpawnTest, ACollisionSpawnsOneOfEachListedTypeWhenAllAreAsked)
{
    EffectType* spark = Load("spark", Living(10));
    EffectType* puff = Load("puff", Living(10));
    // Asking for all overrides the count of 7: each entry of the list spawns once, and spark,
    // listed twice, comes twice.
    const Keywords settings = SpawningAlways(Keywords(), "CollideSpawn", "spark,puff,spark", 7)
                                  .Bool("particle.CollideSpawn.TCollideSpawnAll", true)
                                  .Bool("effect.ZCollide", true)
                                  .Bool("particle.ZCollide", true);
    GameEffectEmitter& emitter = Start(Load("hit", settings));
    Spawn(emitter, At(0, 0, 1), {0, 0, -10, 0});
    emitter.Simulate(0.2f);
    EXPECT_EQ(CountOf(emitter, spark), 2);
    EXPECT_EQ(CountOf(emitter, puff), 1);
    // The parent is checked as well. It reaches the ground after 0.1 s, bounces with its full
    // speed of 10 and climbs back to 1 in the time left, just as its children do.
    for (const GameParticle* particle : All(emitter)) {
        // From the impact a tenth of a second in, with the velocity after the bounce, for the
        // tenth that is left.
        EXPECT_THAT(particle->GetPosition(), IsNear(At(0, 0, 1), 1e-4f));
        EXPECT_NEAR(particle->GetVelocity().z, 10, 1e-4f);
    }
}

TEST_F(SpawnTest, TheTriggerKillsBeforeItSpawns)
{
    EffectType* spark = Load("spark", Living(10));
    const Keywords settings = SpawningAlways(
        SpawningAlways(Keywords().Bool("particle.TriggerDeath", true), "TriggerSpawn", "spark", 1),
        "DeathSpawn", "spark", 2);
    GameEffectEmitter& emitter = Start(Load("trap", settings));
    Spawn(emitter, At(0, 0, 0));
    emitter.Simulate(0.1f);
    EXPECT_EQ(emitter.GetParticleCount(), 1) << "no trigger, nothing happens";

    // The death spawn gives 2 sparks. A third would mean that the trigger spawn had still run for
    // a particle already dead. The total of 2 shows that the parent is gone.
    emitter.GetState().m_triggered = true;
    emitter.Simulate(0.1f);
    EXPECT_EQ(CountOf(emitter, spark), 2);
    EXPECT_EQ(emitter.GetParticleCount(), 2);
}

/// Reaching the attractor ends a pass with no time left, and the pass of no length that follows
/// tests the trigger again: a moth that reaches it in a triggered step spawns twice, one that flies
/// away once.
TEST_F(SpawnTest, AMothThatReachesTheAttractorSpawnsAgainInThePassAfterIt)
{
    EffectType* spark = Load("spark", Living(10));
    const Keywords settings = SpawningAlways(
        Keywords().Bool("particle.Attractor", true).Bool("particle.AttractorCollide", true),
        "TriggerSpawn", "spark", 1);
    EffectType* moth = Load("moth", settings);
    // The attractor's edge is at x = 6. At a speed of 20 the moth is at 4 after the first update,
    // still short of it, and arrives halfway through the second, the triggered one. At -20 it only
    // moves further off.
    for (const auto& [speed, sparks] : {std::pair{20.0f, 2}, {-20.0f, 1}}) {
        GameEffectEmitter& emitter = Start(moth);
        emitter.GetState().m_attractorPos = At(7, 0, 0);
        emitter.GetState().m_attractorRadius = 1;
        Spawn(emitter, At(0, 0, 0), {speed, 0, 0, 0});
        emitter.Simulate(0.2f);
        // Nothing may spawn before the trigger is set, or the counts below would mix two updates.
        ASSERT_EQ(CountOf(emitter, spark), 0);
        emitter.GetState().m_triggered = true;
        emitter.Simulate(0.2f);
        EXPECT_EQ(CountOf(emitter, spark), sparks) << speed;
    }
}

TEST_F(SpawnTest, SpawnsStopAtTheEmittersLimit)
{
    EffectType* spark = Load("spark", Living(10));
    // The parent's lifetime of 0 makes it die inside Spawn, so no update is needed. The count is
    // close to the largest 32-bit integer: spawning has to give up once the emitter is full
    // instead of working through two billion attempts.
    const Keywords settings =
        SpawningAlways(Living(0), "DeathSpawn", "spark", 2000000000).Int("effect.MaxParticles", 20);
    GameEffectEmitter& emitter = Start(Load("flood", settings));
    Spawn(emitter, At(0, 0, 0));
    EXPECT_EQ(CountOf(emitter, spark), 19) << "the dying parent still counts while it spawns";
}

}  // namespace
}  // namespace game
