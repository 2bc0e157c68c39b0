/*
 * Builds both levels' prototypes, checks them against the traits tables and registers one factory
 * per level. The prototypes stay in this class's arrays until its destructor deletes them.
 */
#include "game/effects/GameEffectModuleRegistry.h"

#include "game/effects/GameEffectLevelFactory.h"
#include "game/effects/particle/ParticleModule.h"

namespace game {
namespace {

/// A prototype in the wrong place would read another module's keys.
template <size_t kCount>
void CheckOrder([[maybe_unused]] const std::array<EffectModule*, kCount>& prototypes,
                [[maybe_unused]] const std::array<ModuleTraits, kCount>& traits)
{
    // Slot 3 of the effect level, for instance, must name itself "StopAtTime". With `NDEBUG`
    // defined the assert vanishes and a misplaced prototype goes unnoticed.
    for ([[maybe_unused]] size_t index = 0; index < kCount; ++index) {
        assert(prototypes[index] && prototypes[index]->GetName() == traits[index].name);
    }
}

template <size_t kCount>
void DeletePrototypes(std::array<EffectModule*, kCount>& prototypes)
{
    for (EffectModule*& prototype : prototypes) {
        // The slot is null before the module's destructor runs, so the array never holds a
        // dangling pointer.
        delete std::exchange(prototype, nullptr);
    }
}

}  // namespace

GameEffectModuleRegistry::GameEffectModuleRegistry()
{
    CreateEffectPrototypes(m_effectModules);
    CreateParticlePrototypes(m_particleModules);
    CheckOrder(m_effectModules, kEffectModuleTraits);
    CheckOrder(m_particleModules, kParticleModuleTraits);
    AddEffectFactory(new (AllocKind::EffectType) GameEffectLevelFactory);
    AddParticleFactory(CreateParticleFactory());
}

GameEffectModuleRegistry::~GameEffectModuleRegistry()
{
    DeletePrototypes(m_particleModules);
    DeletePrototypes(m_effectModules);
}

const ParticleLevelFactory*
GameEffectModuleRegistry::FindParticleFactory(const String& moduleString) const
{
    // This must come before the lookup: the particle factory matches every set of modules, so
    // matching alone would not turn the type down.
    if (TakeEffectDataRejection()) {
        return nullptr;
    }
    return EffectModuleRegistry::FindParticleFactory(moduleString);
}

}  // namespace game
