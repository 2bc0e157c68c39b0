/*
 * Searches an object's class for a member that matches in both name and kind; one with the right
 * name but another kind is passed over.
 */
#include "game/player/motion/NamedMember.h"

#include "script/ScriptDecl.h"

namespace game {

int32_t FindMemberOffsetByName(const ScriptObject& object, const Symbol& name, ScriptTypeKind kind)
{
    for (const ScriptMemberDecl* member : object.GetClass()->GetUniqueMembers()) {
        if (member->GetName().key == name && member->GetType().GetKind() == kind) {
            return static_cast<int32_t>(member->GetOffset());
        }
    }
    return -1;
}

}  // namespace game
