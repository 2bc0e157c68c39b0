/*
 * Logs and finishes the frames of the threads being updated, and puts off destroying tasks that
 * end meanwhile. The scopes form a chain on the native stack, and while it is not empty `EndTask`
 * only aborts a task and queues it. The queue is emptied by a flush made once the outermost scope
 * has closed.
 */
#include "script/ScriptCallStack.h"

#include "core/log/Log.h"
#include "script/ScriptExec.h"
#include "script/ScriptFrame.h"
#include "script/ScriptObject.h"

namespace qelScript {
namespace {

constexpr uint32_t kInitialDeferredCapacity = 64;

// Entries may be null by the time of the flush, which skips them.
Array<GCHandle<ScriptTask>> g_deferredReleases{AllocKind::QelScript};

void DumpFrame(const ScriptFrame& frame)
{
    // This is the object's class, which may derive from the one that declares the function. The
    // state's name comes from the declaring class, whose list the method's state number indexes.
    const ScriptClass& scriptClass = *frame.GetObject().GetClass();
    const ScriptMethod& method = frame.GetMethod();
    const ScriptFunctionDecl& decl = *method.GetDecl();
    LogPrintf("Obj=%p, PC=%d, Func=%s.%s.%s%s", static_cast<void*>(&frame.GetObject()),
              static_cast<int>(frame.GetNextInstruction() - method.GetCode().data()),
              scriptClass.GetName().display.GetText(),
              decl.GetOwner()->GetStateNames()[method.GetState()].display.GetText(),
              decl.GetName().display.GetText(), frame.IsFinished() ? " -- TERMINATED\n" : "\n");
}

void DumpFramesFromOldest(const ScriptExec& thread)
{
    Array<const ScriptFrame*> frames;
    // Frames link from callee to caller. If A called B and B called C, they are collected as C, B,
    // A and then logged from the back as A, B, C.
    for (const ScriptFrame* frame = thread.GetTopFrame(); frame; frame = frame->GetCaller()) {
        frames.PushBack(frame);
    }
    for (; !frames.IsEmpty(); frames.PopBack()) {
        DumpFrame(*frames.Back());
    }
}

}  // namespace

void ScriptCallScope::ReportOverflow()
{
    DumpScriptCallStack();
    LogError("FATAL ERROR: Script callstack overflowed... see log for stack.");
}

void ScriptCallScope::FinishFramesOf(const ScriptObject& object)
{
    for (const ScriptCallScope* scope = s_innermost; scope; scope = scope->m_outer) {
        // A scope opened for a native task has no thread and so no frames.
        if (scope->m_thread) {
            scope->m_thread->FinishFramesOf(object);
        }
    }
}

void DumpScriptCallStack()
{
    LogPrintf("Script call stack:\n");
    for (const auto* scope = ScriptCallScope::s_innermost; scope; scope = scope->m_outer) {
        if (scope->m_thread) {
            DumpFramesFromOldest(*scope->m_thread);
        }
    }
}

void EndTask(ScriptTask& task)
{
    task.Abort();
    // Running code may still be inside this task or use it, so only the abort happens at once.
    if (ScriptCallScope::IsScriptRunning()) {
        g_deferredReleases.Reserve(kInitialDeferredCapacity);
        g_deferredReleases.PushBack(&task);
    } else {
        GarbageCollector::Get().DestroyObject(task);
    }
}

void FlushDeferredReleases()
{
    if (ScriptCallScope::IsScriptRunning()) {
        return;
    }
    // A destructor may run script code, which adds to the list and flushes it in its turn.
    while (!g_deferredReleases.IsEmpty()) {
        ScriptTask* task = g_deferredReleases.Back();
        // Taken off before the task is destroyed, because the list may change or be emptied during
        // that call.
        g_deferredReleases.PopBack();
        if (task) {
            GarbageCollector::Get().DestroyObject(*task);
        }
    }
}

void FreeDeferredReleases()
{
    // Must come before the list is replaced, which drops whatever is still in it. Call this when
    // no script code is running, since the flush does nothing otherwise.
    FlushDeferredReleases();
    g_deferredReleases = Array<GCHandle<ScriptTask>>(AllocKind::QelScript);
}

}  // namespace qelScript
