/*
 * Keeps a gunk creature updating and stops collision reports before the base class sees them.
 */
#include "game/creatures/level/BaseGunkScript.h"

#include "scene/CreatureManager.h"
#include "scene/CreatureMessage.h"
#include "script/ScriptNames.h"

namespace game {

const BaseGunkScript* BaseGunkScript::From(const ScriptObject& object)
{
    // Gives null instead of casting an object of an unrelated class.
    return object.IsA(names::kBaseGunkScript) ? static_cast<const BaseGunkScript*>(&object)
                                              : nullptr;
}

void BaseGunkScript::PrepareStart(int)
{
    if (Creature* creature = GetCreature()) {
        // An interval of 0 leaves no wait between updates.
        creature->SetUpdateInterval(0);
    }
}

bool BaseGunkScript::Tick(float dt)
{
    Update(dt);
    return false;
}

bool BaseGunkScript::HandleMessage(CreatureMessage& message)
{
    if (message.GetId() == MessageId::CollisionReport) {
        // Answering true marks the report as handled, so it goes no further.
        return true;
    }
    return CreatureScript::HandleMessage(message);
}

void BaseGunkScript::Die()
{
    if (Creature* creature = GetCreature()) {
        qelScene::KillCreature(creature);
    }
}

}  // namespace game
