#pragma once

#include "core/math/Vec4.h"
#include "scene/CreatureHandle.h"

// What the events of a creature's animation can do. None does anything without its sound or effect,
// or while `AnimEventsEnabled` is off.

namespace qelRender {
class EffectType;
}
namespace qelSound {
class SoundDef;
}

namespace qelScene {

// These two need a creature that is within the level keeper's distance of the listener.
void PlayAnimSound(SoundDef* sound, const Creature* creature);
/// It cuts off the sound that the creature is making.
void PlayAnimCreatureSound(const char* name, Creature* creature);

/// The game's `CreatureResetHook` places it, and sees to it that it lives on.
void StartAnimEffect(EffectType* type, int32_t bone, const Vec4& offset, const Vec4& angles,
                     Creature* creature);

}  // namespace qelScene
