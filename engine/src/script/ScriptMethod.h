#pragma once

#include "script/ScriptDecl.h"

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

    // The caller decides whether to wait, not the binding: either call takes either kind of native.
    // One that was never bound does nothing.

    int CallNative(void* self, int argumentCount, const ScriptWord* arguments, void* result) const;
    ScriptTask* StartNative(void* self, int argumentCount, const ScriptWord* arguments) const;

private:
    friend class NativeTypeDescriptor;
    friend class ScriptClassLinker;
    friend class ScriptClassReader;
    friend class ScriptLoaderNatives;

    const ScriptFunctionDecl* m_decl = nullptr;
    uint16_t m_flags = 0;
    uint16_t m_state = 0;
    uint16_t m_localsSize = 0;
    uint16_t m_stackDepth = 0;
    bool m_worksOnValue = false;
    CountedArray<ScriptMemberDecl> m_locals;
    CountedArray<uint32_t> m_code;
    NativeFunction m_native = nullptr;
    LatentNativeFunction m_latentNative = nullptr;
};

}  // namespace qelScript
