#pragma once

#include "core/Namespaces.h"

#include <concepts>
#include <cstddef>
#include <utility>

namespace qelSys {

/// A pointer that deletes its object if it owns it. Moving hands the ownership on; the source goes
/// on pointing at the object.
template <class T>
class OwnedPtr {
public:
    constexpr OwnedPtr() = default;
    constexpr OwnedPtr(std::nullptr_t) {}
    explicit OwnedPtr(T* object, bool owned = true) : m_object(object), m_owned(owned) {}
    OwnedPtr(OwnedPtr&& other) noexcept : m_object(other.m_object), m_owned(other.Disown()) {}
    template <class U>
    requires std::convertible_to<U*, T*> OwnedPtr(OwnedPtr<U>&& other)
        : m_object(other.Get()), m_owned(other.Disown())
    {
    }
    ~OwnedPtr() { Reset(); }

    OwnedPtr& operator=(OwnedPtr&& other) noexcept
    {
        if (this != &other) {
            Reset(other.m_object, other.Disown());
        }
        return *this;
    }

    /// Points at the new object before the old one is deleted.
    void Reset(T* object = nullptr, bool owned = true)
    {
        T* const old = std::exchange(m_object, object);
        if (old == object) {
            m_owned |= owned && object;
        } else if (std::exchange(m_owned, owned && object)) {
            delete old;
        }
    }

    /// Gives up the ownership, but not the pointer. Returns whether it had it.
    bool Disown() { return std::exchange(m_owned, false); }
    bool IsOwned() const { return m_owned && m_object; }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
    bool m_owned = false;
};

}  // namespace qelSys
