#include "collision/CollisionContact.h"
#include "game/creatures/level/BaseGunkScript.h"
#include "game/creatures/level/ChunkDeathEffect.h"
#include "game/creatures/level/EmitterScripts.h"
#include "scene/CreatureFlags.h"
#include "scene/CreatureMessage.h"
#include "tests/support/game/creatures/CreatureFixture.h"

namespace game {
namespace {

class LevelScriptsTest : public CreatureFixture {};

TEST_F(LevelScriptsTest, GunkKeepsCollisionReportsFromItsScriptAndDiesOnce)
{
    world.Class("gunk", "basegunkscript");
    Creature& gunk = Birth("gunk");
    auto& script = static_cast<BaseGunkScript&>(*gunk.GetScriptObject());
    EXPECT_TRUE(script.WantsTick());

    ContactList contacts(AllocKind::Misc);
    contacts.PushBack({});
    const SolidContactReport report{.contacts = &contacts};
    CollisionReportMessage collision(report);
    EXPECT_TRUE(script.HandleMessage(collision));
    CreatureMessage other(MessageId::Message40005);
    EXPECT_FALSE(script.HandleMessage(other)) << "the rest go on as to a creature script";

    ScriptOf(gunk).Call("die");
    EXPECT_TRUE(gunk.HasFlag(CreatureFlag::kKilled));
}

TEST_F(LevelScriptsTest, AnEmitterKeepsTheLastAttractorItWasGiven)
{
    world.Class("fountain", "creatureemitterscript");
    Creature& fountain = Birth("fountain");
    const Probe probe = ScriptOf(fountain);
    const auto& emitter = static_cast<const CreatureEmitterScript&>(*fountain.GetScriptObject());
    EXPECT_EQ(emitter.GetAttractor().strength, 0.0f);

    probe.Call("setattractor", Vec4(1, 2, 3, 1), 4.0);
    probe.Call("setattractor", Vec4(5, 6, 7, 1), 8.0);
    EXPECT_EQ(emitter.GetAttractor().position, Vec4(5, 6, 7, 1));
    EXPECT_EQ(emitter.GetAttractor().strength, 8.0f);
    probe.Call("spawnphysob", Vec4(), Vec4(), 1, 2, 3, 4, 5, 6, 7, 8, 9, true, 10, 11);
    EXPECT_EQ(emitter.GetAttractor().strength, 8.0f) << "spawning is the script's";
}

TEST_F(LevelScriptsTest, AChunkDeathEffectMemberStartsEmptyWithOrWithoutInitialData)
{
    world.Class("crate")
        .Member("plain", "chunkdeatheffect")
        .Member("named", "chunkdeatheffect", "$rubble");
    const ScriptObject& crate = world.Start("crate");
    for (const char* member : {"plain", "named"}) {
        EXPECT_EQ(Member<ChunkDeathEffect>(crate, member).GetObject(), nullptr) << member;
    }
}

}  // namespace
}  // namespace game
