#pragma once

#include "game/creatures/SignalManager.h"
#include "script/binding/Descriptor.h"

// The script values that name a signal box, channel or group. Every value of one name shares the
// object that the signal manager finds under it.

namespace qelScene {
class BaseCreatureScript;
}

namespace game {

/// A counted reference to a box; assigning shares it.
class Signalbox {
public:
    Signalbox() = default;
    explicit Signalbox(const Symbol& name);

    /// Adds the script's creature to the listeners.
    void Listen(BaseCreatureScript* listener);
    void AttachListener(Creature* creature);
    /// Names another box, made when there is none; the old one keeps its listeners.
    void SetName(const Symbol& name);
    /// Sends on the box of that name, if there is one; makes none.
    static bool SendTo(const Symbol& name, int32_t value);
    /// "onintmsg", then "onsignalbox", on the value's own box.
    void Send(int32_t value);
    void BroadcastToListeners(int32_t value);
    int32_t GetId() const { return m_box ? m_box->GetId() : 0; }

    SignalboxObject* GetBox() const { return m_box.Get(); }

private:
    RefPtr<SignalboxObject> m_box;
};

/// A channel together with the script object that holds the value, which joins it as a member.
/// Assigning leaves a channel as it is.
class SignalChannel : Unassignable {
public:
    SignalChannel() = default;
    /// The empty name names no channel.
    explicit SignalChannel(const Symbol& name);
    ~SignalChannel();
    SignalChannel(const SignalChannel&) = delete;
    SignalChannel& operator=(const SignalChannel&) = delete;

    /// A script object becomes the owner and joins the channel.
    void InitMember(ScriptObject& owner);

    /// Leaves the channel for the one of that name, or none for the empty name.
    void SetName(const Symbol& name);
    Symbol GetName() const { return m_channel ? m_channel->GetName() : Symbol(); }
    void ReceiveOwnMessages(bool receive) { m_receiveOwn = receive; }
    void Broadcast(int32_t value);
    void BroadcastRange(int32_t value, float range);
    void AddToGroup(const Symbol& groupName);
    int32_t GetId() const { return m_channel ? m_channel->GetId() : 0; }
    /// Null when none has sent, or it is gone.
    Creature* GetLastSendCreature() const;

    SignalChannelObject* GetChannel() const { return m_channel.Get(); }
    ScriptObject* GetOwner() const { return m_owner.Get(); }

private:
    RefPtr<SignalChannelObject> m_channel;
    GCHandle<ScriptObject> m_owner;
    bool m_receiveOwn = false;
};

/// A counted reference to a group, and the creature script that holds the value. Assigning shares
/// the group and keeps the owner.
class SignalGroup {
public:
    /// Names the group of the empty name, which all unnamed values share.
    SignalGroup();
    explicit SignalGroup(const Symbol& name);
    SignalGroup(const SignalGroup& other) : m_group(other.m_group) {}
    SignalGroup& operator=(const SignalGroup& other);

    /// A creature script becomes the owner.
    void InitMember(ScriptObject& owner);

    void SetName(const Symbol& name);
    void AddSignalChannel(const Symbol& channelName);
    void Broadcast(int32_t value);
    int32_t GetId() const { return m_group ? m_group->GetId() : 0; }

    SignalGroupObject* GetGroup() const { return m_group.Get(); }

private:
    RefPtr<SignalGroupObject> m_group;
    GCHandle<ScriptObject> m_owner;
};

}  // namespace game
