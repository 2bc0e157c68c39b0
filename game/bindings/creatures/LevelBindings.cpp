/*
 * Fills in the script descriptions of level objects such as platforms, emitters, wind, signal
 * volumes and lights. Each Describe only registers names on the binder it is given; the behaviour
 * sits in the bound functions. Names come mainly in two kinds: those paired with a C++ function or
 * static handle, through Native, Latent, Event and Member, and those given without one, through
 * the Require calls. Several types list the same name both as a native and as a required event, so
 * a rename there has to touch both rows.
 */
#include "game/bindings/creatures/LevelBindings.h"

#include "game/app/camera/BaseCameraScript.h"
#include "game/bindings/values/EffectDescriptor.h"
#include "game/creatures/ZubCreatureScript.h"
#include "game/creatures/level/PlatformBehaviors.h"

namespace game {
namespace {

/// Emitting is the script's: the native only takes its arguments.
void Native_spawnphysob(const Vec4&, const Vec4&, float, float, float, float, float, float, float,
                        float, float, bool, float, float)
{
}

}  // namespace

// Describes a script struct and one member. Only one field of the struct gets a handle; the rest
// are passed over by count, so the counts must agree with the field order on the script side.
void BaseSurfaceScriptDescriptor::Describe(Binder& bind) const
{
    // Seven fields come first, so soundsurfacetype is the eighth field, index 7 from zero. With
    // three more after it, the description covers 7 + 1 + 3 = 11 fields. A field added before it
    // raises this count, and one added after it raises the other.
    constexpr int kFieldsBeforeSoundType = 7;
    constexpr int kFieldsAfterSoundType = 3;
    bind.Struct<SurfaceRecord>("surfacedefinition")
        .Skip(kFieldsBeforeSoundType)
        .Field(SurfaceRecord::soundSurfaceType, "soundsurfacetype")
        .Skip(kFieldsAfterSoundType);
    bind.Member(BaseSurfaceScript::s_surfaceInfo, "m_surfaceinfo");
}

// Only spawnphysob, setattractor and emittedobject are paired with C++ here. The intervals,
// speeds, switches and message numbers are declared by name and type, with no handle for native
// code.
void CreatureEmitterScriptDescriptor::Describe(Binder& bind) const
{
    // The function's body is empty, so its signature is what matters: two vectors, nine floats, a
    // bool and two more floats, 14 arguments in all. Changing that list changes what the binder
    // sees for the script call.
    bind.Native<&Native_spawnphysob>("spawnphysob");
    bind.Native<&CreatureEmitterScript::SetAttractor>("setattractor");
    bind.RequireEvent("spawnobjectfunction");
    // Spells out its signature because it carries an int; the events around it give none and take
    // the template's default.
    bind.RequireEvent<void(int)>("onintmsg");
    bind.RequireEvent("getattractorposition");
    bind.Member(CreatureEmitterScript::s_emittedObject, "emittedobject");
    bind.RequireMember<int32_t>("maxnobjects");
    // Same as four separate RequireMember<float> calls, one for each name. A member of another
    // type cannot join this list.
    for (const char* name : {"vello", "velhi", "anglo", "anghi"}) {
        bind.RequireMember<float>(name);
    }
    bind.RequireMember<bool>("active");
    for (const char* name : {"intervallo1", "intervalhi1", "intervallo2", "intervalhi2"}) {
        bind.RequireMember<float>(name);
    }
    bind.RequireMember<bool>("useinterval1");
    bind.RequireMember<bool>("switchedonly");
    bind.RequireMember<float>("attractorstrength");
    // These four are int32_t, so useinterval1msg is a number while useinterval1 above is a bool,
    // although the names differ only in their ending.
    for (const char* name :
         {"activatemsg", "deactivatemsg", "useinterval1msg", "useinterval2msg"}) {
        bind.RequireMember<int32_t>(name);
    }
    bind.RequireMember<NTRotation>("emitterrot");
}

// Nothing here is tied to native code: the events and members are all declared without a function
// or handle. Changing the type of a script member means changing the template argument on its row.
void EmitterDescriptor::Describe(Binder& bind) const
{
    bind.RequireEvent("starteffect");
    bind.RequireEvent("stopeffect");
    bind.RequireMember<EffectRef>("effect");
    bind.RequireMember<Vec4>("emitpos");
    bind.RequireMember<NTRotation>("emitrot");
    bind.RequireMember<bool>("effectstart");
    bind.RequireMember<bool>("enabled");
    bind.RequireMember<bool>("soundemitterloop");
}

// Each member has a static handle on SplineTracker, so the value types come from those handles and
// are not repeated here. Retyping a member is done at the handle's declaration, not in this list.
void SplineTrackerDescriptor::Describe(Binder& bind) const
{
    bind.Member(SplineTracker::s_spawner, "spawner");
    bind.Member(SplineTracker::s_spline, "spline");
    bind.Member(SplineTracker::s_spacing, "spacing");
    bind.Member(SplineTracker::s_offset, "offset");
    bind.Member(SplineTracker::s_usePitch, "usepitch");
    bind.Member(SplineTracker::s_useYaw, "useyaw");
    bind.Member(SplineTracker::s_maxCreatures, "maxcreatures");
    bind.Member(SplineTracker::s_initialOffset, "initialoffset");
    bind.Member(SplineTracker::s_motionRange, "motionrange");
    bind.Member(SplineTracker::s_mode, "mode");
    bind.Member(SplineTracker::s_speed, "speed");
}

void BasePlatformScriptDescriptor::Describe(Binder& bind) const
{
    bind.Native<&BasePlatformScript::StartCrumbling>("startcrumbling");
    bind.Native<&BasePlatformScript::NaivePredictPos>("naivepredictpos");
    // The senders for these three events live in PlatformScriptEvents, not in BasePlatformScript,
    // so a new platform event of this kind needs its handle there first.
    bind.Event(PlatformScriptEvents::Send_onshaking, "onshaking");
    bind.Event(PlatformScriptEvents::Send_oncrumbling, "oncrumbling");
    bind.Event(PlatformScriptEvents::Send_onregenerating, "onregenerating");
    // Both prediction events take one float and return a Vec4. The second name is also bound above
    // as the native NaivePredictPos, so its two rows should be kept in step, while predictpos has
    // no native here.
    bind.RequireEvent<Vec4(float)>("predictpos");
    bind.RequireEvent<Vec4(float)>("naivepredictpos");
    bind.RequireMember<float>("playermovementfactor");
    bind.RequireMember<float>("playerjumpfactor");
    bind.RequireMember<int32_t>("platformnetworkid");
}

// Both names are listed twice, as natives with C++ functions behind them and as events with the
// default signature.
void AttachablePlatDescriptor::Describe(Binder& bind) const
{
    bind.Native<&AttachablePlat::Attach>("attach");
    bind.Native<&AttachablePlat::Release>("release");
    bind.RequireEvent("attach");
    bind.RequireEvent("release");
}

void GravityScriptDescriptor::Describe(Binder& bind) const
{
    // The kind of binding is chosen for each function: Gravity is latent, while MoveUpDown, from
    // the same class, is an ordinary native.
    bind.Latent<&GravityScript::Gravity>("gravity");
    bind.Native<&GravityScript::MoveUpDown>("moveupdown");
}

void BaseGunkScriptDescriptor::Describe(Binder& bind) const
{
    bind.Native<&BaseGunkScript::Die>("die");
    // The name is already bound as a native one row up; this row declares the event that shares
    // it.
    bind.RequireEvent("die");
    bind.Member(BaseGunkScript::s_surface, "surface");
}

void SignalVolumeScriptDescriptor::Describe(Binder& bind) const
{
    // The function belongs to ZubCreatureScript, but this type's descriptor names BaseScript as
    // parent, so the camera getter is bound here in its own right.
    bind.Native<&ZubCreatureScript::GetCamera>("getcamera");
    bind.Event(SignalVolumeScript::Send_onenter, "onenter");
    bind.Event(SignalVolumeScript::Send_onexit, "onexit");
    // These two script names keep the m_ prefix, unlike most member names in this code. The string
    // has to match the script's spelling, not the static's.
    bind.Member(SignalVolumeScript::s_enabled, "m_enabled");
    bind.Member(SignalVolumeScript::s_notifyWalker, "m_notifywalker");
}

void BreakableMachineScriptDescriptor::Describe(Binder& bind) const
{
    bind.Native<&BreakableMachineScript::FindComponents>("findcomponents");
    bind.Native<&BreakableMachineScript::GetLocalPosition>("getlocalposition");
    bind.Native<&BreakableMachineScript::GetComponentType>("getcomponenttype");
    // The three lookups bound as natives above are declared again as events under the same names,
    // so adding or renaming one takes a change in both groups.
    bind.RequireEvent("findcomponents");
    bind.RequireEvent("getlocalposition");
    bind.RequireEvent("getcomponenttype");
    bind.Member(BreakableMachineScript::s_componentModels, "componentmodels");
    // The prefix is a Symbol and the part count an int32_t, both without handles; only
    // componentmodels above has one.
    bind.RequireMember<Symbol>("nameprefix");
    bind.RequireMember<int32_t>("numbreakableparts");
}

void BaseConveyorScriptDescriptor::Describe(Binder& bind) const
{
    bind.Native<&BaseConveyorScript::Enable>("enable");
    bind.Native<&BaseConveyorScript::IsEnabled>("isenabled");
    bind.Member(BaseConveyorScript::s_speed, "speed");
    // Here spline is a Symbol declared without a handle, whereas BaseWindScript and SplineTracker
    // bind a member of the same name to a static. A change to one of them does not carry over to
    // the others.
    bind.RequireMember<Symbol>("spline");
}

// Needs no Require calls: enable and isenabled go to C++ functions, and every member has a static
// handle on BaseWindScript.
void BaseWindScriptDescriptor::Describe(Binder& bind) const
{
    bind.Native<&BaseWindScript::Enable>("enable");
    bind.Native<&BaseWindScript::IsEnabled>("isenabled");
    bind.Member(BaseWindScript::s_spline, "spline");
    bind.Member(BaseWindScript::s_radius, "radius");
    bind.Member(BaseWindScript::s_accel, "accel");
    bind.Member(BaseWindScript::s_resist, "resist");
    bind.Member(BaseWindScript::s_taperStart, "taperstart");
    bind.Member(BaseWindScript::s_type, "type");
}

void SignalFaceScriptDescriptor::Describe(Binder& bind) const
{
    // Borrowed from ZubCreatureScript, as in the signal volume: this type's parent is
    // CreatureScript, which does not bring in that class's natives.
    bind.Native<&ZubCreatureScript::GetCamera>("getcamera");
    bind.Event(SignalFaceScript::Send_onplayercrossed, "onplayercrossed");
    bind.Event(SignalFaceScript::Send_oncreaturecrossed, "oncreaturecrossed");
    bind.Member(SignalFaceScript::s_rehitTimeout, "rehittimeout");
}

// Combines two natives, one event sent from C++ and a larger set of names declared without
// handles. The beams are separate LightBeamScript objects, held in the outerlightbeam and
// innerlightbeam members.
void FlashLightScriptDescriptor::Describe(Binder& bind) const
{
    using Script = FlashLightScript;
    bind.Native<&Script::AttachToCreature>("attachflashlighttocreature");
    bind.Native<&Script::Move>("moveflashlight");
    bind.Event(Script::Send_initbeams, "initbeams");
    // Two of these, attachflashlighttocreature and moveflashlight, are also the natives bound
    // above. The shorter attachtocreature is a different event, so the two attach names must not
    // be merged.
    for (const char* name :
         {"turnon", "turnoff", "docollision", "translate", "attachflashlighttocreature",
          "moveflashlight", "attachtocreature", "setouterbeam", "setinnerbeam",
          "setouterbeamsegment", "setinnerbeamsegment"}) {
        bind.RequireEvent(name);
    }
    // The colour setters are required as functions, not events, and their signatures are written
    // out: four floats in, nothing back.
    bind.RequireFunction<void(float, float, float, float)>("setouterbeamcolorrgba");
    bind.RequireFunction<void(float, float, float, float)>("setinnerbeamcolorrgba");
    bind.Member(Script::s_flashlightModel, "flashlightmodel");
    bind.Member(Script::s_translation, "translation");
    // Declared without a handle here, while LightBeamScript binds its own member called on to a
    // static; the two are separate members.
    bind.RequireMember<bool>("on");
    bind.RequireMember<NTTexture>("beamtexture");
    bind.RequireMember<ScriptRef<LightBeamScript>>("outerlightbeam");
    bind.RequireMember<ScriptRef<LightBeamScript>>("innerlightbeam");
}

void LightBeamScriptDescriptor::Describe(Binder& bind) const
{
    using Script = LightBeamScript;
    // Enums are given only as a count, with no names or values, so this number has to follow when
    // the script type gains or loses one.
    bind.RequireEnums(1);
    bind.Native<&Script::UpdatePlayerSensor>("updateplayersensor");
    bind.Native<&Script::CreatureAttached>("creatureattached");
    bind.Native<&Script::Draw>("draw");
    // None of these events is also a native of this type, unlike the attach and move pair of the
    // flashlight.
    for (const char* name : {"usecoarsebeam", "usemediumbeam", "usefinebeam", "attachtocreature",
                             "setbeam", "setcamerafacing"}) {
        bind.RequireEvent(name);
    }
    bind.Member(Script::s_attachCreature, "attachcreature");
    bind.Member(Script::s_aimFromBone, "aimfrombone");
    bind.Member(Script::s_aimToBone, "aimtobone");
    bind.Member(Script::s_translation, "translation");
    bind.Member(Script::s_startOffset, "startoffset");
    bind.Member(Script::s_startRadius, "startradius");
    bind.Member(Script::s_beamAngle, "beamangle");
    bind.Member(Script::s_startColor, "startcolor");
    bind.Member(Script::s_endColor, "endcolor");
    bind.Member(Script::s_briteBeam, "britebeam");
    bind.Member(Script::s_on, "on");
    // A member here, but FlashLightScript requires an event of the same name, so a search for
    // docollision finds two unrelated kinds of entry.
    bind.Member(Script::s_doCollision, "docollision");
    bind.Member(Script::s_penetrate, "penetrate");
    bind.Member(Script::s_beamSegmentLength, "beamsegmentlength");
    bind.Member(Script::s_beamSegmentCount, "beamsegmentcount");
    bind.Member(Script::s_beamDivisions, "beamdivisions");
    bind.Member(Script::s_cameraFaceAlphaFadeStop, "camerafacealphafadestop");
    bind.Member(Script::s_cameraFaceFadeAngle, "camerafacefadeangle");
    bind.Member(Script::s_startLightTexture, "startlighttexture");
    bind.Member(Script::s_startLightColor, "startlightcolor");
    bind.Member(Script::s_startLightRadius, "startlightradius");
    bind.Member(Script::s_startLightRadiusScale, "startlightradiusscale");
    bind.Member(Script::s_startLightOffset, "startlightoffset");
    bind.Member(Script::s_useStartLight, "usestartlight");
    bind.Member(Script::s_beamTexture, "beamtexture");
    bind.Member(Script::s_vSegmentInc, "vsegmentinc");
}

// A value type, not a script object: it has two natives and no members, events or enums.
void ChunkDeathEffectDescriptor::Describe(Binder& bind) const
{
    bind.Native<&ChunkDeathEffect::AttachToCreature>("attachtocreature");
    bind.Native<&ChunkDeathEffect::Play>("play");
}

}  // namespace game
