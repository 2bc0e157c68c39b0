/*
 * Tests how creatures belong to regions: how they are looked up by name, and which of them a reset
 * removes, spares or births again. AddRegion builds a region in memory with a single actor, files
 * it as loaded and births that actor, so no bundle is read. Listener sits on a creature as a
 * behavior, notes the id of each message and calls back into the test while the reset is still
 * under way. The loader must exist before the regions do, and the fixture takes things down in
 * turn: creatures, then regions, then the loader.
 */
#include "regions/CreatureReset.h"

#include "core/app/CreatureResetHook.h"
#include "files/tuning/ActorRecord.h"
#include "regions/RegionDBase.h"
#include "regions/RegionLoader.h"
#include "regions/RegionRegistry.h"
#include "render/view/RenderWorld.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "scene/CreatureMessage.h"
#include "scene/behavior/BehaviorManager.h"
#include "scene/behavior/CreatureBehavior.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/scene/SceneFixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace qelScene {
namespace {

using support::Near;
using testing::ElementsAre;

/// Notes the messages that its creature hears, and lets a test look at the world as each arrives.
struct Listener : CreatureBehavior {
    static Listener& AttachTo(Creature& creature)
    {
        creature.GetThread().Start();
        // The downcast holds because the factory passed here makes nothing but a Listener.
        return static_cast<Listener&>(*AttachBehavior(
            creature, [](Creature&) -> Behavior* { return new Listener; }, nullptr));
    }

    bool HandleMessage(CreatureMessage& message) override
    {
        // The id is stored before the callback runs, so a callback that reads messages already
        // finds the current one at the end.
        messages.push_back(message.GetId());
        if (onMessage) {
            onMessage();
        }
        return false;
    }

    // May stay empty, and then messages are noted without a callback.
    std::function<void()> onMessage;
    std::vector<MessageId> messages;
};

/// The regions install the reset that a creature reset hook does by default.
struct CreatureResetTest : testing::Test, support::SceneFixture {
    CreatureResetTest()
    {
        RegionLoader::Create();
        AddClass("imp");
    }
    ~CreatureResetTest() override
    {
        RemoveAllCreatures();
        DestroyAllRegions();
        RegionLoader::Destroy();
    }

    static std::vector<std::string> GetNames(std::span<Creature* const> creatures)
    {
        // Keeps the order of the span, so a test can check the order of the creatures as well as
        // their names.
        std::vector<std::string> names;
        for (const Creature* creature : creatures) {
            names.push_back(creature->GetName().GetText());
        }
        return names;
    }

    // The local handle ends with this method, and the returned reference stays good because the
    // region has been filed as loaded.
    static RegionDBase& AddRegion(const char* name, const char* actorName, const Vec4& position)
    {
        const auto region = MakeRef<RegionDBase>(AllocKind::Region);
        region->SetRenderWorld(GetMainRenderWorld());
        ActorData actor{.position = position};
        region->AddActor({&actor, "imp", actorName});
        AddLoadedRegion(name, region);
        region->BirthAllActors(region->GetActorNames());
        return *region;
    }
};

// Both regions have a "guard", so the name alone is ambiguous: without a region the search gives
// the one from east, and with west it gives west's own. A creature of no region is found even when
// a region is passed.
TEST_F(CreatureResetTest, ARegionFindsItsOwnCreaturesAndThoseOfNoRegion)
{
    const RegionDBase& east = AddRegion("east", "guard", {1, 0, 0, 1});
    const RegionDBase& west = AddRegion("west", "guard", {2, 0, 0, 1});
    const Creature& stray = Birth({.name = "stray"});

    EXPECT_EQ(FindCreatureByName("guard")->GetHomeRegion(), &east);
    EXPECT_EQ(FindCreatureByName("stray", &west), &stray);
    Creature& guard = *FindCreatureByName("guard", &west);
    guard.SetTransform({50, 0, 0}, {});
    // Moving the guard to x = 50 leaves its initial transform at x = 2, where its actor was
    // placed.
    EXPECT_TRUE(Near(guard.GetInitialTransform().GetTranslation(), {2, 0, 0}));
}

TEST_F(CreatureResetTest, ReplacesWhatStandsInARegionAndSparesTheRest)
{
    RegionDBase& hall = AddRegion("hall", "guard", {7, 0, 0, 1});
    // Held weakly, so the test can tell a guard that was replaced from one that was merely moved
    // back.
    const WeakPtr guard = FindCreatureByName("guard");
    guard->SetTransform({50, 0, 0}, {});
    Birth({.name = "visitor"}).SetCurrentRegion(&hall);
    Creature& hero = Birth({.name = "hero"});
    hero.SetCurrentRegion(&hall);
    // The hero is in the hall just like the visitor. Being the player's creature is what spares
    // it.
    SetPlayerCreature(&hero);

    std::vector<size_t> populations;
    Listener& listener = Listener::AttachTo(hero);
    listener.onMessage = [&] { populations.push_back(CreatureManager::Get().GetAwake().size()); };
    CreatureResetHook().ResetCreatures();

    EXPECT_THAT(listener.messages,
                ElementsAre(MessageId::ResetStart, MessageId::ResetCleared, MessageId::ResetDone));
    // At the start there are guard, visitor and hero, which makes 3. Once cleared, only the hero
    // is left, and at the end the new guard makes it 2.
    EXPECT_THAT(populations, ElementsAre(3, 1, 2));
    EXPECT_FALSE(guard);
    EXPECT_THAT(GetNames(CreatureManager::Get().GetAwake()), ElementsAre("hero", "guard"));
    EXPECT_TRUE(Near(FindCreatureByName("guard")->GetPosition(), {7, 0, 0}));
}

}  // namespace
}  // namespace qelScene
