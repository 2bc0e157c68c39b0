/*
 * Looks up an emitter's creature class as the emitter is built, and overwrites the position and
 * strength of its one attractor in place whenever the script sets them.
 */
#include "game/creatures/level/EmitterScripts.h"

#include "scene/classes/CreatureFactory.h"

namespace game {

CreatureEmitterScript::CreatureEmitterScript(ScriptClass* scriptClass)
    : ZubCreatureScript(scriptClass), m_attractor(MakeRef<Attractor>(AllocKind::RefCountObj))
{
    if (const Symbol name = s_emittedObject.Get(*this); !name.IsEmpty()) {
        FindCreatureFactory(String(name.GetText()));
    }
}

void CreatureEmitterScript::SetAttractor(const Vec4& position, float strength)
{
    m_attractor->position = position;
    m_attractor->strength = strength;
}

}  // namespace game
