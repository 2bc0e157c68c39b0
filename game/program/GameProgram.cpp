#include "game/program/GameProgram.h"

#include "game/bindings/GameNativeTypes.h"
#include "game/creatures/CreatureServices.h"
#include "game/creatures/SignalManager.h"
#include "game/effects/GameEffects.h"
#include "game/ui/UIHooks.h"

namespace game {

GameExtensions GetGameExtensions()
{
    return {
        .registerNativeTypes = RegisterGameNativeTypes,
        .startCreatureServices = StartCreatureServices,
        .stopCreatureServices = StopCreatureServices,
        .interface = GetInterfaceHooks(),
        .installEffectModules = InstallEffectModules,
        .placeEffect = PlaceEffectOnCreature,
        .setEffectOwner = SetEffectOwner,
        .createSignals = SignalManager::Create,
        .destroySignals = SignalManager::Destroy,
        .resetSignals = ResetSignals,
    };
}

}  // namespace game
