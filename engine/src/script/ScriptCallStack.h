#pragma once

#include "core/Namespaces.h"

#include <utility>

// The threads that are being updated, one inside the other, and the tasks that wait for them all to
// return before they can be destroyed.

namespace qelScript {

class ScriptExec;
class ScriptObject;
class ScriptTask;

/// Says for a scope that script code is running, so that no task is destroyed under it.
class ScriptCallScope {
public:
    /// More threads than this, one inside the other, are reported; nothing is stopped.
    static constexpr int kMaxDepth = 100;

    /// Without a thread when it is a native task that runs.
    explicit ScriptCallScope(ScriptExec* thread)
        : m_outer(std::exchange(s_innermost, this)),
          m_thread(thread),
          m_depth((m_outer ? m_outer->m_depth : 0) + (thread != nullptr))
    {
        if (thread && m_depth > kMaxDepth) [[unlikely]] {
            ReportOverflow();
        }
    }
    ScriptCallScope(const ScriptCallScope&) = delete;
    ScriptCallScope& operator=(const ScriptCallScope&) = delete;
    ~ScriptCallScope() { s_innermost = m_outer; }

    static bool IsScriptRunning() { return s_innermost != nullptr; }
    /// The thread of the innermost scope, which must have one.
    static ScriptExec& GetInnermostThread() { return *s_innermost->m_thread; }
    /// Marks the object's frames as finished in all threads that are being updated.
    static void FinishFramesOf(const ScriptObject& object);

private:
    friend void DumpScriptCallStack();

    [[gnu::cold]] static void ReportOverflow();

    static inline ScriptCallScope* s_innermost = nullptr;

    ScriptCallScope* m_outer;
    ScriptExec* m_thread;
    int m_depth;
};

/// Logs the frames of the threads that are being updated, from the innermost thread outwards.
void DumpScriptCallStack();

/// Aborts a task and destroys it: at once, or with the next flush while script code is running.
void EndTask(ScriptTask& task);
/// Destroys the tasks that were ended meanwhile. Does nothing while script code is running.
void FlushDeferredReleases();
/// Flushes, and gives the list's memory back.
void FreeDeferredReleases();

}  // namespace qelScript
