#pragma once

#include "core/memory/Ptr32.h"
#include "core/object/RefCounted.h"

#include <concepts>
#include <utility>

namespace qelSys {

/// A strong reference in one word; it converts to and from a plain pointer.
///
/// The word is the address of the `RefCounted` base, whatever `T` is. So `T` need only be declared
/// where a reference is copied, tested or destroyed.
template <class T>
class RefPtr {
public:
    constexpr RefPtr() = default;
    constexpr RefPtr(std::nullptr_t) {}
    RefPtr(T* object) { Hold(const_cast<std::remove_const_t<T>*>(object)); }
    RefPtr(const RefPtr& other) { Hold(other.m_object); }
    RefPtr(RefPtr&& other) noexcept { Swap(other); }
    template <class U>
    requires std::convertible_to<U*, T*> RefPtr(const RefPtr<U>& other) : RefPtr(other.Get()) {}
    ~RefPtr() { Reset(); }

    /// Holds the new target before the old one is released.
    RefPtr& operator=(RefPtr other) noexcept
    {
        Swap(other);
        return *this;
    }

    /// Reads null before the target is released.
    void Reset()
    {
        if (RefCounted* old = std::exchange(m_object, nullptr)) {
            old->Release();
        }
    }

    void Swap(RefPtr& other) noexcept { std::swap(m_object, other.m_object); }

    T* Get() const { return static_cast<T*>(m_object.Get()); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return m_object.GetWord() != 0; }

private:
    void Hold(RefCounted* object)
    {
        m_object = object;
        if (object) {
            object->AddRef();
        }
    }

    Ptr32<RefCounted> m_object;
};

static_assert(sizeof(RefPtr<RefCounted>) == 4);

/// `RefPtr<Door> door = MakeRef<Door>(AllocKind::Game, name);`
template <class T, class... Arguments>
RefPtr<T> MakeRef(AllocKind kind, Arguments&&... arguments)
{
    return new (kind) T(std::forward<Arguments>(arguments)...);
}

}  // namespace qelSys
