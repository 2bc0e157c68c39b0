#pragma once

#include "effects/EffectManager.h"
#include "effects/ParticleManager.h"
#include "game/effects/GameEffectEmitter.h"
#include "game/effects/particle/GameParticle.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/effects/EffectWriter.h"
#include "tests/support/files/ResourceFixture.h"

#include <gmock/gmock.h>

#include <vector>

namespace game {

using support::Keywords;

/// The effect system with the game's modules. Particles are born by hand, where a test wants them,
/// into emitters that emit nothing of their own.
class ParticleTest : public testing::Test {
protected:
    ParticleTest();
    ~ParticleTest() override;

    /// Null when it does not load.
    EffectType* Load(const std::string& name, const Keywords& settings);
    /// A running instance of the type, which the fixture holds.
    GameEffectEmitter& Start(EffectType* type);

    static void Spawn(GameEffectEmitter& emitter, const Vec4& position, const Vec4& velocity = {});
    /// The newest.
    static GameParticle& First(GameEffectEmitter& emitter);
    static std::vector<GameParticle*> All(GameEffectEmitter& emitter);

    /// What a module keeps in the particle.
    template <class Module>
    static typename Module::Data& DataOf(GameEffectEmitter& emitter, GameParticle& particle)
    {
        particle.Bind(emitter);
        return g_particleContext.DataOf<Module>();
    }

    /// Lets go of every type and instance; the fixture's end does it too.
    void ReleaseEffects();

    support::CoreFixture core;
    support::ResourceFixture resources;

private:
    std::vector<RefPtr<RefCounted>> m_types;
    std::vector<RefPtr<EffectInst>> m_instances;
};

/// A point (w = 1).
constexpr Vec4 At(float x, float y, float z)
{
    return {x, y, z, 1};
}

MATCHER_P2(IsNear, expected, tolerance, "")
{
    return std::abs(arg.x - expected.x) <= tolerance && std::abs(arg.y - expected.y) <= tolerance &&
           std::abs(arg.z - expected.z) <= tolerance;
}

}  // namespace game
