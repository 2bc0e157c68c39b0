/*
 * Listens to the sounds particles make at birth and on bouncing. Each test triggers or avoids the
 * event, then renders a short stretch through the sound fixture and looks at the level of the left
 * channel. The last test also compares random draws, since a sound that cannot play must not
 * disturb the effect's other random values.
 */
#include "core/math/Random.h"
#include "qelSound/SoundListener.h"
#include "tests/game/effects/particle/ParticleTest.h"
#include "tests/support/sound/SoundFixture.h"

namespace game {
namespace {

/// A listener at the origin, and a short tone "ping" that carries 100 units.
class SoundTest : public ParticleTest {
protected:
    SoundTest() { sound.AddTone("ping", 1000, Keywords().Float("maxdist", 100), 0.05f); }

    static Keywords Pinging(const std::string& name, float percent)
    {
        return Keywords()
            .Bool("particle.BirthSound", true)
            .Name("particle.BirthSound.TBirthSoundRes", name)
            .Float("particle.BirthSound.TBirthSoundProb", percent);
    }

    support::SoundFixture sound;
    SoundListener listener;
};

TEST_F(SoundTest, ABirthSoundPlaysAsOftenAsItsChance)
{
    const struct {
        float percent;
        bool heard;
    } cases[] = {{100, true}, {0, false}};
    for (const auto& [percent, heard] : cases) {
        GameEffectEmitter& emitter =
            Start(Load("ping" + std::to_string(percent), Pinging("ping", percent)));
        Spawn(emitter, At(0, 0, 0));
        // The stretch is meant to outlast the short tone, so the silent case, which runs second,
        // does not hear the tail of the first.
        EXPECT_EQ(sound.Listen(0.1f).left.GetLevel() > 0, heard) << percent;
    }
}

TEST_F(SoundTest, ABounceSoundsAndFlightDoesNot)
{
    const Keywords settings = Keywords()
                                  .Bool("effect.ZCollide", true)
                                  .Bool("particle.ZCollide", true)
                                  .Bool("particle.CollideSound", true)
                                  .Name("particle.CollideSound.TCollideSoundRes", "ping")
                                  .Float("particle.CollideSound.TCollideSoundProb", 100);
    GameEffectEmitter& emitter = Start(Load("rattle", settings));
    // Flies up from height 1, away from the ground at z = 0, and goes on rising through the second
    // update, so it never bounces.
    Spawn(emitter, At(0, 0, 1), {0, 0, 10, 0});
    emitter.Simulate(0.05f);
    EXPECT_EQ(sound.Listen(0.1f).left.GetLevel(), 0) << "no bounce yet";
    // Falls 1 unit at 10 a second and hits after 0.1 s, halfway through the update.
    Spawn(emitter, At(0, 0, 1), {0, 0, -10, 0});
    emitter.Simulate(0.2f);
    EXPECT_GT(sound.Listen(0.1f).left.GetLevel(), 0);
}

TEST_F(SoundTest, ASoundThatIsNotDefinedDrawsNoChance)
{
    const Keywords scatter = Keywords()
                                 .Bool("particle.InitVelocity", true)
                                 .Floats("particle.InitVelocity.TInitVel", {1, 100});
    GameEffectEmitter& plain = Start(Load("plain", scatter));
    GameEffectEmitter& silent =
        Start(Load("silent", Keywords(scatter)
                                 .Bool("particle.BirthSound", true)
                                 .Name("particle.BirthSound.TBirthSoundRes", "nothing")
                                 .Float("particle.BirthSound.TBirthSoundProb", 100)));

    // Both spawns start from the same generator state. If the undefined sound used up a number
    // before the speed was drawn, the silent particle would get another speed from the range 1 to
    // 100, and the exact comparison would fail.
    const Random saved = g_random;
    Spawn(plain, At(0, 0, 0), {1, 0, 0, 0});
    g_random = saved;
    Spawn(silent, At(0, 0, 0), {1, 0, 0, 0});
    EXPECT_EQ(First(silent).GetVelocity(), First(plain).GetVelocity());
    EXPECT_EQ(sound.Listen(0.1f).left.GetLevel(), 0);
}

}  // namespace
}  // namespace game
