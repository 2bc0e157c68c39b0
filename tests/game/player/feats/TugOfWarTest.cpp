/*
 * Runs the tug of war between the hero and a machine, one update at a time, and checks the force,
 * the pull's phases and the ways a contest ends. StartAgainstMachine gives the player an opponent,
 * installs a setup and starts the behavior; the opponent's script then records the outcomes that
 * it hears. Setup and fail are reached through free functions and not through the player, so the
 * fixture clears both when a test ends.
 */
#include "game/player/behaviors/PlayerMoveBehavior.h"
#include "game/player/behaviors/TugOfWarBehaviors.h"
#include "scene/script/BaseCreatureScript.h"
#include "tests/game/player/feats/FeatFixture.h"
#include "tests/support/script/ScriptWorld.h"

namespace game {
namespace {

constexpr uint32_t kTunePositiveBands = 0x858;
constexpr uint32_t kTuneNegativeBands = 0x85c;

class TugOfWarTest : public FeatFixture {
protected:
    TugOfWarTest()
    {
        // The opponent writes the outcomes that it hears as digits, one more than each code.
        scene.scripts.Class("machine", "zubcreaturescript")
            .Member("outcomes", support::kInt)
            .Event("ontugofwarend", {{"code", support::kInt}})
            .Get("outcomes")
            .Push(10)
            .Multiply()
            .Get("code")
            .Add()
            .Push(1)
            .Add()
            .Set("outcomes");
    }

    // Reads through the player's current opponent, so it needs one that is still alive.
    int Outcomes(const Player& player) const
    {
        return support::Member<int>(*player.GetTugOfWarOpponent()->GetScriptObject(), "outcomes");
    }

    // A test may stop in the middle of a contest, without the OnExit that drops the setup;
    // clearing here keeps it from reaching the next test.
    ~TugOfWarTest() override
    {
        SetTugOfWarSetup(nullptr);
        SetTugOfWarFail(nullptr);
    }

    /// A machine ahead that pulls `pull` every update, so that the force grows by it.
    Player& StartAgainstMachine(const TugOfWarSetup& setup)
    {
        Player& player =
            BirthSolidHero(HeroTune().Int(kTunePositiveBands, 3).Int(kTuneNegativeBands, 3));
        // Opponent and setup are both in place before Start, because the behavior works with them
        // from its first update.
        player.SetTugOfWarOpponent(&scene.Birth(
            {.position = {0, 100, 0, 1}, .scriptClass = &scene.scripts.GetLoadedClass("machine")}));
        // The contest gets its own heap copy, so the caller's setup may be a local or a temporary.
        SetTugOfWarSetup(new (AllocKind::Player) TugOfWarSetup(setup));
        Start(player, PlayerBehaviorKind::TugOfWarMachine);
        return player;
    }

    // Equal least and greatest forces make the pull the same in every phase. Limit times of 0 let
    // an extreme end the contest at once, while a time limit of 100 stays out of reach of a few
    // updates.
    static TugOfWarSetup Steady(float pull, float timeLimit = 100)
    {
        return {.minForce = pull,
                .maxForce = pull,
                .minHold = 100,
                .maxHold = 100,
                .ascendTime = 1,
                .descendTime = 1,
                .forcePeriod = 1,
                .positiveLimitTime = 0,
                .negativeLimitTime = 0,
                .timeLimit = timeLimit};
    }
};

TEST_F(TugOfWarTest, TheLeanShowsTheBandOfTheForceAndTheExtremeLosesToAMachine)
{
    TugOfWarSetup setup = Steady(0.125f);
    // A limit above 0 lets the first update at the extreme pass without an end, as the check after
    // the loop needs.
    setup.positiveLimitTime = 0.01f;
    Player& player = StartAgainstMachine(setup);
    EXPECT_NEAR(hero->GetRotation().z, kPi / 2, 1e-5f) << "faces the opponent";
    auto& tug = static_cast<PlayerTugOfWarBehaviorBase&>(*player.GetCurrentBehavior());
    // Three bands a side: below 1/6 neutral, below 1/2 the first, below 5/6 the second.
    const struct {
        float force;
        int32_t animation;
    } steps[] = {{0.125f, 109}, {0.25f, 106}, {0.375f, 106}, {0.5f, 107},
                 {0.625f, 107}, {0.75f, 107}, {0.875f, 108}};
    // The force grows by 1/8 an update, which a float holds exactly, so no rounding blurs the band
    // edges. A force on an edge belongs to the band above: 0.5 is not below 1/2 and shows 107.
    for (const auto& [force, animation] : steps) {
        Slice(player);
        EXPECT_FLOAT_EQ(tug.GetForce(), force);
        EXPECT_EQ(GetCurrentAnim(player), animation) << force;
    }
    EXPECT_FALSE(player.IsBehaviorFinished());
    // The next update still shows the extreme, now for longer than its limit.
    Slice(player);
    EXPECT_TRUE(player.IsBehaviorFinished());
    ASSERT_TRUE(GetTugOfWarFail());
    EXPECT_EQ(GetTugOfWarFail()->animation, 113);
    EXPECT_TRUE(player.GetRequests().tugOfWarFail);

    // Leaving the contest drops the setup but keeps the fail for the behavior that follows, whose
    // own OnExit clears it.
    tug.OnExit();
    EXPECT_EQ(GetTugOfWarSetup(), nullptr);
    Start(player, PlayerBehaviorKind::TugOfWarFail);
    EXPECT_FALSE(player.GetRequests().tugOfWarFail);
    Slice(player);  // Without an animation the fail ends at once.
    EXPECT_TRUE(player.IsBehaviorFinished());
    player.GetCurrentBehavior()->OnExit();
    EXPECT_EQ(GetTugOfWarFail(), nullptr);
}

TEST_F(TugOfWarTest, TheOpponentsPullGoesRoundItsPhases)
{
    TugOfWarSetup setup = Steady(0);
    setup.minForce = 0.0f;
    setup.maxForce = 0.5f;
    setup.minHold = 0.125f;
    setup.ascendTime = 0.25f;
    setup.maxHold = 0.125f;
    setup.descendTime = 0.25f;
    Player& player = StartAgainstMachine(setup);
    auto& tug = static_cast<PlayerTugOfWarBehaviorBase&>(*player.GetCurrentBehavior());
    using Phase = PlayerTugOfWarBehaviorBase::Phase;
    // In slices of 0.125 the weak hold lasts one, the ascent two, the strong hold one and the
    // descent two. The cycle takes six slices, and the seventh is weak again.
    const Phase phases[] = {Phase::Weak,       Phase::Ascending,  Phase::Ascending, Phase::Strong,
                            Phase::Descending, Phase::Descending, Phase::Weak};
    for (const Phase phase : phases) {
        Slice(player, 0.125f);
        EXPECT_EQ(tug.GetPhase(), phase);
    }
}

TEST_F(TugOfWarTest, TheTimeLimitAndAnExtremeInOneUpdateEndTheContestTwice)
{
    TugOfWarSetup setup = Steady(1);
    // With no time allowed and a pull of 1, the first update both runs out of time and reaches the
    // extreme.
    setup.timeLimit = 0;
    Player& player = StartAgainstMachine(setup);
    Slice(player);
    // Code 2 gives 0 * 10 + 2 + 1 = 3, then code 0 gives 3 * 10 + 0 + 1 = 31.
    EXPECT_EQ(Outcomes(player), 31) << "the time-out (2), then the positive extreme (0)";
    player.GetCurrentBehavior()->OnExit();
    EXPECT_EQ(Outcomes(player), 31) << "a decided contest says nothing more as it ends";
}

TEST_F(TugOfWarTest, AContestLeftUndecidedEndsWithThree)
{
    // A pull of 0 never reaches an extreme, so only OnExit can end this contest; its code 3 is
    // kept as the digit 4.
    Player& player = StartAgainstMachine(Steady(0));
    Slice(player);
    player.GetCurrentBehavior()->OnExit();
    EXPECT_EQ(Outcomes(player), 4);
}

TEST_F(TugOfWarTest, DyingOnADeathSurfaceEndsTheContestWithThree)
{
    using Death = FakeBehavior<PlayerBehaviorKind::Death>;
    Death::Reset();
    Death::Register();
    Player& player = StartAgainstMachine(Steady(0));
    // The machine is held directly, so the last check does not depend on the player still naming
    // an opponent after the contest.
    Creature& machine = *player.GetTugOfWarOpponent();
    player.OnDeathSurface(&machine);
    // No OnExit is called by hand here: the change to the death behavior inside this update has to
    // end the contest.
    player.Update(1.0f / 60);
    ASSERT_TRUE(player.IsInBehavior(PlayerBehaviorKind::Death));
    EXPECT_EQ(support::Member<int>(*machine.GetScriptObject(), "outcomes"), 4);
}

TEST_F(TugOfWarTest, AnOpponentThatHasGoneEndsTheContest)
{
    Player& player = StartAgainstMachine(Steady(0.125f));
    player.GetTugOfWarOpponent()->Destroy();
    Slice(player);
    EXPECT_TRUE(player.IsBehaviorFinished());
}

}  // namespace
}  // namespace game
