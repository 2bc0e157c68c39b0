/*
 * Sets the planning-barrier flag on a creature's bodies during preparation, and turns a script's
 * animation request into a task to wait for.
 */
#include "game/creatures/AnimBlockableScript.h"

#include "collision/Collideable.h"
#include "scene/script/AnimationWait.h"

namespace game {

void AnimBlockableScript::PrepareStart([[maybe_unused]] int value)
{
    Creature* creature = GetCreature();
    for (Collideable* body = creature ? creature->GetFirstCollideable() : nullptr; body;
         body = body->GetNextOfOwner()) {
        body->SetFlags(body->GetFlags() | CollisionFlag::kPlanningBarrier, body->GetMask());
    }
}

ScriptTask* AnimBlockableScript::PlayAnimation(const Symbol& name, [[maybe_unused]] int count)
{
    if (name.IsEmpty() || !HasNamedAnimation(name)) {
        return nullptr;
    }
    // Set only once the name is known to be playable, so a refused request leaves the member as it
    // was.
    s_updateAnims.Set(*this, true);
    return new (AllocKind::ScriptInst) AnimationWait(*GetCreature(), {.name = name, .count = 1});
}

}  // namespace game
