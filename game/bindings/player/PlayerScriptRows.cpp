/*
 * Fills a binder with the rows that tie the script names of the player's class to native handles:
 * its events, the layout of its target struct and its member variables. Event and Member pair a
 * static handle with a lower-case script name, while RequireEvent and RequireMember pass a name
 * without a handle. The three functions share nothing but the binder they are given, and all take
 * BinderBase, since none of these rows binds a native method.
 */
#include "game/bindings/player/PlayerScriptRows.h"

#include "game/effects/EffectValue.h"
#include "game/player/movement/HeroScriptEvents.h"
#include "game/player/scripts/PlayerScriptHandles.h"
#include "game/player/scripts/TargetInfoRecord.h"

namespace game {

// Handles come from two places: the static Send_ objects of PlayerScriptHandles, and the array
// g_playerScriptEvents, which is indexed by HeroEvent. Rows of both kinds are mixed with name-only
// rows because the sequence follows the class and not the source of the handle. Put a new row at
// its place in that sequence, not beside others of its kind.
void DescribePlayerScriptEvents(BinderBase& bind)
{
    using Hero = PlayerScriptHandles;
    // What the heroes' movement sends, it sends by kind.
    const auto hero = [&bind](HeroEvent event) {
        // The enumerator's value is the array index, so HeroEvent and g_playerScriptEvents have to
        // be kept in step, with a slot for each kind passed below. Handle and script name are both
        // derived from the same enumerator, so a row cannot pair the handle of one kind with the
        // name of another.
        bind.Event(g_playerScriptEvents[static_cast<size_t>(event)], GetHeroEventName(event));
    };
    // A row without a handle: the name is listed, but this row gives native code nothing to send
    // the event through. To send such an event from here, it would need a handle and a call to
    // Event in the same position.
    bind.RequireEvent("atmosphereeffect");
    bind.RequireEvent("onsignalvolumeenter");
    bind.RequireEvent("onbouncerlaunched");
    bind.RequireEvent("onturbopad");
    bind.Event(Hero::Send_onsuccessfulattack, "onsuccessfulattack");
    bind.Event(Hero::Send_onleftfootdown, "onleftfootdown");
    bind.Event(Hero::Send_onrightfootdown, "onrightfootdown");
    bind.RequireEvent("onrailgrindstart");
    bind.RequireEvent("onrailgrindend");
    bind.RequireEvent("onziplinestart");
    bind.RequireEvent("onziplineend");
    bind.RequireEvent("ongothitbyexplosion");
    bind.RequireEvent("ongothitbyphysob");
    bind.Event(Hero::Send_onplayerdeath, "onplayerdeath");
    bind.Event(Hero::Send_onplayerrespawn, "onplayerrespawn");
    bind.Event(Hero::Send_onplayerrespawninit, "onplayerrespawninit");
    bind.RequireEvent("onpickeduppowerup");
    // The script name of this row is whatever GetHeroEventName returns for Landed, and its handle
    // is the array slot at Landed's value. A search for a literal event name therefore won't find
    // the rows that go through this lambda.
    hero(HeroEvent::Landed);
    hero(HeroEvent::JumpStart);
    bind.Event(Hero::Send_onglidestart, "onglidestart");
    bind.Event(Hero::Send_onglideend, "onglideend");
    bind.Event(Hero::Send_onhyperstart, "onhyperstart");
    bind.Event(Hero::Send_onhyperend, "onhyperend");
    hero(HeroEvent::ScurryStart);
    hero(HeroEvent::ScurryEnd);
    bind.Event(Hero::Send_onstartswing, "onstartswing");
    bind.Event(Hero::Send_onendswing, "onendswing");
    bind.Event(Hero::Send_onstartgrapplerail, "onstartgrapplerail");
    bind.Event(Hero::Send_onendgrapplerail, "onendgrapplerail");
    bind.Event(Hero::Send_onstartthrowgrapple, "onstartthrowgrapple");
    bind.Event(Hero::Send_onendthrowgrapple, "onendthrowgrapple");
    hero(HeroEvent::ScurryIdle);
    hero(HeroEvent::ScurryMove);
    hero(HeroEvent::HeliumStart);
    hero(HeroEvent::HeliumOver);
    bind.RequireEvent("onrunstart");
    bind.RequireEvent("onrunend");
    bind.Event(Hero::Send_onfrozenstart, "onfrozenstart");
    bind.Event(Hero::Send_onfrozenend, "onfrozenend");
    bind.Event(Hero::Send_onfrozenbuttonpress, "onfrozenbuttonpress");
    bind.RequireEvent("oncinematiclink");
    bind.RequireEvent("oncinematicunlink");
    bind.Event(Hero::Send_onstartoverheadattack, "onstartoverheadattack");
    bind.Event(Hero::Send_onendoverheadattack, "onendoverheadattack");
    bind.Event(Hero::Send_onstartsideattack, "onstartsideattack");
    bind.Event(Hero::Send_onendsideattack, "onendsideattack");
    bind.Event(Hero::Send_onstartwhipattack, "onstartwhipattack");
    bind.Event(Hero::Send_onendwhipattack, "onendwhipattack");
    bind.Event(Hero::Send_onstartchargechain, "onstartchargechain");
    bind.Event(Hero::Send_onendchargechain, "onendchargechain");
    bind.Event(Hero::Send_onfullchargechain, "onfullchargechain");
    bind.Event(Hero::Send_onemptychargechain, "onemptychargechain");
    bind.Event(Hero::Send_onswingattackstart, "onswingattackstart");
    bind.Event(Hero::Send_onswingattackstop, "onswingattackstop");
    bind.Event(Hero::Send_onstartairsmash, "onstartairsmash");
    bind.Event(Hero::Send_onstartairsmashfall, "onstartairsmashfall");
    bind.Event(Hero::Send_onendairsmash, "onendairsmash");
    bind.Event(Hero::Send_onstartjuggling, "onstartjuggling");
    bind.Event(Hero::Send_onendjuggling, "onendjuggling");
    bind.Event(Hero::Send_onstartnitrolunge, "onstartnitrolunge");
    bind.Event(Hero::Send_onendnitrolunge, "onendnitrolunge");
    // The drag goes by kind, though the lunge just above has handles of its own. The two forms end
    // in the same Event call and differ only in where handle and name come from.
    hero(HeroEvent::StartNitroDrag);
    hero(HeroEvent::EndNitroDrag);
    bind.RequireEvent("onstartbounce");
    bind.RequireEvent("onendbounce");
    hero(HeroEvent::StartDuck);
    hero(HeroEvent::EndDuck);
    hero(HeroEvent::StartClimb);
    hero(HeroEvent::EndClimb);
    hero(HeroEvent::ClimbIdle);
    hero(HeroEvent::ClimbMove);
    hero(HeroEvent::ClimbHit);
    bind.Event(Hero::Send_oncheckingforcoidlespacedone, "oncheckingforcoidlespacedone");
    bind.Event(Hero::Send_onendcoidle, "onendcoidle");
    hero(HeroEvent::SlideStart);
    hero(HeroEvent::SlideEnd);
    bind.Event(Hero::Send_ontugofwarfailstart, "ontugofwarfailstart");
    bind.Event(Hero::Send_ontugofwarfailgetdamaged, "ontugofwarfailgetdamaged");
    bind.Event(Hero::Send_ontugofwarfailend, "ontugofwarfailend");
}

void DescribePlayerScriptTargetInfo(BinderBase& bind)
{
    using T = TargetInfoRecord;
    // Each Field call pairs a static handle of TargetInfoRecord with the script's name for that
    // field, thirteen in all. The closing Skip has neither name nor handle; it holds the place
    // after "conewidening", so a new named field must not simply be appended behind it without
    // checking the script's layout.
    bind.Struct<T>("targetinfo")
        .Field(T::aheadState, "aheadstate")
        .Field(T::leftState, "leftstate")
        .Field(T::rightState, "rightstate")
        .Field(T::coneAngle, "coneangle")
        .Field(T::turnMargin, "turnmargin")
        .Field(T::minDistance, "mindistance")
        .Field(T::maxDistance, "maxdistance")
        .Field(T::maxHeight, "maxheight")
        .Field(T::keepAngle, "keepangle")
        .Field(T::angleWeight, "angleweight")
        .Field(T::distanceWeight, "distanceweight")
        .Field(T::sideAngle, "sideangle")
        .Field(T::coneWidening, "conewidening")
        .Skip();
}

// The value handles are static, so they are reached through the class and not through a hero
// object. The script name can't be worked out from the handle's name by rule alone, so compare
// both when adding a row.
void DescribePlayerScriptMembers(BinderBase& bind)
{
    using Hero = PlayerScriptHandles;
    bind.Member(Hero::s_soundSurfaceType, "m_soundsurfacetype");
    bind.Member(Hero::s_canDoSmash, "m_candosmash");
    bind.Member(Hero::s_canDoSpin, "m_candospin");
    bind.Member(Hero::s_canDoWhip, "m_candowhip");
    // With no handle argument to carry a type, the value type has to be spelled out as the
    // template argument.
    bind.RequireMember<EffectRef>("m_smashchaineffect");
    // This name and "targetinfo" are the two here without the "m_" prefix; the strings have to
    // follow the script's spelling.
    bind.RequireMember<EffectRef>("atmosphereeffectdata");
    bind.Member(Hero::s_grappleLowJump, "m_grapplelowjump");
    bind.Member(Hero::s_grappleDefaultJump, "m_grappledefaultjump");
    bind.Member(Hero::s_grappleHighJump, "m_grapplehighjump");
    bind.Member(Hero::s_grappleSwingAnimTransOffset, "m_grappleswinganimtransoffset");
    bind.Member(Hero::s_grappleLowUpVel, "m_grapplelowupvel");
    bind.Member(Hero::s_grappleLowSpeed, "m_grapplelowspeed");
    bind.Member(Hero::s_grappleDefaultUpVel, "m_grappledefaultupvel");
    bind.Member(Hero::s_grappleDefaultSpeed, "m_grappledefaultspeed");
    bind.Member(Hero::s_grappleHighUpVel, "m_grapplehighupvel");
    bind.Member(Hero::s_grappleHighSpeed, "m_grapplehighspeed");
    bind.Member(Hero::s_grappleSwingScaler, "m_grappleswingscaler");
    bind.Member(Hero::s_overheadAttackTime, "m_overheadattacktime");
    bind.Member(Hero::s_juggleAttackTime, "m_juggleattacktime");
    bind.Member(Hero::s_whipAttackTime, "m_whipattacktime");
    bind.Member(Hero::s_alignSetupAnim, "m_alignsetupanim");
    bind.Member(Hero::s_hopSetupAnim, "m_hopsetupanim");
    bind.Member(Hero::s_physicsToUse, "m_physicstouse");
    bind.Member(Hero::s_attackDir, "m_attackdir");
    // The handle belongs to TargetInfoArray, not to PlayerScriptHandles. The member shares its
    // name with the struct described in DescribePlayerScriptTargetInfo, so a change to the
    // element's fields concerns that function and not this row.
    bind.Member(TargetInfoArray::s_member, "targetinfo");
}

}  // namespace game
