/*
 * Plays generated tones as effect sounds and measures both output channels, to pin down how pitch,
 * volume, pan, distance, envelopes and voices combine. A test defines a tone, starts it, changes
 * the instance, its group or the listener, and compares the levels or frequency heard with values
 * worked out by hand. Listeners count from construction to destruction, so the place where a test
 * declares one is part of what it checks.
 */
#include "qelSound/types/EffectSound.h"
#include "qelSound/SoundListener.h"
#include "tests/engine/qelSound/SoundTest.h"

namespace qelSound {
namespace {

class EffectSoundTest : public SoundTest {
protected:
    SoundDef* AddNearTone(Keywords properties = {})
    {
        return sound->AddTone("near", 500, properties.Float("maxdist", 100));
    }

    // The priority is stored as a raw byte, so -1 travels as 255; the explicit cast is needed
    // because braces reject a narrowing conversion.
    static Keywords WithPriority(int8_t priority)
    {
        return Keywords().Int8s("priority", {uint8_t(priority)});
    }
};

TEST_F(EffectSoundTest, PitchAddsUpAndTheDefinitionsCountsTwice)
{
    // The sum is twice the definition's pitch plus the group's, in semitones: 2 * 3 + 1 = 7. In
    // the last case that would be -80, and the expected -66 shows that a lower limit takes part.
    const struct {
        float def, group, expected;
    } cases[] = {{0, 0, 0}, {0, -7.5f, -7.5f}, {3, 0, 6}, {3, 1, 7}, {-30, -20, -66}};
    for (const auto& [def, group, expected] : cases) {
        Group("sfx").SetPitch(group);
        const std::string name = "tone" + std::to_string(expected);
        const SoundInstPtr tone = Start(sound->AddTone(name, 2000, Keywords().Float("pitch", def)));
        sound->Run(0.05f);
        const float hertz = 2000 * std::exp2(expected / 12);
        // The pitch word is a whole number of 4096ths.
        EXPECT_NEAR(sound->Listen(0.5f).left.GetFrequency(), hertz, 1) << expected;
    }
    EXPECT_FALSE(
        Start(sound->AddTone("shrill", 2000, Keywords().Float("pitch", 1e30f)))->IsPlaying());
}

TEST_F(EffectSoundTest, PlaysASampleAtItsOwnRate)
{
    // 11025 samples at 22050 a second last 0.5 s, which is where the burst must end. The frequency
    // is taken from the first 0.4 s only, to keep the end out of it.
    sound->Load("sample", "slow", WriteSample(MakeTone(441, 11025, 22050), {.rate = 22050}));
    const SoundInstPtr tone = Start(sound->AddSound("slow", EffectKeywords("slow")));
    const Signal heard = sound->Listen(0.6f).left;
    EXPECT_NEAR(heard.Slice(0, 0.4f).GetFrequency(), 441, 0.5f);
    EXPECT_NEAR(heard.FindBursts().at(0).end, 0.5f, 0.002f);
    EXPECT_FALSE(tone->IsPlaying());
}

TEST_F(EffectSoundTest, VolumeAndPanIn2D)
{
    const SoundInstPtr tone = Start(sound->AddTone("tone", 500, Keywords().Float("volume", 0.8f)));
    EXPECT_TRUE(Hears(0.64f, 0.64f)) << "the definition's volume counts twice";
    // Replaces one of the two factors of 0.8, so 0.8 remains. Pans add up and weaken the far side:
    // -0.25 gives 0.8 * 0.75 = 0.6 on the right, and with the group's 0.75 the sum of 0.5 gives
    // 0.4 on the left.
    tone->SetVolume(1);
    tone->SetPan(-0.25f);
    EXPECT_TRUE(Hears(0.8f, 0.6f));
    Group("sfx").SetPan(0.75f);
    EXPECT_TRUE(Hears(0.4f, 0.8f));
    tone->Stop();

    Group("sfx").SetPan(0);
    // 1.5 counted twice would be 2.25; the output stops at full level.
    sound->AddTone("loud", 500, Keywords().Float("volume", 1.5f))->Play();
    EXPECT_TRUE(Hears(1, 1));
}

TEST_F(EffectSoundTest, FallsOffAndPansAroundTheListener)
{
    // Turned so that its right-hand side is the world's +y.
    SoundListener listener;
    listener.SetMatrix({{kAxisY, -kAxisX, kAxisZ, {0, 0, 5, 1}}});
    const SoundInstPtr tone = Start(AddNearTone(), kOrigin);
    // Level falls in a straight line to zero at distance 100. The offset (0, 12, 16) is 20 long,
    // so the nearer right side gets 0.8 and the left a further 0.52 of that. Directly to one side,
    // the far ear gets half.
    const struct {
        Vec4 position;
        float left, right;
    } cases[] = {
        {{0, 0, 5}, 1, 1},          {{50, 0, 5}, 0.5f, 0.5f},    {{0, 50, 5}, 0.25f, 0.5f},
        {{0, -50, 5}, 0.5f, 0.25f}, {{0, 12, 21}, 0.416f, 0.8f}, {{0, 0, 105}, 0, 0},
    };
    for (const auto& [position, left, right] : cases) {
        tone->SetPosition(position);
        EXPECT_TRUE(Hears(left, right)) << position.x << " " << position.y << " " << position.z;
    }

    // Group and sound add both their positions and their ranges: the tone is now at height 155,
    // 150 above the listener, and 1 - 150 / 200 = 0.25.
    Group("sfx").SetMaxDist(100);
    Group("sfx").SetPosition({0, 0, 50});
    EXPECT_TRUE(Hears(0.25f, 0.25f));
}

TEST_F(EffectSoundTest, SurroundInvertsTheQuieterSideOnOneSideOfTheListener)
{
    const SoundListener listener;
    Manager().SetSurround(true);
    const SoundInstPtr tone = Start(AddNearTone(), kOrigin);
    for (const float z : {50, -50}) {
        tone->SetPosition({0, 0, z});
        const Recording heard = Settle();
        EXPECT_NEAR(heard.right.GetSamples()[7], heard.left.GetSamples()[7] * (z > 0 ? -1 : 1), 2);
    }
}

TEST_F(EffectSoundTest, IsSilentIn3DUnlessExactlyOneListenerIsActive)
{
    // The play volume of 0.5 times the falloff of 0.5 at distance 50 gives the 0.25 heard below.
    // The loop starts without a listener and must survive until there is one.
    AddNearTone()->PlayAt({0, 50, 0}, nullptr, 0.5f);
    EXPECT_TRUE(Hears(0, 0));
    SoundListener listener;
    EXPECT_TRUE(Hears(0.25f, 0.25f));
    {
        const SoundListener second;
        EXPECT_TRUE(Hears(0, 0));
    }
    listener.SetInactive(true);
    EXPECT_TRUE(Hears(0, 0));
    listener.SetInactive(false);
    EXPECT_TRUE(Hears(0.25f, 0.25f));
}

TEST_F(EffectSoundTest, LoopsWaitOutOfRangeAndOtherSoundsEnd)
{
    SoundListener listener;
    // Tones loop unless a count is given. This one waits out of range without holding a voice,
    // while the single play below ends at once.
    const SoundInstPtr loop = Start(AddNearTone(), Vec4{0, 150, 0});
    EXPECT_FALSE(Start(sound->AddTone("once", 500, {}, 1), Vec4{0, 2801, 0})->IsPlaying());
    // The second visit proves that the loop gives its voice back and can get one again. From y =
    // 125 it is 25 away, hence 0.75.
    for (int visit = 0; visit < 2; ++visit) {
        EXPECT_TRUE(Hears(0, 0));
        EXPECT_TRUE(loop->IsPlaying());
        EXPECT_EQ(static_cast<EffectSoundInst&>(*loop).GetVoice(), kNoVoice);
        listener.SetMatrix(MatrixTranslation({0, 125, 0}));
        EXPECT_TRUE(Hears(0.75f, 0.75f));
        listener.SetMatrix({});
    }
}

TEST_F(EffectSoundTest, APositionGivenWhilePlayingCountsFromTheNextStart)
{
    const SoundListener listener;
    const SoundInstPtr tone = Start(AddNearTone());
    // The tone was started without a position, so this has no effect yet, whereas the volume
    // applies immediately. After the restart both count: 0.8 * 0.5 = 0.4.
    tone->SetPosition({0, 50, 0});
    tone->SetVolume(0.8f);
    EXPECT_TRUE(Hears(0.8f, 0.8f));
    tone->Start();
    sound->Run(0.1f);
    EXPECT_TRUE(Hears(0.4f, 0.4f));
}

TEST_F(EffectSoundTest, MeasuresThroughCellsOnceIn256Services)
{
    // Static because the local struct cannot reach an automatic variable of the test.
    static int measurements;
    struct Detour final : DistanceMeasurer {
        void Measure(const Vec4&, const Vec4&) override { ++measurements; }
        float GetDistance() const override { return 75; }
    };
    sound.reset();
    sound.emplace([]() -> std::unique_ptr<DistanceMeasurer> { return std::make_unique<Detour>(); });

    const SoundListener listener;
    const SoundInstPtr tone = Start(AddNearTone(Keywords().Bool("celldist", true)), kAxisY);
    // Start may have measured already, so counting begins here. The level follows the measurer's
    // 75, not the real distance of 1: 1 - 75 / 100 = 0.25.
    measurements = 0;
    EXPECT_TRUE(Hears(0.25f, 0.25f));
    sound->Run(5);
    EXPECT_EQ(measurements, 2);
}

TEST_F(EffectSoundTest, FadesInAndOutByItsEnvelope)
{
    const Keywords times =
        Keywords().Bool("attacktime1", true).Bool("attacktime3", true).Bool("releasetime2", true);
    sound->RunFrame();
    const SoundInstPtr tone = Start(sound->AddTone("tone", 600, times));
    // Records the tone's very first step by itself: it must begin at zero, not with a click at
    // full level.
    Manager().MusicStep();
    EXPECT_NEAR(sound->TakeRecording().left.GetLevel(), 0, kLevelTolerance);

    const Signal attack = sound->Listen(0.25f).left;
    EXPECT_NEAR(attack.Slice(0.2f, 0.2166f).GetLevel(), 0.4f, kLevelTolerance);
    // The attack lasts 0.5 s, and the pause must not use any of it up: 0.25 s before and 0.1 s
    // after make 0.35 / 0.5 = 0.7. The release lasts 1 s, so 0.25 is left after 0.75 s.
    tone->SetPaused(true);
    sound->Run(1);
    tone->SetPaused(false);
    const Signal rest = sound->Listen(0.5f).left;
    EXPECT_NEAR(rest.Slice(0.1f, 0.1166f).GetLevel(), 0.7f, kLevelTolerance);
    EXPECT_NEAR(rest.Slice(0.3f, 0.5f).GetLevel(), 1, kLevelTolerance);

    tone->Release();
    const Signal release = sound->Listen(1.1f).left;
    EXPECT_NEAR(release.Slice(0.75f, 0.7666f).GetLevel(), 0.25f, kLevelTolerance);
    EXPECT_FALSE(tone->IsPlaying());
}

TEST_F(EffectSoundTest, AnEnvelopeDecaysFromItsPeakAndWithoutAReleaseStopsAtOnce)
{
    const SoundInstPtr tone = Start(sound->AddTone("tone", 600));
    sound->RunFrame();
    // Rises to 3 in 0.1 s, then falls towards 1 over 1 s: about half of the decay has passed at
    // 0.62 s, which leaves 2.
    tone->CreateEnvelope(0.1f, 3, 1, 0);
    sound->Run(0.62f);
    EXPECT_NEAR(tone->GetEnvelopeLevel(), 2, 0.05f);
    EXPECT_TRUE(Hears(1, 1)) << "clamped";
    tone->Release();
    EXPECT_FALSE(tone->IsPlaying());
}

TEST_F(EffectSoundTest, AReleasedLoopDoesNotComeBackWithTheListener)
{
    const SoundListener listener;
    SoundDef* def = AddNearTone(Keywords().Bool("releasetime0", true));
    const Vec4 far = {0, 500, 0};
    const SoundInstPtr leaving = Start(def, kOrigin);
    const SoundInstPtr arriving = Start(def, far);
    leaving->Release();
    arriving->Release();
    // The two loops cross the edge of the range while released, one outwards and one inwards.
    // Neither may fall back to waiting or start afresh.
    leaving->SetPosition(far);
    arriving->SetPosition(kOrigin);
    sound->Run(0.3f);
    EXPECT_FALSE(leaving->IsPlaying());
    EXPECT_FALSE(arriving->IsPlaying());
}

TEST_F(EffectSoundTest, AWaitingLoopSitsOutAPauseFromAbove)
{
    const SoundListener listener;
    const SoundInstPtr loop = Start(AddNearTone(), Vec4{0, 500, 0});
    Group("main").SetPaused(true);
    // Coming into range would normally start the loop, but the paused parent group must hold it
    // back until it resumes.
    loop->SetPosition(kOrigin);
    EXPECT_TRUE(Settle().IsSilent());
    Group("main").SetPaused(false);
    EXPECT_TRUE(Hears(1, 1));
}

TEST_F(EffectSoundTest, ASoundThatWasStoppedDuringAPauseFadesInAgain)
{
    const SoundInstPtr tone =
        Start(sound->AddTone("tone", 600, Keywords().Bool("attacktime0", true)));
    Group("sfx").SetPaused(true);
    // The stop must clear the pause and the envelope's old state, or the new start would stay
    // silent.
    tone->Stop();
    Group("sfx").SetPaused(false);
    tone->Start();
    sound->Run(0.3f);
    EXPECT_TRUE(Hears(1, 1));
}

TEST_F(EffectSoundTest, StealsTheVoiceOfALessImportantSound)
{
    const SoundListener listener;
    const SoundInstPtr victim = Start(sound->AddTone("low", 300, WithPriority(-1)));
    SoundDef* filler = sound->AddTone("filler", 500, WithPriority(1).Float("volume", 0));
    // With the victim these make 48 sounds, which use up the voices. Their volume is 0, so they
    // hold voices without disturbing the frequency measurement.
    std::vector<SoundInstPtr> fillers(47);
    std::ranges::generate(fillers, [&] { return Start(filler); });
    EXPECT_NEAR(Settle().left.GetFrequency(), 300, 1);

    const SoundInstPtr thief = Start(sound->AddTone("high", 900, WithPriority(1)));
    EXPECT_FALSE(victim->IsPlaying());
    EXPECT_NEAR(Settle().left.GetFrequency(), 900, 1);

    // Equal priority does not steal. A sound that plays once gives up, while the restarted loop
    // below queues until the thief stops.
    EXPECT_FALSE(Start(sound->AddTone("once", 700, WithPriority(1), 1))->IsPlaying());
    victim->Start();
    EXPECT_NEAR(Settle().left.GetFrequency(), 900, 1);
    thief->Stop();
    EXPECT_NEAR(Settle().left.GetFrequency(), 300, 1) << "a loop has waited for the voice";
}

}  // namespace
}  // namespace qelSound
