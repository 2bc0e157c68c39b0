#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"
#include "game/effects/EffectValue.h"
#include "game/player/scripts/PlayerScriptHandles.h"
#include "scene/Creature.h"
#include "scene/script/BaseCreatureScript.h"
#include "script/binding/ScriptHandles.h"

// The events that the chain sends to the rabbit's script; those of the player's script are with its
// other handles. The script type of the rabbit binds them.

namespace game {

/// Of the rabbit's script, `BaseRabbitScript`.
struct RabbitScriptChainHandles {
    static inline ScriptEvent<void()> Send_onglidestart;
    static inline ScriptEvent<void()> Send_onglideend;
    static inline ScriptEvent<void()> Send_onendthrowgrapple;
    static inline ScriptEvent<void()> Send_onendoverheadattack;
    static inline ScriptEvent<void()> Send_onstartwhipattack;
    static inline ScriptEvent<void()> Send_onendwhipattack;
    static inline ScriptEvent<void()> Send_onendjuggling;
    static inline ScriptEvent<void()> Send_onstartnitrolunge;
    static inline ScriptEvent<void()> Send_onendnitrolunge;
    static inline ScriptEvent<void(const Vec4&, const Vec4&)> Send_onsmashed;
    /// The effect that the chain shows along its links as it charges; none when empty.
    static inline ScriptMember<EffectRef> s_smashChainEffect;
};

/// Sends the event to the creature's script, if it has one.
template <class... Arguments, class... Values>
void SendChainEvent(Creature* creature, const ScriptEvent<void(Arguments...)>& event,
                    const Values&... values)
{
    if (ScriptObject* script = creature ? creature->GetScriptObject() : nullptr) {
        event(*script, values...);
    }
}

/// A member of the player's script; 0 without the script, or while no class declares it.
float GetHeroScriptFloat(const ScriptMember<float>& member);

}  // namespace game
