#pragma once

#include "core/object/RefCounted.h"
#include "script/ScriptMethod.h"

namespace qelResource {
class ResourceInput;
}

namespace qelScript {

class ScriptObject;

/// The native side of one script type, registered with the `ScriptManager` under its package and
/// class. A reference type overrides `Bind` and `Create`; a value type `Bind` and the operations on
/// values. Classes without a descriptor of their own use their base's.
class NativeTypeDescriptor : public RefCounted {
public:
    static constexpr uint16_t kNoState = 0xFFFF;
    static constexpr int kNotFound = -1;

    /// A reference type.
    NativeTypeDescriptor(SymbolPair packageName, SymbolPair className);
    /// A value type. The size and alignment must be those that the scripts were compiled with.
    NativeTypeDescriptor(SymbolPair packageName, SymbolPair className, uint32_t size,
                         uint32_t alignment, uint8_t valueFlag);

    const SymbolPair& GetPackageName() const { return m_packageName; }
    const SymbolPair& GetClassName() const { return m_className; }
    bool IsValueType() const { return m_isValueType; }
    /// Kept for the native side; it means nothing to the runtime.
    uint8_t GetValueFlag() const { return m_valueFlag; }
    uint32_t GetSize() const { return m_size; }
    uint32_t GetAlignment() const { return m_alignment; }

    virtual const char* GetDescription() const;

    /// Called each time the class is linked. An override calls this one, binds and finds what it
    /// needs, and returns `IsBound`. False leaves the class unlinked.
    virtual bool Bind(ScriptClass* scriptClass);
    /// A new object of the bound class or of one derived from it.
    virtual ScriptObject* Create(ScriptClass* scriptClass);

    /// `initial` is null or comes from `ParseValue` or `ReadValue`. It is never a live value: a
    /// copy is constructed without one and then assigned.
    virtual void Construct(void* place, const void* initial);
    virtual void Destruct(void* value);
    /// The two may be the same value.
    virtual void Assign(void* destination, const void* source);
    /// Called for a member, with no method, each time its object starts.
    virtual void InitMember(void* value, ScriptObject* owner, const ScriptMethod* method);

    /// These two make an initial value, or null, which `Delete` frees.
    virtual bool ParseValue(void*& initial, const char* text);
    virtual void* ReadValue(ResourceInput& input);
    virtual void Delete(void* initial);

    // For `Bind`. These look at the bound class's own records, not at its bases', and take the
    // first match. A name that is not there fails the binding.

    /// Valid for as long as that class is loaded.
    ScriptClass* GetBoundClass() const { return m_boundClass; }
    bool IsBound() const { return m_bindOk; }
    /// For what an override checks by itself.
    void FailBind() { m_bindOk = false; }

    /// 0 for the empty symbol; `kNoState` when it is missing.
    uint16_t FindStateIndex(const Symbol& state);
    void BindNative(const Symbol& state, const Symbol& name, NativeFunction function);
    void BindLatentNative(const Symbol& state, const Symbol& name, LatentNativeFunction function);
    /// Of any state.
    const ScriptMethod* FindMethod(const Symbol& name);
    /// The slot for `ScriptObject::GetMethod`, or `kNotFound`.
    int FindEvent(const Symbol& name);
    /// The offset in an object's data, or `kNotFound`.
    int FindMemberOffset(const Symbol& name);

private:
    ScriptMethod* FindMethodInState(const Symbol& state, const Symbol& name);
    template <class Records, class Predicate>
    auto* FindRecord(Records& records, Predicate matches);

    SymbolPair m_packageName;
    SymbolPair m_className;
    bool m_isValueType = false;
    uint8_t m_valueFlag = 0;
    bool m_bindOk = true;
    uint32_t m_size = 0;
    uint32_t m_alignment = 0;
    ScriptClass* m_boundClass = nullptr;
};

}  // namespace qelScript
