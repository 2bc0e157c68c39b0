#pragma once

#include "core/app/CreatureResetHook.h"
#include "game/Namespace.h"

namespace game {

/// The engine's creature-reset hook for as long as it lives.
class GameCreatureResetHook final : public CreatureResetHook {
public:
    GameCreatureResetHook() { SetCreatureResetHook(this); }
    ~GameCreatureResetHook() override { SetCreatureResetHook(nullptr); }
    GameCreatureResetHook(const GameCreatureResetHook&) = delete;
    GameCreatureResetHook& operator=(const GameCreatureResetHook&) = delete;

    // TODO(creatures): override ResetCreatures, to reset the signal boxes and channels first.
    void PlaceEffect(EffectInst& effect, int32_t bone, const Vec4& offset, const Mat44& rotation,
                     Creature* owner) override;
};

}  // namespace game
