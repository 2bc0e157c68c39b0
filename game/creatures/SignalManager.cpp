/*
 * Keeps three maps from names to raw pointers and hands the objects out as counted references,
 * which are what keeps them alive. An entry and its object's `m_registered` flag go together:
 * creating sets both, while replacing, removing and resetting clear the flag. A reset holds the
 * objects, empties them and then forgets their names. An object still held elsewhere lives on
 * without its name, and the next request for that name makes a new one.
 */
#include "game/creatures/SignalManager.h"

namespace game {
namespace {

/// Takes the entry out when it still names this object: a reset may have put another there.
template <class MapType, class Object>
void EraseIfSame(MapType& map, const typename MapType::key_type& name, Object& object)
{
    // If box A has lost its name to box B, `RemoveBox(A)` finds B in the entry and leaves it, so
    // `FindBox` still answers B.
    if (const auto found = map.find(name); found != map.end() && found->second == &object) {
        map.erase(found);
    }
}

}  // namespace

template <class MapType>
void SignalManager::UnregisterAll(MapType& map)
{
    // The flags go first, because after `clear` the objects could no longer be reached from here.
    // None is deleted, since the map does not own them.
    for (auto& [name, object] : map) {
        object->m_registered = false;
    }
    map.clear();
}

void SignalManager::Create()
{
    if (!s_instance) {
        s_instance = new (AllocKind::Game) SignalManager();
    }
}

void SignalManager::Destroy()
{
    // The pointer is emptied before the destructor runs, so `Get` already answers null while the
    // objects are being unregistered.
    delete std::exchange(s_instance, nullptr);
}

SignalManager::~SignalManager()
{
    UnregisterAll(m_boxes);
    UnregisterAll(m_channels);
    UnregisterAll(m_groups);
}

RefPtr<SignalboxObject> SignalManager::CreateBox(const String& name)
{
    RefPtr<SignalboxObject> box = MakeRef<SignalboxObject>(AllocKind::RefCountObj, name);
    // A new name yields a null entry; a known one yields the object about to be replaced, which is
    // only marked, not deleted, as others may hold it.
    SignalboxObject*& entry = m_boxes[name];
    if (entry) {
        entry->m_registered = false;
    }
    // The map's pointer does not count as a reference, so the box lives only as long as the caller
    // or someone else holds it.
    entry = box.Get();
    box->m_registered = true;
    return box;
}

RefPtr<SignalboxObject> SignalManager::FindOrCreateBox(const String& name)
{
    // An existing box is shared, whereas calling `CreateBox` directly would cut it off from its
    // name.
    SignalboxObject* box = FindBox(name);
    return box ? RefPtr<SignalboxObject>(box) : CreateBox(name);
}

RefPtr<SignalChannelObject> SignalManager::CreateChannel(const Symbol& name)
{
    RefPtr<SignalChannelObject> channel =
        MakeRef<SignalChannelObject>(AllocKind::RefCountObj, name);
    SignalChannelObject*& entry = m_channels[name];
    if (entry) {
        entry->m_registered = false;
    }
    entry = channel.Get();
    channel->m_registered = true;
    return channel;
}

RefPtr<SignalChannelObject> SignalManager::FindOrCreateChannel(const Symbol& name)
{
    SignalChannelObject* channel = FindChannel(name);
    return channel ? RefPtr<SignalChannelObject>(channel) : CreateChannel(name);
}

RefPtr<SignalGroupObject> SignalManager::CreateGroup(const Symbol& name)
{
    RefPtr<SignalGroupObject> group = MakeRef<SignalGroupObject>(AllocKind::RefCountObj, name);
    SignalGroupObject*& entry = m_groups[name];
    if (entry) {
        entry->m_registered = false;
    }
    entry = group.Get();
    group->m_registered = true;
    return group;
}

RefPtr<SignalGroupObject> SignalManager::FindOrCreateGroup(const Symbol& name)
{
    SignalGroupObject* group = FindGroup(name);
    return group ? RefPtr<SignalGroupObject>(group) : CreateGroup(name);
}

void SignalManager::RemoveBox(SignalboxObject& box)
{
    EraseIfSame(m_boxes, box.GetName(), box);
    box.m_registered = false;
}

void SignalManager::RemoveChannel(SignalChannelObject& channel)
{
    EraseIfSame(m_channels, channel.GetName(), channel);
    channel.m_registered = false;
}

void SignalManager::RemoveGroup(SignalGroupObject& group)
{
    EraseIfSame(m_groups, group.GetName(), group);
    group.m_registered = false;
}

void SignalManager::CollectBoxes(Array<RefPtr<SignalboxObject>>& boxes) const
{
    for (const auto& [name, box] : m_boxes) {
        boxes.PushBack(RefPtr<SignalboxObject>(box));
    }
}

void SignalManager::RemoveListenerEverywhere(const Creature* creature) const
{
    // The loop runs over a held copy: a box that dies on losing a listener takes its entry out,
    // which would upset a loop over the map itself.
    Array<RefPtr<SignalboxObject>> boxes(AllocKind::Game);
    CollectBoxes(boxes);
    for (const RefPtr<SignalboxObject>& box : boxes) {
        box->RemoveListener(creature);
    }
}

/// The boxes are held while they are emptied, since one may die as its listeners go.
void SignalManager::ResetBoxes()
{
    Array<RefPtr<SignalboxObject>> boxes(AllocKind::Game);
    CollectBoxes(boxes);
    for (const RefPtr<SignalboxObject>& box : boxes) {
        box->ClearListeners();
    }
    // Done while `boxes` still holds the collected boxes, so their entries cannot point at dead
    // objects when the flags are cleared.
    UnregisterAll(m_boxes);
}

void SignalManager::ResetChannels()
{
    Array<RefPtr<SignalChannelObject>> channels(AllocKind::Game);
    for (const auto& [name, channel] : m_channels) {
        channels.PushBack(RefPtr<SignalChannelObject>(channel));
    }
    for (const RefPtr<SignalChannelObject>& channel : channels) {
        channel->ClearMembers();
    }
    UnregisterAll(m_channels);
    // Groups are gathered only now, so one that died while the channels were emptied is not in the
    // list.
    Array<RefPtr<SignalGroupObject>> groups(AllocKind::Game);
    for (const auto& [name, group] : m_groups) {
        groups.PushBack(RefPtr<SignalGroupObject>(group));
    }
    for (const RefPtr<SignalGroupObject>& group : groups) {
        group->ClearChannels();
    }
    UnregisterAll(m_groups);
}

void ResetSignals()
{
    if (SignalManager* manager = SignalManager::Get()) {
        manager->ResetBoxes();
        manager->ResetChannels();
    }
}

}  // namespace game
