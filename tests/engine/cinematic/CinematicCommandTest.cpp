/*
 * Plays small written cinematics and checks what their commands do to sounds, effects, lights, the
 * time scale, screen effects and creature scripts. Every test adds timed commands to the fixture's
 * scene and starts it through Play, then moves on with SetTime, which seeks in one call, or with
 * Run, which advances frame by frame. Much of the state under test is global, such as the light
 * modulation and the time scale, so the checks read it from there and not from the player. A scene
 * with a Cut is directed and restores the light and the time scale when it ends.
 */
#include "core/log/DebugDraw.h"
#include "effects/ParticleEmitter.h"
#include "render/screen/FSFXEffects.h"
#include "render/view/RenderWorld.h"
#include "scene/lighting/LightModulation.h"
#include "tests/engine/cinematic/CinematicTest.h"

namespace qelScene {
namespace {

using namespace support;

class CinematicCommands : public CinematicTest {
protected:
    static float GetTimeScale() { return TimeGroups::Get().GetGame().GetLocalScale(); }

    // No active effect comes back as a null pointer, which becomes None so that tests can compare
    // kinds directly.
    static FSFXKind GetScreenEffect()
    {
        const FSFXEffect* effect = FindActiveFSFX(GetMainRenderWorld());
        return effect ? effect->GetKind() : FSFXKind::None;
    }

    /// What each of the track's channels plays; "-" for none.
    static std::string GetSounds(SoundChannelTrack& track)
    {
        // The tests use one-letter sound names, so the result has one character per channel:
        // "--a-" means that only channel 2 plays.
        std::string names;
        for (int32_t channel = 0; channel < kChannelCount; ++channel) {
            const SoundInst* playing = track.GetSoundChannels().Get(channel);
            names += playing && playing->IsPlaying() ? playing->GetDef()->GetName().GetText() : "-";
        }
        return names;
    }

    // The lone key at 10 s sets the duration. Without it a run would end at its last command, and
    // a sound or ramp that outlasts the command could not be watched.
    CinematicWriter scene = CinematicWriter().Fov(10, 60);
};

TEST_F(CinematicCommands, ScriptEventsReachCreatureScriptsEvenInASkip)
{
    const ScriptObject& script = *Spawn("guard", {}, "guard").GetScriptObject();
    Spawn("prop");
    scene.At(1, {"scriptevent", "guard", 7}).At(2, {"scriptevent", "guard", -8});
    // One target has no script and the other does not exist. Neither event may disturb the guard,
    // which still has to read 7 after the seek to 1.5 s.
    scene.At(1, {"scriptevent", "prop", 1}).At(1, {"scriptevent", "nobody", 1});
    CinematicPlayer& player = Play(scene);

    player.SetTime(1.5f);
    EXPECT_EQ(Member<int>(script, "event"), 7);
    EXPECT_FALSE(Member<bool>(script, "skipped"));
    player.Skip();
    EXPECT_EQ(Member<int>(script, "event"), -8);
    EXPECT_TRUE(Member<bool>(script, "skipped"));
}

TEST_F(CinematicCommands, OnlyADirectedCinematicGivesTheLightAndTheTimeScaleBack)
{
    const Vec4 dusk{0.5f, 0.5f, 1, 1};
    const Vec4 red{1, 0, 0, 1};
    NTLighting::SetGlobalLightModulation(dusk);
    scene.At(0, {"lightmodanim", Vec4{}, red, 2.0f}).At(1, {"timescale", 2.0f, 0.0f});

    // Only this copy gets the cut, so the scene itself stays undirected for the second half.
    CinematicPlayer& directed = Play(CinematicWriter(scene).Cut(0, "eye"));
    Run(1);
    // One of the two seconds has passed, so the light is halfway from zero to red, about {0.5, 0,
    // 0, 0.5}.
    EXPECT_TRUE(Near(NTLighting::GetGlobalLightModulation(), red / 2, kStep));
    EXPECT_EQ(GetTimeScale(), 2);
    directed.Stop();
    // Another second of frames shows that the stopped animation no longer writes to the light.
    Run(1);
    EXPECT_EQ(NTLighting::GetGlobalLightModulation(), dusk);
    EXPECT_EQ(GetTimeScale(), 1);

    CinematicPlayer& ambient = Play(scene);
    Run(2);
    ambient.Stop();
    // The ambient run leaves the end values of its commands behind, even after Stop.
    EXPECT_EQ(NTLighting::GetGlobalLightModulation(), red);
    EXPECT_EQ(GetTimeScale(), 2);

    EXPECT_TRUE(NTLighting::IsGlobalLightModulated());
    // Plain white counts as no modulation.
    NTLighting::SetGlobalLightModulation({1, 1, 1, 1});
    EXPECT_FALSE(NTLighting::IsGlobalLightModulated());
}

TEST_F(CinematicCommands, TheTimeScaleRampsInRealTimeWhileItsPlayerRuns)
{
    // The seek to 1.5 s passes both commands at once, and the ramp replaces the first before it
    // touches the scale. The ramp thus starts from 1, not from 0.05, and loses 0.5 / 4 = 0.125 in
    // each frame.
    scene.Cut(0, "eye").At(0.5f, {"timescale", 0.05f, 0.0f}).At(1, {"timescale", 0.5f, 4 * kStep});
    scene.At(2, {"timescale", 8.0f, 10.0f});
    CinematicPlayer& player = Play(scene);

    player.SetTime(1.5f);
    // The equal steps show that the falling scale does not slow its own ramp. The repeated 0.5
    // checks that the scale holds once the ramp is over.
    for (const float scale : {0.875f, 0.75f, 0.625f, 0.5f, 0.5f}) {
        Run(kStep);
        EXPECT_FLOAT_EQ(GetTimeScale(), scale);
    }

    player.SetTime(2);
    // One frame of the ten-second ramp towards 8 is enough to lift the scale above 0.5. The skip
    // must then drop the ramp as well as the scale it has reached, or the following second would
    // raise it again.
    Run(kStep);
    EXPECT_GT(GetTimeScale(), 0.5f);
    player.Skip();
    Run(1);
    EXPECT_EQ(GetTimeScale(), 1);
}

TEST_F(CinematicCommands, ScreenEffectsAndDebugTextsStartOnTime)
{
    Spawn("guard");
    scene.At(1, {"FSFXfadeillusion", 5.f, 0.2f, 1.f, 1.f})
        .At(2, {"FSFXimpuse", "guard", 0, 0.1f, 3.f, 0.2f, 2.f, 1.f, 1.f})
        .At(3, {"FSFXdistort", "nobody", 0, 1, 0.1f, 60.f, 1.f, 30.f, 1.f, 1.f})
        .At(4, {"FSFXstop"})
        .At(5, {"debugprint", Vec4{1, 2, 3, 1}, "100%s"});
    CinematicPlayer& player = Play(scene);

    using enum FSFXKind;
    // The checks fall halfway between commands, at 0.5, 1.5, 2.5, 3.5 and 4.5 s. The distortion
    // names a creature that does not exist and still has to start. The text at 5 s is not due yet.
    for (float time = 0.5f; const FSFXKind kind : {None, FadeIllusion, Impulse, Distort, None}) {
        player.SetTime(time++);
        EXPECT_EQ(GetScreenEffect(), kind);
    }
    EXPECT_TRUE(GetDebugTexts().empty());
    player.SetTime(5);
    ASSERT_EQ(GetDebugTexts().size(), 1u);
    // The percent sign has to come through untouched, so the text is not used as a format string.
    EXPECT_EQ(GetDebugTexts()[0].text.View(), "100%s");
    EXPECT_TRUE(Near(GetDebugTexts()[0].position, {1, 2, 3}));
    ClearDebugTexts();
}

TEST_F(CinematicCommands, ASkipLeavesWhatLastsAndStartsNothing)
{
    sound.AddTone("a", 1000);
    scene.At(1, {"FSFXstop"})
        .At(2, {"FSFXfadeillusion", 5.f, 0.2f, 1.f, 1.f})
        .At(2, {"lightmodanim", Vec4{}, Vec4{}, 2.0f})
        .At(2, {"timescale", 2.0f, 0.0f})
        .At(2, {"debugprint", Vec4{}, "late"})
        .At(2, {"soundgroupfade", "music", 0.25f, 5.0f});
    scene.Actor("hero")
        .Double("puppet")
        .Key(0, {})
        .At(2, {"soundplay", 0, "a", true})
        .At(2, {"effectplay", 0, "sparks", true})
        .At(2, {"hide", true})
        .At(3, {"note", "end"});
    CinematicPlayer& player = Play(scene);
    // An effect is already running before the skip, so that the stop command at 1 s has something
    // to end. The fade at 2 s must not take its place.
    StartFSFXSpeed(nullptr, {});

    // The hidden double and the channels are looked at from inside the skip, at the last note,
    // while the cinematic has not finished stopping. The note expected below also proves that
    // these checks ran.
    onNote = [&](const std::string&) {
        EXPECT_EQ(GetSounds(GetActor(player)), "----");
        EXPECT_EQ(GetActor(player).GetEffectChannels().Get(0), nullptr);
        EXPECT_TRUE(GetDouble(player).HasFlag(CreatureFlag::kHidden));
    };
    player.Skip();
    EXPECT_EQ(TakeNotes(), "end(skipped)");
    EXPECT_EQ(GetScreenEffect(), FSFXKind::None);
    // This scene is undirected, so nothing would restore the light or the time scale. Their
    // untouched values mean that the skipped commands did not set them.
    EXPECT_FALSE(NTLighting::IsGlobalLightModulated());
    EXPECT_EQ(GetTimeScale(), 1);
    EXPECT_TRUE(GetDebugTexts().empty());
    // The five-second fade arrives at its final volume at once.
    EXPECT_EQ(SoundManager::Get().FindGroup("music"_sym)->GetVolume(), 0.25f);
}

TEST_F(CinematicCommands, SoundsTakeTurnsOnTheirChannels)
{
    sound.AddTone("a", 1000, {}, 0.75f);
    sound.AddTone("b", 2000, {}, 1.0f);
    sound.AddTone("c", 3000);
    // The flag false queues a sound behind the one that plays, and true replaces it and drops the
    // queue. At 3 s the queued "b" is therefore lost to "a". Channels 4 and 5 do not exist, and
    // the unknown sound must not cut off "a" although its flag is true. A clear of -1 empties all
    // channels, while a play on -1 does nothing.
    scene.At(0, {"soundplay", 2, "a", false})
        .At(0, {"soundplay", 2, "b", false})
        .At(0, {"soundplay", 2, "c", false})
        .At(0, {"soundplay", 4, "a", true})
        .At(0, {"soundplay", -1, "a", true})
        .At(0, {"soundplay", 2, "unknown", true})
        .At(3, {"soundplay", 2, "b", false})
        .At(3, {"soundplay", 2, "a", true})
        .At(3, {"soundplay", 0, "c", true})
        .At(4, {"soundplay", 1, "c", true})
        .At(4, {"soundplay", 3, "c", true})
        .At(4, {"soundclear", 5})
        .At(5, {"soundclear", 1})
        .At(6, {"soundclear", -1})
        .At(7, {"soundplay", 0, "c", true});
    CinematicPlayer& player = Play(scene);

    Run(0.5f);
    // The checks run at 0.5, 1.5 and so on up to 6.5 s. By 1.5 s "a" has ended and "b" has taken
    // over, and by 2.5 s it is the turn of "c". The last pass runs on to 7.5 s, where "c" plays
    // again for the listening below.
    for (const char* playing : {"--a-", "--b-", "--c-", "c-a-", "cc-c", "c--c", "----"}) {
        EXPECT_EQ(GetSounds(player.GetData().GetCommandTrack()), playing);
        Run(1);
    }
    EXPECT_NEAR(sound.Listen(0.1f).left.GetFrequency(), 3000, 5);
    player.Stop();
    sound.Run(0.1f);
    EXPECT_EQ(sound.Listen(0.1f).left.GetLevel(), 0);
}

TEST_F(CinematicCommands, AnActorsSoundIsPlacedOnItsPathAndCanBeRamped)
{
    sound.AddTone("a", 1000);
    scene.At(2, {"soundgroupfade", "sfx", 0.5f, 2.0f}).At(2, {"soundgroupfade", "", 0.f, 0.f});
    // The actor moves 10 units a second. The first fade finds its channel still empty.
    scene.Actor("hero")
        .Line(0, {}, 10, {100, 0, 0})
        .At(0, {"soundfade", 1, 0.f, 0.f})
        .At(1, {"soundplay", 1, "a", true})
        .At(1, {"soundfade", 1, 0.25f, 0.f})
        .At(1, {"soundpitch", 1, 99.f, 0.f})
        .At(2, {"soundfade", 1, 0.75f, 2.f})
        .At(2, {"soundpitch", 1, 12.f, 2.f});
    CinematicPlayer& player = Play(scene);
    player.MoveRelative(MatrixTranslation({0, 5, 0}));

    player.SetTime(2);
    const SoundInst& playing = *GetActor(player).GetSoundChannels().Get(1);
    const SoundGroup& group = *SoundManager::Get().FindGroup("sfx"_sym);
    const auto getLevels = [&] {
        return Vec4{playing.GetVolume(), playing.GetPitch() / 36, group.GetVolume()};
    };
    // The sound was started at 1 s, when the actor was at x = 10, and it stays there although the
    // seek went on to 2 s. The 5 comes from the player's origin.
    EXPECT_TRUE(Near(playing.GetPosition(), {10, 5, 0}));
    // Pitch is divided by 36 because the 99 asked for is limited to that, so 1 means the highest
    // pitch. The ramps that begin at 2 s have not moved yet.
    EXPECT_TRUE(Near(getLevels(), {0.25f, 1, 1}));
    Run(1);
    // Halfway through the ramps the volume is 0.5 between 0.25 and 0.75, the pitch is 24 between
    // 36 and 12, and the group is 0.75 between 1 and 0.5.
    EXPECT_TRUE(Near(getLevels(), {0.5f, 2 / 3.f, 0.75f}, kStep));
    Run(1.5f);
    EXPECT_TRUE(Near(getLevels(), {0.75f, 1 / 3.f, 0.5f}));
}

TEST_F(CinematicCommands, EffectsTakeTurnsAndRunOutWhenTheyAreStopped)
{
    // The hook captures nothing, so the list it fills has to be static.
    static std::vector<RefPtr<EffectInst>> started;
    Manager().SetEffectStartedHook([](EffectInst& effect, ActorTrack& actor) {
        EXPECT_EQ(actor.GetName(), "hero"_sym);
        // The hook is told about an effect before it runs.
        EXPECT_FALSE(effect.IsRunning());
        started.push_back(&effect);
    });
    // The command track has no place in the world, and its effect never starts: the hook sees only
    // the actor's.
    scene.At(0, {"effectplay", 0, "sparks", true}).At(0, {"effectstop", -1});
    scene.Actor("hero")
        .Line(0, {}, 10, {100, 0, 0})
        .At(1, {"effectplay", 2, "sparks", false})
        .At(1, {"effectplay", 2, "sparks", false})
        .At(1, {"effectplay", 4, "sparks", true})
        .At(1, {"effectplay", 0, "unknown", true})
        .At(2, {"effectstop", 2})
        .At(4, {"effectplay", 2, "sparks", true})
        .At(4, {"effectplay", 2, "sparks", false})
        .At(4, {"effectplay", 3, "sparks", true})
        .At(5, {"effectstop", -1});
    CinematicPlayer& player = Play(scene);

    // The second effect waits in the queue of channel 2. The stop at 2 s only ends the emission,
    // so the first effect still runs and keeps the channel.
    player.SetTime(2.5f);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(Near(started[0]->GetTransform().GetTranslation(), {10, 0, 0}));
    EXPECT_TRUE(started[0]->IsRunning() && !started[0]->GetEmitter().IsEmitting());

    // Once the first effect is over, the queued one starts where the actor is at that moment, 30
    // units along at 3 s.
    started[0]->Stop();
    player.SetTime(3);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(Near(started[1]->GetTransform().GetTranslation(), {30, 0, 0}));

    // At 4 s the flag true cuts off the second effect at once, another is queued behind the third,
    // and channel 3 starts the fourth.
    player.SetTime(5);
    ASSERT_EQ(started.size(), 4u);
    EXPECT_FALSE(started[1]->IsRunning());
    EXPECT_FALSE(started[2]->GetEmitter().IsEmitting() || started[3]->GetEmitter().IsEmitting());

    // This frees channel 2, so an effect left in its queue would now start as the fifth.
    started[2]->Stop();
    player.SetTime(6);
    EXPECT_EQ(started.size(), 4u) << "stopping all channels empties their queues";
    player.Stop();
    EXPECT_FALSE(started[3]->IsRunning());
    // The static list would otherwise keep its effects beyond the end of the test.
    started = std::vector<RefPtr<EffectInst>>();
}

}  // namespace
}  // namespace qelScene
