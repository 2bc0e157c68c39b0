#pragma once

#include "core/containers/Array.h"
#include "core/memory/Scratchpad.h"
#include "script/ScriptMethod.h"

namespace qelScript {

class ScriptObject;

/// One activation of a script method, owned by its `ScriptExec`.
///
/// Any frame may outlast a yield, and callees and inline blocks hold addresses of its locals, so
/// those lie on the heap with the frame. The operands lie on the scratchpad while the thread runs.
class ScriptFrame {
public:
    /// Copies the arguments (missing ones take their default) and builds the locals.
    static ScriptFrame* Create(ScriptObject& object, const ScriptMethod& method,
                               std::span<const ScriptWord> arguments, void* result);
    /// An inline block, which starts at `parent`'s next instruction and borrows its locals.
    static ScriptFrame* CreateBlock(ScriptFrame& parent);
    static void Destroy(ScriptFrame* frame);

    ScriptObject& GetObject() const { return m_object; }
    const ScriptMethod& GetMethod() const { return m_method; }
    std::byte* GetLocals() const { return m_locals; }
    bool IsBlock() const { return m_isBlock; }
    /// Whether it has started inline blocks.
    bool LendsLocals() const { return m_lendsLocals; }

    /// The frame below it in its thread.
    ScriptFrame* GetCaller() const { return m_caller; }
    void SetCaller(ScriptFrame* caller) { m_caller = caller; }

    /// A finished frame runs no further instruction.
    bool IsFinished() const { return m_finished; }
    void Finish() { m_finished = true; }

    const uint32_t* GetNextInstruction() const { return m_next; }
    void SetNextInstruction(const uint32_t* next) { m_next = next; }

    /// Gives it an operand stack, unless it has one. It must be the top frame.
    void Resume()
    {
        if (!m_stackEnd) {
            TakeStack();
        }
    }
    /// Gives the stack back, and parks what is on it. A thread suspends its frames from the top.
    void Suspend();

    /// The slot above the top operand.
    ScriptWord* GetStackEnd() const { return m_stackEnd; }
    void SetStackEnd(ScriptWord* end) { m_stackEnd = end; }
    /// They stay valid until the frame runs on.
    std::span<const ScriptWord> PopOperands(uint32_t count) { return {m_stackEnd -= count, count}; }

    void MarkReferences() const;

private:
    ScriptFrame(ScriptObject& object, const ScriptMethod& method, std::byte* locals);
    ~ScriptFrame();

    void ConstructLocals(std::span<const ScriptWord> arguments, void* result);
    void TakeStack();

    ScriptObject& m_object;
    const ScriptMethod& m_method;
    std::byte* m_locals;
    const uint32_t* m_next;
    ScriptWord* m_stackEnd = nullptr;
    ScriptFrame* m_caller = nullptr;
    ScratchBlock m_stack;
    Array<ScriptWord> m_parkedOperands{AllocKind::ScriptInst};
    bool m_isBlock = false;
    bool m_lendsLocals = false;
    bool m_finished = false;
};

}  // namespace qelScript
