/*
 * Checks how pad input becomes attacks: charging and releasing the smash, picking a whip target
 * and the side to lean to, and throwing the grapple. The hero runs a script class assembled in the
 * fixture, whose events count their calls, and tests read those counters and "m_attackdir" back
 * through Script. Targets come from the global AutoTargetRegistry, so a test registers a creature
 * there before it presses a button or asks for a target.
 */
#include "core/math/Angle.h"
#include "game/creatures/targets/AutoTarget.h"
#include "game/player/behaviors/FightAnimStates.h"
#include "game/player/chain/Chain.h"
#include "game/player/combat/PlayerAttackInput.h"
#include "game/player/scripts/TargetInfoRecord.h"
#include "scene/script/BaseCreatureScript.h"
#include "tests/game/player/combat/CombatFixture.h"
#include "tests/support/script/ScriptWorld.h"

#include <cmath>

namespace game {
namespace {

using Run = FakeBehavior<PlayerBehaviorKind::Run>;
using support::kInt;
using support::Member;

/// The hero on the ground in its script's class, which counts the chain's charge events and may
/// smash and whip; its whip looks 45 degrees either side and leans beyond 20.
class AttackInputTest : public CombatFixture {
protected:
    AttackInputTest()
    {
        Run::Reset();
        Run::Register();
        AutoTargetRegistry::Create();
        support::AsmClass& script = scene.scripts.Class("myhero", "playerscript")
                                        .Member("charges", kInt)
                                        .Member("ends", kInt)
                                        .Member("throws", kInt);
        script.Event("onstartchargechain").Increment("charges");
        script.Event("onendchargechain").Increment("ends");
        script.Event("onstartthrowgrapple").Increment("throws");
    }
    // The chain's charge is static and outlives the fixture, so it is put back to zero for the
    // next test.
    ~AttackInputTest() override
    {
        Chain::SetCharge(0, 0);
        AutoTargetRegistry::Destroy();
    }

    // Call it before Script, which reads the hero's script object. Without the two flags the
    // script would not allow the smash and the whip.
    Player& BirthArmedHero()
    {
        Player& player = BirthHeroAt({0, 0, 0, 1}, {}, {}, "myhero");
        const ScriptObject& script = *hero->GetScriptObject();
        Member<bool>(script, "m_candosmash") = true;
        Member<bool>(script, "m_candowhip") = true;
        // The record is a view into the script's own array, so assigning through it changes the
        // script even though `whip` itself is const. Element 0 is the one the whip reads.
        const TargetInfoRecord whip = TargetInfoArray::Element(script, 0);
        using R = TargetInfoRecord;
        whip[R::coneAngle] = 45.0f;
        whip[R::maxDistance] = 500.0f;
        whip[R::maxHeight] = 100.0f;
        whip[R::angleWeight] = 100.0f;
        whip[R::distanceWeight] = 1.0f;
        whip[R::sideAngle] = 20.0f;
        return player;
    }

    int32_t Script(const char* member) const
    {
        return Member<int32_t>(*hero->GetScriptObject(), member);
    }
};

TEST_F(AttackInputTest, HoldingSmashChargesTheChainAndLettingGoSmashesAhead)
{
    Player& player = BirthArmedHero();
    // Starts at a value other than 0, so the 0 at the end shows that the smash wrote its
    // direction.
    Member<int32_t>(*hero->GetScriptObject(), "m_attackdir") = 2;
    Pad(host::kPadCircle);
    // Five frames with the button held, yet one "onstartchargechain": the event marks the start of
    // a charge and does not repeat.
    Frames(player, 5);
    EXPECT_EQ(Script("charges"), 1);
    EXPECT_EQ(Chain::GetCharge(), 1) << "at once, with no ramp time";
    EXPECT_TRUE(player.GetAttackInput()->IsCharging());

    Pad(0);
    Frames(player, 1);
    EXPECT_EQ(Script("ends"), 1);
    EXPECT_FALSE(player.GetAttackInput()->IsCharging());
    EXPECT_EQ(player.GetAnimRequester()->GetCurrentState(), FightAnim::kSmashOnce);
    EXPECT_EQ(Script("m_attackdir"), 0);
}

TEST_F(AttackInputTest, AWhipOnTheGroundLeansToTheSideOfItsTarget)
{
    // Bearing 0 lies along +x. All three are inside the 45 degree cone: 10 is within the side
    // angle of 20 and gives 0, while -30 and 35 are beyond it and give 2 and 1.
    const struct {
        float bearing;
        int32_t side;
    } cases[] = {{-30, 2}, {10, 0}, {35, 1}};
    Player& player = BirthArmedHero();
    for (const auto& [bearing, side] : cases) {
        // A fresh registry leaves the new creature as the only candidate; those of earlier passes
        // stay in the scene but are no longer registered.
        AutoTargetRegistry::Destroy();
        AutoTargetRegistry::Create();
        const float radians = DegreesToRadians(bearing);
        // 200 units away, well inside the whip's 500; a bearing of 35 puts the target at about
        // (164, 115).
        Creature& target = BirthThing({200 * std::cos(radians), 200 * std::sin(radians), 0, 1});
        AutoTargetRecord record;
        record.creature = WeakPtr<Creature>(&target);
        AutoTargetRegistry::Get().Register(1, record);
        // No case expects -1, so a direction left over from the pass before cannot pass for a new
        // one.
        Member<int32_t>(*hero->GetScriptObject(), "m_attackdir") = -1;
        // Pressed for one frame and released for one, so that the next pass starts with a new
        // press.
        Pad(host::kPadSquare);
        Frames(player, 1);
        Pad(0);
        Frames(player, 1);
        EXPECT_EQ(player.GetTarget().creature, &target) << bearing;
        EXPECT_EQ(Script("m_attackdir"), side) << bearing;
    }
}

TEST_F(AttackInputTest, TheWhipThrowsTheGrappleOnlyAtAGrappleSphere)
{
    scene.scripts.Class("grapplespherescript", "creaturescript");
    // Derives from "grapplespherescript" and has another name, so the hero must recognise the base
    // class and not just an exact match.
    scene.scripts.Class("hook", "grapplespherescript");
    scene.scripts.Class("post", "creaturescript");
    Player& player = BirthArmedHero();
    const struct {
        const char* script;
        int throws;
    } cases[] = {{"post", 0}, {"hook", 1}};
    // The counter is not reset between cases, so the order counts: "post" has to leave it at 0
    // before "hook" raises it to 1.
    for (const auto& [script, throws] : cases) {
        AutoTargetRegistry::Destroy();
        AutoTargetRegistry::Create();
        Creature& target = scene.Birth(
            {.position = {200, 0, 0, 1}, .scriptClass = &scene.scripts.GetLoadedClass(script)});
        AutoTargetRecord record;
        record.creature = WeakPtr<Creature>(&target);
        AutoTargetRegistry::Get().Register(1, record);
        player.FindAttackTarget(AttackKind::Whip);
        // Both scripts must be targeted alike, so that the throw depends on the script's class
        // alone.
        ASSERT_EQ(player.GetTarget().creature, &target) << script;
        player.OnAttackAnimEvent(static_cast<int32_t>(AttackAnimEvent::Whip), 0);
        EXPECT_EQ(Script("throws"), throws) << script;
    }
}

}  // namespace
}  // namespace game
