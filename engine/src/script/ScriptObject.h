#pragma once

#include "core/object/GCPtr.h"
#include "script/ScriptClass.h"
#include "script/ScriptTask.h"

namespace qelScript {

/// An instance of a script class: its members, its state and the thread that runs the state's body.
/// The native side of a script class derives from it, and is made by its descriptor's `Create`.
class ScriptObject : public GCObject {
public:
    static constexpr uint32_t kDefaultState = 0;

    /// Builds the members from their initial values.
    explicit ScriptObject(ScriptClass* scriptClass);

    /// The object whose members are being built, else null: a native value finds its owner here.
    /// The constructors of derived classes have not run yet.
    static ScriptObject* GetConstructingObject() { return s_constructingObject; }

    void MarkReferences() override;
    void Finalize() override;
    Symbol GetTypeName() const override;

    /// Tells the native members and runs the default state's body. Does nothing in another state.
    virtual void StartObject();
    /// Ends the body and goes back to the default state, without running that.
    virtual void StopObject();
    /// Steps the body by `dt` seconds.
    virtual void Update(float dt);
    /// Steps the body without time passing.
    virtual void Step();

    ScriptClass* GetClass() const { return m_class; }
    bool IsA(const Symbol& className) const { return m_class->IsA(className); }
    /// The next older object of the same class.
    ScriptObject* GetNextInstance() const { return m_nextInstance; }

    /// Null once the members are destroyed; scripts then take the object for absent.
    std::byte* GetData() const { return m_data; }
    /// The member at an offset that a descriptor found. The object must have its data.
    template <class T>
    T& GetMember(uint32_t offset) const
    {
        assert(m_data && offset + sizeof(T) <= m_class->GetDataSize());
        return *reinterpret_cast<T*>(m_data + offset);
    }
    void DestroyMembers();

    uint32_t GetState() const { return m_data ? GetStateIn(m_data) : kDefaultState; }
    /// The state that an object's data block records.
    static uint32_t GetStateIn(const std::byte* data) { return uint32_t(data[kStateOffset]); }
    /// Null when the body has ended, or the state has none.
    ScriptTask* GetStateThread() const { return m_stateThread; }
    /// Ends the object's running code and runs the new state's body at once. The default state
    /// cannot be entered this way.
    void ChangeState(uint32_t state);

    /// Null when the state does not handle the slot, or when either is out of range (as -1 is).
    const ScriptMethod* GetMethod(uint32_t state, uint32_t slot) const
    {
        return m_class->GetMethod(state, slot);
    }
    /// Runs a method now. Script code is cut off where it first yields. `result` is a live variable
    /// or null. Returns what a native returns, else 0; does nothing without a method or data.
    int CallMethod(const ScriptMethod* method, int argumentCount, const ScriptWord* arguments,
                   void* result);

protected:
    ~ScriptObject() override;

private:
    static constexpr uint32_t kStateOffset = 0;

    void ConstructMembers();
    void JoinInstances();
    void LeaveInstances();
    void SetState(uint32_t state);
    void StartStateThread();
    /// Defined inline beside its callers.
    inline void StepStateThread(float dt);
    void EndStateThread();

    static inline ScriptObject* s_constructingObject = nullptr;

    RefPtr<ScriptClass> m_class;
    std::byte* m_data = nullptr;
    ScriptRef<ScriptTask> m_stateThread;
    Ptr32<ScriptObject> m_nextInstance;
    Ptr32<ScriptObject> m_previousInstance;
};

}  // namespace qelScript
