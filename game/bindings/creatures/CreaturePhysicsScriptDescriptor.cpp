/*
 * Registers with the script binder what creature physics shows to scripts: natives, one event and
 * a list of members. Describe passes a single binder through DescribeNatives and DescribeMembers
 * and binds the event between them. Nearly all members are tied to static handles on the class, so
 * they belong to the type and not to one instance, and the string beside each handle is its name
 * on the script side.
 */
#include "game/bindings/creatures/MotionBindings.h"

namespace game {
namespace {

using Physics = CreaturePhysicsScript;

// Turns one flag into a native of its own. The flag is a template argument, so each instantiation
// is a separate function taking just the object and a bool, and its address can be given to Native
// at compile time. For example, SetPrintFlag<kPrintAirGroundInfo>(physics, false) becomes
// physics.SetFlag(kPrintAirGroundInfo, false).
template <Physics::Flag kFlag>
void SetPrintFlag(Physics& physics, bool on)
{
    physics.SetFlag(kFlag, on);
}

void DescribeNatives(Binder<Physics>& bind)
{
    bind.Native<&Physics::SetCreature>("setcreature");
    bind.Native<&Physics::GetCreature>("getcreature");
    bind.Native<&Physics::AttachToConveyor>("attachtoconveyor");
    bind.Native<&Physics::AttachToPlatform>("attachtoplatform");
    bind.Native<&Physics::Detach>("detach");
    bind.Native<&Physics::ApplyVel>("applyvel");
    bind.Native<&Physics::GetVel>("getvel");
    bind.Native<&Physics::StopPhysics>("stopphysics");
    bind.Native<&Physics::StoppedMoving>("stoppedmoving");
    bind.Native<&Physics::GetPlayerPosition>("getplayerposition");
    // The three print natives differ only in their template argument; another flag needs its own
    // instantiation and its own script name.
    bind.Native<&SetPrintFlag<Physics::kPrintAppliedVelocity>>("printappliedvelocity");
    bind.Native<&SetPrintFlag<Physics::kPrintCreatureVelocity>>("printcreaturevelocity");
    bind.Native<&SetPrintFlag<Physics::kPrintAirGroundInfo>>("printairgroundinfo");
}

void DescribeMembers(Binder<Physics>& bind)
{
    bind.Member(Physics::s_rotateToTerrain, "rotatetoterrain");
    bind.Member(Physics::s_rotateToTerrainFactor, "rotatetoterrainfactor");
    bind.Member(Physics::s_simTickSeconds, "simtickseconds");
    bind.Member(Physics::s_gravityAccel, "gravityaccel");
    bind.Member(Physics::s_maxSpeed, "maxspeed");
    bind.Member(Physics::s_inertiaFactor, "inertiafactor");
    // This script name and the next are spelled differently from their statics. The string is what
    // gets registered, so renaming the C++ side leaves the script name as it is.
    bind.Member(Physics::s_groundResistance, "groundresistence");
    bind.Member(Physics::s_airResistance, "airresistence");
    bind.Member(Physics::s_grabGroundDistance, "grabgrounddist");
    bind.Member(Physics::s_bounceReduction, "bouncereduction");
    bind.Member(Physics::s_minDamageSpeed, "mindamagespeed");
    bind.Member(Physics::s_stopSpeed, "stopspeed");
    // Given by name and float type alone. There is no static handle for it, unlike its neighbours,
    // so native code gets no handle from this row.
    bind.RequireMember<float>("hitdamage");
    bind.Member(Physics::s_disableCreatureCollide, "disablecreaturecollide");
    bind.Member(Physics::s_uprightAtEnd, "uprightatend");
    bind.Member(Physics::s_restrictXY, "restrictxy");
    bind.Member(Physics::s_wiggleXHitRate, "wigglexhitrate");
    bind.Member(Physics::s_wiggleXDecayRate, "wigglexdecayrate");
    bind.Member(Physics::s_maxXWiggleRate, "maxxwigglerate");
    bind.Member(Physics::s_wiggleXFrequency, "wigglexfrequency");
    bind.Member(Physics::s_wiggleYHitRate, "wiggleyhitrate");
    bind.Member(Physics::s_wiggleYDecayRate, "wiggleydecayrate");
    bind.Member(Physics::s_maxYWiggleRate, "maxywigglerate");
    bind.Member(Physics::s_wiggleYFrequency, "wiggleyfrequency");
    bind.Member(Physics::s_spinHitRate, "spinhitrate");
    bind.Member(Physics::s_spinDecayRate, "spindecayrate");
    bind.Member(Physics::s_maxSpinRate, "maxspinrate");
    bind.Member(Physics::s_rolls, "rolls");
    bind.Member(Physics::s_rollAroundCenter, "rollaroundcenter");
    bind.Member(Physics::s_rollAroundSphereId, "rollaroundsphereid");
    bind.Member(Physics::s_rollRadius, "rollradius");
    bind.Member(Physics::s_minRollSpeed, "minrollspeed");
}

}  // namespace

void CreaturePhysicsScriptDescriptor::Describe(Binder& bind) const
{
    DescribeNatives(bind);
    bind.Event(Physics::Call_gethitdata, "gethitdata");
    DescribeMembers(bind);
}

}  // namespace game
