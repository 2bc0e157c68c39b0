/*
 * Turns stream events into script events. Loads are queued by name until FlushLoaded sends them,
 * whereas a dump goes out at once unless it cancels a queued load. Both reach the scripts through
 * Announce, which walks a copy of the list.
 */
#include "regions/ScriptStreamEventForwarder.h"

#include "regions/RegionDBase.h"
#include "script/BaseScript.h"

namespace qelScene {

void ScriptStreamEventForwarder::Create()
{
    if (!Exists()) {
        Singleton::Create();
    }
}

void ScriptStreamEventForwarder::RegisterForStreamEvents(BaseScript& script)
{
    // Each entry of a script that has died holds on to a handle of the collector.
    m_scripts.RemoveIf([](const BaseScript* registered) { return !registered; });
    if (!m_scripts.Contains(&script)) {
        m_scripts.PushBack(&script);
    }
}

void ScriptStreamEventForwarder::UnregisterForStreamEvents(BaseScript& script)
{
    m_scripts.Remove(&script);
}

void ScriptStreamEventForwarder::OnLoaded(RegionDBase& region)
{
    m_pendingLoads.EmplaceBack(region.GetName());
}

void ScriptStreamEventForwarder::OnDumpStarted(RegionDBase& region)
{
    // A region loaded and dumped between two flushes is taken off the queue here, and scripts hear
    // of neither.
    if (const Symbol name(region.GetName()); !m_pendingLoads.Remove(name)) {
        Announce(name, kDumpStarted);
    }
}

void ScriptStreamEventForwarder::FlushLoaded()
{
    while (!m_pendingLoads.IsEmpty()) {
        const Symbol region = m_pendingLoads.Front();
        // Taken off before the handlers run, so that a dump they cause is announced rather than
        // mistaken for one that cancels a pending load.
        m_pendingLoads.RemoveAt(0);
        Announce(region, kLoaded);
    }
}

void ScriptStreamEventForwarder::Announce(const Symbol& region, EventKind kind)
{
    // A handler may register and unregister scripts.
    for (const GCHandle<BaseScript>& handle : Array(m_scripts)) {
        // Skips a script that an earlier handler has unregistered. One registered meanwhile is not
        // in the copy and first hears the next event.
        if (BaseScript* script = handle; script && m_scripts.Contains(script)) {
            BaseScript::Send_onstreamingevent(*script, region, kind);
        }
    }
}

}  // namespace qelScene
