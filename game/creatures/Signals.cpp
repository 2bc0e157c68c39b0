/*
 * Delivers integer signals from one script to others through three kinds of counted objects. A box
 * sends to the scripts of the creatures it lists weakly, a channel to its member script objects,
 * and a group passes a broadcast on to its channels. A channel holds its groups by counted
 * reference while a group holds its channels weakly, so the two form no cycle. Handlers may change
 * the lists or let go of the object that is sending, so each send keeps a local reference to its
 * own object until it is done.
 */
#include "game/creatures/Signals.h"

#include "game/creatures/SignalManager.h"
#include "game/creatures/ZubCreatureScript.h"
#include "script/ScriptNames.h"

namespace game {
namespace {

/// Ids count up from 1; a 32-bit counter does not come round while the game runs.
int32_t NextSignalId()
{
    // Boxes, channels and groups draw from this one counter: if a box gets 1, the next object of
    // whichever kind gets 2. Zero stays free, and the script values return it when they hold no
    // object.
    static int32_t s_lastId = 0;
    return ++s_lastId;
}

/// The creature of a creature script, else null.
Creature* CreatureOfSender(const ScriptObject* sender)
{
    // The type is tested first because GetCreatureOf takes a reference and is meant here for
    // creature scripts only.
    if (!sender || !sender->IsA(names::kCreatureScript)) {
        return nullptr;
    }
    return GetCreatureOf(*sender);
}

}  // namespace

SignalboxObject::SignalboxObject(const String& name) : m_id(NextSignalId()), m_name(name) {}

SignalboxObject::~SignalboxObject()
{
    // Only a registered box has an entry to take out. The manager is looked up again because it
    // may be gone before the last reference is dropped.
    if (SignalManager* manager = SignalManager::Get(); manager && m_registered) {
        manager->RemoveBox(*this);
    }
}

uint32_t SignalboxObject::AddListener(Creature* creature)
{
    m_listeners.PushBack(WeakPtr<Creature>(creature));
    return m_listeners.GetCount() - 1;
}

void SignalboxObject::RemoveListener(const Creature* creature)
{
    // The walk goes on after a match because a creature may be listed twice. Entries are emptied
    // in place, so indexes given out by AddListener stay right and a send that is under way skips
    // none.
    for (WeakPtr<Creature>& listener : m_listeners) {
        if (listener.Get() == creature) {
            listener = nullptr;
        }
    }
}

void SignalboxObject::ClearListeners()
{
    m_listeners.Clear();
}

/// Listeners that the scripts add meanwhile are reached in the same pass, and the box lives on
/// though a script lets go of its last value.
template <class Deliver>
void SignalboxObject::ForEachListener(Deliver deliver)
{
    const RefPtr<SignalboxObject> keep(this);
    // The count is read anew each round and entries are reached by index, since a handler may make
    // the array grow and move. If a handler clears the list, the next test ends the walk.
    for (uint32_t i = 0; i < m_listeners.GetCount(); ++i) {
        if (ZubCreatureScript* script = ZubCreatureScript::Of(m_listeners[i].Get())) {
            // The handler may end its own creature, so the script is pinned until it returns.
            const GCPin pin(script);
            deliver(*script);
        }
    }
}

void SignalboxObject::SendIntMessage(int32_t value)
{
    ForEachListener(
        [value](ZubCreatureScript& script) { ZubCreatureScript::Send_onintmsg(script, value); });
}

void SignalboxObject::SendSignalbox(int32_t value)
{
    ForEachListener([this, value](ZubCreatureScript& script) {
        ZubCreatureScript::Send_onsignalbox(script, m_id, value);
    });
}

void SignalboxObject::Send(int32_t value)
{
    // Each pass keeps the box only for its own length. This reference spans both, so the second
    // pass still has a box when a handler of the first drops the last value.
    const RefPtr<SignalboxObject> keep(this);
    SendIntMessage(value);
    SendSignalbox(value);
}

SignalChannelObject::SignalChannelObject(const Symbol& name) : m_id(NextSignalId()), m_name(name) {}

SignalChannelObject::~SignalChannelObject()
{
    if (SignalManager* manager = SignalManager::Get(); manager && m_registered) {
        manager->RemoveChannel(*this);
    }
}

uint32_t SignalChannelObject::AddMember(ScriptObject* object)
{
    m_members.PushBack(GCHandle<ScriptObject>(object));
    return m_members.GetCount() - 1;
}

void SignalChannelObject::RemoveMember(const ScriptObject* object)
{
    for (GCHandle<ScriptObject>& member : m_members) {
        if (member.Get() == object) {
            member.Reset();
        }
    }
}

void SignalChannelObject::ClearMembers()
{
    m_members.Clear();
}

void SignalChannelObject::RecordSender(ScriptObject* sender)
{
    // A sender that is no creature script stores null here and so clears the creature recorded
    // before it.
    m_lastSender = CreatureOfSender(sender);
}

void SignalChannelObject::Broadcast(ScriptObject* sender, int32_t value, bool receiveOwn)
{
    const RefPtr<SignalChannelObject> keep(this);
    // Recorded before delivery, so that a handler asking for the last sender gets this one.
    RecordSender(sender);
    for (uint32_t i = 0; i < m_members.GetCount(); ++i) {
        // The handle is copied because a handler may add members and so move the array.
        const GCHandle<ScriptObject> member = m_members[i];
        ScriptObject* object = member.Get();
        if (!object || (object == sender && !receiveOwn) || !object->GetData()) {
            continue;
        }
        BaseScript::Send_onsignal(*object, m_id, value);
    }
}

void SignalChannelObject::BroadcastRange(ScriptObject* sender, int32_t value, float range)
{
    const Creature* senderCreature = CreatureOfSender(sender);
    // Leaving before RecordSender means that a refused send keeps the earlier last sender.
    if (!senderCreature) {
        return;
    }
    const RefPtr<SignalChannelObject> keep(this);
    RecordSender(sender);
    // Copied once, so every distance is measured from where the sender stood at the start, even if
    // a handler moves it.
    const Vec4 from = senderCreature->GetPosition();
    // Members that join during the walk wait for the next send, unlike in Broadcast. The second
    // test in the loop covers a list that a handler has cleared.
    const uint32_t count = m_members.GetCount();
    for (uint32_t i = 0; i < count && i < m_members.GetCount(); ++i) {
        const GCHandle<ScriptObject> member = m_members[i];
        ScriptObject* object = member.Get();
        const Creature* creature = object == sender ? nullptr : CreatureOfSender(object);
        if (!creature) {
            continue;
        }
        const float distance = Length(creature->GetPosition() - from);
        // The limit itself is outside: with a range of 10, a member at 9.5 is told 9.5 and one at
        // 10 hears nothing.
        if (distance < range) {
            CreatureScript::Send_onrangesignal(*object, m_id, value, distance);
        }
    }
}

void SignalChannelObject::AddToGroup(const Symbol& groupName)
{
    if (IsInGroup(groupName) || !SignalManager::Get()) {
        return;
    }
    RefPtr<SignalGroupObject> group = SignalManager::Get()->FindOrCreateGroup(groupName);
    group->AddChannel(*this);
    // The channel now keeps the group alive, while the group knows the channel only weakly.
    m_groups.emplace(groupName, std::move(group));
}

SignalGroupObject::SignalGroupObject(const Symbol& name) : m_id(NextSignalId()), m_name(name) {}

SignalGroupObject::~SignalGroupObject()
{
    if (SignalManager* manager = SignalManager::Get(); manager && m_registered) {
        manager->RemoveGroup(*this);
    }
}

void SignalGroupObject::AddChannel(SignalChannelObject& channel)
{
    // The entry of a channel that is gone stays, and counts in GetChannelCount, until it is
    // replaced or cleared.
    m_channels[channel.GetName()] = WeakPtr<SignalChannelObject>(&channel);
}

bool SignalGroupObject::AddChannelByName(const Symbol& name)
{
    SignalChannelObject* channel =
        SignalManager::Get() ? SignalManager::Get()->FindChannel(name) : nullptr;
    if (!channel) {
        return false;
    }
    // This links one way only: the channel takes no reference to the group, so it neither keeps it
    // alive nor reports it in IsInGroup.
    AddChannel(*channel);
    return true;
}

/// The walk takes the channels first, so that scripts may change the map as they answer.
void SignalGroupObject::Broadcast(ScriptObject* sender, int32_t value, bool receiveOwn)
{
    const RefPtr<SignalGroupObject> keep(this);
    // Counted references keep each channel alive until its turn, even when an earlier handler lets
    // go of it.
    Array<RefPtr<SignalChannelObject>> channels(AllocKind::Game);
    for (const auto& [name, channel] : m_channels) {
        if (channel.Get()) {
            channels.PushBack(RefPtr<SignalChannelObject>(channel.Get()));
        }
    }
    for (const RefPtr<SignalChannelObject>& channel : channels) {
        channel->Broadcast(sender, value, receiveOwn);
    }
}

}  // namespace game
