/*
 * Gives scripts their values for signal boxes, channels and groups. Each value holds a counted
 * reference to the object that `SignalManager` keeps under its name; channel and group values also
 * remember the owning script as the sender. Without a manager a newly named value has no object,
 * and its calls do nothing. A channel value also makes its owner a member, from `InitMember` until
 * it is renamed or destroyed.
 */
#include "game/creatures/SignalValues.h"

#include "scene/script/BaseCreatureScript.h"
#include "script/ScriptNames.h"

namespace game {
namespace {

RefPtr<SignalboxObject> FindOrCreateBox(const Symbol& name)
{
    SignalManager* manager = SignalManager::Get();
    return manager ? manager->FindOrCreateBox(String(name.GetText())) : nullptr;
}

RefPtr<SignalChannelObject> FindOrCreateChannel(const Symbol& name)
{
    SignalManager* manager = SignalManager::Get();
    // Only channels refuse an empty name, so unnamed channel values do not end up sharing one
    // channel; boxes and groups look it up like any other.
    return manager && !name.IsEmpty() ? manager->FindOrCreateChannel(name) : nullptr;
}

RefPtr<SignalGroupObject> FindOrCreateGroup(const Symbol& name)
{
    SignalManager* manager = SignalManager::Get();
    return manager ? manager->FindOrCreateGroup(name) : nullptr;
}

}  // namespace

Signalbox::Signalbox(const Symbol& name) : m_box(FindOrCreateBox(name)) {}

void Signalbox::Listen(BaseCreatureScript* listener)
{
    if (m_box && listener) {
        m_box->AddListener(listener->GetCreature());
    }
}

void Signalbox::AttachListener(Creature* creature)
{
    if (m_box && creature) {
        m_box->AddListener(creature);
    }
}

void Signalbox::SetName(const Symbol& name)
{
    // Only this value moves to the other box; listeners that it added to the old one are not taken
    // along.
    m_box = FindOrCreateBox(name);
}

bool Signalbox::SendTo(const Symbol& name, int32_t value)
{
    SignalManager* manager = SignalManager::Get();
    // Only looks the box up, so an unknown name creates nothing and answers false. True means that
    // the box exists, not that anyone listened.
    const RefPtr<SignalboxObject> box(manager ? manager->FindBox(String(name.GetText())) : nullptr);
    if (!box) {
        return false;
    }
    box->Send(value);
    return true;
}

void Signalbox::Send(int32_t value)
{
    if (const RefPtr<SignalboxObject> box = m_box) {
        box->Send(value);
    }
}

void Signalbox::BroadcastToListeners(int32_t value)
{
    if (const RefPtr<SignalboxObject> box = m_box) {
        box->SendIntMessage(value);
    }
}

SignalChannel::SignalChannel(const Symbol& name) : m_channel(FindOrCreateChannel(name)) {}

SignalChannel::~SignalChannel()
{
    if (m_channel) {
        m_channel->RemoveMember(m_owner.Get());
    }
}

void SignalChannel::InitMember(ScriptObject& owner)
{
    if (owner.IsA(names::kBaseScript)) {
        m_owner = GCHandle<ScriptObject>(&owner);
    }
    // The constructor finds the channel before any owner is known, so joining has to wait until
    // `m_owner` is set here.
    if (m_channel) {
        m_channel->AddMember(m_owner.Get());
    }
}

void SignalChannel::SetName(const Symbol& name)
{
    // Leaving comes first: once `m_channel` is replaced the old channel is out of reach, and the
    // owner would remain its member.
    if (m_channel) {
        m_channel->RemoveMember(m_owner.Get());
    }
    m_channel = FindOrCreateChannel(name);
    if (m_channel) {
        m_channel->AddMember(m_owner.Get());
    }
}

/// The value may be destroyed by the scripts that hear it, so the channel is held apart.
void SignalChannel::Broadcast(int32_t value)
{
    if (const RefPtr<SignalChannelObject> channel = m_channel) {
        // The value's own `m_receiveOwn` goes along only here; a ranged broadcast has no such
        // argument, and a group's passes false.
        channel->Broadcast(m_owner.Get(), value, m_receiveOwn);
    }
}

void SignalChannel::BroadcastRange(int32_t value, float range)
{
    if (const RefPtr<SignalChannelObject> channel = m_channel) {
        channel->BroadcastRange(m_owner.Get(), value, range);
    }
}

void SignalChannel::AddToGroup(const Symbol& groupName)
{
    if (m_channel) {
        m_channel->AddToGroup(groupName);
    }
}

Creature* SignalChannel::GetLastSendCreature() const
{
    return m_channel ? m_channel->GetLastSender() : nullptr;
}

SignalGroup::SignalGroup() : m_group(FindOrCreateGroup(Symbol())) {}

SignalGroup::SignalGroup(const Symbol& name) : m_group(FindOrCreateGroup(name)) {}

SignalGroup& SignalGroup::operator=(const SignalGroup& other)
{
    // `m_owner` is not copied, so broadcasts from this value still name its own script as the
    // sender.
    m_group = other.m_group;
    return *this;
}

void SignalGroup::InitMember(ScriptObject& owner)
{
    // Stricter than a channel, which accepts any base script; with another owner `m_owner` stays
    // unset.
    if (owner.IsA(names::kCreatureScript)) {
        m_owner = GCHandle<ScriptObject>(&owner);
    }
}

void SignalGroup::SetName(const Symbol& name)
{
    m_group = FindOrCreateGroup(name);
}

void SignalGroup::AddSignalChannel(const Symbol& channelName)
{
    if (m_group) {
        m_group->AddChannelByName(channelName);
    }
}

void SignalGroup::Broadcast(int32_t value)
{
    if (const RefPtr<SignalGroupObject> group = m_group) {
        group->Broadcast(m_owner.Get(), value, false);
    }
}

}  // namespace game
