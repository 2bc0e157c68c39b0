/*
 * Gives scripts the operations of an Effect value. They come from two classes: EffectRef supplies
 * the moves, attractors, external models and cloning, and EffectHandle supplies starting,
 * stopping, tracking and state.
 */
#include "game/bindings/values/EffectDescriptor.h"

#include "natives/render/ModelNatives.h"
#include "natives/values/VectorValues.h"
#include "scene/script/CreatureScript.h"

namespace game {

void EffectDescriptor::Describe(Binder& bind) const
{
    bind.Native<&EffectRef::Native_move>("move");
    bind.Native<&EffectRef::Native_moverelative>("moverelative");
    bind.Native<&EffectRef::Native_moverelativetocreature>("moverelativetocreature");
    bind.Native<&EffectHandle::StopTracking>("stoptracking");
    // Some script names differ from the C++ methods: "triggerevent" is Trigger, "starteffect" is
    // Start and "stop" is StopEmitting.
    bind.Native<&EffectHandle::Trigger>("triggerevent");
    bind.Native<&EffectRef::Native_setattractor>("setattractor");
    bind.Native<&EffectRef::Native_setattractortrackcreature>("setattractortrackcreature");
    bind.Native<&EffectHandle::SetTrackBone>("settrackbone");
    bind.Native<&EffectHandle::SetBeamTarget>("setbeamtarget");
    bind.Native<&EffectRef::Native_setexternalmodel>("setexternalmodel");
    bind.Native<&EffectRef::Native_setexternalmodel2>("setexternalmodel2");
    bind.Native<&EffectHandle::Start>("starteffect");
    bind.Native<&EffectHandle::StopEmitting>("stop");
    bind.Native<&EffectHandle::Reset>("reset");
    bind.Native<&EffectHandle::IsRunning>("isrunning");
    bind.Native<&EffectHandle::ForceUpdate>("forceupdate");
    // Bound as Latent, where the other entries are Native; "starteffect" is the separate,
    // non-latent way to start.
    bind.Latent<&EffectHandle::Play>("play");
    bind.Native<&EffectRef::Native_clone>("clone");
    bind.Native<&EffectHandle::ResetSpace>("resetspace");
}

}  // namespace game
