#pragma once

#include "core/object/Singleton.h"
#include "core/text/Symbol.h"

#include <array>
#include <span>

namespace qelSys {

/// The names of the profiling timers, and how a viewer should show them. `DebugSystem` owns it.
class TimerDisplay : public Singleton<TimerDisplay, AllocKind::Misc> {
public:
    static constexpr int kNoTimer = -1;
    static constexpr int kLastShowType = 3;

    TimerDisplay();

    /// The timer's index, or `kNoTimer` when all four are taken.
    int AddTimer(const Symbol& name);
    std::span<const Symbol> GetNames() const { return std::span(m_names).first(m_count); }
    int GetShowType() const { return m_showType; }

private:
    friend class DebugSystem;
    using Singleton::Create;
    using Singleton::Destroy;

    size_t m_count = 0;
    std::array<Symbol, 4> m_names;
    int m_showType;
};

/// Starts and stops the statistics registry, with the core's own tables.
class DebugSystem {
public:
    static void Init();
    static void Shutdown();
};

}  // namespace qelSys
