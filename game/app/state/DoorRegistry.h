#pragma once

#include "core/containers/Map.h"
#include "game/Namespace.h"
#include "script/ScriptObject.h"

namespace game {

/// Lets the path planner find the script of a door by name. It keeps no door alive, so one whose
/// region was dumped is unknown until it registers again.
class DoorRegistry {
public:
    /// Does nothing when it exists.
    static void Create();
    /// Before the garbage collector.
    static void Destroy();
    static DoorRegistry& Get();

    /// Replaces any door of that name; null leaves none.
    void Register(ScriptObject* door, const Symbol& name) { m_doors[name] = door; }
    /// Null when there is none, or it has been collected.
    ScriptObject* Find(const Symbol& name) const { return Lookup(m_doors, name); }

private:
    DoorRegistry() = default;

    Map<Symbol, GCHandle<ScriptObject>> m_doors;
};

}  // namespace game
