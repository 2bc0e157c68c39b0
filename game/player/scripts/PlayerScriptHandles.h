#pragma once

#include "core/text/Symbol.h"
#include "game/Namespace.h"
#include "scene/Creature.h"
#include "scene/script/BaseCreatureScript.h"
#include "script/binding/ScriptHandles.h"

// The events that the heroes' native code sends to the script of the player's hero, and the members
// of that script that it reads and writes. The hero's script type binds them.

namespace game {

/// Of the player's script, `PlayerScript`.
struct PlayerScriptHandles {
    static inline ScriptEvent<void()> Send_onsuccessfulattack;
    static inline ScriptEvent<void()> Send_onleftfootdown;
    static inline ScriptEvent<void()> Send_onrightfootdown;
    static inline ScriptEvent<void()> Send_onplayerdeath;
    static inline ScriptEvent<void()> Send_onplayerrespawn;
    static inline ScriptEvent<void()> Send_onplayerrespawninit;
    static inline ScriptEvent<void()> Send_onglidestart;
    static inline ScriptEvent<void()> Send_onglideend;
    static inline ScriptEvent<void()> Send_onhyperstart;
    static inline ScriptEvent<void()> Send_onhyperend;
    static inline ScriptEvent<void()> Send_onstartswing;
    static inline ScriptEvent<void()> Send_onendswing;
    static inline ScriptEvent<void()> Send_onstartgrapplerail;
    static inline ScriptEvent<void()> Send_onendgrapplerail;
    static inline ScriptEvent<void()> Send_onstartthrowgrapple;
    static inline ScriptEvent<void()> Send_onendthrowgrapple;
    static inline ScriptEvent<void()> Send_onfrozenstart;
    static inline ScriptEvent<void()> Send_onfrozenend;
    static inline ScriptEvent<void()> Send_onfrozenbuttonpress;
    static inline ScriptEvent<void(float)> Send_onstartoverheadattack;
    static inline ScriptEvent<void()> Send_onendoverheadattack;
    static inline ScriptEvent<void()> Send_onstartsideattack;
    static inline ScriptEvent<void()> Send_onendsideattack;
    static inline ScriptEvent<void()> Send_onstartwhipattack;
    static inline ScriptEvent<void()> Send_onendwhipattack;
    static inline ScriptEvent<void()> Send_onstartchargechain;
    static inline ScriptEvent<void()> Send_onendchargechain;
    static inline ScriptEvent<void()> Send_onfullchargechain;
    static inline ScriptEvent<void()> Send_onemptychargechain;
    static inline ScriptEvent<void()> Send_onswingattackstart;
    static inline ScriptEvent<void()> Send_onswingattackstop;
    static inline ScriptEvent<void(float, float)> Send_onstartairsmash;
    static inline ScriptEvent<void()> Send_onstartairsmashfall;
    static inline ScriptEvent<void()> Send_onendairsmash;
    static inline ScriptEvent<void()> Send_onstartjuggling;
    static inline ScriptEvent<void()> Send_onendjuggling;
    static inline ScriptEvent<void()> Send_onstartnitrolunge;
    static inline ScriptEvent<void()> Send_onendnitrolunge;
    static inline ScriptEvent<void(float)> Send_oncheckingforcoidlespacedone;
    static inline ScriptEvent<void(bool)> Send_onendcoidle;
    static inline ScriptEvent<void(int32_t)> Send_ontugofwarfailstart;
    static inline ScriptEvent<void(int32_t)> Send_ontugofwarfailgetdamaged;
    static inline ScriptEvent<void(int32_t)> Send_ontugofwarfailend;

    static inline ScriptMember<int32_t> s_soundSurfaceType;
    static inline ScriptMember<bool> s_canDoSmash;
    static inline ScriptMember<bool> s_canDoSpin;
    static inline ScriptMember<bool> s_canDoWhip;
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
    static inline ScriptMember<Symbol> s_alignSetupAnim;
    static inline ScriptMember<Symbol> s_hopSetupAnim;
    static inline ScriptMember<int32_t> s_physicsToUse;
    static inline ScriptMember<int32_t> s_attackDir;
};

/// Sends the event to the creature's script, if it has one.
template <class... Arguments, class... Values>
void SendScriptEvent(const Creature* creature, const ScriptEvent<void(Arguments...)>& event,
                     const Values&... values)
{
    if (ScriptObject* script = creature ? creature->GetScriptObject() : nullptr) {
        event(*script, values...);
    }
}

/// The creature's script when it is of the player's script class, else null: the members above lie
/// where that class puts them, outside the objects of other classes.
inline ScriptObject* GetPlayerScriptObject(const Creature* creature)
{
    static const Symbol playerScript("playerscript");
    ScriptObject* script = creature ? creature->GetScriptObject() : nullptr;
    return script && script->IsA(playerScript) ? script : nullptr;
}

/// A member of the hero's script; zero without a player's script, or while no class declares it.
template <class T>
T GetScriptMember(const Creature* creature, const ScriptMember<T>& member)
{
    const ScriptObject* script = GetPlayerScriptObject(creature);
    return script && member.IsBound() ? member.Get(*script) : T{};
}

/// Writes a member of the hero's script; nothing without a player's script.
template <class T>
void SetScriptMember(const Creature* creature, const ScriptMember<T>& member, const T& value)
{
    if (ScriptObject* script = GetPlayerScriptObject(creature); script && member.IsBound()) {
        member.Set(*script, value);
    }
}

}  // namespace game
