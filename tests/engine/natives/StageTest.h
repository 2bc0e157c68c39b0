#pragma once

#include "scene/script/CreatureScript.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/scene/SceneFixture.h"

namespace qelNatives {

using namespace support;

/// For the natives that need creatures or sound.
class StageTest : public testing::Test {
protected:
    explicit StageTest(std::span<const DescriptorFactory> moreTypes = {})
        : scene({NativeTypeSet{moreTypes}})
    {
    }

    /// One of no class, with a script of that name.
    Creature& AddCreature(const char* scriptClass, CreatureBirth birth = {})
    {
        birth.scriptClass = &world.GetLoadedClass(scriptClass);
        return scene.Birth(birth);
    }

    static void Run(float seconds)
    {
        for (long frames = std::lround(seconds / kFrameTime); frames > 0; --frames) {
            SceneFixture::RunFrame();
            SoundManager::Get().Update();
            SoundManager::Get().MusicStep();
        }
    }

    LeakCheck leaks;
    SceneFixture scene;
    SoundFixture& sounds = scene.sound;
    NativeWorld& world = scene.scripts;
};

}  // namespace qelNatives
