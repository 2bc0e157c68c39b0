#pragma once

#include "collision/CollisionFlags.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/creatures/ZubCreatureScript.h"
#include "scene/classes/CreatureFactory.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace game {

using namespace support;

using CreatureValue = WeakPtr<Creature>;

/// Creatures with game creature scripts, in an empty scene.
class CreatureFixture : public testing::Test {
protected:
    /// A class of script that extends the game's creature script.
    AsmClass& Script(const std::string& name, const std::string& base = "zubcreaturescript")
    {
        return world.Class(name, base);
    }

    /// A model of one sphere of these kinds, about its root.
    static RefPtr<Model> LoadSphereModel(const char* name, uint32_t kinds, float radius = 10,
                                         uint32_t id = 1)
    {
        const CollisionSphere sphere{.centre = kOrigin, .radius = radius, .kinds = kinds, .id = id};
        return CellFixture::LoadModel(
            name, {.render = MakeCube(), .collision = CollisionShape().AddSphere(sphere)});
    }

    Creature& Birth(const std::string& script, CreatureBirth birth = {})
    {
        birth.scriptClass = &world.GetLoadedClass(script);
        return *Creature::Create(birth);
    }

    static ZubCreatureScript& ScriptObjectOf(const Creature& creature)
    {
        return *ZubCreatureScript::Of(&creature);
    }

    /// Calls the natives of the creature's script.
    Probe ScriptOf(const Creature& creature) { return world.Object(*creature.GetScriptObject()); }

    static int IntOf(const Creature& creature, const char* member)
    {
        return Member<int>(*creature.GetScriptObject(), member);
    }

    LeakCheck leaks;
    SceneFixture scene{{GetGameNativeTypes()}};
    NativeWorld& world = scene.scripts;
};

}  // namespace game
