/*
 * Describes the hero's script classes, PlayerScript and BaseRabbitScript, by tying script names to
 * C++ functions, event handles and member handles. Each Describe() passes one binder through a row
 * of helpers, split by kind: natives, events and members, with the rabbit's struct layouts
 * described in between. The rabbit's event handles come from several places, namely the script
 * class itself, the chain and fight handle classes and a table indexed by HeroEvent. An entry
 * therefore has to name the right owner as well as the right string.
 */
#include "game/bindings/player/HeroScriptDescriptors.h"

#include "game/bindings/player/PlayerScriptRows.h"
#include "game/player/chain/ChainScripts.h"
#include "game/player/movement/HeroScriptEvents.h"
#include "game/player/scripts/RabbitFightHandles.h"

namespace game {
namespace {

/// The script hears no answer.
void Native_starthop(HopRecord params)
{
    PlayerScript::StartHop(params);
}

// Registers what scripts can call on the player. The strings must match the script side exactly,
// and the C++ names differ from them only in capitals.
void DescribePlayerScriptNatives(Binder<PlayerScript>& bind)
{
    using P = PlayerScript;
    bind.Native<&P::OnCinematicLink>("oncinematiclink");
    bind.Native<&P::OnCinematicUnlink>("oncinematicunlink");
    bind.Native<&P::EnableUserControl>("enableusercontrol");
    bind.Native<&P::IsInHeaven>("isinheaven");
    bind.Native<&P::Align>("align");
    // Alignment and hops come in two forms: align and starthop are ordinary natives, while
    // playalign and playhop are latent and belong to calls a script can wait on.
    bind.Latent<&P::PlayAlign>("playalign");
    // Goes through the wrapper because StartHop returns a result that is not meant to reach the
    // script.
    bind.Native<&Native_starthop>("starthop");
    bind.Latent<&P::PlayHop>("playhop");
    bind.Native<&P::GetChainCharge>("getchaincharge");
    bind.Native<&P::ChargeChain>("chargechain");
    bind.Native<&P::GetSwingAttackTime>("getswingattacktime");
    bind.Native<&P::RecordSuccessfulAttack>("recordsuccessfulattack");
    bind.Native<&P::SetAttackBuffering>("setattackbuffering");
    bind.Native<&P::AttackDone>("attackdone");
    bind.Native<&P::MidiRegisterHit>("midiregisterhit");
    bind.Native<&P::MidiUsingSomething>("midiusingsomething");
    // The five checks that follow each have a partner in the GoInto natives below: co-idle,
    // frozen, jump, tug of war and turret. Check and move are separate script calls, so a new
    // state of this kind needs both lines.
    bind.Native<&P::CanGoIntoCoIdle>("cangointocoidle");
    bind.Native<&P::CanGoIntoFrozen>("cangointofrozen");
    bind.Native<&P::CanGoIntoJump>("cangointojump");
    bind.Native<&P::CanGoIntoTugOfWar>("cangointotugofwar");
    bind.Native<&P::CanGoIntoTurret>("cangointoturret");
    bind.Native<&P::GoIntoCoIdle>("gointocoidle");
    bind.Native<&P::GoIntoFrozen>("gointofrozen");
    bind.Native<&P::GoIntoJump>("gointojump");
    bind.Native<&P::GoIntoTugOfWar>("gointotugofwar");
    bind.Native<&P::GoIntoTurret>("gointoturret");
    bind.Native<&P::GetTurret>("getturret");
    bind.Native<&P::BeginCheckingForCoIdleSpace>("begincheckingforcoidlespace");
    bind.Native<&P::PlayerAnimation>("playeranimation");
    bind.Native<&P::PlayerExternAnimation>("playerexternanimation");
    bind.Native<&P::SetShadowFalloff>("setshadowfalloff");
    bind.Native<&P::SetShadowDarkness>("setshadowdarkness");
    bind.Native<&P::SetShadowLightSource>("setshadowlightsource");
    bind.Native<&P::TeleportToOtherRegion>("teleporttootherregion");
}

// Registers the rabbit's own calls. The two cinematic link names are also bound for PlayerScript,
// but here they lead to the BaseRabbitScript functions, so a change to one binding does not carry
// over to the other.
void DescribeRabbitNatives(Binder<BaseRabbitScript>& bind)
{
    using R = BaseRabbitScript;
    bind.Native<&R::CanGoIntoAttach>("cangointoattach");
    bind.Native<&R::Attach>("attach");
    bind.Native<&R::Release>("release");
    bind.Native<&R::ComputeDestRandomly>("computedestrandomly");
    bind.Native<&R::ComputeDestFromTarget>("computedestfromtarget");
    bind.Native<&R::AttemptToInitiateNitroLunge>("attempttoinitiatenitrolunge");
    bind.Native<&R::Unalign>("unalign");
    bind.Native<&R::OnCinematicLink>("oncinematiclink");
    bind.Native<&R::OnCinematicUnlink>("oncinematicunlink");
}

// Binds the rabbit's events. Events with a C++ handle use bind.Event or the hero helper;
// RequireEvent is for names that are required without one, such as onstopdragging and the two
// bounce events.
void DescribeRabbitEvents(Binder<BaseRabbitScript>& bind)
{
    using R = BaseRabbitScript;
    using Chained = RabbitScriptChainHandles;
    using Fight = RabbitFightHandles;
    // Takes both halves of a binding from one HeroEvent value: the handle from
    // g_rabbitScriptEvents at that index, and the script name from GetHeroEventName. The table
    // must therefore follow the order of the enum and have an entry for every value passed here,
    // or a name is tied to another event's handle.
    const auto hero = [&bind](HeroEvent event) {
        bind.Event(g_rabbitScriptEvents[static_cast<size_t>(event)], GetHeroEventName(event));
    };
    hero(HeroEvent::StartClimb);
    hero(HeroEvent::EndClimb);
    hero(HeroEvent::ClimbIdle);
    hero(HeroEvent::ClimbMove);
    hero(HeroEvent::ClimbHit);
    bind.Event(R::Send_ondeathstart, "ondeathstart");
    bind.Event(R::Send_ondeathend, "ondeathend");
    bind.Event(R::Send_onjumpstart, "onjumpstart");
    bind.Event(R::Send_onjumpend, "onjumpend");
    bind.Event(R::Send_onstartidling, "onstartidling");
    bind.Event(R::Send_onstartrunning, "onstartrunning");
    bind.Event(R::Send_onstartdragging, "onstartdragging");
    bind.Event(R::Send_ongetup, "ongetup");
    hero(HeroEvent::SlideStart);
    hero(HeroEvent::SlideEnd);
    bind.Event(R::Send_onziplinestart, "onziplinestart");
    bind.Event(R::Send_onziplineend, "onziplineend");
    // Dragging is uneven: its start has a handle above, while its end is only required by name.
    bind.RequireEvent("onstopdragging");
    // The start and end of one attack may have different owners. Overhead attack, throw grapple
    // and juggling start in the fight handles and end in the chain handles; the side attack is
    // wholly in the fight handles, and the whip attack and nitro lunge are wholly in the chain
    // handles.
    bind.Event(Fight::Send_onstartoverheadattack, "onstartoverheadattack");
    bind.Event(Chained::Send_onendoverheadattack, "onendoverheadattack");
    bind.Event(Fight::Send_onstartsideattack, "onstartsideattack");
    bind.Event(Fight::Send_onendsideattack, "onendsideattack");
    bind.Event(Chained::Send_onstartwhipattack, "onstartwhipattack");
    bind.Event(Chained::Send_onendwhipattack, "onendwhipattack");
    bind.Event(Fight::Send_onstartthrowgrapple, "onstartthrowgrapple");
    bind.Event(Chained::Send_onendthrowgrapple, "onendthrowgrapple");
    bind.Event(R::Send_onstartswing, "onstartswing");
    bind.Event(R::Send_onendswing, "onendswing");
    bind.Event(Fight::Send_onstartjuggling, "onstartjuggling");
    bind.Event(Chained::Send_onendjuggling, "onendjuggling");
    bind.Event(Chained::Send_onstartnitrolunge, "onstartnitrolunge");
    bind.Event(Chained::Send_onendnitrolunge, "onendnitrolunge");
    bind.RequireEvent("onstartbounce");
    bind.RequireEvent("onendbounce");
    // The air smash has three stages, with the fall as an event of its own between start and end.
    bind.Event(Fight::Send_onstartairsmash, "onstartairsmash");
    bind.Event(Fight::Send_onstartairsmashfall, "onstartairsmashfall");
    bind.Event(Fight::Send_onendairsmash, "onendairsmash");
    hero(HeroEvent::NitroDrag);
    bind.Event(R::Send_onhyperstart, "onhyperstart");
    bind.Event(R::Send_onhyperend, "onhyperend");
    bind.Event(Chained::Send_onsmashed, "onsmashed");
    bind.Event(R::Send_onheliumslow, "onheliumslow");
    bind.Event(R::Send_onheliumnorm, "onheliumnorm");
    bind.Event(R::Send_onheliumfast, "onheliumfast");
    hero(HeroEvent::HeliumOver);
    bind.Event(Chained::Send_onglidestart, "onglidestart");
    bind.Event(Chained::Send_onglideend, "onglideend");
    hero(HeroEvent::StartDuck);
    hero(HeroEvent::EndDuck);
    hero(HeroEvent::ScurryStart);
    hero(HeroEvent::ScurryEnd);
    hero(HeroEvent::ScurryIdle);
    hero(HeroEvent::ScurryMove);
    bind.Event(R::Send_onalignmove, "onalignmove");
    bind.Event(R::Send_onalignplayanim, "onalignplayanim");
    bind.Event(R::Send_onalignend, "onalignend");
    // Uses a Call_ handle where the entries above from the same class use Send_, and its name is a
    // question and not a notice.
    bind.Event(R::Call_isfullychargedsmash, "isfullychargedsmash");
}

// Binds the rabbit's variables, mostly movement tuning. Members given with RequireMember, such as
// dragvel and breakmult, have no handle and so need their type written out.
void DescribeRabbitMembers(Binder<BaseRabbitScript>& bind)
{
    using R = BaseRabbitScript;
    bind.RequireMember<bool>("movedbyplatform");
    bind.RequireMember<bool>("aligndone");
    bind.Member(R::s_followState, "followstate");
    bind.RequireMember<float>("dragvel");
    bind.Member(R::s_runSpeed, "runspeed");
    bind.Member(R::s_dragSpeed, "dragspeed");
    // Run and drag each have separate up and down values, so four handles must be kept in step
    // with four names; a crossed pair would swap the two directions.
    bind.Member(R::s_runHysteresisUp, "runhysteresisup");
    bind.Member(R::s_runHysteresisDown, "runhysteresisdown");
    bind.Member(R::s_dragHysteresisUp, "draghysteresisup");
    bind.Member(R::s_dragHysteresisDown, "draghysteresisdown");
    bind.Member(R::s_bumpStopOp, "bumpstopop");
    bind.Member(R::s_minBounceVel, "minbouncevel");
    bind.Member(R::s_maxBounceVel, "maxbouncevel");
    // Slow, normal and fast each have the same four values: acceleration, resistance, burst time
    // and acceleration multiplier. The plain accel and resist that follow the three sets are
    // members of their own.
    bind.Member(R::s_slowAccel, "slowaccel");
    bind.Member(R::s_slowResist, "slowresist");
    bind.Member(R::s_slowBurstTime, "slowbursttime");
    bind.Member(R::s_slowAccelMult, "slowaccelmult");
    bind.Member(R::s_normAccel, "normaccel");
    bind.Member(R::s_normResist, "normresist");
    bind.Member(R::s_normBurstTime, "normbursttime");
    bind.Member(R::s_normAccelMult, "normaccelmult");
    bind.Member(R::s_fastAccel, "fastaccel");
    bind.Member(R::s_fastResist, "fastresist");
    bind.Member(R::s_fastBurstTime, "fastbursttime");
    bind.Member(R::s_fastAccelMult, "fastaccelmult");
    bind.Member(R::s_accel, "accel");
    bind.Member(R::s_resist, "resist");
    bind.RequireMember<float>("breakmult");
    bind.Member(R::s_noReburstTime, "norebursttime");
    bind.Member(R::s_minSpeed, "minspeed");
    bind.Member(R::s_maxSpeed, "maxspeed");
    bind.Member(R::s_minTurnRate, "minturnrate");
    bind.Member(R::s_maxTurnRate, "maxturnrate");
    // From here on the script names carry an "m_" prefix while the C++ handles do not. The prefix
    // is part of the name being bound, so it has to stay in the string.
    bind.Member(R::s_standFromDorskDist, "m_standfromdorskdist");
    bind.Member(R::s_standFromDorskAngle, "m_standfromdorskangle");
    // This handle belongs to the chain handle class, although the variable is bound on the rabbit
    // script like its neighbours.
    bind.Member(RabbitScriptChainHandles::s_smashChainEffect, "m_smashchaineffect");
    bind.Member(R::s_alignSetupAnim, "m_alignsetupanim");
    bind.RequireMember<Symbol>("m_hopsetupanim");
    bind.Member(R::s_randomDestTime, "m_randomdesttime");
    bind.Member(R::s_randomDestDist, "m_randomdestdist");
    bind.Member(R::s_randomAccelMult, "m_randomaccelmult");
    bind.Member(R::s_targetAccelMult, "m_targetaccelmult");
    bind.Member(R::s_jumpParams, "m_jumpparams");
    bind.Member(R::s_nitroParams, "m_nitroparams");
}

}  // namespace

// Natives go in first, then target info, events and members. Each helper adds to the same binder,
// so leaving one out drops that whole group from the description.
void PlayerScriptDescriptor::Describe(Binder& bind) const
{
    DescribePlayerScriptNatives(bind);
    DescribePlayerScriptTargetInfo(bind);
    DescribePlayerScriptEvents(bind);
    DescribePlayerScriptMembers(bind);
}

// Natives and the enum requirement come first, then the two parameter structs, then events and
// members. The structs are thus described before m_jumpparams and m_nitroparams are bound at the
// end of the member list.
void BaseRabbitScriptDescriptor::Describe(Binder& bind) const
{
    DescribeRabbitNatives(bind);
    bind.RequireEnums(2);
    // Two speeds get handles, and Skip() stands where another Field() call could be. The nitro
    // struct below names four fields and needs no Skip().
    bind.Struct<RabbitJumpParams>("jumpparams")
        .Field(RabbitJumpParams::upSpeed, "upspeed")
        .Field(RabbitJumpParams::forwardSpeed, "forwardspeed")
        .Skip();
    bind.Struct<RabbitNitroParams>("nitroparams")
        .Field(RabbitNitroParams::pushForce, "pushforce")
        .Field(RabbitNitroParams::turnRate, "turnrate")
        .Field(RabbitNitroParams::damping, "damping")
        .Field(RabbitNitroParams::stopAngle, "stopangle");
    DescribeRabbitEvents(bind);
    DescribeRabbitMembers(bind);
}

}  // namespace game
