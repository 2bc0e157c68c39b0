#pragma once

#include "core/memory/OwnedPtr.h"
#include "effects/modules/EffectFactory.h"
#include "effects/modules/EffectModule.h"

namespace qelRender {

/// The game's library of modules and the factories that go with them. A prototype's place in its
/// list is the module's index: its bit in the masks and the id of its events.
class EffectModuleRegistry {
public:
    virtual ~EffectModuleRegistry() = default;

    virtual ModuleList GetParticleModules() const = 0;
    virtual ModuleList GetEffectModules() const = 0;
    int32_t GetParticleModuleCount() const { return GetParticleModules().size(); }
    int32_t GetEffectModuleCount() const { return GetEffectModules().size(); }

    // The first that matches, in the order of adding; null when none does.
    virtual const ParticleLevelFactory* FindParticleFactory(const String& moduleString) const;
    virtual const EffectLevelFactory* FindEffectFactory(const String& moduleString) const;

protected:
    // These take the factory over.
    void AddParticleFactory(ParticleLevelFactory* factory);
    void AddEffectFactory(EffectLevelFactory* factory);

private:
    Array<OwnedPtr<ParticleLevelFactory>> m_particleFactories{AllocKind::EffectType};
    Array<OwnedPtr<EffectLevelFactory>> m_effectFactories{AllocKind::EffectType};
};

}  // namespace qelRender
