/*
 * Tests how behaviors are registered, attached to creatures and sent messages. Most cases use a
 * spy behavior that counts its calls, so they can also show which calls did not happen. The last
 * one loads tuning data and checks that the level keeper applies it.
 */
#include "files/tuning/TuningData.h"
#include "scene/behavior/LevelKeeper.h"
#include "tests/engine/scene/SceneTest.h"
#include "tests/support/files/TuningWriter.h"

namespace qelScene {
namespace {

using BehaviorTest = SceneTest;

TEST(BehaviorManager, TakesAHundredShortNamesInAnyCase)
{
    BehaviorManager manager;
    EXPECT_TRUE(manager.Register("Player", Spy::Create));
    // A name that differs only in case is a duplicate, and the first registration stays in force.
    EXPECT_FALSE(manager.Register("player", LevelKeeper::Create));
    EXPECT_EQ(manager.Find("PLAYER"), &Spy::Create);

    EXPECT_TRUE(manager.Register(String(48, 'a'), Spy::Create));
    EXPECT_FALSE(manager.Register(String(49, 'a'), Spy::Create));
    EXPECT_NE(manager.Find(String(48, 'A')), nullptr);
    EXPECT_EQ(manager.Find(String(49, 'a')), nullptr);

    for (int count = 2; count <= 100; ++count) {
        // Two names are in already, and "2" to "99" add 98 more. That makes a hundred, so "100" is
        // refused.
        EXPECT_EQ(manager.Register(std::to_string(count).c_str(), Spy::Create), count < 100);
    }
}

TEST_F(BehaviorTest, MessagesReachTheHandlerOfTheirNumber)
{
    struct Listener : CreatureBehavior {
        bool OnNotify(NotifyMessage& message) override { return message.value == 7; }
        bool OnResetDone(CreatureMessage&) override { return true; }
    } listener;

    NotifyMessage seven(7);
    EXPECT_TRUE(listener.HandleMessage(seven));
    // Only 0x4000b reaches OnResetDone. The last two ids share its low half, so the number has to
    // be compared as a whole.
    for (const uint32_t id : {0x4000bu, 0x4000eu, 0x40006u, 0x40016u, 0x5000bu, 0xbu}) {
        CreatureMessage message{MessageId{id}};
        EXPECT_EQ(listener.HandleMessage(message), id == 0x4000b) << id;
    }
}

TEST_F(BehaviorTest, AFactoryThatRefusesLeavesThePresentOne)
{
    Creature& creature = Birth();
    const Spy& spy = Spy::AttachTo(creature);
    // A behavior's type is the address of the function that creates it.
    EXPECT_EQ(spy.GetType(), &Spy::Create);

    const auto refuse = [](Creature&) -> Behavior* { return nullptr; };
    // The factory has to succeed before the old behavior is given up, or the creature would be
    // left with none.
    EXPECT_EQ(AttachBehavior(creature, refuse, nullptr), nullptr);
    EXPECT_EQ(creature.GetBehavior(), &spy);
}

TEST_F(BehaviorTest, AFinishedOneOnlyDrawsAndPostUpdates)
{
    Creature& creature = Birth({.position = {0, 0, -224, 1}});
    Spy& spy = Spy::AttachTo(creature);
    // Post updates are asked for by this flag; finishing the spy does not take it away.
    creature.SetFlag(CreatureFlag::kBehaviorPostUpdate, true);
    spy.draws = true;
    spy.Finish();

    RunFrames(3);
    creature.Notify(1);
    EXPECT_EQ(spy.updates, 0);
    EXPECT_EQ(spy.postUpdates, 3);
    EXPECT_THAT(spy.messages, IsEmpty());
    Render();
    EXPECT_EQ(creature.GetLastDrawnFrame(), 0u);
}

TEST_F(BehaviorTest, TheLevelKeeperSetsTheSoundDistanceAndIsNeverSkipped)
{
    FindAndApplyLevelKeeperData();
    // Without data the distance is unlimited.
    EXPECT_EQ(GetLevelKeeperValue(), kFloatMax);

    support::TuningWriter tuning;
    // The fourth float is the one that becomes the distance.
    tuning.Block().Floats({1, 2, 3, 450});
    Load("tunedata", "levelkeeper", tuning.GetPayload());
    AddClass("levelkeeper", {.behavior = "levelKeeper"});
    FindAndApplyLevelKeeperData();
    EXPECT_EQ(GetLevelKeeperValue(), 450);

    const Creature& keeper = Birth("levelkeeper");
    EXPECT_TRUE(keeper.HasFlag(CreatureFlag::kNeverSkipped));
    EXPECT_TRUE(keeper.HasFlag(CreatureFlag::kKeepNeverSkipped));
}

}  // namespace
}  // namespace qelScene
