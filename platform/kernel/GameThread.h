#pragma once

#include <functional>
#include <utility>

namespace host {

namespace detail {
extern constinit thread_local bool t_usesEngineHeap;
}

/// Runs `body` on the game thread, whose stack lies in low memory, and returns its result. The
/// calling thread meanwhile calls `serve` over and over, if given; it should block for a moment.
int RunOnGameThread(const std::function<int()>& body, const std::function<void()>& serve = {});

/// Whether global `new` should serve the engine's unlocked heap here, rather than `malloc`.
inline bool UsesEngineHeap()
{
    return detail::t_usesEngineHeap;
}

/// Sends the game thread's global `new` to `malloc` for its lifetime. Host code opens one around
/// whatever it keeps or shares with other threads, and around calls into system libraries.
class HostHeapScope {
public:
    HostHeapScope() : m_previous(std::exchange(detail::t_usesEngineHeap, false)) {}
    ~HostHeapScope() { detail::t_usesEngineHeap = m_previous; }
    HostHeapScope(const HostHeapScope&) = delete;
    HostHeapScope& operator=(const HostHeapScope&) = delete;

private:
    bool m_previous;
};

}  // namespace host
