/*
 * Gives the particle code the effect-level settings through the bound context, whose state and
 * emitter type must be set.
 */
#include "game/effects/particle/EffectLevel.h"

#include "game/effects/EffectModules.h"
#include "game/effects/GameEffectEmitter.h"

namespace game {

Vec4 GetCommonGravityChange(const ParticleContext& context, float dt)
{
    // The state holds the change for one step time, which serves uncut passes. A pass cut by an
    // event or impact has another `dt` and is worked out afresh.
    if (dt == context.state->m_stepTime) {
        return context.state->m_gravityStep;
    }
    return AsDirection(GetModule<effectlevel::CommonGravity>(*context.emitterType).gravity * dt);
}

float GetCommonResistanceFactor(const ParticleContext& context, float dt)
{
    if (dt == context.state->m_stepTime) {
        return context.state->m_resistanceStep;
    }
    return ResistanceFactor(
        GetModule<effectlevel::CommonResistance>(*context.emitterType).resistance, dt);
}

bool HasAutomaticBounds(const ParticleContext& context)
{
    return GetModule<effectlevel::BoundingVolume>(*context.emitterType).automatic;
}

bool HasExternalLighting(const ParticleContext& context)
{
    return IsModuleEnabled<effectlevel::ExternalLighting>(*context.emitterType);
}

}  // namespace game
