#pragma once

#include "scene/CreatureManager.h"
#include "scene/classes/CreatureFactory.h"
#include "scene/script/CreatureScript.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/natives/NativeWorld.h"
#include "tests/support/sound/SoundFixture.h"
#include "tests/support/world/CellFixture.h"

namespace qelNatives {

using namespace support;

/// For the natives that need creatures or sound.
class StageTest : public testing::Test {
protected:
    explicit StageTest(std::span<const DescriptorFactory> moreTypes = {})
        : world({NativeTypeSet{moreTypes}})
    {
        CreatureManager::Create();
    }
    ~StageTest() override { CreatureManager::Destroy(); }

    /// One of no class, with a script of that name.
    Creature& AddCreature(const char* scriptClass, CreatureBirth birth = {})
    {
        birth.scriptClass = &world.GetLoadedClass(scriptClass);
        Creature& creature = *Creature::Create(birth);
        creature.SetUpdateInterval(0);
        return creature;
    }

    static void Run(float seconds)
    {
        for (long frames = std::lround(seconds / kFrameTime); frames > 0; --frames) {
            Scheduler::Get().Update(kFrameTime);
            Scheduler::Get().PostUpdate();
            CreatureManager::Get().UpdateQueues();
            SoundFixture::RunFrame();
        }
    }

    LeakCheck leaks;
    CellFixture cells;
    SoundFixture sounds;
    NativeWorld world;
};

}  // namespace qelNatives
