#include "game/program/GameProgram.h"

#include "game/bindings/GameNativeTypes.h"
#include "game/creatures/CreatureServices.h"

namespace game {

GameExtensions GetGameExtensions()
{
    return {
        .registerNativeTypes = RegisterGameNativeTypes,
        .startCreatureServices = StartCreatureServices,
        .stopCreatureServices = StopCreatureServices,
    };
}

}  // namespace game
