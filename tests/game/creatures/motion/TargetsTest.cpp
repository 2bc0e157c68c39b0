/*
 * Checks the two registries that creature scripts feed: auto-targets, kept as entries sorted by
 * rising priority, and listeners for player behaviour events. An entry is a snapshot, so the
 * auto-target tests change a script's value and then read the registry anew to see what arrived
 * there. Entries are told apart by their creature, and values outside a creature script share the
 * one whose creature is null. The listener tests broadcast a code and read what the scripts
 * stored.
 */
#include "core/object/GarbageCollector.h"
#include "tests/game/creatures/motion/MotionFixture.h"

namespace game {
namespace {

class AutoTargets : public MotionFixture {
protected:
    /// A creature whose script has an auto-target.
    Creature& BirthTarget(const std::string& type = "autotarget")
    {
        return Birth({}, ClassWith(type).name);
    }

    static std::span<const AutoTargetRegistry::Entry> Entries()
    {
        return AutoTargetRegistry::Get().GetEntries();
    }

    static std::vector<int32_t> Spheres(const AutoTargetRegistry::Entry& entry)
    {
        return {entry.record.spheres.begin(), entry.record.spheres.end()};
    }
};

TEST_F(AutoTargets, ACreatureScriptRegistersItsCreatureOncePerPriority)
{
    AsmClass& script = ClassWith("autotarget");
    script.Member("spare", "autotarget");
    Creature& creature = Birth({}, script.name);
    ASSERT_EQ(Entries().size(), 1u) << "two values of one creature";
    EXPECT_EQ(Entries()[0].priority, 1);
    EXPECT_EQ(Entries()[0].record.creature.Get(), &creature);
    EXPECT_EQ(Entries()[0].record.isNitroLungeTarget, 1);

    Member<AutoTarget>(*creature.GetScriptObject(), "spare").Disable();
    EXPECT_TRUE(Entries().empty()) << "either of them removes it";

    const Probe inert = world.Value("autotarget");
    inert.Call("enable");
    EXPECT_EQ(Entries().size(), 1u) << "a value of no creature is registered by hand";
    EXPECT_EQ(Entries()[0].record.creature.Get(), nullptr);
}

TEST_F(AutoTargets, SettersRegisterAgainAndTheHighestPriorityStays)
{
    Creature& first = BirthTarget();
    Creature& second = BirthTarget();
    const Probe target = MemberOf(first);

    target.Call("setpriority", 3);
    ASSERT_EQ(Entries().size(), 2u);
    EXPECT_EQ(Entries()[0].record.creature.Get(), &second) << "by priority";
    EXPECT_EQ(Entries()[1].priority, 3);
    EXPECT_EQ(AutoTargetRegistry::Get().GetHighestPriority(), 3);

    // Priority 0 moves first to the front, as the other entry has 1. The highest priority stays 3
    // although no entry has it any more, so it is an upper bound and not the current maximum.
    target.Call("setpriority", 0);
    EXPECT_EQ(Entries()[0].priority, 0) << "hidden from the search, which starts at 1";
    EXPECT_EQ(AutoTargetRegistry::Get().GetHighestPriority(), 3);

    target.Call("disable");
    // A bool is its word's first byte; the other three may hold anything.
    target.Call("setisnitrolungetarget", 0x100);
    ASSERT_EQ(Entries().size(), 2u) << "a setter enables it again";
    EXPECT_EQ(Entries()[0].record.isNitroLungeTarget, 0);
    // The low byte decides: 0x100 ends in 00 and reads as false, 0x201 ends in 01 and reads as
    // true.
    target.Call("setisnitrolungetarget", 0x201);
    EXPECT_EQ(Entries()[0].record.isNitroLungeTarget, 1);

    // Both now have priority 0. Registering again puts second behind an entry of equal priority,
    // so first stays in front.
    MemberOf(second).Call("setpriority", 0);
    ASSERT_EQ(Entries().size(), 2u);
    EXPECT_EQ(Entries()[0].record.creature.Get(), &first) << "equal priorities keep their order";
}

TEST_F(AutoTargets, SpheresReachTheRegistryOnlyByRegistration)
{
    Creature& creature = BirthTarget();
    const Probe target = MemberOf(creature);
    target.Call("addsphere", 4);
    target.Call("addsphere", 7);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Spheres(Entries()[0]), (std::vector<int32_t>{7, 4})) << "newest first";

    // The value's own list loses 7 here while the entry keeps it. Disabling and then enabling
    // takes a new snapshot, and its single 4 shows that the repeated id was not stored twice.
    target.Call("addsphere", 4);
    target.Call("removesphere", 7);
    EXPECT_EQ(Spheres(Entries()[0]), (std::vector<int32_t>{7, 4})) << "the snapshot stays";
    target.Call("enable");
    EXPECT_EQ(Spheres(Entries()[0]), (std::vector<int32_t>{7, 4})) << "enabled already";
    target.Call("disable");
    target.Call("enable");
    EXPECT_EQ(Spheres(Entries()[0]), (std::vector<int32_t>{4}));
}

TEST_F(AutoTargets, TheDeadAreTheSameAsNoneAndLeaveWithTheirScripts)
{
    const Probe orphan = world.Value("autotarget");
    orphan.Call("enable");
    // A null creature matches another null one, so this second value adds no entry, and the one
    // disable at the end clears the entry for both.
    world.Value("autotarget").Call("enable");
    EXPECT_EQ(Entries().size(), 1u) << "two values of no creature";

    Creature& creature = BirthTarget();
    EXPECT_EQ(Entries().size(), 2u);
    creature.Destroy();
    EXPECT_EQ(Entries().size(), 1u) << "its script's value is gone";
    orphan.Call("disable");
    EXPECT_TRUE(Entries().empty());
}

class PlayerBehaviorEvents : public MotionFixture {
protected:
    Creature& BirthListener(const std::string& base = "creaturescript")
    {
        AsmClass& script = ClassWith("playerbehaviorevent", {}, base);
        script.Member("code", kInt);
        script.Event("onplayerbehavior", {{"heard", kInt}}).Get("heard").Set("code");
        return Birth({}, script.name);
    }
    // Dereferences the script object, so it must not be called once the creature has released it.
    static int CodeOf(const Creature& creature)
    {
        return Member<int>(*creature.GetScriptObject(), "code");
    }
};

TEST_F(PlayerBehaviorEvents, ReachEveryListenerAndDropTheDead)
{
    Creature& first = BirthListener();
    Creature& second = BirthListener();
    PlayerBehaviorEventRegistry& registry = PlayerBehaviorEventRegistry::Get();
    EXPECT_EQ(registry.GetCount(), 2u);

    registry.Broadcast(12);
    EXPECT_EQ(CodeOf(first), 12);
    EXPECT_EQ(CodeOf(second), 12);

    first.ReleaseScriptObject();
    second.ReleaseScriptObject();
    world.Run(0.1f);
    GarbageCollector::Get().FullCollect();
    // Both scripts are released and a full collection has run before this call, so the broadcast
    // has only dead listeners to meet, and none may remain counted after it.
    registry.Broadcast(13);
    EXPECT_EQ(registry.GetCount(), 0u);
}

TEST_F(PlayerBehaviorEvents, OnlyCreatureScriptsListen)
{
    world.Value("playerbehaviorevent");
    EXPECT_EQ(PlayerBehaviorEventRegistry::Get().GetCount(), 0u);
}

}  // namespace
}  // namespace game
