#pragma once

#include "core/containers/Array.h"
#include "core/containers/Map.h"
#include "core/object/GCPtr.h"
#include "core/object/RefCounted.h"
#include "core/object/RefPtr.h"
#include "core/object/WeakPtr.h"
#include "core/text/String.h"
#include "core/text/Symbol.h"
#include "game/Namespace.h"
#include "scene/Creature.h"
#include "script/ScriptObject.h"

// The shared objects through which scripts send each other small integer signals. Script values
// hold them by counted reference; the signal manager only finds them by name.

namespace game {

class SignalGroupObject;

/// A named list of listening creatures. A creature that is gone is skipped, so its region may be
/// dumped while it listens.
class SignalboxObject final : public RefCounted {
public:
    explicit SignalboxObject(const String& name);
    ~SignalboxObject() override;
    SignalboxObject(const SignalboxObject&) = delete;
    SignalboxObject& operator=(const SignalboxObject&) = delete;

    /// Nonzero, and unique while the box lives.
    int32_t GetId() const { return m_id; }
    const String& GetName() const { return m_name; }

    /// Duplicates are kept. Returns the new entry's index.
    uint32_t AddListener(Creature* creature);
    /// Empties every entry of the creature; the count stays.
    void RemoveListener(const Creature* creature);
    void ClearListeners();
    uint32_t GetListenerCount() const { return m_listeners.GetCount(); }
    /// Null for an empty entry, or a creature that is gone.
    Creature* GetListener(uint32_t index) const { return m_listeners[index].Get(); }

    /// "onintmsg" on every listener's script, in index order.
    void SendIntMessage(int32_t value);
    /// "onsignalbox" with the box's id on every listener's script, in index order.
    void SendSignalbox(int32_t value);
    /// The first to all listeners, then the second.
    void Send(int32_t value);

private:
    friend class SignalManager;

    template <class Deliver>
    void ForEachListener(Deliver deliver);

    int32_t m_id;
    bool m_registered = false;
    String m_name;
    Array<WeakPtr<Creature>> m_listeners{AllocKind::Game};
};

/// A named list of member script objects, which may join groups.
class SignalChannelObject final : public RefCounted {
public:
    explicit SignalChannelObject(const Symbol& name);
    ~SignalChannelObject() override;
    SignalChannelObject(const SignalChannelObject&) = delete;
    SignalChannelObject& operator=(const SignalChannelObject&) = delete;

    int32_t GetId() const { return m_id; }
    const Symbol& GetName() const { return m_name; }

    /// Appends the object, or an empty entry without one; duplicates are kept. Returns the index.
    uint32_t AddMember(ScriptObject* object);
    /// Empties every entry of the object, or without one every entry whose object is gone.
    void RemoveMember(const ScriptObject* object);
    void ClearMembers();
    uint32_t GetMemberCount() const { return m_members.GetCount(); }
    ScriptObject* GetMember(uint32_t index) const { return m_members[index].Get(); }

    /// "onsignal" on every member that has its data; the sender only when `receiveOwn`.
    void Broadcast(ScriptObject* sender, int32_t value, bool receiveOwn);
    /// "onrangesignal" on every other creature script member whose creature lies nearer than
    /// `range` to the sender's. Only a creature script with a creature sends.
    void BroadcastRange(ScriptObject* sender, int32_t value, float range);
    /// Joins the group of that name, which is made when there is none.
    void AddToGroup(const Symbol& groupName);
    bool IsInGroup(const Symbol& groupName) const { return m_groups.contains(groupName); }

    /// Null when no creature script has sent, or its creature is gone.
    Creature* GetLastSender() const { return m_lastSender.Get(); }

private:
    friend class SignalManager;

    void RecordSender(ScriptObject* sender);

    int32_t m_id;
    bool m_registered = false;
    Symbol m_name;
    Map<Symbol, RefPtr<SignalGroupObject>> m_groups;
    Array<GCHandle<ScriptObject>> m_members{AllocKind::Game};
    WeakPtr<Creature> m_lastSender;
};

/// A named set of channels, held weakly.
class SignalGroupObject final : public RefCounted {
public:
    explicit SignalGroupObject(const Symbol& name);
    ~SignalGroupObject() override;
    SignalGroupObject(const SignalGroupObject&) = delete;
    SignalGroupObject& operator=(const SignalGroupObject&) = delete;

    int32_t GetId() const { return m_id; }
    const Symbol& GetName() const { return m_name; }

    /// Replaces any channel of the same name.
    void AddChannel(SignalChannelObject& channel);
    /// False, and nothing changes, when no channel of that name is registered.
    bool AddChannelByName(const Symbol& name);
    void ClearChannels() { m_channels.clear(); }
    uint32_t GetChannelCount() const { return uint32_t(m_channels.size()); }

    /// Broadcasts on each channel that still lives, in ascending order of their names.
    void Broadcast(ScriptObject* sender, int32_t value, bool receiveOwn);

private:
    friend class SignalManager;

    int32_t m_id;
    bool m_registered = false;
    Symbol m_name;
    Map<Symbol, WeakPtr<SignalChannelObject>> m_channels;
};

}  // namespace game
