#pragma once

#include "effects/EffectInst.h"
#include "game/effects/EffectLevelState.h"

namespace game {

class GameEffectEmitter;

/// The game's effect instance: the engine's, with a way to its effect-level state for those who
/// place it, track it or trigger it.
class GameEffectInst final : public EffectInst {
public:
    using EffectInst::EffectInst;
    /// Its emitter goes later, with the engine's part of the instance.
    ~GameEffectInst() override { m_state = nullptr; }

    /// Null for an instance of another kind.
    static GameEffectInst* Cast(EffectInst* instance);

    /// Good once the instance has its emitter, which every instance that its type made has.
    EffectLevelState& GetState() const { return *m_state; }
    GameEffectEmitter& GetGameEmitter() const;

private:
    friend class GameEffectEmitter;

    EffectLevelState* m_state = nullptr;
};

}  // namespace game
