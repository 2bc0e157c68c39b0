#pragma once

#include "core/object/RefPtr.h"
#include "core/object/WeakHandleTable.h"

namespace qelSys {

/// A reference in one word that reads null once its object has died. It converts to and from a
/// plain pointer. `T` need only be declared where a reference is copied, tested or destroyed.
template <class T>
class WeakPtr {
public:
    constexpr WeakPtr() = default;
    constexpr WeakPtr(std::nullptr_t) {}
    WeakPtr(T* object)
    {
        if (RefCounted* base = const_cast<std::remove_const_t<T>*>(object)) {
            Hold(&WeakHandleTable::GetEntry(base->GetWeakIndex()));
        }
    }
    WeakPtr(const WeakPtr& other) { Hold(other.m_handle); }
    WeakPtr(WeakPtr&& other) noexcept { Swap(other); }
    template <class U>
    requires std::convertible_to<U*, T*> WeakPtr(const WeakPtr<U>& other)
    {
        Hold(other.GetHandle());
    }
    template <class U>
    requires std::convertible_to<U*, T*> WeakPtr(const RefPtr<U>& other) : WeakPtr(other.Get()) {}
    ~WeakPtr() { Reset(); }

    WeakPtr& operator=(WeakPtr other) noexcept
    {
        Swap(other);
        return *this;
    }

    void Reset()
    {
        if (WeakHandle* old = std::exchange(m_handle, nullptr)) {
            old->Release();
        }
    }

    void Swap(WeakPtr& other) noexcept { std::swap(m_handle, other.m_handle); }

    T* Get() const { return static_cast<T*>(GetBase()); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    /// Whether the object lives.
    explicit operator bool() const { return GetBase() != nullptr; }

    /// The object's identity, which outlasts it. Null only for a reference to nothing.
    WeakHandle* GetHandle() const { return m_handle; }

private:
    RefCounted* GetBase() const { return m_handle ? m_handle->GetObject() : nullptr; }

    void Hold(WeakHandle* handle)
    {
        m_handle = handle;
        if (handle) {
            handle->AddRef();
        }
    }

    Ptr32<WeakHandle> m_handle;
};

static_assert(sizeof(WeakPtr<RefCounted>) == 4);

}  // namespace qelSys
