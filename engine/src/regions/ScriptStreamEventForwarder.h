#pragma once

#include "core/containers/Array.h"
#include "core/object/GCPtr.h"
#include "core/object/Singleton.h"
#include "core/text/Symbol.h"
#include "regions/StreamEventListener.h"

namespace qelScript {
class BaseScript;
}

namespace qelScene {

/// Sends "onstreamingevent" to the scripts that have registered for it: for a dump at once, and for
/// a load at a fixed point of the frame. A region that goes before that is announced to nobody.
/// Destroyed before the garbage collector.
class ScriptStreamEventForwarder final
    : public StreamEventListener,
      public Singleton<ScriptStreamEventForwarder, AllocKind::Region> {
public:
    /// As scripts see them.
    enum EventKind { kLoaded = 0, kDumpStarted = 1 };

    /// Does nothing when it exists.
    static void Create();

    /// It does not keep the script alive. Registering again changes nothing.
    void RegisterForStreamEvents(BaseScript& script);
    void UnregisterForStreamEvents(BaseScript& script);

    /// Announces the loads since the last call, in their order.
    void FlushLoaded();

    void OnLoaded(RegionDBase& region) override;
    void OnDumpStarted(RegionDBase& region) override;

private:
    friend Singleton;

    ScriptStreamEventForwarder() { AddStreamEventListener(this); }
    ~ScriptStreamEventForwarder() override { RemoveStreamEventListener(this); }

    void Announce(const Symbol& region, EventKind kind);

    Array<GCHandle<BaseScript>> m_scripts{AllocKind::Region};
    Array<Symbol> m_pendingLoads{AllocKind::Region};
};

}  // namespace qelScene
