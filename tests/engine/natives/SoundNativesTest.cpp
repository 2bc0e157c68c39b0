/*
 * Plays sounds through the script natives and judges them by recordings, by instance lifetimes and
 * by what scripts are told. The fixture provides two tones, hum and beep, and a guard class that
 * notes what its sensor hears. A test makes a value with Sound, calls natives on it, lets time
 * pass with Run or Listen, and then asks whether the value still waits or runs. A second fixture
 * builds sounds that are driven by a script and play those tones as layers. The last test restarts
 * the system and reads the exit code left for the launcher.
 */
#include "natives/sound/SoundNatives.h"

#include "core/app/LauncherArguments.h"
#include "core/config/Settings.h"
#include "natives/sound/SoundScript.h"
#include "qelSound/music/musplay.h"
#include "qelSound/types/LipStreamSound.h"
#include "scene/CreatureMessage.h"
#include "scene/components/Records.h"
#include "tests/engine/natives/StageTest.h"
#include "tests/support/sound/SoundWriter.h"

namespace qelNatives {
namespace {

// Collects the sound of every start message it is sent, so a test can count the starts and see
// which instance each one named.
struct Speaker : CreatureScript {
    using CreatureScript::CreatureScript;

    bool HandleMessage(CreatureMessage& message) override
    {
        if (const auto* started = message.As<SoundStartedMessage>()) {
            lines.push_back(started->sound);
        }
        return true;
    }

    // Plain pointers that own nothing. They are compared with a live instance and not followed.
    std::vector<SoundInst*> lines;
};

struct SpeakerDescriptor : ObjectDescriptor<Speaker, CreatureScript> {
    SpeakerDescriptor() : ObjectDescriptor("Speaker") {}
};

constexpr DescriptorFactory kSpeakerType[] = {MakeDescriptor<SpeakerDescriptor>};

class SoundNatives : public StageTest {
protected:
    SoundNatives() : StageTest(kSpeakerType)
    {
        // The tones differ in pitch so that a recording tells which one is heard. The beep lasts
        // half a second, while the hum goes on.
        sounds.AddTone("hum", 400);
        sounds.AddTone("beep", 1000, {}, 0.5f);

        AsmClass& guard = world.Class("guard", "creaturescript").Member("ears", "soundsensor");
        guard.Member("heard", kInt).Member("times", kInt);
        // Counts the calls as well as keeping the value, so one call with the highest value can be
        // told from several in a row.
        guard.Event("onheardsound", {{"value", kInt}}).Get("value").Set("heard").Increment("times");
    }

    Probe Sound(const char* name) { return world.Value("sound", NativeName(name)); }
    static SoundInst* GetInstance(const Probe& sound)
    {
        return sound.Get<NTSound>().GetNativeTarget()->GetInstance();
    }
    Recording Listen(float seconds)
    {
        // Throws away what was recorded before, so the returned recording covers just the given
        // seconds.
        sounds.TakeRecording();
        Run(seconds);
        return sounds.TakeRecording();
    }
};

TEST_F(SoundNatives, PlayWaitsUntilTheSoundEndsAndCanThenPlayAgain)
{
    const Probe beep = Sound("beep");
    // The second round uses the same value, which has to be playable again after its sound has
    // ended.
    for (int round = 0; round < 2; ++round) {
        beep.Call("play");
        EXPECT_NEAR(Listen(0.4f).left.Slice(0.1f, 0.3f).GetFrequency(), 1000, 10);
        EXPECT_TRUE(beep.IsWaiting() && beep.Call<bool>("isrunning"));
        // Brings the time to 0.8 seconds, past the end of the beep at 0.5, so the wait must be
        // over.
        Run(0.4f);
        EXPECT_FALSE(beep.IsWaiting() || beep.Call<bool>("isrunning"));
    }
}

TEST_F(SoundNatives, WithoutADefinitionEverythingAnswersItsDefault)
{
    for (const Probe& sound : {Sound("missing"), world.Value("sound")}) {
        // A pan of 1 is asked for at once, yet getpan answers 0 below: with no definition there is
        // nothing to keep the setting.
        sound.Call("setpan", 1, 0);
        sound.Call("startsound");
        sound.Call("play");
        Run(0.1f);
        EXPECT_FALSE(sound.IsWaiting() || sound.Call<bool>("isrunning"));
        EXPECT_EQ(sound.Call<float>("getvolume"), 1.0f);
        EXPECT_EQ(sound.Call<float>("getpan"), 0.0f);
    }
    EXPECT_FALSE(SoundInit::ParseText("missing"));
    EXPECT_FALSE(SoundInit::ParseText("")->def);
    EXPECT_TRUE(SoundInit::ParseText("hum")->def);
}

TEST_F(SoundNatives, OnlyAnImmediateSettingMakesAnInstanceAndItDoesNotStart)
{
    const Probe hum = Sound("hum");
    // A change spread over two seconds needs a sound that exists, so this makes no instance.
    hum.Call("setvolume", 0.5, 2);
    EXPECT_FALSE(hum.Call<bool>("isrunning"));

    hum.Call("setvolume", 0.5, 0);
    hum.Call("startsound");
    // The instance exists because of the immediate setting, and startsound does not set it going:
    // it counts as running but gives no sound.
    EXPECT_TRUE(Listen(0.2f).IsSilent());
    EXPECT_TRUE(hum.Call<bool>("isrunning"));
    EXPECT_EQ(hum.Call<float>("getvolume"), 0.5f);

    // Weak, so the test is not a user itself and can see whether stop releases an instance that
    // never sounded.
    const WeakPtr<SoundInst> unstarted = GetInstance(hum);
    hum.Call("stop");
    Run(0.1f);
    EXPECT_FALSE(unstarted) << "it is not left behind";
}

TEST_F(SoundNatives, SoundsAndGroupsRampEachParameterEvenlyToItsTarget)
{
    const Probe hum = Sound("hum");
    hum.Call("startsound");
    // Every start differs from its target, so a setting that does nothing fails. Volume, for
    // example, goes from 1 to 0.2 and has to be near 0.6 halfway, within 0.8 * 0.06 = 0.048.
    const struct {
        std::string name;
        float from, to;
    } parameters[] = {{"volume", 1, 0.2f}, {"pan", -1, 1}, {"pitch", 0, 12}, {"maxdist", 100, 300}};

    for (const Probe& node : {hum, world.Value("soundgroup", NativeName("main/bells"))}) {
        for (const auto& [name, from, to] : parameters) {
            const auto get = [&] { return node.Call<float>(("get" + name).c_str()); };
            // Zero seconds sets the start value at once, so the ramp that follows begins from a
            // known place.
            node.Call(("set" + name).c_str(), from, 0);
            node.Call(("set" + name + "wait").c_str(), to, 1);
            Run(0.5f);
            EXPECT_NEAR(get(), (from + to) / 2, std::abs(to - from) * 0.06f) << name;
            EXPECT_TRUE(node.IsWaiting());
            Run(0.6f);
            // After 1.1 seconds the ramp is over and the value must be the target exactly, with no
            // rounding left from the steps.
            EXPECT_EQ(get(), to) << name;
            EXPECT_FALSE(node.IsWaiting());

            // The form without "wait" also ramps when given a time, here back to the start value.
            node.Call(("set" + name).c_str(), from, 0.1);
            Run(0.2f);
            EXPECT_EQ(get(), from) << name;
        }
    }
}

TEST_F(SoundNatives, AFadeEndsTheSoundAndWhatWaitsOnIt)
{
    const Probe hum = Sound("hum");
    const Probe copy = world.Value("sound");
    copy.Assign(hum);
    hum.Call("play");
    // The copy shares the sound and waits on a ramp of 60 seconds. That wait can end early only
    // because the sound itself ends.
    copy.Call("setpitchwait", 12, 60);
    hum.Call("fadeandstop", 1);
    Run(0.5f);
    EXPECT_NEAR(copy.Call<float>("getvolume"), 0.5f, 0.06f);
    Run(0.6f);
    // The fade is done after 1.1 seconds. It releases the value that waits on play as well as the
    // one that waits on the pitch.
    EXPECT_FALSE(hum.IsWaiting() || copy.IsWaiting() || hum.Call<bool>("isrunning"));
    EXPECT_TRUE(Listen(0.1f).IsSilent());

    hum.Call("startsound");
    // A fade of zero seconds stops the sound within the call, with no Run in between.
    hum.Call("fadeandstop", 0);
    EXPECT_FALSE(hum.Call<bool>("isrunning"));
}

TEST_F(SoundNatives, AFadeThatIsLeftOverDoesNotStopTheNextStart)
{
    const Probe hum = Sound("hum");
    hum.Call("setvolume", 1, 0);
    // Given before the sound plays. If it were still in force after play, the sound would have
    // been stopped at 0.2 seconds, well before the recording.
    hum.Call("fadeandstop", 0.2);
    hum.Call("play");
    Run(0.5f);
    EXPECT_FALSE(Listen(0.1f).IsSilent());
}

TEST_F(SoundNatives, TheSoundStopsWithItsLastValueButASpawnedOnePlaysOn)
{
    const Probe hum = Sound("hum");
    const Probe beep = Sound("beep");
    hum.Call("startsound");
    // A ramp of 10 seconds is under way when the value is dropped, and it must not keep the hum
    // alive.
    hum.Call("setpan", 1, 10);
    beep.Call("spawnsound");
    // A spawned sound belongs to no value, so the value that spawned it does not count as running.
    EXPECT_FALSE(beep.Call<bool>("isrunning"));
    hum.Assign(nullptr);
    beep.Assign(nullptr);
    // Only the 1000 of the beep is left. The 400 of the hum would show if it had outlived its
    // value.
    EXPECT_NEAR(Listen(0.4f).left.Slice(0.1f, 0.3f).GetFrequency(), 1000, 10);
    Run(0.3f);
    EXPECT_TRUE(Listen(0.1f).IsSilent());
}

TEST_F(SoundNatives, FollowsItsCreatureForAsLongAsThatLives)
{
    Creature& creature = AddCreature("creaturescript", {.position = {10, 0, 0, 1}});
    const Probe hum = Sound("hum");
    hum.Call("moverelative", creature.GetScriptObject());
    // Passing null does not undo the call before it: the sound still starts at the creature's
    // position, 10 along x.
    hum.Call("moverelative", nullptr);
    hum.Call("startsound");
    EXPECT_TRUE(Near(GetInstance(hum)->GetPosition(), {10, 0, 0}));

    creature.SetTransform({0, 20, 0, 1}, {});
    // Gives the sound time to pick up the new position, which it then keeps after the creature is
    // destroyed.
    Run(0.2f);
    creature.Destroy();
    Run(0.2f);
    EXPECT_TRUE(Near(GetInstance(hum)->GetPosition(), {0, 20, 0}));
}

TEST_F(SoundNatives, ASpokenLineIsOfferedToTheSpeakerAtEveryStart)
{
    scene.AddDiscFile(ResourcePathManager::Get().MakePath(PathKind::SoundStream, "hello").View(),
                      WriteStream({MakeTone(500, 48000)}));
    sounds.Load("lipsync", "hello", WriteLipSync({Bytes(12)}, 30));
    ASSERT_TRUE(sounds.AddSound("hello", LipStreamKeywords("hello", 48000)));
    Creature& creature = AddCreature("speaker");
    const auto& lines = static_cast<Speaker*>(creature.GetScriptObject())->lines;

    // The hum is not a lip sound, so the creature is not told of it.
    Sound("hum").Call("startlipsound", &creature);
    EXPECT_TRUE(lines.empty());

    const Probe hello = Sound("hello");
    hello.Call("startlipsound", &creature);
    // The wait is built and updated by hand so that the test can look at it before the stream has
    // been read. The root pointer keeps it alive meanwhile.
    const GCRootPtr wait = new SoundPlayWait(*hello.Get<NTSound>().GetNativeTarget());
    wait->Update(0);
    EXPECT_TRUE(wait->IsRunning()) << "the stream has yet to be read";

    hello.Call("moverelative", creature.GetScriptObject());
    hello.Call("startsound");
    // The second start reaches the same speaker through moverelative and names the same instance,
    // so the list holds that pointer twice.
    EXPECT_EQ(lines, std::vector(2, GetInstance(hello)));

    // This script was started without a creature, which the sound has to bear while it is playing.
    hello.Call("moverelative", world.Object("creaturescript"));
    Run(0.5f);
    wait->Update(0);
    EXPECT_FALSE(wait->IsRunning());
}

TEST_F(SoundNatives, TheWaitForAStreamThatCannotBeOpenedEnds)
{
    // No disc file is added for this stream, so opening it fails. The waiting script must be
    // released all the same and not hang.
    ASSERT_TRUE(sounds.AddSound("lost", StreamKeywords("lost")));
    const Probe lost = Sound("lost");
    const Probe script = world.Object(*AddCreature("creaturescript").GetScriptObject());
    lost.Call("startsound");
    script.Call("waitforsoundtoplay", lost);
    EXPECT_TRUE(script.IsWaiting());
    Run(0.2f);
    EXPECT_FALSE(script.IsWaiting());
}

TEST_F(SoundNatives, StoppingMusicLeavesItsInstanceToItsOtherUsers)
{
    // Keeps a plain pointer, which does not count as a user. The weak one beside it shows when the
    // instance goes.
    SoundInst* shared = sounds.AddMusic("tune", MusicWriter())->CreateInstance();
    const WeakPtr<SoundInst> watched = shared;
    const Probe tune = Sound("tune");
    tune.Call("startsound");
    tune.Call("stop");
    {
        // Asking the definition again gives the instance that is already there, so this starts the
        // one the test watches.
        shared->GetDef()->CreateInstance()->Start();
        SoundComponent ofACreature(*shared);
        ofACreature.Stop();
    }
    Run(0.1f);
    // Two users have stopped it by now, the value and the component, and it has fallen silent
    // without being destroyed.
    ASSERT_TRUE(watched);
    EXPECT_FALSE(shared->IsPlaying());
    shared->Kill();
    EXPECT_FALSE(watched) << "that was the last user";
}

TEST_F(SoundNatives, EachSensorHearsTheHighestValueInReachOnce)
{
    Creature& source = AddCreature("creaturescript");
    const auto addGuard = [&](float x) -> ScriptObject& {
        return *AddCreature("guard", {.position = {x, 0, 0, 1}}).GetScriptObject();
    };
    const ScriptObject& near = addGuard(100);
    const ScriptObject& middle = addGuard(200);
    const ScriptObject& far = addGuard(301);
    // A guard that is gone before any sound starts. Its sensor must have left with it, or the
    // search would reach a dead script.
    AddCreature("guard").Destroy();
    // This sensor belongs to no guard, though its callback is set to the nearest one. If it heard
    // anything, that guard's count would rise above 1.
    const Probe deaf = world.Value("soundsensor");
    deaf.Call("setsoundcallback", &near);

    const auto emit = [&](const char* start, float radius, int value) {
        const Probe beep = Sound("beep");
        beep.Call("moverelative", source.GetScriptObject());
        beep.Call("setsoundnotify", radius, value);
        beep.Call(start);
    };
    // All three sounds start before time moves on, so they are weighed together. The guard at 100
    // is in reach of 3 and of 7 and hears just the 7, with the edge of the radius counting as
    // inside. The one at 200 hears 3, and the one at 301 is out of reach by 1. A radius of 0 makes
    // the 9 heard by none of them.
    emit("startsound", 300, 3);
    emit("spawnsound", 100, 7);
    emit("startsound", 0, 9);
    Run(0.2f);

    EXPECT_EQ(Member<int>(near, "heard"), 7);
    EXPECT_EQ(Member<int>(near, "times"), 1);
    EXPECT_EQ(Member<int>(middle, "heard"), 3);
    EXPECT_EQ(Member<int>(far, "times"), 0);
}

TEST_F(SoundNatives, GroupsAreMutedPausedAndLimited)
{
    const Probe sfx = world.Value("soundgroup", NativeName(SoundManager::kSfxGroup.GetText()));
    Sound("hum").Call("startsound");
    for (const auto& [set, get] : {std::pair{"setmute", "ismuted"}, {"setpause", "ispaused"}}) {
        sfx.Call(set, true);
        Run(0.2f);
        EXPECT_TRUE(sfx.Call<bool>(get) && Listen(0.1f).IsSilent()) << set;
        sfx.Call(set, false);
        Run(0.2f);
        EXPECT_FALSE(sfx.Call<bool>(get) || Listen(0.1f).IsSilent()) << set;
    }
    // The limit is kept in 16 bits and does not wrap: 70000 becomes 65535 and not 70000 - 65536 =
    // 4464. A negative number also gives the maximum.
    for (const auto& [asked, kept] : {std::pair{3, 3}, {70000, 65535}, {-1, 65535}}) {
        sfx.Call("setmaxplayingsounds", asked);
        EXPECT_EQ(sfx.Call<int>("getmaxplayingsounds"), kept);
    }

    const Probe none = world.Value("soundgroup");
    // A group without a name has nothing to set, so its volume stays at the default of 1.
    none.Call("setvolume", 0, 1);
    EXPECT_EQ(none.Call<float>("getvolume"), 1.0f);
    EXPECT_EQ(none.Call<int>("getmaxplayingsounds"), 0);
}

class SoundScriptNatives : public SoundNatives {
protected:
    /// The layers are the beep and the hum.
    SoundInstPtr Instantiate(const AsmClass& script)
    {
        // The script class has to be loaded before a sound can make an object of it, so tests
        // finish assembling the class before they call this.
        world.Load();
        SoundManager::Get().RegisterType(new ScriptedSoundType);
        MemoryInput input(WriteSoundDef(ScriptedKeywords("test/" + script.name, {"beep", "hum"})));
        return SoundInstPtr(SoundManager::Get().LoadSound(input, Symbol("band"))->CreateInstance());
    }

    static ScriptObject& GetScript(const SoundInstPtr& sound)
    {
        // The cast is unchecked, so it may be used just for sounds that came from Instantiate.
        return *static_cast<ScriptedSoundInst&>(*sound).GetScriptObject();
    }

    // The state named last is the one that a Body added by a test goes into, so such a body runs
    // while the sound plays.
    AsmClass& band = world.Class("band", "soundscript").State("stopped").State("playing");
};

TEST_F(SoundScriptNatives, AScriptPlaysItsLayersInTurn)
{
    // There are two layers, 0 and 1, so layer 2 does not exist and its wait ends at once. The beep
    // follows for half a second and then the hum.
    band.Body().Wait("playlayer", {2}).Wait("playlayer", {0}).Wait("playlayer", {1});
    const SoundInstPtr sound = Instantiate(band);
    const Probe script = world.Object(GetScript(sound));
    EXPECT_EQ(script.Call<int>("numlayers"), 2);
    EXPECT_FALSE(script.Call<bool>("isplaying"));

    sound->Start();
    // The first slice lies inside the beep and the second, after 0.5 seconds, inside the hum.
    const Signal heard = Listen(1.0f).left;
    EXPECT_NEAR(heard.Slice(0.2f, 0.4f).GetFrequency(), 1000, 10);
    EXPECT_NEAR(heard.Slice(0.8f, 0.95f).GetFrequency(), 400, 10);
    EXPECT_TRUE(script.Call<bool>("isplaying") && script.Call<bool>("islayerplaying", 1));
    // Layer 0 has finished, and an index of -1 is answered with false.
    EXPECT_FALSE(script.Call<bool>("islayerplaying", 0) || script.Call<bool>("islayerplaying", -1));

    sound->Stop();
    Run(0.1f);
    EXPECT_TRUE(Listen(0.1f).IsSilent());
    EXPECT_FALSE(script.Call<bool>("isplaying"));
}

TEST_F(SoundScriptNatives, LayersCombineTheScriptsSettingsWithTheInstances)
{
    const SoundInstPtr sound = Instantiate(band);
    const Probe script = world.Object(GetScript(sound));
    const auto hear = [&] {
        // Lets new settings take effect before the recording begins.
        Run(0.1f);
        return Listen(0.2f).left;
    };
    script.Call("startlayer", 1);
    // The level with nothing turned down, against which the later ones are measured.
    const float full = hear().GetLevel();

    sound->SetVolume(0.8f);
    sound->SetPitch(5);
    script.Call("setlayervolume", 1, 0.5);
    script.Call("setlayerpitch", 1, 7);
    const Signal single = hear();
    // Volumes multiply, 0.8 * 0.5 = 0.4. Pitches add up in semitones, 5 + 7 = 12, which is an
    // octave and takes 400 to 800.
    EXPECT_NEAR(single.GetLevel() / full, 0.4f, 0.02f);
    EXPECT_NEAR(single.GetFrequency(), 800, 10);

    // Without an index the settings go to all layers and replace their own: the volume is 0.8 * 1,
    // and the pitch 5 - 5 = 0 brings back 400.
    script.Call("setvolume", 1);
    script.Call("setpitch", -5);
    const Signal all = hear();
    EXPECT_NEAR(all.GetLevel() / full, 0.8f, 0.02f);
    EXPECT_NEAR(all.GetFrequency(), 400, 10);

    script.Call("stoplayer", 1);
    EXPECT_TRUE(hear().IsSilent());
}

TEST_F(SoundScriptNatives, RandomLayersTakeTurnsAndWaitsEndWhenTheLayersAreGone)
{
    SoundInstPtr sound = Instantiate(band);
    const Probe one = world.Object(GetScript(sound));
    const Probe all = world.Object(GetScript(sound));
    one.Call("playrandomlayer");
    one.Call("playrandomlayer");
    // There are two layers and two calls, so a choice that repeated itself would leave one of them
    // silent.
    EXPECT_TRUE(one.Call<bool>("islayerplaying", 0) && one.Call<bool>("islayerplaying", 1));

    one.Call("waitlayer", 1);
    all.Call("waitalllayers");
    Run(1.0f);
    // The beep ended after half a second, but the hum still plays, and both waits depend on it.
    EXPECT_TRUE(one.IsWaiting() && all.IsWaiting());
    // Releases the sound while the hum is still playing. The waits must notice that the layers are
    // gone, since they will never finish.
    sound.reset();
    Run(0.1f);
    EXPECT_FALSE(one.IsWaiting() || all.IsWaiting());
}

TEST_F(SoundScriptNatives, MusicVariablesTakeOnlyBytes)
{
    const Probe script = world.Object("soundscript");
    script.Call("setmusicvar", 5, 255);
    // None of these may touch variable 5. Cut down to a byte, 261 would become 5, -2 would become
    // 254 and 256 would become 0.
    for (const auto& [index, value] : {std::pair{261, 1}, {5, -2}, {5, 256}}) {
        script.Call("setmusicvar", index, value);
    }
    EXPECT_EQ(MUSIC_GetVariables()[5], 255);
}

TEST_F(SoundNatives, RestartingSilencesTheGameAndTellsTheLauncherWhy)
{
    Settings::Get().SetInt("RunningExclusively"_sym, 0);
    // Static, so the pointers given to the platform stay valid after the test returns.
    static const char* const arguments[] = {"game"};
    PS2Platform::Get().Init(1, arguments);

    const Probe system = world.Value("system");
    const struct {
        uint16_t playMode;
        bool quit;
        int exitCode;
    } cases[] = {{1, true, 1}, {1, false, 0}, {2, true, 4}, {0, false, 5}};
    for (const auto& [playMode, quit, exitCode] : cases) {
        const Probe hum = Sound("hum");
        hum.Call("startsound");
        // Has to be set before restart, which works out the exit code from this mode together with
        // the quit flag. Mode 1 gives 1 or 0 depending on the flag.
        GetLauncherArguments().playMode = playMode;
        system.Call("restart", quit);
        EXPECT_EQ(static_cast<int>(GetLauncherArguments().exitCode), exitCode);
        EXPECT_EQ(system.Call<bool>("isattractmode"), playMode == 1);
        // Restart silences the hum itself, without a stop and without time passing. Each round
        // starts a new one, so every case is checked.
        EXPECT_FALSE(hum.Call<bool>("isrunning"));
    }
}

}  // namespace
}  // namespace qelNatives
