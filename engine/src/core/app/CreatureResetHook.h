#pragma once

#include "core/math/Mat44.h"

namespace qelRender {
class EffectInst;
}
namespace qelScene {
class Creature;
}

namespace qelApp {

/// Lets the game take over two things that the engine does to creatures.
class CreatureResetHook {
public:
    virtual ~CreatureResetHook() = default;

    /// Puts the creatures of the loaded regions back to their start.
    virtual void ResetCreatures();

    /// Attaches an effect that an animation event has made. The owner may be null.
    virtual void PlaceEffect(qelRender::EffectInst& effect, int32_t bone, const Vec4& offset,
                             const Mat44& rotation, qelScene::Creature* owner);
};

/// The hook is not owned; null installs none.
void SetCreatureResetHook(CreatureResetHook* hook);
CreatureResetHook* GetCreatureResetHook();

/// What CreatureResetHook::ResetCreatures does unless it is overridden; the scene supplies it.
void SetDefaultCreatureReset(void (*reset)());

}  // namespace qelApp
