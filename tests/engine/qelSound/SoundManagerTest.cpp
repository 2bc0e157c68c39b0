/*
 * Checks the sound manager mostly by ear: tones are started in groups, the groups are changed, and
 * a recording of the output is measured. What cannot be heard, such as turns in the update and
 * ownership, is checked with two handmade instance classes and with weak pointers that turn null
 * on deletion. Further tests load definitions from a bundle, and end and restart the whole sound
 * system to see its settings, its shutdown and its leaks.
 */
#include "core/config/Settings.h"
#include "core/object/WeakPtr.h"
#include "platform/kernel/Console.h"
#include "qelSound/SoundListener.h"
#include "qelSound/types/EffectSound.h"
#include "tests/engine/qelSound/SoundTest.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/files/Damage.h"

namespace qelSound {
namespace {

using SoundManagerTest = SoundTest;

/// Plays until it is stopped, and adds up the time that it is updated with.
class TickingInst final : public SoundInst {
public:
    TickingInst() : SoundInst(true) {}

    void OnParameterChanged(SoundParamCode, const SoundParams&) override {}
    SoundDef* GetDef() const override { return nullptr; }
    void Kill() override { delete this; }
    void Start() override {}
    void Stop() override { playing = false; }
    bool IsPlaying() const override { return playing; }
    void Update(float elapsed) override
    {
        ++updates;
        total += elapsed;
    }

    bool playing = true;
    // Counted apart from the time, so that a turn taken shows even if it brought no time.
    int updates = 0;
    float total = 0;
};

/// A sound that, killed, hands over to a new one that the manager owns, as often as it is told.
class RelayInst final : public SoundInst {
public:
    // Constructor and destructor keep s_live equal to the number of relays that exist, across the
    // whole chain.
    explicit RelayInst(int handovers) : m_handovers(handovers) { ++s_live; }
    ~RelayInst() override { --s_live; }

    void OnParameterChanged(SoundParamCode, const SoundParams&) override {}
    SoundDef* GetDef() const override { return nullptr; }
    // The successor is activated before this one goes, so the manager's list grows while it is
    // being emptied.
    void Kill() override
    {
        if (m_handovers > 0) {
            (new RelayInst(m_handovers - 1))->Activate();
        }
        delete this;
    }
    void Start() override {}
    void Stop() override {}
    bool IsPlaying() const override { return true; }

    static inline int s_live = 0;

private:
    int m_handovers;
};

TEST_F(SoundManagerTest, AtTheEndEverySoundIsKilledEvenOneThatTheLastKillsStarted)
{
    (new RelayInst(3))->Activate();
    // RelayInst(3) leads to three more, with 2, 1 and 0 handovers. A shutdown that went through
    // its list just once would leave one alive.
    sound.reset();
    EXPECT_EQ(RelayInst::s_live, 0);
}

TEST_F(SoundManagerTest, GroupsCombineTheirParametersDownTheTree)
{
    // No group of this path was set up beforehand; asking for it also yields "x/y" in between.
    SoundGroup& leaf = Group("x/y/z");
    SoundGroup& top = Group("x");
    EXPECT_EQ(leaf.GetGroup()->GetGroup(), &top);
    EXPECT_EQ(top.GetGroup(), nullptr) << "not under main";
    EXPECT_TRUE(Group("main").IsAncestor(Group("music/midi/local")));

    for (SoundGroup* group : {&leaf, &top}) {
        group->SetVolume(0.5f);
        group->SetPitch(30);
        group->SetPan(-0.25f);
        group->SetPosition({1, 2, 3, 1});
        group->SetMaxDist(-5);
        group->SetReverb(0);
    }
    // Volumes multiply, 0.5 * 0.5 = 0.25, while pitch, pan, position and distance add up. The
    // pitch sum of 60 is held at 36, and the position's w comes out as 0 although both groups set
    // 1.
    const SoundParams& params = leaf.GetEffectiveParams();
    EXPECT_EQ(params.volume, 0.25f);
    EXPECT_EQ(params.pitch, 36);
    EXPECT_EQ(params.pan, -0.5f);
    EXPECT_EQ(params.position, (Vec4{2, 4, 6, 0}));
    EXPECT_EQ(params.maxDist, -10);
    EXPECT_EQ(params.reverb, 1);

    // The setters limit what they store, too: 1.5 becomes 1, -40 becomes -36 and 2 becomes 1.
    top.SetVolume(1.5f);
    top.SetPitch(-40);
    top.SetPan(2);
    EXPECT_EQ(std::tuple(top.GetVolume(), top.GetPitch(), top.GetPan()), std::tuple(1, -36, 1));
}

TEST_F(SoundManagerTest, SoundsFollowTheirGroupAtOnce)
{
    const SoundInstPtr tone = Start(sound->AddTone("tone", 500));
    // The tone is below both groups, so it is heard at 0.5 * 0.5 = 0.25.
    Group("main").SetVolume(0.5f);
    Group("sfx").SetVolume(0.5f);
    EXPECT_TRUE(Hears(0.25f, 0.25f));
    Group("main").SetMuted(true);
    EXPECT_TRUE(Settle().IsSilent());
    Group("main").SetMuted(false);
    EXPECT_TRUE(Hears(0.25f, 0.25f));

    Group("elsewhere").SetPan(1);
    Group("elsewhere").SetPitch(12);
    // The move takes effect on a playing sound. It leaves the two halved volumes behind, so the
    // right side is back at 1, and it takes on the pan and pitch set earlier: 12 semitones double
    // 500 Hz to 1000.
    Group("elsewhere").AddChild(*tone);
    EXPECT_TRUE(Hears(0, 1));
    EXPECT_NEAR(Settle().right.GetFrequency(), 1000, 1);
}

TEST_F(SoundManagerTest, PausingHoldsWhatPlaysBelowAndWhatStartsInTheGroup)
{
    SoundDef* beep = sound->AddTone("beep", 500, Keywords().Name("group", "sfx/beeps"), 0.3f);
    const SoundInstPtr first = Start(beep);
    sound->Run(0.1f);
    // A group beside the sound's own path has no effect on it.
    Group("vo").SetPaused(true);
    EXPECT_FALSE(first->IsPaused());
    Group("main").SetPaused(true);
    // A parameter change must not set a held sound going again.
    first->SetPitch(0);
    EXPECT_TRUE(sound->Listen(0.5f).IsSilent());
    // The flag belongs to the group that was paused; groups below hold their sounds without being
    // marked themselves.
    EXPECT_FALSE(Group("sfx").IsPaused());
    Group("main").SetPaused(false);
    // 0.1 s of the 0.3 s beep was played before the pause, so 0.2 s are left.
    EXPECT_NEAR(sound->Listen(0.5f).left.FindBursts().at(0).end, 0.2f, 0.005f);

    Group("sfx/beeps").SetPaused(true);
    const SoundInstPtr second = Start(beep);
    // Set while the sound is held before its first note, the pitch must be there when the pause
    // ends.
    second->SetPitch(12);
    EXPECT_TRUE(sound->Listen(0.1f).IsSilent());
    Group("sfx/beeps").SetPaused(false);
    EXPECT_NEAR(sound->Listen(0.1f).left.GetFrequency(), 1000, 2);
}

TEST_F(SoundManagerTest, ServesFourteenInstancesAnUpdateWithAllTheirTime)
{
    // Brings the manager's clock up to date, so that start is the moment the instances are made.
    Manager().Update();
    const float start = Manager().GetClock();
    std::vector<std::unique_ptr<TickingInst>> instances(30);
    std::ranges::generate(instances, std::make_unique<TickingInst>);
    const auto served = [&] {
        return std::ranges::count_if(instances,
                                     [](auto& each) { return each && each->updates > 0; });
    };

    // The newest are served first: instances 29 to 16 in this frame, which puts 15 next in line.
    sound->RunFrame();
    EXPECT_EQ(served(), 14);
    instances[15].reset();  // the one whose turn is next
    // With 15 gone, the turn passes to 14 and on down to 1, which makes 28 served. The deletion
    // must not leave the manager pointing at a dead instance.
    sound->RunFrame();
    EXPECT_EQ(served(), 28);
    // Instance 0 alone is left of this round. The update stops there and does not begin again at
    // 29, although it has 13 turns to spare.
    sound->RunFrame();
    EXPECT_EQ(served(), 29);
    EXPECT_EQ(instances[29]->updates, 1) << "a round ends with the list";
    // Served for the first time in the third frame, instance 0 gets the time of the frames it
    // waited through as well, not just the latest step.
    EXPECT_FLOAT_EQ(instances[0]->total, Manager().GetClock() - start);
    EXPECT_NEAR(instances[0]->total, 2 * kFrameTime, 0.001f);
}

TEST_F(SoundManagerTest, DeletesOwnedSoundsWhenTheyEndOrAreFlushed)
{
    // release() gives up the test's ownership and Activate passes it to the manager; the weak
    // pointer then tells when the instance is deleted.
    const auto activate = [](SoundDef* def) {
        SoundInst* instance = Start(def).release();
        instance->Activate();
        return WeakPtr<SoundInst>(instance);
    };
    SoundDef* dummyDef =
        sound->AddSound("none", Keywords().Name("type", "dummy").Name("group", "vo"));
    const WeakPtr<SoundInst> dummy = activate(dummyDef);
    const WeakPtr<SoundInst> beep = activate(sound->AddTone("beep", 500, {}, 0.1f));
    const WeakPtr<SoundInst> hum = activate(sound->AddTone("hum", 100));
    const SoundInstPtr kept = Start(hum->GetDef());
    // The dummy's instance is in "sfx" although its definition names "vo".
    EXPECT_EQ(dummy->GetGroup(), &Group("sfx"));

    sound->Run(0.05f);
    // The dummy goes at the first chance as it does not play, while the 0.1 s beep is still
    // sounding.
    EXPECT_TRUE(!dummy && beep && hum);
    sound->Run(0.1f);
    EXPECT_TRUE(!beep && hum);
    Manager().Flush();
    // Flush deletes what the manager owns, but merely stops kept, which the test owns.
    EXPECT_FALSE(hum);
    EXPECT_FALSE(kept->IsPlaying());
    EXPECT_TRUE(Settle().IsSilent());
}

TEST_F(SoundManagerTest, PlaysOnAfterTheResetAroundAMovie)
{
    SoundDef* tone = sound->AddTone("tone", 500);
    tone->Play();
    sound->Run(0.05f);
    Manager().StopForMovie();
    EXPECT_TRUE(sound->Listen(0.05f).IsSilent());
    // The definition is still usable after the reset; 0.5 is the volume heard.
    tone->Play(nullptr, 0.5f);
    EXPECT_TRUE(Hears(0.5f, 0.5f));
}

TEST_F(SoundManagerTest, RampsTheReverbThatSentSoundsRingIn)
{
    Manager().SetReverbType(5);
    // An unknown type is ignored, and the ringing below shows that type 5 stays in force.
    Manager().SetReverbType(7);  // does not exist
    Manager().Update();
    Manager().SetReverbVolume(2);
    sound->Run(0.4f);
    // Halfway after 0.4 s and at the end after 0.8 s. The volume asked for is 2, but it stops at
    // 1.
    EXPECT_NEAR(Manager().GetReverbVolume(), 0.5f, 0.02f);
    sound->Run(0.4f);
    EXPECT_EQ(Manager().GetReverbVolume(), 1);

    const auto rings = [&](const char* name, float send) {
        sound->AddTone(name, 500, Keywords().Float("reverb", send), 0.05f)->Play();
        // Four times the tone's 0.05 s, so that the tone itself is over and just its reverb can be
        // heard.
        sound->Run(0.2f);
        return !sound->Listen(0.1f).IsSilent();
    };
    // A send of exactly one half is not enough. The dry sound has to come first, as the wet one's
    // ringing would be taken for its own.
    EXPECT_FALSE(rings("dry", 0.5f));
    EXPECT_TRUE(rings("wet", 0.51f));
}

TEST_F(SoundManagerTest, LoadsDefinitionsFromABundleOrDropsThem)
{
    // The definition spells the sample "FX\\Zap" and still finds "fx/zap". "lost" names a sample
    // that is not there and "odd" a type that is unknown, so neither becomes a sound.
    const auto held =
        streams.Stream(BundleWriter()
                           .Add("sample", "fx/zap", WriteSample(MakeTone(800, 9600)))
                           .Add("sound", "zap", WriteSoundDef(EffectKeywords("FX\\Zap")))
                           .Add("sound", "lost", WriteSoundDef(EffectKeywords("nowhere")))
                           .Add("sound", "odd", WriteSoundDef(Keywords().Name("type", "odd"))));
    EXPECT_EQ(Manager().FindSound("lost"_sym), nullptr);
    EXPECT_EQ(Manager().FindSound("odd"_sym), nullptr);
    ASSERT_NE(Manager().FindSound("zap"_sym), nullptr);
    Manager().FindSound("zap"_sym)->Play();
    EXPECT_NEAR(Settle().left.GetFrequency(), 800, 1);
    Manager().Flush();

    const Keywords properties =
        EffectKeywords("fx/zap").Float("pitch", 1).Float("volume", 1).Float("maxdist", 9);
    const SoundListener listener;
    // Called for what still loads: the definition must also stand being started at a position and
    // updated.
    ExpectLoaderSurvivesDamage(Manager(), WriteSoundDef(properties), [](RefCounted& def) {
        Start(static_cast<SoundDef*>(&def), kAxisX);
        Manager().Update();
    });
}

TEST_F(SoundManagerTest, FollowsItsSettings)
{
    EXPECT_EQ(Manager().GetMaxStreams(), 4);
    // The settings are read as the sound system starts, so it is ended first and started again
    // after they are set.
    sound.reset();
    Settings::Get().SetInt("MaxAudioStreams"_sym, 2);
    Settings::Get().SetInt("DisableSoundEffects"_sym, 1);
    Settings::Get().SetInt("verbosetrace"_sym, 1);
    sound.emplace();
    EXPECT_EQ(Manager().GetMaxStreams(), 2);

    SoundDef* tone = sound->AddTone("tone", 500);
    const host::ConsoleCapture console;
    // The instance is a temporary that is gone at the end of this statement, so its "#end" line is
    // written before the text is compared.
    EXPECT_FALSE(Start(tone)->IsPlaying());
    EXPECT_EQ(console.GetText(), "#begin SoundInst: tone\n#end SoundInst: tone\n");
}

TEST_F(SoundManagerTest, LeavesNothingBehindEvenWhenSoundsOutliveIt)
{
    // Ended beforehand, so that the whole life of a sound system lies within the leak check.
    sound.reset();
    ExpectNoLeaks([&] {
        sound.emplace();
        const SoundListener listener;
        sound->AddTone("owned", 500, Keywords().Bool("releasetime0", true))->Play();
        const SoundInstPtr survivor = Start(sound->AddTone("kept", 500), kAxisX);
        sound->Run(0.05f);
        sound.reset();
        // Without a manager, these calls on the surviving instance must do nothing, and it must
        // still be deletable when the block ends.
        survivor->SetVolume(0.5f);
        survivor->Start();
        EXPECT_FALSE(survivor->IsPlaying());
    });
}

}  // namespace
}  // namespace qelSound
