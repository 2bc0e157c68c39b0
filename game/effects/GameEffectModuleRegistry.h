#pragma once

#include "effects/modules/EffectModuleRegistry.h"
#include "game/effects/GameEffectModule.h"

#include <span>

namespace game {

/// The game's module library: a prototype of each of its 74 modules, and one factory per level. The
/// particle manager owns it from start-up on.
class GameEffectModuleRegistry final : public EffectModuleRegistry {
public:
    GameEffectModuleRegistry();
    ~GameEffectModuleRegistry() override;
    GameEffectModuleRegistry(const GameEffectModuleRegistry&) = delete;
    GameEffectModuleRegistry& operator=(const GameEffectModuleRegistry&) = delete;

    ModuleList GetParticleModules() const override { return m_particleModules; }
    ModuleList GetEffectModules() const override { return m_effectModules; }
    /// None for a type whose particle-level modules rejected their settings.
    const ParticleLevelFactory* FindParticleFactory(const String& moduleString) const override;

private:
    std::array<EffectModule*, kEffectModuleCount> m_effectModules = {};
    std::array<EffectModule*, kParticleModuleCount> m_particleModules = {};
};

/// Makes a new prototype of each effect-level module, with allocation kind "Effect Type", in the
/// order of `EffectModuleId`. The caller owns them.
void CreateEffectPrototypes(std::span<EffectModule*, kEffectModuleCount> prototypes);
/// The same for the particle level, in the order of `ParticleModuleId`.
void CreateParticlePrototypes(std::span<EffectModule*, kParticleModuleCount> prototypes);
/// The particle-level factory, which matches every set of modules. The caller owns it.
ParticleLevelFactory* CreateParticleFactory();

}  // namespace game
