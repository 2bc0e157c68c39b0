#pragma once

#include "script/ScriptDecl.h"

#include <limits>

namespace qelScript {

class ScriptMethod;
class ScriptTask;

/// `self` is never null. It is the `ScriptObject`, or the address of the value for a value type.
/// The arguments come in declaration order. `result` is the caller's live variable, so it must be
/// assigned, not constructed; it is null when there is none. Scripts ignore what is returned.
using NativeFunction = int (*)(void* self, int argumentCount, const ScriptWord* arguments,
                               void* result);

/// Returns a running task for the calling thread to wait on, or null.
using LatentNativeFunction = ScriptTask* (*)(void* self, int argumentCount,
                                             const ScriptWord* arguments,
                                             const ScriptMethod* method);

/// One implementation of a declared function in one state: compiled code or a native function.
class ScriptMethod {
public:
    static constexpr uint16_t kNative = 1 << 0;
    /// The size of a plain call's frame that is still to be worked out: more than the scratchpad
    /// holds, like `ScriptFrame`'s mark for no plain frame, so that a call learns of either only
    /// when it cannot take the block.
    static constexpr uint16_t kPlainFrameUnknown = std::numeric_limits<uint16_t>::max();

    /// Null in an empty record, which no state table and no code refers to.
    const ScriptFunctionDecl* GetDecl() const { return m_decl; }
    uint32_t GetState() const { return m_state; }
    bool IsNative() const { return m_flags & kNative; }
    /// Whether `self` is a native value or a built-in container, as opposed to a script object.
    bool WorksOnValue() const { return m_worksOnValue; }

    /// In bytes, with the parameters and, first of all, the address of the result.
    uint32_t GetLocalsSize() const { return m_localsSize; }
    /// In operand slots.
    uint32_t GetStackDepth() const { return m_stackDepth; }
    std::span<const ScriptMemberDecl> GetLocals() const { return m_locals; }
    std::span<const uint32_t> GetCode() const { return m_code; }

    // What a frame must do for the parameters and locals, worked out on the first call, once the
    // types are linked.

    /// Whether some parameter or local must be destroyed with the frame.
    bool HasVariablesToDestroy() const { return GetVariableShape() & kVariablesToDestroy; }
    /// Whether every parameter and local is an int or a float, which needs no construction, and
    /// they lie in one row of words from `GetFirstVariableOffset`, the parameters first, and every
    /// local starts as 0.
    bool HasZeroedRowOfWords() const { return GetVariableShape() & kZeroedRowOfWords; }

    /// Whether its thread may yield while a frame of it is there: its code yields, waits, starts
    /// an inline block or calls anything but a native on a target. Worked out on the first call.
    bool MayBeSuspended() const
    {
        if (!(m_codeShape & kShapeKnown)) {
            WorkOutCodeShape();
        }
        return m_codeShape & kMayBeSuspended;
    }
    /// Whether `MayBeSuspended` is known to be false, in one test for a call to make.
    bool IsKnownNeverSuspended() const { return m_codeShape == kShapeKnown; }

    // The caller decides whether to wait, not the binding: either call takes either kind of native.
    // One that was never bound does nothing.

    int CallNative(void* self, int argumentCount, const ScriptWord* arguments, void* result) const;
    ScriptTask* StartNative(void* self, int argumentCount, const ScriptWord* arguments) const;

private:
    friend class NativeTypeDescriptor;
    friend class ScriptFrame;
    friend class ScriptClassLinker;
    friend class ScriptClassReader;
    friend class ScriptLoaderNatives;

    static constexpr uint8_t kShapeKnown = 1 << 0;
    static constexpr uint8_t kVariablesToDestroy = 1 << 1;
    static constexpr uint8_t kZeroedRowOfWords = 1 << 2;
    static constexpr uint8_t kMayBeSuspended = 1 << 1;

    uint8_t GetVariableShape() const
    {
        return m_variableShape & kShapeKnown ? m_variableShape : WorkOutVariableShape();
    }
    uint8_t WorkOutVariableShape() const;
    void WorkOutCodeShape() const;

    // Known with the shape.
    uint32_t GetFirstVariableOffset() const { return m_firstVariableOffset; }
    /// Parameters and locals.
    uint32_t GetVariableCount() const { return m_variableCount; }
    uint32_t GetParameterCount() const { return m_parameterCount; }

    const ScriptFunctionDecl* m_decl = nullptr;
    uint16_t m_flags = 0;
    uint16_t m_state = 0;
    uint16_t m_localsSize = 0;
    uint16_t m_stackDepth = 0;
    bool m_worksOnValue = false;
    mutable uint8_t m_variableShape = 0;
    mutable uint8_t m_codeShape = 0;
    mutable uint16_t m_firstVariableOffset = 0;
    mutable uint16_t m_variableCount = 0;
    mutable uint16_t m_parameterCount = 0;
    /// The operand slots that a call takes: the arguments, and the result's address if any.
    mutable uint16_t m_argumentWordCount = 0;
    /// The block of a frame made by `ScriptFrame::CreatePlainCall`, in bytes, once it is known.
    mutable uint16_t m_plainFrameSize = kPlainFrameUnknown;
    /// Where its operands begin in that block.
    mutable uint16_t m_plainStackOffset = 0;
    /// How that frame's row of words is written, known with its size.
    mutable uint8_t m_plainRowShape = 0;
    CountedArray<ScriptMemberDecl> m_locals;
    CountedArray<uint32_t> m_code;
    NativeFunction m_native = nullptr;
    LatentNativeFunction m_latentNative = nullptr;
};

}  // namespace qelScript
