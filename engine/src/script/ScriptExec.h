#pragma once

#include "core/containers/SList.h"
#include "core/math/Scalar.h"
#include "core/object/GarbageCollector.h"
#include "script/ScriptCallStack.h"
#include "script/ScriptFrame.h"
#include "script/ScriptTask.h"
#include "script/ScriptWord.h"

#include <cassert>
#include <span>
#include <typeinfo>

namespace qelScript {

class ScriptClass;
class ScriptMethod;
class ScriptObject;

/// A script thread: a stack of frames that runs until its code yields. While it has child tasks it
/// updates those instead; its own sleep counts down only when they are all gone.
class ScriptExec final : public ScriptTask {
public:
    enum class Lifetime : uint8_t {
        /// It may yield and run on in later updates.
        Lasting,
        /// Its creator destroys it right after its first update, so none of its frames outlasts a
        /// yield, and their blocks can come from the scratchpad.
        OneUpdate,
    };

    /// A thread that will run a script method. One for a declaration of unknown kind never runs.
    ScriptExec(ScriptObject& object, const ScriptMethod& method, int argumentCount = 0,
               const ScriptWord* arguments = nullptr, void* result = nullptr,
               Lifetime lifetime = Lifetime::Lasting);
    /// A thread for the inline block at the frame's next instruction.
    explicit ScriptExec(ScriptFrame& parent);

    void MarkReferences() override;
    Symbol GetTypeName() const override;

    bool IsRunning() const override { return m_topFrame != nullptr; }
    /// `Abort` and `Update` do nothing to a thread that is being updated further up the stack.
    void Abort() override;
    void Update(float dt) override;
    /// `Update` for an object's state thread, inline in the object's update. Its abort runs inside
    /// a scope without a thread, so that the tasks it ends are released only once the object has
    /// let go of the thread.
    inline void UpdateAsStateThread(float dt);
    /// The task, where it is a script thread; else null. A task carries no kind of its own, so its
    /// type record tells, without a call.
    static ScriptExec* AsThread(ScriptTask& task)
    {
        return &typeid(task) == &typeid(ScriptExec) ? static_cast<ScriptExec*>(&task) : nullptr;
    }

    const ScriptFrame* GetTopFrame() const { return m_topFrame; }
    ScriptFrame* GetTopFrame() { return m_topFrame; }
    /// Marks the frames that run on this object as finished.
    void FinishFramesOf(const ScriptObject& object);
    /// Ends every thread that is inside one of the class's methods, before those are unloaded.
    static void EndThreadsIn(const ScriptClass& scriptClass);

    // What the interpreter asks of its thread. Arguments are popped from the top frame's operands,
    // and `self` is as for a `NativeFunction`.

    /// Calls a native, or pushes a frame. Returns whether the calling frame runs on at once.
    bool Call(void* self, const ScriptMethod& method);
    /// The common case of `Call` on a script method, with the operands of `caller`, the top frame,
    /// ending at `operands` and not yet popped: makes the new frame where that is quick, linked to
    /// `caller`, and pops the arguments. Null when `Call` must do it.
    /// The thread learns of the frame as its top one only through `SetTopFrame`, and the frame of
    /// its next instruction and the end of its operands only when the interpreter stores them.
    /// `argumentWordCount` and `resume` are as for `ScriptFrame::CreatePlainCall`.
    /// `isCallersSelf`: `self` is `caller`'s object, which the thread holds already.
    ScriptFrame* CallPlainly(ScriptFrame& caller, ScriptObject& self, const ScriptMethod& method,
                             ScriptWord* operands, uint32_t argumentWordCount,
                             const uint32_t* resume, bool isCallersSelf);
    /// Whether a call's frame may go on the scratchpad even where the callee may be suspended:
    /// `CallPlainly` for such a method takes a frame only then.
    bool PlacesFramesOnScratchpad() const { return m_framePlace == FramePlace::ScratchpadFirst; }
    /// The interpreter keeps the top frame of the calls that it makes and ends itself, and puts it
    /// here before other code may look.
    void SetTopFrame(ScriptFrame& frame) { m_topFrame = &frame; }
    /// Ends the top frame, which has returned.
    void PopFrame() { PopFrame(*m_topFrame); }
    /// The same for a caller that has the top frame at hand already.
    void PopFrame(ScriptFrame& top)
    {
        m_topFrame = top.GetCaller();
        if (top.EndsPlainly()) {
            ScriptFrame::GiveBackPlainly(&top);
        } else {
            EndFrame(&top);
        }
    }
    /// Starts a latent native or a script method as a child, and runs it up to its first yield.
    void Spawn(void* self, const ScriptMethod& method);
    /// The same for the inline block at the top frame's next instruction.
    void SpawnBlock();
    bool HasChildren() const { return !m_children.IsEmpty(); }
    /// Adds to the time to sleep, and returns whether any is left. Out of line, which keeps the
    /// interpreter's registers to its hot paths.
    bool Sleep(float seconds);

private:
    ScriptExec();
    ~ScriptExec() override;

    /// `Update`, which for a state thread runs its abort inside a scope without a thread.
    template <bool kIsStateThread>
    void UpdateInline(float dt);
    /// False when the thread has come to its end.
    inline bool Step(float dt);
    /// `Sleep`, inline for `Step`.
    bool AddSleep(float seconds)
    {
        m_sleep = Saturate(m_sleep + seconds);
        return m_sleep > 0.0f;
    }
    /// Its operands change without the write barrier, so once a cycle has marked the thread, it is
    /// marked again before that cycle's marking ends.
    void AskToBeMarkedAgain()
    {
        if (GarbageCollector::GetPhase() == GCPhase::Marking) [[unlikely]] {
            AskToBeMarkedAgainWhileMarking();
        }
    }
    [[gnu::noinline]] void AskToBeMarkedAgainWhileMarking();
    void UpdateChildren(float dt);
    /// Runs the frames from the top one, which must not be finished, until the thread yields or
    /// ends.
    inline void RunFrames();
    /// Runs the top frame, which must not be finished. False when the thread yields; true when
    /// the frame ends or calls.
    bool Interpret();

    void LinkChild(ScriptTask& child);
    /// Links the child, then gives it its first update.
    void StartChild(ScriptTask& child);
    void PushFrame(ScriptFrame* frame) { frame->SetCaller(std::exchange(m_topFrame, frame)); }
    void DestroyFrames();
    void EndFrame(ScriptFrame* frame);
    void FinishBlocksOf(const ScriptFrame& lender);
    bool HasFrame(auto matches) const;

    static inline ScriptExec* s_newest = nullptr;

    float m_sleep = 0.0f;  ///< In seconds. Below 0 during an update: what was overslept.
    bool m_updating = false;
    bool m_remarkAsked = false;  ///< Until its references are marked again.
    /// Where the frames of calls go. A frame whose method cannot be suspended goes on the
    /// scratchpad first in any thread.
    FramePlace m_framePlace = FramePlace::Heap;
    PointerList<ScriptTask, AllocKind::ScriptInst> m_children;
    ScriptFrame* m_topFrame = nullptr;
    Ptr32<ScriptExec> m_older;  ///< All threads are in one list.
    Ptr32<ScriptExec> m_newer;
};

// A thread's update is inline where threads are stepped, since for threads that run a few
// instructions an update, the calls and the registers they save are a good part of a switch.

template <bool kIsStateThread>
[[gnu::always_inline]] inline void ScriptExec::UpdateInline(float dt)
{
    if (!IsRunning() || m_updating) {
        return;
    }
    if (m_topFrame->IsFinished() || !Step(dt)) [[unlikely]] {
        if constexpr (kIsStateThread) {
            const ScriptCallScope scope(nullptr);
            Abort();
        } else {
            Abort();
        }
    }
}

[[gnu::always_inline]] inline void ScriptExec::UpdateAsStateThread(float dt)
{
    UpdateInline<true>(dt);
}

[[gnu::always_inline]] inline bool ScriptExec::Step(float dt)
{
    const ScriptCallScope scope(this);
    // Before it runs, so that a collection that a native runs meanwhile sees the request too.
    // Slices of the collector run only between updates, and this request stands until one of them
    // has marked the thread again.
    AskToBeMarkedAgain();
    m_updating = true;
    // Only a child's update can finish the top frame before the thread runs.
    bool cutShort = false;
    if (HasChildren()) {
        UpdateChildren(dt);
        cutShort = m_topFrame->IsFinished();
    }
    if (!cutShort && !HasChildren() && !AddSleep(-dt)) {
        RunFrames();
        m_sleep = std::max(m_sleep, 0.0f);
    }
    m_updating = false;
    return !cutShort && IsRunning();
}

[[gnu::always_inline]] inline void ScriptExec::RunFrames()
{
    assert(!m_topFrame->IsFinished());
    for (ScriptFrame* frame = m_topFrame;;) {
        frame->Resume();
        if (!Interpret()) {
            break;
        }
        do {
            PopFrame();
            frame = m_topFrame;
        } while (frame && frame->IsFinished());
        if (!frame) {
            break;
        }
    }
    for (ScriptFrame* frame = m_topFrame; frame; frame = frame->GetCaller()) {
        frame->Suspend();
    }
}

}  // namespace qelScript
