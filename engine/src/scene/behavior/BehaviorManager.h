#pragma once

#include "core/containers/Map.h"
#include "scene/behavior/Behavior.h"

#include <array>

namespace qelScene {

/// Knows the behaviour factories by name, in any case. It lasts for the whole run.
class BehaviorManager {
public:
    static constexpr uint32_t kMaxBehaviors = 100;
    static constexpr uint32_t kMaxNameLength = 48;

    static BehaviorManager& Instance();

    /// False for a name that is taken or too long, and when the table is full.
    bool Register(const String& name, BehaviorFactory factory);
    /// Null for an unknown name.
    BehaviorFactory Find(const String& name) const;

    // Which behaviour each creature class that has been read asks for.
    void SetClassBehavior(const String& className, const String& behaviorName);
    String GetClassBehavior(const String& className) const;
    void ClearClassBehaviors() { m_classBehaviors.clear(); }

private:
    struct Entry {
        char name[kMaxNameLength + 1];  ///< In lower case.
        BehaviorFactory factory;
    };

    const Entry* FindEntry(const String& name) const;

    uint32_t m_count = 0;
    std::array<Entry, kMaxBehaviors> m_entries{};
    Map<String, String> m_classBehaviors;
};

inline bool RegisterBehavior(const String& name, BehaviorFactory factory)
{
    return BehaviorManager::Instance().Register(name, factory);
}

}  // namespace qelScene
