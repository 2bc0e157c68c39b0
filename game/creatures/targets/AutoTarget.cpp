/*
 * Keeps a registry of targetable creatures sorted by priority, and the script member that puts its
 * own creature there. An AutoTarget holds a record and a priority, and enabling or disabling it
 * adds or removes the matching entry. Entries are found by priority and creature together, so the
 * setters take the entry out before they change the record or priority and then register again.
 */
#include "game/creatures/targets/AutoTarget.h"

#include "game/creatures/OwnerScripts.h"
#include "scene/Creature.h"
#include "scene/script/BaseCreatureScript.h"

namespace game {

void AutoTargetRegistry::Create()
{
    assert(!s_instance);
    s_instance = new (AllocKind::Game) AutoTargetRegistry;
}

void AutoTargetRegistry::Destroy()
{
    // The pointer is cleared before the registry is deleted, so it never points at a registry
    // being destroyed.
    delete std::exchange(s_instance, nullptr);
}

AutoTargetRegistry& AutoTargetRegistry::Get()
{
    assert(s_instance);
    return *s_instance;
}

void AutoTargetRegistry::Register(int32_t priority, const AutoTargetRecord& record)
{
    // A second registration of the same creature at the same priority changes nothing, not even
    // the record's other fields.
    if (Find(priority, record) != m_entries.GetCount()) {
        return;
    }
    uint32_t at = 0;
    // Goes past equal priorities, so entries ascend and equals stay in order of registration.
    // Adding 3 to 1, 3, 3, 5 inserts at index 3, before the 5.
    while (at < m_entries.GetCount() && m_entries[at].priority <= priority) {
        ++at;
    }
    m_entries.Insert(at, {priority, record});
    m_highestPriority = std::max(m_highestPriority, priority);
}

void AutoTargetRegistry::Unregister(int32_t priority, const AutoTargetRecord& record)
{
    if (const uint32_t at = Find(priority, record); at != m_entries.GetCount()) {
        m_entries.RemoveAt(at);
    }
}

uint32_t AutoTargetRegistry::Find(int32_t priority, const AutoTargetRecord& record) const
{
    const Creature* creature = record.creature.Get();
    for (uint32_t i = 0; i < m_entries.GetCount(); ++i) {
        if (m_entries[i].priority == priority && m_entries[i].record.creature.Get() == creature) {
            return i;
        }
    }
    // The entry count, which is no valid index, stands for not found.
    return m_entries.GetCount();
}

AutoTarget::~AutoTarget()
{
    Disable();
}

void AutoTarget::InitMember(ScriptObject& owner)
{
    // For an owner of another kind nothing is set, and the target is not registered.
    if (!IsCreatureScript(owner)) {
        return;
    }
    m_owner = &owner;
    m_record.creature = GetCreatureOf(owner);
    Enable();
}

void AutoTarget::Enable()
{
    // A member may be set up before its object has its creature.
    if (!m_record.creature.Get() && m_owner) {
        m_record.creature = GetCreatureOf(*m_owner);
    }
    if (AutoTargetRegistry::Exists()) {
        AutoTargetRegistry::Get().Register(m_priority, m_record);
    }
}

void AutoTarget::Disable()
{
    if (AutoTargetRegistry::Exists()) {
        AutoTargetRegistry::Get().Unregister(m_priority, m_record);
    }
}

void AutoTarget::SetPriority(int32_t priority)
{
    // Has to run while the old priority is still in place: after a change from 1 to 5, the lookup
    // would search for 5 and leave the entry at 1 behind. The Enable below registers the target
    // even if it was disabled before.
    Disable();
    m_priority = priority;
    Enable();
}

void AutoTarget::SetIsNitroLungeTarget(bool on)
{
    Disable();
    m_record.isNitroLungeTarget = on ? 1 : 0;
    Enable();
}

void AutoTarget::AddSphere(int32_t id)
{
    if (m_record.spheres.Contains(id)) {
        return;
    }
    m_record.spheres.PushFront(id);
    // Register ignores an entry it already has, so the old one is removed first and a new one is
    // made from the record with the added sphere.
    Disable();
    Enable();
}

void AutoTarget::RemoveSphere(int32_t id)
{
    m_record.spheres.Remove(id);
}

void AutoTargetDescriptor::Describe(Binder& bind) const
{
    bind.Native<&AutoTarget::Enable>("enable");
    bind.Native<&AutoTarget::Disable>("disable");
    bind.Native<&AutoTarget::SetPriority>("setpriority");
    bind.Native<&AutoTarget::SetIsNitroLungeTarget>("setisnitrolungetarget");
    bind.Native<&AutoTarget::AddSphere>("addsphere");
    bind.Native<&AutoTarget::RemoveSphere>("removesphere");
}

}  // namespace game
