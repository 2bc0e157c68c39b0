/*
 * Runs the effect and particle managers for the length of one test, with the game's modules
 * registered before anything is loaded. Load turns keywords into an effect type, Start makes a
 * running instance of it, and Spawn bears particles straight into its emitter. The fixture holds a
 * reference to each type and instance, and teardown checks that nothing else still does.
 */
#include "tests/game/effects/particle/ParticleTest.h"

#include "effects/EffectInst.h"
#include "game/effects/GameEffectModuleRegistry.h"
#include "tests/support/files/MemoryInput.h"

namespace game {

ParticleTest::ParticleTest()
{
    EffectManager::Start();
    ParticleManager::Start();
    ParticleManager::Get().SetModuleRegistry(
        OwnedPtr<EffectModuleRegistry>(new (AllocKind::EffectType) GameEffectModuleRegistry));
}

ParticleTest::~ParticleTest()
{
    // Must come before the managers stop, or the fixture's own references would count as leaks.
    ReleaseEffects();
    EXPECT_TRUE(ParticleManager::Stop()) << "an effect instance is still held";
    EXPECT_TRUE(EffectManager::Stop()) << "an effect type is still held";
}

void ParticleTest::ReleaseEffects()
{
    // Instances go before the types they were made from. Emitters returned by Start must not be
    // used afterwards.
    m_instances.clear();
    EffectManager::Get().StopAll();
    m_types.clear();
}

EffectType* ParticleTest::Load(const std::string& name, const Keywords& settings)
{
    const Symbol symbol(name.c_str());
    support::MemoryInput input(support::WriteEffect(settings));
    m_types.push_back(EffectManager::Get().Load(input, symbol));
    return ParticleManager::Get().FindParticleEffect(symbol);
}

GameEffectEmitter& ParticleTest::Start(EffectType* type)
{
    EXPECT_NE(type, nullptr);
    RefPtr<EffectInst>& instance = m_instances.emplace_back(type->CreateInstance());
    instance->Start();
    return static_cast<GameEffectEmitter&>(instance->GetEmitter());
}

void ParticleTest::Spawn(GameEffectEmitter& emitter, const Vec4& position, const Vec4& velocity)
{
    // Born at the emitter's current particle clock, so a particle has no age to catch up on.
    emitter.SpawnParticle(emitter.GetType(), position, velocity, emitter.GetParticleClock(), 0);
}

GameParticle& ParticleTest::First(GameEffectEmitter& emitter)
{
    EXPECT_NE(emitter.GetFirstParticle(), nullptr);
    return static_cast<GameParticle&>(*emitter.GetFirstParticle());
}

std::vector<GameParticle*> ParticleTest::All(GameEffectEmitter& emitter)
{
    std::vector<GameParticle*> particles;
    for (Particle* particle = emitter.GetFirstParticle(); particle;
         particle = particle->GetNext()) {
        particles.push_back(static_cast<GameParticle*>(particle));
    }
    return particles;
}

}  // namespace game
