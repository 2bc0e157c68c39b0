#pragma once

#include "core/math/Vec4.h"
#include "scene/CreatureHandle.h"

// the others wait behind it while their time runs out. An id that names no light is ignored.
namespace qelScene::NTLighting {

/// The offset is along the world's axes, and a negative time never runs out. The light goes once it
/// is shown and has no creature. Returns its id, which is never used again.
int32_t AddCreatureGlowLight(Creature* creature, int bone, const Vec4& offset, const Vec4& colour,
                             float radius, float seconds);
/// Swings its radius by the amplitude either way, starting from the middle.
void FlickerGlowLight(int32_t id, float amplitude, float radiansPerSecond);
void RemoveGlowLight(int32_t id);
void RemoveAllGlowLights();

}  // namespace qelScene::NTLighting
