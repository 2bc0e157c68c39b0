#pragma once

#include "core/containers/Array.h"
#include "core/object/GCPtr.h"
#include "core/text/Symbol.h"
#include "regions/StreamEventListener.h"

namespace qelScript {
class BaseScript;
}

namespace qelScene {

/// Sends "onstreamingevent" to the scripts that have registered for it: for a dump at once, and for
/// a load at a fixed point of the frame. A region that goes before that is announced to nobody.
class ScriptStreamEventForwarder final : public StreamEventListener {
public:
    /// As scripts see them.
    enum EventKind { kLoaded = 0, kDumpStarted = 1 };

    /// Does nothing when it exists.
    static void Create();
    /// Before the garbage collector.
    static void Destroy();
    static bool Exists() { return s_instance != nullptr; }
    static ScriptStreamEventForwarder& Get()
    {
        assert(s_instance);
        return *s_instance;
    }

    /// It does not keep the script alive. Registering again changes nothing.
    void RegisterForStreamEvents(BaseScript& script);
    void UnregisterForStreamEvents(BaseScript& script);

    /// Announces the loads since the last call, in their order.
    void FlushLoaded();

    void OnLoaded(RegionDBase& region) override;
    void OnDumpStarted(RegionDBase& region) override;

private:
    ScriptStreamEventForwarder() { AddStreamEventListener(this); }
    ~ScriptStreamEventForwarder() override { RemoveStreamEventListener(this); }

    void Announce(const Symbol& region, EventKind kind);

    static inline ScriptStreamEventForwarder* s_instance = nullptr;

    Array<GCHandle<BaseScript>> m_scripts{AllocKind::Region};
    Array<Symbol> m_pendingLoads{AllocKind::Region};
};

}  // namespace qelScene
