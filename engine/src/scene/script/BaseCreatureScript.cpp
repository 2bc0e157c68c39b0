/*
 * Ties a script object to its creature, from which it takes its thread and to which it hands its
 * time group. While no creature is bound, the thread is null and a time group is ignored.
 */
#include "scene/script/BaseCreatureScript.h"

#include "scene/Creature.h"
#include "script/ScriptNames.h"

namespace qelScene {

const BaseCreatureScript* BaseCreatureScript::From(const ScriptObject& object)
{
    // The cast below is unchecked, so the class test has to come first.
    const bool fits = object.IsA(names::kBaseCreatureScript);
    return fits ? static_cast<const BaseCreatureScript*>(&object) : nullptr;
}

void BaseCreatureScript::StartObject()
{
    PrepareStart(0);
    BaseScript::StartObject();
}

Thread* BaseCreatureScript::GetThread() const
{
    return m_creature ? &m_creature->GetThread() : nullptr;
}

void BaseCreatureScript::SetTimeScaleGroup(TimeGroup& group)
{
    if (m_creature) {
        m_creature->SetTimeGroup(group);
    }
}

Creature* GetCreatureOf(const ScriptObject& object)
{
    const BaseCreatureScript* script = BaseCreatureScript::From(object);
    return script ? script->GetCreature() : nullptr;
}

}  // namespace qelScene
