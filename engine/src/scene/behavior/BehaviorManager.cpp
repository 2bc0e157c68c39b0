/*
 * Maps behaviour names to factories in a fixed table that is searched from the front, and class
 * names to behaviour names in a separate map. Entries are never removed from the table.
 */
#include "scene/behavior/BehaviorManager.h"

#include <algorithm>
#include <span>

namespace qelScene {

BehaviorManager& BehaviorManager::Instance()
{
    static BehaviorManager instance;
    return instance;
}

bool BehaviorManager::Register(const String& name, BehaviorFactory factory)
{
    // `FindEntry` ignores case, so "Door" is refused once "door" is there. A name of exactly 48
    // characters still fits, with one byte left for the terminator.
    if (FindEntry(name) || name.GetLength() > kMaxNameLength || m_count == kMaxBehaviors) {
        return false;
    }
    Entry& entry = m_entries[m_count++];
    // Writes no terminator; the entry ends in zero because the table starts zeroed and each slot
    // is filled once.
    std::ranges::transform(name, entry.name, ToLowerAscii);
    entry.factory = factory;
    return true;
}

BehaviorFactory BehaviorManager::Find(const String& name) const
{
    const Entry* entry = FindEntry(name);
    return entry ? entry->factory : nullptr;
}

const BehaviorManager::Entry* BehaviorManager::FindEntry(const String& name) const
{
    String key = name;
    key.ToLower();
    for (const Entry& entry : std::span(m_entries).first(m_count)) {
        if (key == entry.name) {
            return &entry;
        }
    }
    return nullptr;
}

void BehaviorManager::SetClassBehavior(const String& className, const String& behaviorName)
{
    m_classBehaviors[className] = behaviorName;
}

String BehaviorManager::GetClassBehavior(const String& className) const
{
    return Lookup(m_classBehaviors, className);
}

}  // namespace qelScene
