/*
 * Narrows the engine's instance and emitter types to the game's, the instance with a run-time
 * check, the emitter without.
 */
#include "game/effects/GameEffectInst.h"

#include "effects/ParticleEmitter.h"
#include "game/effects/GameEffectEmitter.h"

namespace game {

GameEffectInst* GameEffectInst::Cast(EffectInst* instance)
{
    return dynamic_cast<GameEffectInst*>(instance);
}

GameEffectEmitter& GameEffectInst::GetGameEmitter() const
{
    return static_cast<GameEffectEmitter&>(GetEmitter());
}

}  // namespace game
