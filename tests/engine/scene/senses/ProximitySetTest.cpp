/*
 * Checks which creatures a proximity set links in a real scene, and when it asks their movers. A
 * sphere takes its creature's position in Creature::Update, and ProximitySet::Update then renews
 * the links, so a move needs both calls in that order. The links are read back through the
 * creature's entry and compared with a plain test of cubes, while a mover that runs a callback
 * records when it is asked.
 */
#include "scene/senses/ProximitySet.h"

#include "scene/components/Holders.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/scene/SceneFixture.h"

#include <gtest/gtest.h>
#include <random>

namespace qelScene {
namespace {

using namespace support;

struct TestMover final : MoverHolder {
    explicit TestMover(std::function<bool()> react) : react(std::move(react)) {}

    Thread* GetWalkerThread() const override { return nullptr; }
    void OnSolidContact(const CollisionContact&) override {}
    void OnDetectorContact(const CollisionContact&) override {}
    // Calls a copy of the function, so that the closure stays alive until it returns even if the
    // call destroys this mover.
    bool OnProximity(ProximityEntry&) override { return std::function(react)(); }

    std::function<bool()> react;
};

class Proximity : public testing::Test {
protected:
    static Creature& Add(const Vec4& position, float radius)
    {
        Creature& creature = *Creature::Create({.position = position});
        AddProximitySphere(creature, radius, 1);
        return creature;
    }

    static void Move(Creature& creature, const Vec4& position, float dt = kFrameTime)
    {
        creature.SetPosition(position);
        creature.Update(dt);
    }

    // A multiset keeps duplicates, so a neighbour that is linked twice makes the comparison fail.
    static std::multiset<const Creature*> GetNeighbours(const Creature& creature)
    {
        std::multiset<const Creature*> neighbours;
        for (const ProximityLink& link : GetProximityEntry(creature)->GetOverlaps()) {
            neighbours.insert(&link.other->GetCreature());
        }
        return neighbours;
    }

    // The largest gap along one axis must not exceed the sum of the radii. Radii 1 and 2 with
    // centres 3 apart on x still meet.
    static bool CubesMeet(const Creature& a, const Creature& b)
    {
        const Vec4 gap = Abs(a.GetPosition() - b.GetPosition());
        return std::max({gap.x, gap.y, gap.z}) <= GetProximityEntry(a)->GetProximityRadius() +
                                                      GetProximityEntry(b)->GetProximityRadius();
    }

    // Declared before the scene, so it is constructed first and destroyed after the scene has
    // gone.
    LeakCheck leaks;
    SceneFixture scene;
};

// On whole coordinates, so that cubes often touch exactly.
TEST_F(Proximity, PairsAgreeWithBruteForceAsSpheresComeMoveAndGo)
{
    std::mt19937 random(5);
    const auto pick = [&](int count) { return static_cast<float>(random() % count); };
    const auto pickPlace = [&] { return Vec4{pick(12), pick(12), pick(6)}; };

    std::vector<Creature*> creatures(24);
    std::ranges::generate(creatures, [&] { return &Add(pickPlace(), pick(4)); });
    for (int round = 0; round < 60; ++round) {
        for (Creature* creature : creatures) {
            const Vec4 step = Vec4{pick(3), pick(3), pick(3)} - g_vecOne;
            Move(*creature, pick(8) == 0 ? pickPlace() : creature->GetPosition() + step);
        }
        ProximitySet::Get().Update();
        // Creatures are replaced and resized after the set's update, so their links must be right
        // at once, without another update.
        std::exchange(creatures[round % 24], &Add(pickPlace(), pick(4)))->Destroy();
        AddProximitySphere(*creatures[round % 7], pick(4), 1);

        for (const Creature* creature : creatures) {
            std::multiset<const Creature*> expected;
            std::ranges::copy_if(creatures, std::inserter(expected, expected.end()),
                                 [&](const Creature* other) {
                                     return other != creature && CubesMeet(*creature, *other);
                                 });
            ASSERT_EQ(GetNeighbours(*creature), expected) << "round " << round;
        }
    }
}

TEST_F(Proximity, ASphereFollowsOnlyWhenItsCreatureIsUpdated)
{
    Creature& walker = Add(kOrigin, 10);
    Creature& post = Add({100, 0, 0}, 10);
    // Moving 30 and -5 in half a second gives the velocity of 60 and -10 below.
    Move(walker, {30, 0, -5}, 0.5f);
    ProximitySet::Get().Update();
    // Only 5 from the post, well within the two radii's sum of 20, but without a creature update
    // the sphere stays at 30, which is 70 away.
    walker.SetPosition({95, 0, 0});
    ProximitySet::Get().Update();
    EXPECT_EQ(GetProximityEntry(walker)->GetVelocity(), (Vec4{60, 0, -10, 0}));
    EXPECT_TRUE(GetNeighbours(post).empty());

    walker.Update(kFrameTime);
    ProximitySet::Get().Update();
    EXPECT_TRUE(GetNeighbours(post).contains(&walker));

    RemoveProximitySphere(walker);
    EXPECT_FALSE(walker.HasFlag(CreatureFlag::kHasProximity));
    EXPECT_TRUE(GetNeighbours(post).empty());
}

TEST_F(Proximity, TheMoverIsAskedAfterTwoMovesAndLeftAloneForTenOnceItReacts)
{
    Creature& creature = Add(kOrigin, 10);
    std::vector<int> asked;
    int move = 0;
    // Move 1 passes unasked, 2 is declined and 3 gets a reaction. That starts a wait of ten, so
    // the next question comes at 13, and declining it brings another at 14.
    creature.SetComponent<MoverHolder>(MakeComponent<TestMover>([&] {
        asked.push_back(move);
        return move == 3;
    }));
    for (move = 1; move <= 14; ++move) {
        creature.Update(kFrameTime);
        ProximitySet::Get().Update();
    }
    EXPECT_EQ(asked, (std::vector{2, 3, 13, 14}));
}

TEST_F(Proximity, AMoverMayRemoveSpheresWhileItIsAsked)
{
    Creature* creatures[] = {&Add(kOrigin, 1), &Add(kOrigin, 1), &Add(kOrigin, 1)};
    std::vector<Creature*> asked;
    for (Creature* creature : creatures) {
        // With no countdown left, the first update asks at once.
        GetProximityEntry(*creature)->SetCountdown(0);
        creature->SetComponent<MoverHolder>(MakeComponent<TestMover>([&, creature] {
            asked.push_back(creature);
            // The first mover removes its own sphere and the second's, so the second is not asked.
            // The third repeats both removals on creatures that have no sphere any more.
            RemoveProximitySphere(*creatures[0]);
            RemoveProximitySphere(*creatures[1]);
            return true;
        }));
    }
    ProximitySet::Get().Update();
    EXPECT_EQ(asked, (std::vector{creatures[0], creatures[2]}));
}

}  // namespace
}  // namespace qelScene
