/*
 * Declares one descriptor for each level script type, plus one for a value type. The first
 * template argument of ObjectDescriptor is the C++ class and the second its parent in the script
 * hierarchy; the constructor gives the script-side name. The parents form chains: AttachablePlat
 * leads to BasePlatformScript, then ProjectileScript, then ZubCreatureScript. Changing a parent
 * here should go together with the class itself.
 */
#pragma once

#include "game/creatures/level/BaseGunkScript.h"
#include "game/creatures/level/BaseSurfaceScript.h"
#include "game/creatures/level/BreakableMachineScript.h"
#include "game/creatures/level/EmitterScripts.h"
#include "game/creatures/level/LevelScripts.h"
#include "game/creatures/level/LightScripts.h"
#include "game/creatures/level/PlatformScripts.h"
#include "game/creatures/level/SignalVolumeScript.h"
#include "game/creatures/level/SplineTracker.h"
#include "game/effects/ChunkDeathEffect.h"
#include "script/binding/Descriptor.h"
#include "script/binding/NativeSymbolValue.h"

namespace game {

class BaseSurfaceScriptDescriptor final : public ObjectDescriptor<BaseSurfaceScript, BaseScript> {
public:
    BaseSurfaceScriptDescriptor() : ObjectDescriptor("BaseSurfaceScript") {}

private:
    void Describe(Binder& bind) const override;
};

// The parent is CreatureScript directly, so this type does not sit below ZubCreatureScript as the
// emitters do.
class BaseGunkScriptDescriptor final : public ObjectDescriptor<BaseGunkScript, CreatureScript> {
public:
    BaseGunkScriptDescriptor() : ObjectDescriptor("BaseGunkScript") {}

private:
    void Describe(Binder& bind) const override;
};

class SignalVolumeScriptDescriptor final : public ObjectDescriptor<SignalVolumeScript, BaseScript> {
public:
    SignalVolumeScriptDescriptor() : ObjectDescriptor("SignalVolumeScript") {}

private:
    void Describe(Binder& bind) const override;
};

// Parented to ZubCreatureScript, whose description already lists onintmsg; this type's own
// Describe requires that event again with an explicit signature.
class CreatureEmitterScriptDescriptor final
    : public ObjectDescriptor<CreatureEmitterScript, ZubCreatureScript> {
public:
    CreatureEmitterScriptDescriptor() : ObjectDescriptor("CreatureEmitterScript") {}

private:
    void Describe(Binder& bind) const override;
};

class EmitterDescriptor final : public ObjectDescriptor<Emitter, ZubCreatureScript> {
public:
    EmitterDescriptor() : ObjectDescriptor("Emitter") {}

private:
    void Describe(Binder& bind) const override;
};

class SplineTrackerDescriptor final : public ObjectDescriptor<SplineTracker, CreatureScript> {
public:
    SplineTrackerDescriptor() : ObjectDescriptor("SplineTracker") {}

private:
    void Describe(Binder& bind) const override;
};

// A platform counts as a kind of projectile in the script hierarchy. Changes to the
// ProjectileScript description therefore concern platforms too.
class BasePlatformScriptDescriptor final
    : public ObjectDescriptor<BasePlatformScript, ProjectileScript> {
public:
    BasePlatformScriptDescriptor() : ObjectDescriptor("BasePlatformScript") {}

private:
    void Describe(Binder& bind) const override;
};

// The deepest chain in this header. Its Describe adds just attach and release, and leaves the
// platform events and members to the parent's description.
class AttachablePlatDescriptor final : public ObjectDescriptor<AttachablePlat, BasePlatformScript> {
public:
    AttachablePlatDescriptor() : ObjectDescriptor("AttachablePlat") {}

private:
    void Describe(Binder& bind) const override;
};

// Its Describe binds two functions and no members, one of them latent.
class GravityScriptDescriptor final : public ObjectDescriptor<GravityScript, ZubCreatureScript> {
public:
    GravityScriptDescriptor() : ObjectDescriptor("GravityScript") {}

private:
    void Describe(Binder& bind) const override;
};

class BreakableMachineScriptDescriptor final
    : public ObjectDescriptor<BreakableMachineScript, ZubCreatureScript> {
public:
    BreakableMachineScriptDescriptor() : ObjectDescriptor("BreakableMachineScript") {}

private:
    void Describe(Binder& bind) const override;
};

// Unlike BaseWindScript, which has the same enable and isenabled natives, this type descends from
// CreatureScript and not from BaseScript.
class BaseConveyorScriptDescriptor final
    : public ObjectDescriptor<BaseConveyorScript, CreatureScript> {
public:
    BaseConveyorScriptDescriptor() : ObjectDescriptor("BaseConveyorScript") {}

private:
    void Describe(Binder& bind) const override;
};

class BaseWindScriptDescriptor final : public ObjectDescriptor<BaseWindScript, BaseScript> {
public:
    BaseWindScriptDescriptor() : ObjectDescriptor("BaseWindScript") {}

private:
    void Describe(Binder& bind) const override;
};

class SignalFaceScriptDescriptor final : public ObjectDescriptor<SignalFaceScript, CreatureScript> {
public:
    // The one constructor here that passes a second argument to the base besides the type name, so
    // it should not be shortened to match its neighbours.
    SignalFaceScriptDescriptor() : ObjectDescriptor("SignalFaceScript", "creatures") {}

private:
    void Describe(Binder& bind) const override;
};

// Registers the type by name and parent alone.
class NodePlacerDescriptor final : public ObjectDescriptor<NodePlacer, BaseScript> {
public:
    NodePlacerDescriptor() : ObjectDescriptor("NodePlacer") {}

private:
    // Empty on purpose of the type's simplicity: there are no natives, events or members to bind,
    // but the override is still supplied for the base class.
    void Describe(Binder&) const override {}
};

class FlashLightScriptDescriptor final : public ObjectDescriptor<FlashLightScript, BaseScript> {
public:
    FlashLightScriptDescriptor() : ObjectDescriptor("FlashLightScript") {}

private:
    void Describe(Binder& bind) const override;
};

// Independent of FlashLightScriptDescriptor in the hierarchy; both have BaseScript as parent, and
// the flashlight refers to beams through script references.
class LightBeamScriptDescriptor final : public ObjectDescriptor<LightBeamScript, BaseScript> {
public:
    LightBeamScriptDescriptor() : ObjectDescriptor("LightBeamScript") {}

private:
    void Describe(Binder& bind) const override;
};

// Uses ValueDescriptor, so there is no parent argument; NativeSymbolValue is passed in as the last
// template argument instead. The script name still comes from the constructor.
class ChunkDeathEffectDescriptor final
    : public ValueDescriptor<ChunkDeathEffect, 4, 4, NativeSymbolValue> {
public:
    ChunkDeathEffectDescriptor() : ValueDescriptor("ChunkDeathEffect") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
