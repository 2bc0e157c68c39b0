/*
 * Replaces creatures in the loaded regions while the regions themselves stay. The visitor lists
 * are emptied, creatures listed for their current region are destroyed, and then the regions birth
 * their listed actors, with a message broadcast around each step.
 */
#include "regions/CreatureReset.h"

#include "core/log/DebugDraw.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "scene/CreatureMessage.h"

namespace qelScene {
namespace {

// References part 0 of each awake creature's model, so the models survive the gap between
// destruction and rebirth.
Array<RefPtr<Model>> HoldAwakeModels()
{
    Array<RefPtr<Model>> models;
    for (const Creature* creature : CreatureManager::Get().GetAwake()) {
        models.PushBack(creature->GetModelInst().GetPart(0));
    }
    return models;
}

// The name must be listed under the very region the creature stands in; a creature in no region
// never matches.
bool IsNamedByItsRegion(const Creature& creature, std::span<const RegionNames> regions)
{
    const CreatureRegion* current = creature.GetCurrentRegion();
    return current && std::ranges::any_of(regions, [&](const RegionNames& entry) {
               return entry.region == current &&
                      entry.names.contains(creature.GetName().ToString());
           });
}

void Announce(MessageId stage)
{
    CreatureMessage message(stage);
    BroadcastCreatureMessage(message);
}

}  // namespace

void ResetCreatures(std::span<const RegionNames> actorNames,
                    std::span<const RegionNames> creatureNames)
{
    for (const auto& [name, region] : GetLoadedRegions()) {
        region->ClearCreatures();
    }
    // The new creatures need the same models.
    const Array<RefPtr<Model>> models = HoldAwakeModels();

    Announce(MessageId::ResetStart);
    for (Creature* creature : CreatureManager::Get().GetAllCreatures()) {
        if (IsNamedByItsRegion(*creature, creatureNames)) {
            creature->Destroy();
        }
    }
    Announce(MessageId::ResetCleared);
    for (const auto& [region, names] : actorNames) {
        if (region) {
            region->BirthAllActors(names);
        }
    }
    Announce(MessageId::ResetDone);
    ClearDebugTexts();
}

void ResetAllCreatures()
{
    // Both name lists are gathered before the call, and so before ResetCreatures empties the
    // visitor lists.
    ResetCreatures(GetLoadedRegionActorNames(), GetLoadedRegionCreatureNames());
}

}  // namespace qelScene
