/*
 * Connects the turret's script class with PlayerTurret in three blocks: natives that script calls,
 * events that native code sends, and member variables that it reaches through handles. The natives
 * are the class's own methods, bound without wrappers. The strings are the script's names, so
 * renaming a C++ method leaves script untouched, while changing a string does not.
 */
#include "game/bindings/player/PlayerTurretDescriptor.h"

namespace game {

// Method pointers are template arguments, fixed at compile time, so Native can work from each
// method's signature. A changed parameter list therefore changes what script has to pass. Event
// and member handles are ordinary arguments instead.
void PlayerTurretDescriptor::Describe(Binder& bind) const
{
    using Turret = PlayerTurret;
    bind.Native<&Turret::IsPlayerControlled>("isplayercontrolled");
    bind.Native<&Turret::IsTracking>("istracking");
    bind.Native<&Turret::IsTrackWithinConstraints>("istrackwithinconstraints");
    bind.Native<&Turret::GetSpawnBonePitch>("getspawnbonepitch");
    bind.Native<&Turret::Fire>("fire");
    bind.Native<&Turret::NormalizeTarget>("normalizetarget");
    bind.Native<&Turret::AimFlatAt>("aimflatat");
    bind.Native<&Turret::AimLobAt>("aimlobat");
    bind.Native<&Turret::TrackCreatureFlat>("trackcreatureflat");
    bind.Native<&Turret::TrackCreatureLob>("trackcreaturelob");
    bind.Native<&Turret::StopTracking>("stoptracking");
    bind.Native<&Turret::GetTargetRaw>("gettargetraw");
    bind.Native<&Turret::GetTargetNormalized>("gettargetnormalized");

    // The first six events form three start and end pairs. The last two, within and outside
    // constraints, are a pair as well, but with longer names.
    bind.Event(Turret::Send_oninputsstart, "oninputsstart");
    bind.Event(Turret::Send_oninputsend, "oninputsend");
    bind.Event(Turret::Send_onmovestart, "onmovestart");
    bind.Event(Turret::Send_onmoveend, "onmoveend");
    bind.Event(Turret::Send_onplayercontrolstart, "onplayercontrolstart");
    bind.Event(Turret::Send_onplayercontrolend, "onplayercontrolend");
    bind.Event(Turret::Send_onhitconstraint, "onhitconstraint");
    bind.Event(Turret::Send_onfire, "onfire");
    bind.Event(Turret::Send_ontrackedcreaturewithinconstraints,
               "ontrackedcreaturewithinconstraints");
    bind.Event(Turret::Send_ontrackedcreatureoutsideconstraints,
               "ontrackedcreatureoutsideconstraints");

    // These handles are static members of PlayerTurret, so one handle serves all turrets.
    bind.Member(Turret::s_maxSideAngle, "m_maxsideangle");
    bind.Member(Turret::s_maxUpAngle, "m_maxupangle");
    bind.Member(Turret::s_maxDownAngle, "m_maxdownangle");
    // Only the side angle has such a companion row; the up and down angles have just their
    // maximum.
    bind.Member(Turret::s_sideAngleLimited, "m_sideanglelimited");
    bind.Member(Turret::s_maxSideSpeed, "m_maxsidespeed");
    bind.Member(Turret::s_maxUpSpeed, "m_maxupspeed");
    bind.Member(Turret::s_maxDownSpeed, "m_maxdownspeed");
    bind.Member(Turret::s_sideAccel, "m_sideaccel");
    bind.Member(Turret::s_upAccel, "m_upaccel");
    bind.Member(Turret::s_downAccel, "m_downaccel");
    bind.Member(Turret::s_minRange, "m_minrange");
    bind.Member(Turret::s_maxRange, "m_maxrange");
    bind.Member(Turret::s_maxIdleSpeed, "m_maxidlespeed");
    bind.Member(Turret::s_reloadTime, "m_reloadtime");
    bind.Member(Turret::s_postFireTime, "m_postfiretime");
    bind.Member(Turret::s_boneYaw, "m_boneyaw");
    bind.Member(Turret::s_bonePitch, "m_bonepitch");
    bind.Member(Turret::s_boneDorskAttach, "m_bonedorskattach");
    bind.Member(Turret::s_boneProjectileSpawn, "m_boneprojectilespawn");
    bind.Member(Turret::s_bonePelloryAttach, "m_bonepelloryattach");
}

}  // namespace game
