#pragma once

#include "core/math/Mat44.h"
#include "game/Namespace.h"

namespace qelRender {
class EffectInst;
}
namespace qelScene {
class Creature;
}

// What the game's effects add to its start-up.

namespace game {

/// Hands a new `GameEffectModuleRegistry` to the particle manager.
void InstallEffectModules();
/// A game effect keeps the bone, the offset and, weakly, the owner, for its tracking; it stands at
/// the offset, turned by the rotation. Any other effect is only placed.
void PlaceEffectOnCreature(EffectInst& effect, int32_t bone, const Vec4& offset,
                           const Mat44& rotation, Creature* owner);
/// A game effect follows `owner` if its type tracks a creature.
void SetEffectOwner(EffectInst& effect, Creature* owner);

}  // namespace game
