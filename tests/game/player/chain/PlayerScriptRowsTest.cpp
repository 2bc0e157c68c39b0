/*
 * Checks that the player script rows bind to a script class, and that events and members then pass
 * between native code and script. Each world gets a native "hero" class made from the descriptor's
 * rows, and a script class derived from it that counts events or stores their arguments. Linking
 * looks up every row, so the class links only if none is missing. The last test sends its events
 * through a real chain whose hero carries such a script.
 */
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainLink.h"
#include "game/player/movement/HeroScriptEvents.h"
#include "game/player/scripts/PlayerScriptHandles.h"
#include "platform/kernel/Console.h"
#include "scene/script/BaseCreatureScript.h"
#include "script/binding/Descriptor.h"
#include "tests/game/player/chain/HeroScriptType.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/natives/NativeWorld.h"
#include "tests/support/scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace support;

TEST(PlayerScriptRows, BindTheEventsThatTheHeroesSendAndTheMembersTheyRead)
{
    const LeakCheck leaks;
    NativeWorld world({{kHeroTypes}});
    AsmClass& hero = world.Class("myhero", "hero").Member("landings", kInt);
    hero.Event("onlanded").Increment("landings");
    // The handler stores the sum of its two arguments, so 0.5 and 2 sent below must read back as
    // 2.5 through the native member handle.
    hero.Event("onstartairsmash", {{"charge", kFloat}, {"value", kFloat}})
        .Get("charge")
        .Get("value")
        .Add()
        .Set("m_whipattacktime");
    hero.Body().Set("m_overheadattacktime", 0.75);
    ScriptObject& object = world.Start("myhero");
    EXPECT_TRUE(world.GetLoadedClass("myhero").IsLinked());

    const ScriptEvent<void()>& landed =
        g_playerScriptEvents[static_cast<size_t>(HeroEvent::Landed)];
    landed(object);
    landed(object);
    PlayerScriptHandles::Send_onendcoidle(object, true);  // declared, and handled by nobody
    EXPECT_EQ(Member<int>(object, "landings"), 2);
    PlayerScriptHandles::Send_onstartairsmash(object, 0.5f, 2.0f);
    EXPECT_EQ(PlayerScriptHandles::s_whipAttackTime.Get(object), 2.5f);
    EXPECT_EQ(PlayerScriptHandles::s_overheadAttackTime.Get(object), 0.75f);
}

// Each pass takes one name out of the native class, be it a function or a member, and must do so
// before the script class is loaded, since linking is what fails.
TEST(PlayerScriptRows, AClassLackingAnyOfThemStaysUnlinked)
{
    // "onturbopad" is never sent, and "m_attackdir" is the last member looked up.
    for (const char* missing : {"onturbopad", "onlanded", "m_attackdir", "m_candospin"}) {
        NativeWorld world({{kHeroTypes}});
        const host::ConsoleCapture log;
        AsmClass& native = world.GetNativeClass("hero");
        std::erase_if(native.functions,
                      [missing](const auto& item) { return item.name == missing; });
        std::erase_if(native.members, [missing](const auto& item) { return item.name == missing; });
        world.Class("myhero", "hero");
        EXPECT_FALSE(world.GetLoadedClass("myhero").IsLinked()) << missing;
    }
}

// The events mark an arrival at 0 or 1, not the level itself, so setting a full chain to full
// again sends nothing.
TEST(PlayerScriptRows, TheHeroHearsOnceWhenTheChainBecomesFullOrEmpty)
{
    const LeakCheck leaks;
    SceneFixture scene{{{kHeroTypes}}};
    RegisterChainBehavior();
    scene.AddClass("chain", {.behavior = ChainLink::kBehaviorName});
    AsmClass& hero =
        scene.scripts.Class("myhero", "hero").Member("full", kInt).Member("empty", kInt);
    hero.Event("onfullchargechain").Increment("full");
    hero.Event("onemptychargechain").Increment("empty");
    Creature& creature = scene.Birth({.scriptClass = &scene.scripts.GetLoadedClass("myhero")});
    ASSERT_NE(creature.GetScriptObject(), nullptr);
    Chain::SetNumLinks(1);
    ASSERT_NE(Chain::Create(creature), nullptr);
    ScriptObject& script = *creature.GetScriptObject();

    Chain::SetCharge(0.5f, 0);
    Chain::SetCharge(1, 0);
    EXPECT_EQ(Member<int>(script, "full"), 1);
    Chain::SetCharge(1, 0);
    EXPECT_EQ(Member<int>(script, "full"), 1) << "already full";
    Chain::SetCharge(0, 0);
    EXPECT_EQ(Member<int>(script, "empty"), 1);

    // A ramp fires when it arrives.
    Chain::SetCharge(1, 0.5f);
    // Half of the ramp of 0.5: the level is 0.5 and nothing is sent. The next quarter second
    // reaches 1 and sends once; the one after finds the chain already full.
    Chain::UpdateChargeEffects(0.25f);
    EXPECT_EQ(Member<int>(script, "full"), 1);
    Chain::UpdateChargeEffects(0.25f);
    EXPECT_EQ(Member<int>(script, "full"), 2);
    Chain::UpdateChargeEffects(0.25f);
    EXPECT_EQ(Member<int>(script, "full"), 2);
    Chain::Destroy();
    // The link count is static and outlives the chain, so the default is put back for the tests
    // that follow.
    Chain::SetNumLinks(ChainParams{}.numLinks);
}

}  // namespace
}  // namespace game
