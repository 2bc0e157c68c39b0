/*
 * Recognises creature scripts by their class key, and narrows the object under construction to
 * such a script or to null.
 */
#include "game/creatures/OwnerScripts.h"

#include "script/ScriptObject.h"

namespace game {

bool IsCreatureScript(const ScriptObject& object)
{
    static const Symbol key("creaturescript", false);
    return object.IsA(key);
}

ScriptObject* GetConstructingCreatureScript()
{
    ScriptObject* owner = ScriptObject::GetConstructingObject();
    return owner && IsCreatureScript(*owner) ? owner : nullptr;
}

}  // namespace game
