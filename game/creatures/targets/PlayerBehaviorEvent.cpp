/*
 * Passes the hero's behaviour codes on to the creature scripts that subscribed. A script value's
 * InitMember lists its owner once, in a singleton that must exist by then or the owner goes
 * unlisted, and Broadcast walks that list, sending the code and clearing out dead entries.
 */
#include "game/creatures/targets/PlayerBehaviorEvent.h"

#include "game/creatures/OwnerScripts.h"
#include "scene/script/CreatureScript.h"

namespace game {

void PlayerBehaviorEventRegistry::Create()
{
    assert(!s_instance);
    s_instance = new (AllocKind::Game) PlayerBehaviorEventRegistry;
}

void PlayerBehaviorEventRegistry::Destroy()
{
    delete std::exchange(s_instance, nullptr);
}

PlayerBehaviorEventRegistry& PlayerBehaviorEventRegistry::Get()
{
    assert(s_instance);
    return *s_instance;
}

void PlayerBehaviorEventRegistry::Add(ScriptObject& object)
{
    for (const GCHandle<ScriptObject>& listed : m_objects) {
        if (listed.Get() == &object) {
            return;
        }
    }
    m_objects.PushFront(&object);
}

void PlayerBehaviorEventRegistry::Broadcast(int32_t code)
{
    // Only the outermost broadcast unlinks entries. A handler may broadcast again, and a removal
    // by that inner walk could free the node on which the outer one stands.
    const bool outermost = !std::exchange(m_broadcasting, true);
    m_objects.RemoveIf([&](const GCHandle<ScriptObject>& listed) {
        ScriptObject* object = listed.Get();
        const GCPin pin(object);
        if (!object || !object->GetData()) {
            return outermost;
        }
        CreatureScript::Send_onplayerbehavior(*object, code);
        return false;
    });
    m_broadcasting = !outermost;
}

void PlayerBehaviorEvent::InitMember(ScriptObject& owner)
{
    if (!IsCreatureScript(owner)) {
        return;
    }
    m_owner = &owner;
    if (PlayerBehaviorEventRegistry::Exists()) {
        PlayerBehaviorEventRegistry::Get().Add(owner);
    }
}

}  // namespace game
