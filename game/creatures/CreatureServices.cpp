/*
 * Creates the behaviour-event registry before the auto-target registry and destroys them in
 * reverse, so the first outlives the second.
 */
#include "game/creatures/CreatureServices.h"

#include "game/creatures/targets/AutoTarget.h"
#include "game/creatures/targets/PlayerBehaviorEvent.h"

namespace game {

void StartCreatureServices()
{
    PlayerBehaviorEventRegistry::Create();
    AutoTargetRegistry::Create();
}

void StopCreatureServices()
{
    AutoTargetRegistry::Destroy();
    PlayerBehaviorEventRegistry::Destroy();
}

}  // namespace game
