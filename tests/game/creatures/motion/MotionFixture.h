#pragma once

#include "game/bindings/GameNativeTypes.h"
#include "game/creatures/targets/AutoTarget.h"
#include "game/creatures/targets/PlayerBehaviorEvent.h"
#include "scene/script/CreatureScript.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace game {

using namespace support;

using CreatureValue = WeakPtr<Creature>;

/// Scripted creatures with the game's native types, and the registries that they use.
class MotionFixture : public testing::Test {
protected:
    MotionFixture()
    {
        PlayerBehaviorEventRegistry::Create();
        AutoTargetRegistry::Create();
    }
    ~MotionFixture() override
    {
        AutoTargetRegistry::Destroy();
        PlayerBehaviorEventRegistry::Destroy();
    }

    Creature& Birth(CreatureBirth birth = {}, const std::string& script = "creaturescript")
    {
        birth.scriptClass = &world.GetLoadedClass(script);
        return *Creature::Create(birth);
    }

    /// A new class of creature script with one member, which `MemberOf` probes.
    AsmClass& ClassWith(const std::string& type, const AsmValue& initial = {},
                        const std::string& base = "creaturescript")
    {
        const std::string name = "actor" + std::to_string(world.GetClasses().size());
        AsmClass& script = world.Class(name, base);
        Probe::Assemble(script, type, initial);
        return script;
    }
    static Probe MemberOf(const Creature& creature) { return Probe(*creature.GetScriptObject()); }
    Probe ScriptOf(const Creature& creature) { return world.Object(*creature.GetScriptObject()); }

    /// A creature that the creature manager lists as the hero.
    Creature& BirthHero(const Vec4& position)
    {
        Creature& hero = Birth({.position = position});
        CreatureManager::Get().AddPlayer(hero);
        return hero;
    }

    /// A model of one solid sphere about its root.
    static RefPtr<Model> LoadSphereModel(const char* name, float radius = 10)
    {
        const CollisionSphere sphere{.centre = kOrigin, .radius = radius};
        return CellFixture::LoadModel(
            name, {.render = MakeCube(), .collision = CollisionShape().AddSphere(sphere)});
    }

    /// A level floor at height 0, from -`half` to `half` on both sides.
    void AddFloor(float half = 2000)
    {
        scene.AddScenery(CollisionShape().AddFloor({-half, -half, 0, 1}, {half, half, 0, 1}));
    }

    /// A wall across the x axis at `x`, solid from both sides.
    void AddWall(float x, float half = 500)
    {
        scene.AddScenery(CollisionShape()
                             .AddWall({x, half, -half, 1}, {x, -half, -half, 1}, 2 * half)
                             .AddWall({x, -half, -half, 1}, {x, half, -half, 1}, 2 * half));
    }

    LeakCheck leaks;
    SceneFixture scene{{GetGameNativeTypes()}};
    NativeWorld& world = scene.scripts;
};

}  // namespace game
