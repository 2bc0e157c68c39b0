#include "game/bindings/player/PlayerScriptRows.h"

#include "game/effects/EffectValue.h"
#include "game/player/scripts/PlayerScriptHandles.h"
#include "game/player/scripts/TargetInfoRecord.h"

namespace game {

void DescribePlayerScriptEvents(BinderBase& bind)
{
    using Hero = PlayerScriptHandles;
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
    bind.Event(Hero::Send_onlanded, "onlanded");
    bind.Event(Hero::Send_onjumpstart, "onjumpstart");
    bind.Event(Hero::Send_onglidestart, "onglidestart");
    bind.Event(Hero::Send_onglideend, "onglideend");
    bind.Event(Hero::Send_onhyperstart, "onhyperstart");
    bind.Event(Hero::Send_onhyperend, "onhyperend");
    bind.Event(Hero::Send_onscurrystart, "onscurrystart");
    bind.Event(Hero::Send_onscurryend, "onscurryend");
    bind.Event(Hero::Send_onstartswing, "onstartswing");
    bind.Event(Hero::Send_onendswing, "onendswing");
    bind.Event(Hero::Send_onstartgrapplerail, "onstartgrapplerail");
    bind.Event(Hero::Send_onendgrapplerail, "onendgrapplerail");
    bind.Event(Hero::Send_onstartthrowgrapple, "onstartthrowgrapple");
    bind.Event(Hero::Send_onendthrowgrapple, "onendthrowgrapple");
    bind.Event(Hero::Send_onscurryidle, "onscurryidle");
    bind.Event(Hero::Send_onscurrymove, "onscurrymove");
    bind.Event(Hero::Send_onheliumstart, "onheliumstart");
    bind.Event(Hero::Send_onheliumover, "onheliumover");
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
    bind.Event(Hero::Send_onstartnitrodrag, "onstartnitrodrag");
    bind.Event(Hero::Send_onendnitrodrag, "onendnitrodrag");
    bind.RequireEvent("onstartbounce");
    bind.RequireEvent("onendbounce");
    bind.Event(Hero::Send_onstartduck, "onstartduck");
    bind.Event(Hero::Send_onendduck, "onendduck");
    bind.Event(Hero::Send_onstartclimb, "onstartclimb");
    bind.Event(Hero::Send_onendclimb, "onendclimb");
    bind.Event(Hero::Send_onclimbidle, "onclimbidle");
    bind.Event(Hero::Send_onclimbmove, "onclimbmove");
    bind.Event(Hero::Send_onclimbhit, "onclimbhit");
    bind.Event(Hero::Send_oncheckingforcoidlespacedone, "oncheckingforcoidlespacedone");
    bind.Event(Hero::Send_onendcoidle, "onendcoidle");
    bind.Event(Hero::Send_onslidestart, "onslidestart");
    bind.Event(Hero::Send_onslideend, "onslideend");
    bind.Event(Hero::Send_ontugofwarfailstart, "ontugofwarfailstart");
    bind.Event(Hero::Send_ontugofwarfailgetdamaged, "ontugofwarfailgetdamaged");
    bind.Event(Hero::Send_ontugofwarfailend, "ontugofwarfailend");
}

void DescribePlayerScriptTargetInfo(BinderBase& bind)
{
    using T = TargetInfoRecord;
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

void DescribePlayerScriptMembers(BinderBase& bind)
{
    using Hero = PlayerScriptHandles;
    bind.Member(Hero::s_soundSurfaceType, "m_soundsurfacetype");
    bind.Member(Hero::s_canDoSmash, "m_candosmash");
    bind.Member(Hero::s_canDoSpin, "m_candospin");
    bind.Member(Hero::s_canDoWhip, "m_candowhip");
    bind.RequireMember<EffectRef>("m_smashchaineffect");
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
    bind.Member(TargetInfoArray::s_member, "targetinfo");
}

}  // namespace game
