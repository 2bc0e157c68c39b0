#pragma once

#include "natives/creature/CreatureNatives.h"
#include "regions/RegionDBase.h"
#include "scene/CreatureMessage.h"
#include "scene/script/CreatureScript.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace support {

using CreatureValue = WeakPtr<Creature>;

/// Scripted creatures, and a region for them to be at home in.
class CreatureNativesFixture : public testing::Test {
protected:
    Creature& Birth(CreatureBirth birth = {}, const std::string& script = "creaturescript")
    {
        birth.scriptClass = &world.GetLoadedClass(script);
        return *Creature::Create(birth);
    }

    /// Calls the natives of the creature's script.
    Probe ScriptOf(const Creature& creature) { return world.Object(*creature.GetScriptObject()); }

    /// A new class of creature script with one member, which `MemberOf` probes.
    AsmClass& ClassWith(const std::string& type, const AsmValue& initial = {})
    {
        const std::string name = "actor" + std::to_string(world.GetClasses().size());
        AsmClass& script = world.Class(name, "creaturescript");
        Probe::Assemble(script, type, initial);
        return script;
    }
    static Probe MemberOf(const Creature& creature) { return Probe(*creature.GetScriptObject()); }

    /// A script's array, to pass to a native.
    ScriptArray& List(const AsmType& element, const std::vector<AsmValue>& values)
    {
        const std::string name = "list" + std::to_string(world.GetClasses().size());
        world.Class(name).Member("list", ArrayOf(element), ListOf(values));
        return *Member<ScriptRef<ScriptArray>>(world.Create(name), "list");
    }

    /// Gives the creature a behaviour that only shows these messages to a function.
    template <class Message>
    static void Listen(Creature& creature, std::function<void(Message&)> hear)
    {
        struct Listener final : Behavior {
            bool HandleMessage(CreatureMessage& message) override
            {
                if (Message* wanted = message.As<Message>()) {
                    hear(*wanted);
                }
                return false;
            }
            std::function<void(Message&)> hear;
        };
        auto listener = std::make_unique<Listener>();
        listener->hear = std::move(hear);
        creature.SetBehavior(std::move(listener));
    }

    LeakCheck leaks;
    SceneFixture scene;
    NativeWorld& world = scene.scripts;
    RefPtr<RegionDBase> region = MakeRef<RegionDBase>(AllocKind::Region);
};

}  // namespace support
