/*
 * Makes the registry before MemDebug, which has tables only if there is one, and shuts down in
 * reverse, so that those tables can still remove themselves. Settings must exist before Init, as
 * TimerDisplay reads them.
 */
#include "core/debug/DebugSystem.h"

#include "core/config/Settings.h"
#include "core/debug/DebugRegistry.h"
#include "core/debug/MemDebug.h"

namespace qelSys {
TimerDisplay::TimerDisplay() : m_showType(Settings::Get().GetInt("TimerShowType"_sym, 1))
{
    // A setting outside 0 to 3, such as -1 or 7, becomes 3.
    if (m_showType < 0 || m_showType > kLastShowType) {
        m_showType = kLastShowType;
    }
}

int TimerDisplay::AddTimer(const Symbol& name)
{
    if (m_count == m_names.size()) {
        return kNoTimer;
    }
    m_names[m_count] = name;
    return static_cast<int>(m_count++);
}

void DebugSystem::Init()
{
    new (AllocKind::Debug) DebugRegistry;
    TimerDisplay::Create();
    MemDebug::Create();
    StringDebugInit();
    SymbolDebugInit();
}

void DebugSystem::Shutdown()
{
    SymbolDebugShutdown();
    StringDebugShutdown();
    MemDebug::Destroy();
    TimerDisplay::Destroy();
    delete &DebugRegistry::Get();
}

}  // namespace qelSys
