/*
 * Gives the effect tests a common fixture that starts the engine parts they need, and helpers to
 * play an effect and to set a particle lifetime.
 */
#pragma once

#include "tests/support/core/CoreFixture.h"
#include "tests/support/effects/EffectFixture.h"
#include "tests/support/effects/ProbeModules.h"
#include "tests/support/files/ResourceFixture.h"

#include <gmock/gmock.h>

namespace qelRender {

using support::Keywords;
using support::ProbeEmitter;

class EffectTest : public testing::Test {
protected:
    static EffectManager& Manager() { return EffectManager::Get(); }

    /// Running, and simulated in every frame.
    static RefPtr<EffectInst> Play(EffectType* type, bool autoDelete = false)
    {
        const RefPtr<EffectInst> instance = type->CreateInstance();
        instance->Activate(autoDelete);
        instance->Start();
        return instance;
    }

    // Returns the keywords by value, so that a caller can chain further settings onto them.
    static Keywords WithLifetime(float seconds)
    {
        return Keywords().Bool("particle.Timer", true).Float("particle.Timer.TTime", seconds);
    }

    // Members are built in this order and destroyed in reverse, so the effects are gone before the
    // resources and the core they stand on.
    support::CoreFixture core;
    support::ResourceFixture resources;
    support::EffectFixture effects;
};

}  // namespace qelRender
