/*
 * Owns the factories of both levels and looks them up by module string. Each search is linear and
 * stops at the first match, so the order of adding decides between overlapping patterns.
 */
#include "effects/modules/EffectModuleRegistry.h"

namespace qelRender {
namespace {

template <class Factory>
const Factory* FindMatch(const Array<OwnedPtr<Factory>>& factories, const String& moduleString)
{
    // With "1x" added before "10", the string "10" gets the factory of "1x", so narrower patterns
    // must be added first.
    for (const OwnedPtr<Factory>& factory : factories) {
        if (factory->Matches(moduleString)) {
            return factory.Get();
        }
    }
    return nullptr;
}

}  // namespace

const ParticleLevelFactory*
EffectModuleRegistry::FindParticleFactory(const String& moduleString) const
{
    return FindMatch(m_particleFactories, moduleString);
}

const EffectLevelFactory* EffectModuleRegistry::FindEffectFactory(const String& moduleString) const
{
    return FindMatch(m_effectFactories, moduleString);
}

void EffectModuleRegistry::AddParticleFactory(ParticleLevelFactory* factory)
{
    m_particleFactories.EmplaceBack(factory);
}

void EffectModuleRegistry::AddEffectFactory(EffectLevelFactory* factory)
{
    m_effectFactories.EmplaceBack(factory);
}

}  // namespace qelRender
