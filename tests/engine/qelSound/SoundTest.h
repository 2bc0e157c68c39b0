/*
 * Gives the sound tests a running sound system and the means to start sounds and measure what is
 * heard. A test starts a sound through a definition and changes it or its group; Settle then lets
 * time pass before recording, and Hears compares the levels of both sides with the expected gains.
 */
#pragma once

#include "tests/support/sound/SoundFixture.h"

#include <gmock/gmock.h>

namespace qelSound {

using namespace support;

class SoundTest : public testing::Test {
protected:
    /// How closely a measured level matches its gain.
    static constexpr float kLevelTolerance = 0.01f;

    static SoundManager& Manager() { return SoundManager::Get(); }
    static SoundGroup& Group(const char* path) { return *Manager().FindGroup(Symbol(path)); }

    static SoundInstPtr Start(SoundDef* def, std::optional<Vec4> position = std::nullopt)
    {
        SoundInstPtr instance(def->CreateInstance());
        // Placed before the start, so that the sound never plays from anywhere else.
        if (position) {
            instance->SetPosition(*position);
        }
        instance->Start();
        return instance;
    }

    /// What is heard once the latest changes have taken effect.
    Recording Settle()
    {
        sound->Run(0.05f);
        return sound->Listen(0.1f);
    }

    testing::AssertionResult Hears(float left, float right)
    {
        const Recording heard = Settle();
        if (std::fabs(heard.left.GetLevel() - left) > kLevelTolerance ||
            std::fabs(heard.right.GetLevel() - right) > kLevelTolerance) {
            return testing::AssertionFailure()
                   << "heard " << heard.left.GetLevel() << " and " << heard.right.GetLevel();
        }
        return testing::AssertionSuccess();
    }

    CoreFixture core;
    StreamFixture streams;
    // Optional so that a test can end the sound system early or start it anew. Declared last, it
    // is destroyed before the fixtures it runs on.
    std::optional<SoundFixture> sound{std::in_place};
};

}  // namespace qelSound
