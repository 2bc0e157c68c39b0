/*
 * Checks the game's cinematic commands for the chain and for effects by playing small written
 * cinematics against a real chain and scene. Each test builds a CinematicWriter, starts it through
 * Play, steps the frames with Run and then compares the chain's ends with the heroes or with the
 * doubles of the actor tracks. The chain, its player and rabbit links and the cinematic manager
 * are global, so the fixture sets them up before a test and takes them down after it. Running
 * cinematics have to stop first, because they may still have the chain's ends on loan.
 */
#include "game/player/cinematic/GameCinematicCommands.h"

#include "cinematic/CinematicManager.h"
#include "cinematic/CinematicPlayer.h"
#include "cinematic/tracks/ActorTrack.h"
#include "core/tasks/Scheduler.h"
#include "effects/ParticleManager.h"
#include "game/effects/GameEffectInst.h"
#include "game/effects/GameEffectModuleRegistry.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainLink.h"
#include "tests/support/cinematic/CinematicPlays.h"
#include "tests/support/cinematic/CinematicWriter.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/effects/EffectFixture.h"
#include "tests/support/files/MemoryInput.h"
#include "tests/support/game/player/ChainFakes.h"
#include "tests/support/scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace support;

/// A hero of the class "dorsk" named "hero", a rabbit named "bunny" and the chain between them;
/// ambient cinematics whose actors stand in for the two.
class GameCinematicCommandsTest : public testing::Test {
protected:
    // A power of two, so adding it up in Run is exact: Run(0.25f) is 16 frames and Run(1.5f) is
    // 96, with no stray frame from rounding.
    static constexpr float kStep = 1.0f / 64;

    // The order matters: the chain's behavior and the classes exist before anything is born from
    // them, the manager runs before commands are registered with it, and the chain comes last
    // because it is created on the hero.
    GameCinematicCommandsTest()
    {
        RegisterChainBehavior();
        scene.AddClass("chain", {.behavior = ChainLink::kBehaviorName});
        scene.AddClass("rabbit");
        scene.AddClass("dorsk");
        scene.AddClass("extra");
        SetChainPlayerLink(&player);
        SetChainRabbitLink(&rabbit);
        CinematicManager::Start();
        RegisterGameCinematicCommands();
        hero = &scene.Birth("dorsk", {.name = "hero"});
        bunny = &scene.Birth("rabbit", {.name = "bunny"});
        Chain::Create(*hero);
    }

    /// The chain and the names that registration interns stay for good; they are not counted.
    static void SetUpTestSuite()
    {
        // Does once, before any LeakCheck exists, what each test's constructor does again, so that
        // the first test is not charged for allocations that stay.
        WarmUpChain();
        SceneFixture scene;
        CinematicManager::Start();
        RegisterGameCinematicCommands();
        CinematicManager::Stop();
    }

    // Cinematics stop while the chain, the manager and both links are still there, since stopping
    // one hands the chain's ends back to the heroes.
    ~GameCinematicCommandsTest() override
    {
        StopCinematics();
        Chain::Destroy();
        CinematicManager::Stop();
        SetChainPlayerLink(nullptr);
        SetChainRabbitLink(nullptr);
    }

    /// Links the chain at `linkTime` and lasts a second.
    static CinematicWriter HeroesScene(float linkTime = 0)
    {
        CinematicWriter scene;
        // The "textdelete" names a part that does not exist; it is there to stretch the cinematic
        // to one second.
        scene.At(linkTime, {"enablechain"}).At(1, {"textdelete", "nothing"});
        scene.Actor("h").Double("dorsk", "hero").Key(0, {});
        scene.Actor("r").Double("rabbit", "bunny").Key(0, {});
        return scene;
    }

    CinematicPlayer& Play(const CinematicWriter& cinematic) { return m_plays.Play(cinematic); }

    static Creature* DoubleOf(const CinematicPlayer& player, const char* actor)
    {
        // Null when the cinematic has no such track, so a mistyped actor name shows up as a failed
        // comparison and not as a crash.
        ActorTrack* track = player.GetData().FindActorTrack(Symbol(actor));
        return track ? track->GetDouble() : nullptr;
    }

    static void Run(float seconds)
    {
        // Counts from zero while below `seconds`, so a positive time always gives at least one
        // frame and Run(kStep) gives exactly one.
        for (float time = 0; time < seconds; time += kStep) {
            SceneFixture::RunFrames(1, kStep);
        }
    }

    void StopCinematics()
    {
        Scheduler::Get().StopAll();
        m_plays.Clear();
    }

    // The state a chain must be in whenever no cinematic has it: free, the player's end on the
    // born hero and the other end on the creature the chain itself reports as its rabbit.
    void ExpectChainWithHeroes() const
    {
        EXPECT_EQ(Chain::GetState(), ChainState::Free);
        EXPECT_EQ(Chain::GetPlayerEnd(), hero);
        EXPECT_EQ(Chain::GetRabbitEnd(), Chain::GetRabbitCreature());
    }

    // Declared first and so destroyed last, after the scene, the fakes and the cinematics have let
    // go of their memory.
    LeakCheck leaks;
    SceneFixture scene;
    FakePlayer player;
    FakeRabbit rabbit;
    Creature* hero = nullptr;
    Creature* bunny = nullptr;

private:
    CinematicPlays m_plays;
};

TEST_F(GameCinematicCommandsTest, RegistersTheCommandsWithTheirKinds)
{
    const struct {
        const char* name;
        CommandKind kind;
    } cases[] = {{"enablechain", CommandKind::Global},
                 {"effectbone", CommandKind::Actor},
                 {"screenfade", CommandKind::Global},
                 {"text", CommandKind::Global},
                 {"textdelete", CommandKind::Global}};
    for (const auto& [name, kind] : cases) {
        const CinematicCommandFactory* factory =
            CinematicManager::Get().FindCommandFactory(Symbol(name));
        // An assertion, not an expectation, because the next line dereferences the factory.
        ASSERT_NE(factory, nullptr) << name;
        EXPECT_EQ(factory->GetKind(), kind) << name;
    }
}

TEST_F(GameCinematicCommandsTest, EnableChainLendsTheEndsUntilTheCinematicStops)
{
    CinematicPlayer& cinematic = Play(HeroesScene());
    Run(kStep);
    EXPECT_EQ(Chain::GetState(), ChainState::Cinematic);
    EXPECT_EQ(Chain::GetPlayerEnd(), DoubleOf(cinematic, "h"));
    EXPECT_EQ(Chain::GetRabbitEnd(), DoubleOf(cinematic, "r"));
    // Proves that the double is a different creature, so the checks above cannot pass with the
    // chain simply left on the hero.
    EXPECT_NE(Chain::GetPlayerEnd(), hero);

    Run(1.5f);
    EXPECT_FALSE(cinematic.IsRunning());
    ExpectChainWithHeroes();
}

TEST_F(GameCinematicCommandsTest, ALoopGivesTheChainBackBeforeItsDoublesGo)
{
    // The link fires at 0.5 s of each one-second pass. The runs below reach about 0.75 s (linked),
    // 1.25 s (0.25 s into the second pass, not linked yet) and 1.75 s (linked again).
    CinematicPlayer& cinematic = Play(HeroesScene(0.5f).Loop());
    Run(0.75f);
    // A weak pointer, because the double is destroyed at the loop; that it reads null afterwards
    // is what shows the second pass has doubles of its own.
    const WeakPtr<Creature> firstDouble = DoubleOf(cinematic, "h");
    ASSERT_EQ(Chain::GetPlayerEnd(), firstDouble.Get());

    Run(0.5f);  // past the end and into the next pass, before the link fires again
    ASSERT_TRUE(cinematic.IsRunning());
    EXPECT_EQ(firstDouble.Get(), nullptr);
    ExpectChainWithHeroes();

    Run(0.5f);
    EXPECT_EQ(Chain::GetPlayerEnd(), DoubleOf(cinematic, "h"));
    cinematic.Stop();
    ExpectChainWithHeroes();
}

TEST_F(GameCinematicCommandsTest, AStateEnteredWhileLentStillGetsTheHeroesBack)
{
    CinematicPlayer& cinematic = Play(HeroesScene());
    Run(kStep);
    ASSERT_EQ(Chain::GetPlayerEnd(), DoubleOf(cinematic, "h"));
    // Moves the chain out of the Cinematic state while its ends are still the doubles, so handing
    // them back cannot depend on finding that state.
    Chain::EnterAlign();
    ASSERT_EQ(Chain::GetState(), ChainState::Align);

    Run(1.5f);
    EXPECT_FALSE(cinematic.IsRunning());
    ExpectChainWithHeroes();
}

TEST_F(GameCinematicCommandsTest, SkippingPastTheLinkLeavesTheChainWithTheHeroes)
{
    CinematicPlayer& cinematic = Play(HeroesScene(0.5f));
    Run(kStep);
    // One frame has run, so the link at 0.5 s is passed only by the skip, and the chain must not
    // be left on doubles.
    cinematic.Skip();
    ExpectChainWithHeroes();
}

TEST_F(GameCinematicCommandsTest, EnableChainNeedsBothHeroesAndTakesTheLaterTrack)
{
    CinematicWriter onlyHero;
    onlyHero.At(0, {"enablechain"}).At(1, {"textdelete", "nothing"});
    onlyHero.Actor("h").Double("dorsk", "hero").Key(0, {});
    // The second actor doubles an "extra", not the rabbit, so only one of the two ends could be
    // lent and the command has to leave both alone.
    onlyHero.Actor("x").Double("extra").Key(0, {});
    CinematicPlayer& alone = Play(onlyHero);
    Run(kStep);
    ExpectChainWithHeroes();
    alone.Stop();

    CinematicWriter twice = HeroesScene();
    // A second double of the same hero, on a track added after "h"; the later one wins.
    twice.Actor("h2").Double("dorsk", "hero").Key(0, {});
    CinematicPlayer& both = Play(twice);
    Run(kStep);
    EXPECT_EQ(Chain::GetPlayerEnd(), DoubleOf(both, "h2"));
    both.Stop();
}

/// The game's effect "sparks", which cinematics can play on their actors.
class EffectBoneTest : public GameCinematicCommandsTest {
protected:
    EffectBoneTest()
    {
        // The game's registry is in place before "sparks" is added and played, as EffectOn expects
        // the playing effect to be a GameEffectInst.
        ParticleManager::Get().SetModuleRegistry(
            OwnedPtr<EffectModuleRegistry>(new (AllocKind::EffectType) GameEffectModuleRegistry));
        EXPECT_NE(effects.AddEffect("sparks"), nullptr);
    }
    // The base destructor stops cinematics too, but only after `effects` is gone; they have to let
    // go of their effects before that.
    ~EffectBoneTest() override { StopCinematics(); }

    static GameEffectInst* EffectOn(const CinematicPlayer& player, int32_t channel)
    {
        ActorTrack* track = player.GetData().FindActorTrack(Symbol("h"));
        return track ? GameEffectInst::Cast(track->GetEffectChannels().Get(channel)) : nullptr;
    }

    EffectFixture effects;
};

TEST_F(EffectBoneTest, PointsTheChannelsGameEffectAtTheBoneAndIgnoresOtherChannels)
{
    // Only channel 1 plays an effect. The commands for 4, -1 and 2 must neither fail nor change
    // bone 7 on channel 1, and the last one, at 1 s, is reached only by the skip.
    CinematicWriter scene;
    scene.Actor("h")
        .Double("extra")
        .Key(0, {})
        .At(0, {"effectplay", 1, "sparks", true})
        .At(0.25f, {"effectbone", 1, 7})
        .At(0.25f, {"effectbone", 4, 9})
        .At(0.25f, {"effectbone", -1, 9})
        .At(0.25f, {"effectbone", 2, 9})
        .At(1, {"effectbone", 1, 3});
    CinematicPlayer& cinematic = Play(scene);
    Run(kStep);
    GameEffectInst* effect = EffectOn(cinematic, 1);
    ASSERT_NE(effect, nullptr);
    // Read before any "effectbone" has fired, so that the 7 found later is known to come from the
    // command.
    const int32_t before = effect->GetState().m_trackBone;
    EXPECT_NE(before, 7);

    Run(0.25f);
    EXPECT_EQ(effect->GetState().m_trackBone, 7);
    EXPECT_EQ(EffectOn(cinematic, 2), nullptr);

    // Keeps the effect alive through the skip, which runs to the cinematic's end, so that its bone
    // can still be read.
    const RefPtr<GameEffectInst> held = effect;
    cinematic.Skip();
    EXPECT_EQ(held->GetState().m_trackBone, 3) << "it acts also while skipping";
}

}  // namespace
}  // namespace game
