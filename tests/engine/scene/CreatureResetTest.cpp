/*
 * Follows a reset of the creatures in a region: those standing there are removed, the region's own
 * actors are born again and the player stays. The tests build loaded regions with one actor each,
 * move the creatures about and then look them up by name, with or without a region. Regions and
 * creatures are kept globally, so the fixture clears both when it ends.
 */
#include "scene/CreatureReset.h"

#include "core/app/CreatureResetHook.h"
#include "files/tuning/ActorRecord.h"
#include "render/view/RenderWorld.h"
#include "tests/engine/scene/SceneTest.h"

namespace qelScene {
namespace {

struct CreatureResetTest : SceneTest {
    CreatureResetTest() { AddClass("imp"); }
    // Creatures go first, as an actor's creature points to its home region.
    ~CreatureResetTest() override
    {
        RemoveAllCreatures();
        DestroyAllRegions();
    }

    /// A loaded region whose one actor is born.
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

TEST_F(CreatureResetTest, ARegionFindsItsOwnCreaturesAndThoseOfNoRegion)
{
    const RegionDBase& east = AddRegion("east", "guard", {1, 0, 0, 1});
    const RegionDBase& west = AddRegion("west", "guard", {2, 0, 0, 1});
    const Creature& stray = Birth({.name = "stray"});

    EXPECT_EQ(FindCreatureByName("guard")->GetHomeRegion(), &east);
    // A lookup in a region also finds a creature that belongs to none, while the guard below has
    // to be the region's own.
    EXPECT_EQ(FindCreatureByName("stray", &west), &stray);
    Creature& guard = *FindCreatureByName("guard", &west);
    guard.SetTransform({50, 0, 0}, {});
    EXPECT_TRUE(Near(guard.GetInitialTransform().GetTranslation(), {2, 0, 0}));
}

TEST_F(CreatureResetTest, ReplacesWhatStandsInARegionAndSparesTheRest)
{
    RegionDBase& hall = AddRegion("hall", "guard", {7, 0, 0, 1});
    const WeakPtr guard = FindCreatureByName("guard");
    guard->SetTransform({50, 0, 0}, {});
    // Stands in the hall but is not one of its actors, so the reset removes it for good.
    Birth({.name = "visitor"}).SetCurrentRegion(&hall);
    Creature& hero = Birth({.name = "hero"});
    hero.SetCurrentRegion(&hall);
    SetPlayerCreature(&hero);

    std::vector<size_t> populations;
    Spy& spy = Spy::AttachTo(hero);
    spy.onMessage = [&](CreatureMessage&) {
        populations.push_back(CreatureManager::Get().GetAwake().size());
        // Not handled, so the spy merely looks on.
        return false;
    };
    CreatureResetHook().ResetCreatures();

    EXPECT_THAT(spy.messages,
                ElementsAre(MessageId::ResetStart, MessageId::ResetCleared, MessageId::ResetDone));
    // At the start there are guard, visitor and hero; once cleared, the hero as player is alone;
    // at the end the hall has its guard again.
    EXPECT_THAT(populations, ElementsAre(3, 1, 2));
    // The old guard is dead. The one found below is a new creature at the actor's position.
    EXPECT_FALSE(guard);
    EXPECT_THAT(GetNames(CreatureManager::Get().GetAwake()), ElementsAre("hero", "guard"));
    EXPECT_TRUE(Near(FindCreatureByName("guard")->GetPosition(), {7, 0, 0}));
}

}  // namespace
}  // namespace qelScene
