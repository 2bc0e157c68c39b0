#include "scene/script/BaseCreatureScript.h"

#include "scene/Creature.h"

namespace qelScene {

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

}  // namespace qelScene
