#pragma once

#include "effects/modules/EffectFactory.h"
#include "game/Namespace.h"

namespace game {

/// Makes the game's instances and emitters, for every type whose always-on modules are on.
class GameEffectLevelFactory final : public EffectLevelFactory {
public:
    GameEffectLevelFactory();

    EffectInst* CreateInstance(EffectType& type) const override;
    ParticleEmitter* CreateEmitter(EffectInst& instance, EffectType& type) const override;
};

}  // namespace game
