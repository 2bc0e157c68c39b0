#pragma once

#include "effects/EffectType.h"
#include "game/effects/GameEffectModule.h"

#include <initializer_list>

namespace game {

constexpr int32_t IndexOf(ParticleModuleId id)
{
    return static_cast<int32_t>(id);
}

/// The modules' bits in an enabled mask.
constexpr uint64_t MaskOf(std::initializer_list<ParticleModuleId> ids)
{
    uint64_t mask = 0;
    for (const ParticleModuleId id : ids) {
        mask |= uint64_t{1} << IndexOf(id);
    }
    return mask;
}

class GameEffectEmitter;
class GameParticle;
struct EffectLevelState;

/// What the code of the particle-level modules works on: the particle being run, its emitter and
/// the two types. There is one for the whole program; `GameParticle::Bind` fills it, and a spawn
/// refills it for the newborn, so the parent binds again afterwards.
struct ParticleContext {
    /// Whether module `id` runs for this particle.
    bool Has(ParticleModuleId id) const { return (mask >> IndexOf(id)) & 1; }
    template <class Module>
    bool Has() const
    {
        return (mask >> Module::kIndex) & 1;
    }

    /// The particle type's copy of a module.
    template <class Module>
    const Module& Get() const
    {
        return particleType->GetParticleLevel().modules.Get<Module>(Module::kIndex);
    }

    /// What a module keeps in the particle. Only for a module that `Has` answers for.
    template <class Module>
    typename Module::Data& DataOf() const
    {
        const int32_t offset = particleType->GetDataOffset(Module::kIndex);
        return *reinterpret_cast<typename Module::Data*>(record + offset);
    }

    GameEffectEmitter* emitter = nullptr;
    const EffectType* emitterType = nullptr;
    /// The emitter type's effect-level modules, whose common forces and bounds apply.
    const ModuleBlock* effectModules = nullptr;
    const EffectType* particleType = nullptr;
    /// The enabled modules that can run: those that need another's data are left out without it.
    uint64_t mask = 0;
    GameParticle* particle = nullptr;
    std::byte* record = nullptr;
    EffectLevelState* state = nullptr;
};

extern ParticleContext g_particleContext;

/// One motion pass of a particle: what the forces make of its velocity and position over `time`,
/// and what the collision tests make of that.
struct MotionPass {
    Vec4 velocity;        ///< At the start of the pass.
    Vec4 velocityChange;  ///< Over the pass.
    Vec4 displacement;
    float time = 0;
    /// Left after an impact, for the passes that follow.
    float remaining = 0;
    bool collided = false;

    /// Cuts the pass at `fraction` of its time, at an impact.
    void CutAt(float fraction)
    {
        const float cut = time * fraction;
        remaining = time - cut;
        time = cut;
        collided = true;
    }
};

/// The modules of `enabled` whose needs are met. A module that works on the data of another
/// cannot run without it: its data would lie over the particle's own fields.
uint64_t RunnableModules(uint64_t enabled);

}  // namespace game
