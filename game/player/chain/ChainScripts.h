#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"
#include "scene/Creature.h"
#include "scene/script/BaseCreatureScript.h"
#include "script/binding/ScriptHandles.h"

// The events that the chain sends to the heroes' scripts, and the members of the player's script
// that it reads. The script types of the two heroes bind them.

namespace game {

/// Of the player's script, `PlayerScript`.
struct PlayerScriptChainHandles {
    static inline ScriptEvent<void()> Send_onglidestart;
    static inline ScriptEvent<void()> Send_onglideend;
    static inline ScriptEvent<void()> Send_onstartgrapplerail;
    static inline ScriptEvent<void()> Send_onendgrapplerail;
    static inline ScriptEvent<void()> Send_onendthrowgrapple;
    static inline ScriptEvent<void()> Send_onendoverheadattack;
    static inline ScriptEvent<void()> Send_onstartwhipattack;
    static inline ScriptEvent<void()> Send_onendwhipattack;
    static inline ScriptEvent<void()> Send_onfullchargechain;
    static inline ScriptEvent<void()> Send_onemptychargechain;
    static inline ScriptEvent<void()> Send_onendjuggling;
    static inline ScriptEvent<void()> Send_onstartnitrolunge;
    static inline ScriptEvent<void()> Send_onendnitrolunge;

    static inline ScriptMember<float> s_grappleLowJump;
    static inline ScriptMember<float> s_grappleDefaultJump;
    static inline ScriptMember<float> s_grappleHighJump;
    static inline ScriptMember<float> s_grappleSwingAnimTransOffset;
    static inline ScriptMember<float> s_grappleLowUpVel;
    static inline ScriptMember<float> s_grappleLowSpeed;
    static inline ScriptMember<float> s_grappleDefaultUpVel;
    static inline ScriptMember<float> s_grappleDefaultSpeed;
    static inline ScriptMember<float> s_grappleHighUpVel;
    static inline ScriptMember<float> s_grappleHighSpeed;
    static inline ScriptMember<float> s_grappleSwingScaler;
    static inline ScriptMember<float> s_overheadAttackTime;
    static inline ScriptMember<float> s_juggleAttackTime;
    static inline ScriptMember<float> s_whipAttackTime;
};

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
