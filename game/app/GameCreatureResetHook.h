#pragma once

#include "core/app/CreatureResetHook.h"
#include "game/Namespace.h"

namespace game {

/// The engine's creature-reset hook for as long as it lives.
class GameCreatureResetHook final : public CreatureResetHook {
public:
    /// `resetFirst` runs before the creatures are reset; null runs nothing.
    explicit GameCreatureResetHook(void (*resetFirst)()) : m_resetFirst(resetFirst)
    {
        SetCreatureResetHook(this);
    }
    ~GameCreatureResetHook() override { SetCreatureResetHook(nullptr); }
    GameCreatureResetHook(const GameCreatureResetHook&) = delete;
    GameCreatureResetHook& operator=(const GameCreatureResetHook&) = delete;

    /// Empties the signal registries, then resets as the engine does.
    void ResetCreatures() override;
    void PlaceEffect(EffectInst& effect, int32_t bone, const Vec4& offset, const Mat44& rotation,
                     Creature* owner) override;

private:
    void (*m_resetFirst)();
};

}  // namespace game
