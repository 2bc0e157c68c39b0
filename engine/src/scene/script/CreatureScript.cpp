/*
 * Finds the script of a creature and starts animations for it. PlayAnimation returns a task that
 * drives the animation and watches for its end, while StartAnimation just starts the sequence and
 * leaves the animating flag and number alone.
 */
#include "scene/script/CreatureScript.h"

#include "anim/AnimationInst.h"
#include "anim/graph/AnimationDef.h"
#include "scene/script/AnimationWait.h"
#include "script/ScriptNames.h"
#include "script/ScriptWaits.h"

namespace qelScene {

CreatureScript* CreatureScript::Of(const Creature* creature)
{
    BaseCreatureScript* script = creature ? creature->GetScriptObject() : nullptr;
    const bool fits = script && script->IsA(names::kCreatureScript);
    return fits ? static_cast<CreatureScript*>(script) : nullptr;
}

void CreatureScript::StopObject()
{
    if (Creature* creature = GetCreature()) {
        for (ComponentKind kind : kBoneTrackerKinds) {
            creature->SetComponent(kind, nullptr);
        }
    }
    BaseCreatureScript::StopObject();
}

ScriptTask* CreatureScript::PlayAnimation(const Symbol& name, int count)
{
    // An animation instance implies a creature, so GetCreature can be dereferenced below.
    if (name.IsEmpty() || !GetAnimInst()) {
        return nullptr;
    }
    // A missing animation still gives the script something to wait for, a delay of 10, where null
    // would mean no task.
    if (!HasNamedAnimation(name)) {
        return new (AllocKind::ScriptInst) DelayWait(kMissingAnimationDelay);
    }
    return new (AllocKind::ScriptInst)
        AnimationWait(*GetCreature(), {.name = name, .count = count});
}

void CreatureScript::StartAnimation(const Symbol& name)
{
    if (AnimationInst* animation = GetAnimInst()) {
        // Uses layer 0, as the waits do.
        animation->PlaySequenceByName(name, GetCreature(), 0);
    }
}

bool CreatureScript::HasNamedAnimation(const Symbol& name) const
{
    const AnimationInst* animation = GetAnimInst();
    return animation && animation->GetDef().FindState(name);
}

AnimationInst* CreatureScript::GetAnimInst() const
{
    return GetCreature() ? GetCreature()->GetAnimInst() : nullptr;
}

}  // namespace qelScene
