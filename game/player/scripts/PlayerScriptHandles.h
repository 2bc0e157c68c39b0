#pragma once

#include "core/text/Symbol.h"
#include "game/Namespace.h"
#include "scene/Creature.h"
#include "scene/script/BaseCreatureScript.h"
#include "script/binding/ScriptHandles.h"
#include "script/binding/ScriptRecord.h"

#include <array>
#include <cstddef>

// The events that the heroes' native code sends to the script of the player's hero, and the members
// of that script that it reads and writes. The hero's script type binds them.

namespace game {

/// How the attacks of one kind find their targets: an element of the player's script member
/// "targetinfo", whose fields only the compiled class names. Angles in degrees.
struct PlayerTargetInfo : ScriptRecord<PlayerTargetInfo> {
    /// Whip, overhead, juggle, nitro lunge and air smash: one element each, in that order.
    static constexpr size_t kAttackKindCount = 5;

    /// The animation states of the attack toward a target ahead (or none), left and right.
    static inline ScriptField<Symbol> aheadAnimation, leftAnimation, rightAnimation;
    static inline ScriptField<float> coneAngle, turnMargin;
    static inline ScriptField<float> minDistance, maxDistance, maxHeight;
    static inline ScriptField<float> keepAngle, angleWeight, distanceWeight;
    /// Only the first element's counts.
    static inline ScriptField<float> sideAngle;
    static inline ScriptField<float> coneWidening;
};

/// How native code sees "targetinfo": only where it starts, since its elements are laid out by the
/// compiled class. Scripts see the array of structs.
struct PlayerTargetInfoTable {
    std::byte start;
};

}  // namespace game

template <>
inline constexpr qelScript::BoundType qelScript::kBoundType<game::PlayerTargetInfoTable> =
    qelScript::kBoundType<
        std::array<game::PlayerTargetInfo, game::PlayerTargetInfo::kAttackKindCount>>;

namespace game {

/// Of the player's script, `PlayerScript`.
struct PlayerScriptHandles {
    static inline ScriptEvent<void()> Send_onsuccessfulattack;
    static inline ScriptEvent<void()> Send_onleftfootdown;
    static inline ScriptEvent<void()> Send_onrightfootdown;
    static inline ScriptEvent<void()> Send_onplayerdeath;
    static inline ScriptEvent<void()> Send_onplayerrespawn;
    static inline ScriptEvent<void()> Send_onplayerrespawninit;
    static inline ScriptEvent<void()> Send_onlanded;
    static inline ScriptEvent<void()> Send_onjumpstart;
    static inline ScriptEvent<void()> Send_onglidestart;
    static inline ScriptEvent<void()> Send_onglideend;
    static inline ScriptEvent<void()> Send_onhyperstart;
    static inline ScriptEvent<void()> Send_onhyperend;
    static inline ScriptEvent<void()> Send_onscurrystart;
    static inline ScriptEvent<void()> Send_onscurryend;
    static inline ScriptEvent<void()> Send_onstartswing;
    static inline ScriptEvent<void()> Send_onendswing;
    static inline ScriptEvent<void()> Send_onstartgrapplerail;
    static inline ScriptEvent<void()> Send_onendgrapplerail;
    static inline ScriptEvent<void()> Send_onstartthrowgrapple;
    static inline ScriptEvent<void()> Send_onendthrowgrapple;
    static inline ScriptEvent<void()> Send_onscurryidle;
    static inline ScriptEvent<void()> Send_onscurrymove;
    static inline ScriptEvent<void()> Send_onheliumstart;
    static inline ScriptEvent<void()> Send_onheliumover;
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
    static inline ScriptEvent<void()> Send_onstartnitrodrag;
    static inline ScriptEvent<void()> Send_onendnitrodrag;
    static inline ScriptEvent<void()> Send_onstartduck;
    static inline ScriptEvent<void()> Send_onendduck;
    static inline ScriptEvent<void()> Send_onstartclimb;
    static inline ScriptEvent<void()> Send_onendclimb;
    static inline ScriptEvent<void()> Send_onclimbidle;
    static inline ScriptEvent<void()> Send_onclimbmove;
    static inline ScriptEvent<void()> Send_onclimbhit;
    static inline ScriptEvent<void(float)> Send_oncheckingforcoidlespacedone;
    static inline ScriptEvent<void(bool)> Send_onendcoidle;
    static inline ScriptEvent<void()> Send_onslidestart;
    static inline ScriptEvent<void()> Send_onslideend;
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
    static inline ScriptMember<PlayerTargetInfoTable> s_targetInfo;
};

/// The element of "targetinfo" for that attack kind; empty without the member, or for a kind
/// outside the table.
inline PlayerTargetInfo GetTargetInfo(const ScriptObject& script, size_t kind)
{
    if (!script.GetData() || !PlayerScriptHandles::s_targetInfo.IsBound() ||
        kind >= PlayerTargetInfo::kAttackKindCount) {
        return {};
    }
    std::byte* table = &PlayerScriptHandles::s_targetInfo(script).start;
    return PlayerTargetInfo::At(table + kind * PlayerTargetInfo::GetDecl().GetSize());
}

/// Sends the event to the creature's script, if it has one.
template <class... Arguments, class... Values>
void SendScriptEvent(const Creature* creature, const ScriptEvent<void(Arguments...)>& event,
                     const Values&... values)
{
    if (ScriptObject* script = creature ? creature->GetScriptObject() : nullptr) {
        event(*script, values...);
    }
}

/// A member of the creature's script; zero without the script, or while no class declares it.
template <class T>
T GetScriptMember(const Creature* creature, const ScriptMember<T>& member)
{
    const ScriptObject* script = creature ? creature->GetScriptObject() : nullptr;
    return script && member.IsBound() ? member.Get(*script) : T{};
}

}  // namespace game
