/*
 * Connects the script names of walkers and movers to native code. Each `Describe` hands a `Binder`
 * its natives; the walker's also lists events, data members and what the script class is required
 * to have. Most rows point straight at a method, while the small `Native_` functions adapt a call
 * whose arguments do not fit the method or that has no work to do. The names are the only link to
 * the scripts, so renaming one here cuts scripts off from the code behind it.
 */
#include "game/bindings/walkers/WalkerBindings.h"

#include "game/planner/walkers/SoftSurfaceMonitor.h"
#include "natives/values/VectorValues.h"
#include "scene/Creature.h"

namespace game {
namespace {

// The last argument, which scripts cannot set, tells the two ways of leaving apart: false here,
// true in `Native_backawayfromcreature`. The script's `look` is passed on unchanged in both.
void Native_moveawayfromcreature(Mover& mover, Creature* other, float distance, bool look)
{
    mover.MoveAwayFromCreature(other, distance, look, false);
}

// Shares its method with `Native_moveawayfromcreature`, so a change to
// `Mover::MoveAwayFromCreature` reaches both script names.
void Native_backawayfromcreature(Mover& mover, Creature* other, float distance, bool look)
{
    mover.MoveAwayFromCreature(other, distance, look, true);
}

// Scripts pass a number, which is dropped: a call with 5 and a call with 50 both do just what
// "wander" does.
void Native_moveturntorandompos(Mover& mover, [[maybe_unused]] float unused)
{
    mover.Wander();
}

/// The angles are taken as they come, as radians.
void Native_turnbyangle(Mover& mover, const NTRotation& angles)
{
    mover.TurnByAngle(angles);
}

/// A creature that has gone stores an empty reference.
void Native_walkcreature(Mover& mover, Creature* creature)
{
    mover.SetCreature(creature);
}

/// Either may be missing; it stands for a zero vector.
void Native_trackcamera(WalkerScript& script, Vec4 offset, NTRotation angles)
{
    script.TrackCamera(offset, angles);
}

/// Nothing moves: the script goes on at once, and hears no end.
ScriptTask* Native_navtoposition([[maybe_unused]] WalkerScript& script,
                                 [[maybe_unused]] const Vec4& position)
{
    // A null task tells the latent call that there is nothing to wait for.
    return nullptr;
}

}  // namespace

// The kind of a row matters. A `Native` row is a plain call, while a `Latent` one may hand back a
// task that the script waits for; turning a latent row into a native one would lose that wait.
void WalkerScriptDescriptor::Describe(Binder& bind) const
{
    bind.Native<&WalkerScript::SetSimSpeed>("setsimspeed");
    bind.Native<&WalkerScript::RampSimSpeed>("rampsimspeed");
    bind.Native<&WalkerScript::GetSimSpeed>("getsimspeed");
    bind.Native<&WalkerScript::GetDestSimSpeed>("getdestsimspeed");
    bind.Native<&WalkerScript::GetFirstNavNode>("getfirstnavnode");
    bind.Latent<&Native_navtoposition>("navtoposition");
    bind.Native<&WalkerScript::GetCurMoveType>("getcurmovetype");
    bind.Native<&WalkerScript::ProjectAlongXAxis>("projectalongxaxis");
    bind.Latent<&WalkerScript::TurnToPos>("turntopos");
    bind.Latent<&WalkerScript::MoveToPos>("movetopos");
    bind.Latent<&WalkerScript::MoveTurnToPos>("moveturntopos");
    bind.Latent<&WalkerScript::MoveToCreature>("movetocreature");
    bind.Latent<&WalkerScript::MoveAwayCreature>("moveawaycreature");
    bind.Latent<&WalkerScript::MoveToPredictPlayerPos>("movetopredictplayerpos");
    bind.Latent<&WalkerScript::TurnToPredictPlayerPos>("turntopredictplayerpos");
    bind.Native<&WalkerScript::GetHeadingToPredictPlayerPos>("getheadingtopredictplayerpos");
    bind.Native<&WalkerScript::DisableSignalVolumeCollision>("disablesignalvolumecollision");
    bind.Native<&WalkerScript::EnableSignalVolumeCollision>("enablesignalvolumecollision");
    bind.Native<&WalkerScript::JumpTo>("jumpto");
    bind.Native<&WalkerScript::FlyTo>("flyto");
    bind.Native<&WalkerScript::StopJumping>("stopjumping");
    // The only row here that names a guard: its native accepts missing arguments, so without the
    // guard the call would fall back to the binder's usual handling of them.
    bind.Native<&Native_trackcamera, Guard::AllNull>("trackcamera");
    bind.Native<&WalkerScript::StopCameraTrack>("stopcameratrack");

    // "getsimspeed" stands on both sides: scripts reach native code through the native row above,
    // and native code calls by that name through this slot.
    bind.Event(WalkerScript::Call_getsimspeed, "getsimspeed");
    bind.Event(WalkerScript::Send_onmovestart, "onmovestart");
    bind.Event(WalkerScript::Send_onmoveend, "onmoveend");
    bind.Event(WalkerScript::Send_ongravityprobehitsolid, "ongravityprobehitsolid");
    bind.Event(WalkerScript::Send_onmovetopredictplayerposfinish, "onmovetopredictplayerposfinish");
    bind.Event(WalkerScript::Send_onturntopredictplayerposfinish, "onturntopredictplayerposfinish");
    bind.Event(WalkerScript::Send_onturntopredictplayerposupdate, "onturntopredictplayerposupdate");
    bind.Event(WalkerScript::Send_onjumphitwall, "onjumphitwall");
    bind.Event(WalkerScript::Send_onjumphitground, "onjumphitground");
    bind.Event(WalkerScript::Send_onjumphitcreature, "onjumphitcreature");
    bind.Event(WalkerScript::Send_onsignalvolumeenter, "onsignalvolumeenter");
    bind.Event(WalkerScript::Send_onsignalvolumeleave, "onsignalvolumeleave");
    // These two slots belong to `SoftSurfaceMonitor`, but they are bound with the walker's own
    // because the events are named on the walker's script class.
    bind.Event(SoftSurfaceMonitor::Send_onstandingonsoftsurface, "onstandingonsoftsurface");
    bind.Event(SoftSurfaceMonitor::Send_onnotonsurface, "onnotonsurface");

    // Each row ties a static slot to a script member by name, and native code then reaches that
    // member through the slot and an object, as `s_updateAnims.Set(*this, true)` does in
    // `AnimBlockableScript`. The values live in the script object, so scripts and native code see
    // the same speeds and gravity.
    bind.Member(WalkerScript::s_dirOfTurn, "dirofturn");
    bind.Member(WalkerScript::s_currTurnSpeed, "currturnspeed");
    bind.Member(WalkerScript::s_goalTurnSpeed, "goalturnspeed");
    bind.Member(WalkerScript::s_turnDecel, "turndecel");
    bind.Member(WalkerScript::s_turnAccel, "turnaccel");
    bind.Member(WalkerScript::s_currMoveSpeed, "currmovespeed");
    bind.Member(WalkerScript::s_goalMoveSpeed, "goalmovespeed");
    bind.Member(WalkerScript::s_moveDecel, "movedecel");
    bind.Member(WalkerScript::s_moveAccel, "moveaccel");
    bind.Member(WalkerScript::s_terrainAlignSpeed, "terrainalignspeed");
    bind.Member(WalkerScript::s_currFallSpeed, "currfallspeed");
    bind.Member(WalkerScript::s_gravity, "gravity");
    bind.Member(WalkerScript::s_gravityOn, "gravityon");
    bind.Member(WalkerScript::s_accelMult, "accelmult");
    bind.Member(WalkerScript::s_resistMult, "resistmult");
    bind.Member(WalkerScript::s_breakMult, "breakmult");

    // For scripts; native code does not send them. Those that are also natives need no row.
    for (const char* name :
         {"onstartcombatmove", "onstartchasemove", "oncombatwalkforward", "oncombatwalkleft",
          "oncombatwalkright", "oncombatwalkbackwards", "oncreaturefullysurrounded",
          "ongravityprobehitwater", "onnavtopositionfinish", "patrolwaypoints",
          "onsurroundcreaturefinish", "onturntocreaturefinish", "onbackawaycreaturefinish"}) {
        bind.RequireEvent(name);
    }
    // The remaining rows name things that the script class must have without tying them to a slot.
    // A member's type is given with its name, so a change of type in the script needs the same
    // change here.
    bind.RequireFunction("enablegravity");
    bind.RequireFunction("disablegravity");
    bind.RequireMember<ScriptArrayOf<Vec4>>("waypts");
    bind.RequireMember<bool>("boolunconscious");
    bind.RequireEnums(3);
}

// None of these rows is latent, so a script that calls a mover's "movetopos" goes on at once,
// whereas the walker's native of the same name may make it wait.
void MoverDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Native_walkcreature>("walkcreature");
    bind.Native<&Mover::SetReachedGoalDistance>("setreachedgoaldist");
    bind.Native<&Mover::SetTurnGoalSpeed>("setturngoalspeed");
    bind.Native<&Mover::SetTurnAccel>("setturnaccel");
    bind.Native<&Mover::SetTurnDecel>("setturndecel");
    bind.Native<&Mover::SetYawRange>("setyawrange");
    bind.Native<&Mover::SetMoveGoalSpeed>("setmovegoalspeed");
    bind.Native<&Mover::SetMoveAccel>("setmoveaccel");
    bind.Native<&Mover::SetMoveDecel>("setmovedecel");
    // The script names hide which variant is bound: the scaled move speed, and the turn speed in
    // degrees. A turn speed read here is thus in another unit than the angles of "turnbyangle",
    // which are radians.
    bind.Native<&Mover::GetMoveSpeedScaled>("getmovespeed");
    bind.Native<&Mover::GetTurnSpeedDegrees>("getturnspeed");
    bind.Native<&Mover::SetTerrainAlignSpeed>("setterrainalignspeed");
    bind.Native<&Mover::GetTerrainAlignSpeed>("getterrainalignspeed");
    // Moving with or without pathing is chosen by the script name, not by an argument, so each
    // variant needs its own row.
    bind.Native<&Mover::MoveToPos>("movetopos");
    bind.Native<&Mover::MoveToPosWithoutPathing>("movetoposwithoutpathing");
    bind.Native<&Mover::MoveTurnToPos>("moveturntopos");
    bind.Native<&Mover::MoveTurnToPosWithoutPathing>("moveturntoposwithoutpathing");
    bind.Native<&Mover::MoveFlyToPos>("moveflytopos");
    bind.Native<&Mover::MoveContinueFlyingToPos>("movecontinueflyingtopos");
    bind.Native<&Mover::MoveTurnToCreature>("moveturntocreature");
    bind.Native<&Native_moveawayfromcreature>("moveawayfromcreature");
    bind.Native<&Native_backawayfromcreature>("backawayfromcreature");
    bind.Native<&Native_moveturntorandompos>("moveturntorandompos");
    bind.Native<&Mover::TurnToCreature>("turntocreature");
    bind.Native<&Mover::TurnToPos>("turntopos");
    bind.Native<&Native_turnbyangle>("turnbyangle");
    bind.Native<&Mover::TrackToCreature>("tracktocreature");
    bind.Native<&Mover::SurroundCreature>("surroundcreature");
    // A second name for the same method. Both rows must stay on one method, or scripts would
    // behave differently by the name they happen to use.
    bind.Native<&Mover::SurroundCreature>("surroundcreaturedamnit");
    bind.Native<&Mover::StopSurrounding>("stopsurrounding");
    bind.Native<&Mover::FleeCreature>("fleecreature");
    bind.Native<&Mover::Wander>("wander");
    bind.Native<&Mover::StopMoving>("stopmoving");
    bind.Native<&Mover::IsRunning>("isrunning");
    bind.Native<&Mover::SetCombatSidestepGoalSpeed>("setcombatsidestepgoalspeed");
    bind.Native<&Mover::SetCombatSidestepAccel>("setcombatsidestepaccel");
    bind.Native<&Mover::SetCombatSidestepDecel>("setcombatsidestepdecel");
    bind.Native<&Mover::SetCombatForwardsGoalSpeed>("setcombatforwardsgoalspeed");
    bind.Native<&Mover::SetCombatBackwardsGoalSpeed>("setcombatbackwardsgoalspeed");
    bind.Native<&Mover::SetCombatForwardsAccel>("setcombatforwardsaccel");
    bind.Native<&Mover::SetCombatForwardsDecel>("setcombatforwardsdecel");
    bind.Native<&Mover::SetDesiredCombatDistance>("setdesiredcombatdistance");
    bind.Native<&Mover::SetMaxCombatDistance>("setmaxcombatdistance");
    bind.Native<&Mover::SetDesiredWanderAngle>("setdesiredwanderangle");
    bind.Native<&Mover::SetMaxWanderAngle>("setmaxwanderangle");
    bind.Native<&Mover::SetCollideRepathDelay>("setcolliderepathdelay");
}

}  // namespace game
