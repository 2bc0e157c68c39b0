/*
 * Lets groups and tables enter themselves in the one registry when they are made, and take
 * themselves out when they die. Both can be made without a registry and then have index 0. Removal
 * empties a slot but never reuses it, so an index cannot come to mean another item.
 */
#include "core/debug/DebugRegistry.h"

#include <limits>

namespace qelSys {
namespace {

DebugRegistry* g_registry = nullptr;

template <class T>
DebugIndex Add(Array<T*>& slots, T& item)
{
    // Slot 0 is taken, so indices run from 1 to 255: with 255 slots in use the next item gets 255,
    // with 256 it gets 0.
    if (slots.GetCount() > std::numeric_limits<DebugIndex>::max()) {
        return 0;
    }
    slots.PushBack(&item);
    return static_cast<DebugIndex>(slots.GetCount() - 1);
}

}  // namespace

DebugGroup::DebugGroup(const char* name)
    : m_name(name), m_index(g_registry ? g_registry->AddGroup(*this) : 0)
{
}

DebugGroup::~DebugGroup()
{
    // An unlisted group has index 0, whose slot holds null, so the comparison keeps it from
    // emptying a slot.
    if (g_registry && g_registry->GetGroup(m_index) == this) {
        g_registry->RemoveGroup(m_index);
    }
}

DebugTable::DebugTable(const char* name, DebugIndex groupIndex)
    : m_name(name), m_index(g_registry ? g_registry->AddTable(*this) : 0), m_groupIndex(groupIndex)
{
}

DebugTable::~DebugTable()
{
    if (g_registry && g_registry->GetTable(m_index) == this) {
        g_registry->RemoveTable(m_index);
    }
}

DebugRegistry& DebugRegistry::Get()
{
    assert(g_registry);
    return *g_registry;
}

bool DebugRegistry::Exists()
{
    return g_registry != nullptr;
}

DebugRegistry::DebugRegistry()
{
    assert(!g_registry);
    g_registry = this;
    m_groups.PushBack(nullptr);
    m_tables.PushBack(nullptr);
}

DebugRegistry::~DebugRegistry()
{
    g_registry = nullptr;
}

DebugIndex DebugRegistry::AddGroup(DebugGroup& group)
{
    return Add(m_groups, group);
}

void DebugRegistry::RemoveGroup(DebugIndex index)
{
    m_groups[index] = nullptr;
}

DebugIndex DebugRegistry::AddTable(DebugTable& table)
{
    return Add(m_tables, table);
}

void DebugRegistry::RemoveTable(DebugIndex index)
{
    m_tables[index] = nullptr;
}

DebugGroup* DebugRegistry::GetGroup(DebugIndex index) const
{
    return index < m_groups.GetCount() ? m_groups[index] : nullptr;
}

DebugTable* DebugRegistry::GetTable(DebugIndex index) const
{
    return index < m_tables.GetCount() ? m_tables[index] : nullptr;
}

}  // namespace qelSys
