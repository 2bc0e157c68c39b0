/*
 * Runs the effect and particle managers with the probe modules installed, and loads effects from
 * settings written in memory. Loaded types are held until the fixture ends.
 */
#include "tests/support/effects/EffectFixture.h"

#include "tests/support/effects/ProbeModules.h"
#include "tests/support/files/MemoryInput.h"

#include <gtest/gtest.h>

namespace support {

EffectFixture::EffectFixture()
{
    EffectManager::Start();
    ParticleManager::Start();
    ParticleManager::Get().SetModuleRegistry(OwnedPtr<EffectModuleRegistry>(new ProbeRegistry));
}

EffectFixture::~EffectFixture()
{
    EffectManager::Get().StopAll();
    // The fixture's own references must go first, since both `Stop` calls below are expected to
    // find nothing held.
    m_types.clear();
    EXPECT_TRUE(ParticleManager::Stop()) << "an effect instance is still held";
    EXPECT_TRUE(EffectManager::Stop()) << "an effect type is still held";
}

EffectType* EffectFixture::AddEffect(const std::string& name, const Keywords& settings)
{
    const Symbol symbol(name.c_str());
    MemoryInput input(WriteEffect(settings));
    m_types.push_back(EffectManager::Get().Load(input, symbol));
    return ParticleManager::Get().FindParticleEffect(symbol);
}

}  // namespace support
