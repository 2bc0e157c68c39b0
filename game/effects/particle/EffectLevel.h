#pragma once

#include "game/effects/particle/ParticleContext.h"

// What the particle code reads of the effect level: the emitter's state and the settings of the
// effect-level modules that apply to every particle.

namespace game {

/// The velocity change of the effect's common gravity over `dt`.
Vec4 GetCommonGravityChange(const ParticleContext& context, float dt);
/// The share of the velocity that the effect's common resistance takes over `dt`.
float GetCommonResistanceFactor(const ParticleContext& context, float dt);
/// Whether the particles grow the effect's bounding sphere.
bool HasAutomaticBounds(const ParticleContext& context);
bool HasExternalLighting(const ParticleContext& context);

/// The factor by which a resistance of `coefficient` per second slows a particle over `dt`.
inline float ResistanceFactor(float coefficient, float dt)
{
    const float loss = coefficient * dt;
    return SafeDivide(loss, 1 + 0.5f * loss);
}

}  // namespace game
