#pragma once

#include "game/Namespace.h"
#include "script/binding/ScriptHandles.h"

// The events of the heroes' attacks that go to the rabbit's script as well as to the player's. The
// rabbit's script type binds them; until then they reach nobody.

namespace game {

/// Of the rabbit's script, `BaseRabbitScript`.
struct RabbitFightHandles {
    static inline ScriptEvent<void(float)> Send_onstartoverheadattack;
    static inline ScriptEvent<void()> Send_onstartthrowgrapple;
    static inline ScriptEvent<void(float, float)> Send_onstartairsmash;
    static inline ScriptEvent<void()> Send_onstartairsmashfall;
    static inline ScriptEvent<void()> Send_onendairsmash;
    static inline ScriptEvent<void()> Send_onstartjuggling;
    static inline ScriptEvent<void()> Send_onstartsideattack;
    static inline ScriptEvent<void()> Send_onendsideattack;
};

}  // namespace game
