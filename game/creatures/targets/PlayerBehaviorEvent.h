#pragma once

#include "core/containers/SList.h"
#include "core/object/GCPtr.h"
#include "game/Namespace.h"
#include "script/binding/Descriptor.h"

namespace game {

/// The creature scripts that hear the hero's behaviour codes ("onplayerbehavior"). An object stays
/// listed until a broadcast finds it gone.
class PlayerBehaviorEventRegistry {
public:
    static void Create();
    static void Destroy();
    static bool Exists() { return s_instance != nullptr; }
    static PlayerBehaviorEventRegistry& Get();

    /// Nothing when the object is listed already.
    void Add(ScriptObject& object);
    /// To each listed object that is alive and has its data, newest first; drops the others. A
    /// handler may add objects, which hear the next broadcast.
    void Broadcast(int32_t code);

    uint32_t GetCount() const { return m_objects.GetCount(); }

private:
    SList<GCHandle<ScriptObject>, AllocKind::Game> m_objects;
    bool m_broadcasting = false;

    static inline PlayerBehaviorEventRegistry* s_instance = nullptr;
};

/// A creature script's subscription to the hero's behaviour codes, made when the object starts.
class PlayerBehaviorEvent : public Unassignable {
public:
    void InitMember(ScriptObject& owner);

private:
    GCHandle<ScriptObject> m_owner;
};

static_assert(sizeof(PlayerBehaviorEvent) == 4);

class PlayerBehaviorEventDescriptor final : public ValueDescriptor<PlayerBehaviorEvent, 4, 4> {
public:
    PlayerBehaviorEventDescriptor() : ValueDescriptor("PlayerBehaviorEvent") {}
};

}  // namespace game
