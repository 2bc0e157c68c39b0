#pragma once

#include "core/memory/Memory.h"

#include <cassert>
#include <cstdint>

namespace qelSys {

/// The base of shared objects: `RefPtr` keeps one alive and `WeakPtr` watches it. The count starts
/// at 0, so an object that no `RefPtr` ever holds may also be a member or a local.
class RefCounted {
public:
    virtual ~RefCounted();

    void AddRef()
    {
        assert(m_refs < UINT16_MAX);
        ++m_refs;
    }
    void Release()
    {
        assert(m_refs > 0);
        if (--m_refs == 0) {
            OnLastRelease();
        }
    }
    uint16_t GetRefCount() const { return m_refs; }

    /// The object's entry in the weak-handle table, which it takes on first use.
    uint16_t GetWeakIndex();

protected:
    constexpr RefCounted() = default;
    /// References are to an object, not to its value: a copy starts without any.
    RefCounted(const RefCounted&) {}
    RefCounted& operator=(const RefCounted&) { return *this; }

    /// Deletes the object, unless a deferred-release owner parks it.
    virtual void OnLastRelease();

private:
    uint16_t m_refs = 0;
    uint16_t m_weakIndex = 0;
};

/// Spreads a cascade of deletions over time: while one is registered, it is offered every object
/// that loses its last reference.
class DeferredReleaseOwner {
public:
    /// Takes a reference to the object and returns true, or returns false to have it deleted now.
    virtual bool Park(RefCounted& object) = 0;

protected:
    ~DeferredReleaseOwner() = default;
};

/// Null for none. Returns the previous owner.
DeferredReleaseOwner* SetDeferredReleaseOwner(DeferredReleaseOwner* owner);
DeferredReleaseOwner* GetDeferredReleaseOwner();

/// A place to stop in the debugger and inspect a value.
inline int DebugVerify([[maybe_unused]] uint32_t value, [[maybe_unused]] const char* label)
{
    return 0;
}

}  // namespace qelSys
