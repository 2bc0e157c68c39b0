/*
 * Builds the fixture that the effect tests share, together with their helpers. The constructor
 * gives the particle manager the game's module registry before a test body can load a type. A test
 * then loads a type, plays an instance of it and reads the particles back from the instance's
 * emitter.
 */
#include "tests/game/effects/GameEffectTest.h"

#include "effects/Particle.h"
#include "game/bindings/values/EffectDescriptor.h"

namespace game {

GameEffectTest::GameEffectTest()
{
    ParticleManager::Get().SetModuleRegistry(
        OwnedPtr<EffectModuleRegistry>(new (AllocKind::EffectType) GameEffectModuleRegistry));
}

GameEffectTest::~GameEffectTest()
{
    // The scripts' effects must go before the effect system.
    scene.scripts.Unload();
    Update();
}

EffectType& GameEffectTest::Load(const std::string& name, const Keywords& settings)
{
    EffectType* const type = effects.AddEffect(name, settings);
    EXPECT_NE(type, nullptr) << name;
    return *type;
}

RefPtr<GameEffectInst> GameEffectTest::Play(EffectType& type, const Mat44& place)
{
    const RefPtr<GameEffectInst> instance(GameEffectInst::Cast(type.CreateInstance()));
    // Placed before it starts, so that the instance begins where it belongs.
    instance->SetMatrix(place);
    instance->Activate(false);
    instance->Start();
    return instance;
}

std::vector<Vec4> GameEffectTest::Positions(const EffectInst& instance)
{
    std::vector<Vec4> positions;
    // Walks the emitter's linked list from its first particle; an emitter without particles gives
    // an empty vector.
    for (const Particle* particle = instance.GetEmitter().GetFirstParticle(); particle;
         particle = particle->GetNext()) {
        positions.push_back(particle->GetPosition());
    }
    return positions;
}

NativeTypeSet EffectTypes()
{
    static constexpr DescriptorFactory kTypes[] = {MakeDescriptor<EffectDescriptor>};
    return {kTypes, Guard::AllNull};
}

Keywords Roomy()
{
    return Keywords().Int("effect.MaxParticles", 1000);
}

}  // namespace game
