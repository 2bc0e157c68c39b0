#pragma once

#include "core/math/Vec4.h"
#include "effects/modules/EffectModule.h"
#include "game/Namespace.h"
#include "game/effects/EffectRandom.h"
#include "game/effects/GameEffectModule.h"

#include <span>

namespace game {

/// The base of the particle-level modules. A module is the effect type's settings; the particle
/// code calls its non-virtual operations at the places that the particle's life gives them.
/// `Data` is what it keeps in each particle.
template <class Module, ParticleModuleId kId, class Data = void>
class ParticleModule : public GameEffectModule<Module, kId, Data> {
};

/// Called while an effect type's modules resolve their resources, by a module whose settings no
/// effect could work with: the type then loads as no effect.
void RejectEffectData();
/// Whether a module has rejected the type being built since the last call.
bool TakeEffectDataRejection();

/// A range of two floats, lowest then highest.
using Range = Float2;

inline float RandomInRange(const Range& range)
{
    return RandomInRange(range[0], range[1]);
}

}  // namespace game
