#pragma once

#include "effects/EffectManager.h"
#include "effects/ParticleManager.h"
#include "game/effects/EffectModules.h"
#include "game/effects/GameEffectEmitter.h"
#include "game/effects/GameEffectInst.h"
#include "game/effects/GameEffectModuleRegistry.h"
#include "tests/support/effects/EffectFixture.h"
#include "tests/support/scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace game {

using support::Keywords;

/// The native type `Effect`.
NativeTypeSet EffectTypes();

/// The game's effect modules over a scene with creatures, cells and scripts.
class GameEffectTest : public testing::Test {
protected:
    GameEffectTest();
    ~GameEffectTest() override;

    /// Must load.
    EffectType& Load(const std::string& name, const Keywords& settings = {});
    /// Running and simulated in every frame, held by the test.
    static RefPtr<GameEffectInst> Play(EffectType& type, const Mat44& place = MatrixIdentity());
    static GameEffectEmitter& EmitterOf(const EffectInst& instance)
    {
        return static_cast<GameEffectEmitter&>(instance.GetEmitter());
    }
    /// Newest first.
    static std::vector<Vec4> Positions(const EffectInst& instance);
    /// Advances the emitter itself, which the instance lets do only once a frame.
    static void Advance(const EffectInst& instance, float seconds)
    {
        instance.GetEmitter().Simulate(seconds);
    }
    /// Runs the effect manager's frame.
    static void Update(float dt = 0.0f) { EffectManager::Get().Update(dt); }

    support::SceneFixture scene{{EffectTypes()}};
    support::EffectFixture effects;
};

/// Particles that flood out: at most 1000, with no limit to emissions.
Keywords Roomy();

}  // namespace game
