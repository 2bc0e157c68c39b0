#include "game/creatures/level/BaseGunkScript.h"

#include "scene/CreatureManager.h"
#include "script/ScriptNames.h"

namespace game {

const BaseGunkScript* BaseGunkScript::From(const ScriptObject& object)
{
    return object.IsA(names::kBaseGunkScript) ? static_cast<const BaseGunkScript*>(&object)
                                              : nullptr;
}

void BaseGunkScript::Die()
{
    if (Creature* creature = GetCreature()) {
        qelScene::KillCreature(creature);
    }
}

}  // namespace game
