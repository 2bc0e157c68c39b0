#pragma once

#include "core/containers/Map.h"
#include "core/object/Singleton.h"
#include "game/Namespace.h"
#include "script/ScriptObject.h"

namespace game {

/// Lets the path planner find the script of a door by name. It keeps no door alive, so one whose
/// region was dumped is unknown until it registers again. Destroyed before the garbage collector.
class DoorRegistry : public Singleton<DoorRegistry, AllocKind::Planner> {
public:
    /// Does nothing when it exists.
    static void Create();

    /// Replaces any door of that name; null leaves none.
    void Register(ScriptObject* door, const Symbol& name) { m_doors[name] = door; }
    /// Null when there is none, or it has been collected. A name not asked for before gets an
    /// empty entry, which a later `Register` fills.
    ScriptObject* Find(const Symbol& name) { return m_doors[name]; }

private:
    friend Singleton;

    DoorRegistry() = default;

    Map<Symbol, GCHandle<ScriptObject>> m_doors;
};

}  // namespace game
