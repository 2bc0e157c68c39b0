/*
 * Creates one prototype object for each particle-level module and stores it at the slot equal to
 * the module's index. The module list, the number of ids and the index in each module are compared
 * at compile time, so a module added or moved in the list alone does not build.
 */
#include "game/effects/GameEffectModuleRegistry.h"
#include "game/effects/particle/CollisionModules.h"
#include "game/effects/particle/MotionModules.h"
#include "game/effects/particle/SpawnModules.h"
#include "game/effects/particle/SpriteModules.h"

#include <tuple>
#include <utility>

namespace game {
namespace {

using namespace particlelevel;

/// In the registry's order.
using ParticleModules =
    std::tuple<Lifetime, CollideDeath, TrackEffect, Angle, InitVelocity, CommonGravity, Gravity,
               CommonResistance, Resistance, Jitter, CollideEnergy, Orbit, Attractor,
               AttractorCollide, LineDraw, ModelSpin, ModelScale, ModelColorChange,
               ModelTextureAnimation, ModelDraw, SpriteSpin, SpriteScale, SpriteColorChange2,
               SpriteColorChange, SpriteNormal, SpriteTrail, SpriteTextureAnimation, SpriteDraw,
               TimedSpawn, DeathSpawn, CollideSpawn, TriggerSpawn, TriggerDeath, ZCollide,
               TerrainZCollide, TerrainCollide, ExternalModel, BirthSound, DeathSound, CollideSound,
               AlterChunkTexture, ChunkModels, SpriteAngleFade, SpriteDistanceScale>;
static_assert(std::tuple_size_v<ParticleModules> == kParticleModuleCount);

template <size_t... kIndex>
void CreateAll(std::span<EffectModule*, kParticleModuleCount> prototypes,
               std::index_sequence<kIndex...>)
{
    using Modules = ParticleModules;
    // Slot and index must agree, as the first type in the list has to carry index 0 and the second
    // index 1. The fold below then makes one allocation per slot, in list order.
    static_assert(((std::tuple_element_t<kIndex, Modules>::kIndex == kIndex) && ...));
    ((prototypes[kIndex] = new (AllocKind::EffectType) std::tuple_element_t<kIndex, Modules>), ...);
}

}  // namespace

void CreateParticlePrototypes(std::span<EffectModule*, kParticleModuleCount> prototypes)
{
    CreateAll(prototypes, std::make_index_sequence<kParticleModuleCount>());
}

}  // namespace game
