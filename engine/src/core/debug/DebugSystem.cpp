#include "core/debug/DebugSystem.h"

#include "core/config/Settings.h"
#include "core/debug/DebugRegistry.h"
#include "core/debug/MemDebug.h"

namespace qelSys {
namespace {

TimerDisplay* g_timerDisplay = nullptr;

}  // namespace

TimerDisplay& TimerDisplay::Get()
{
    assert(g_timerDisplay);
    return *g_timerDisplay;
}

bool TimerDisplay::Exists()
{
    return g_timerDisplay != nullptr;
}

TimerDisplay::TimerDisplay() : m_showType(Settings::Get().GetInt("TimerShowType"_sym, 1))
{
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
    g_timerDisplay = new (AllocKind::Misc) TimerDisplay;
    MemDebug::Create();
    StringDebugInit();
    SymbolDebugInit();
}

void DebugSystem::Shutdown()
{
    SymbolDebugShutdown();
    StringDebugShutdown();
    MemDebug::Destroy();
    delete std::exchange(g_timerDisplay, nullptr);
    delete &DebugRegistry::Get();
}

}  // namespace qelSys
