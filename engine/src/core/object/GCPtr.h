#pragma once

#include "core/object/GarbageCollector.h"

// The three ways for native code to refer to a collected object. Each is one word.

namespace qelSys {

/// A strong reference: the object is a root of the collector. It reads null only after
/// `GarbageCollector::DestroyObject`. A cycle that runs through one is never collected.
template <class T>
class GCRootPtr {
public:
    constexpr GCRootPtr() = default;
    constexpr GCRootPtr(std::nullptr_t) {}
    GCRootPtr(T* object) { Hold(object ? object->GetHandle() : 0); }
    GCRootPtr(const GCRootPtr& other) { Hold(other.m_handle); }
    GCRootPtr(GCRootPtr&& other) noexcept : m_handle(std::exchange(other.m_handle, 0)) {}
    ~GCRootPtr() { Reset(); }

    GCRootPtr& operator=(GCRootPtr other) noexcept
    {
        std::swap(m_handle, other.m_handle);
        return *this;
    }

    void Reset()
    {
        if (m_handle != 0) {
            GarbageCollector::Get().DropRoot(std::exchange(m_handle, 0));
        }
    }

    T* Get() const
    {
        return m_handle ? static_cast<T*>(GarbageCollector::Get().m_table[m_handle].object.Get())
                        : nullptr;
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

private:
    void Hold(uint32_t handle)
    {
        m_handle = handle;
        if (handle != 0) {
            GarbageCollector::Get().AddRoot(handle);
        }
    }

    uint32_t m_handle = 0;
};

/// Keeps an object for a scope in which script code may run.
using GCPin = GCRootPtr<GCObject>;

/// A weak reference: it reads null once the object is found unreachable or is destroyed.
template <class T>
class GCHandle {
public:
    constexpr GCHandle() = default;
    constexpr GCHandle(std::nullptr_t) {}
    GCHandle(T* object) { Hold(object ? object->GetHandle() : 0); }
    GCHandle(const GCHandle& other) { Hold(other.m_handle); }
    GCHandle(GCHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, 0)) {}
    ~GCHandle() { Reset(); }

    GCHandle& operator=(GCHandle other) noexcept
    {
        std::swap(m_handle, other.m_handle);
        return *this;
    }

    void Reset()
    {
        if (m_handle != 0) {
            GarbageCollector::Get().DropHold(std::exchange(m_handle, 0));
        }
    }

    T* Get() const
    {
        if (m_handle == 0) {
            return nullptr;
        }
        const GCEntry& entry = GarbageCollector::Get().m_table[m_handle];
        return entry.dead ? nullptr : static_cast<T*>(entry.object.Get());
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

private:
    void Hold(uint32_t handle)
    {
        m_handle = handle;
        if (handle != 0) {
            GarbageCollector::Get().AddHold(handle);
        }
    }

    uint32_t m_handle = 0;
};

/// A reference in a script variable, or in a collected object that greys it in `MarkReferences`:
/// a plain address that passes the write barrier whenever it is stored.
template <class T>
class ScriptRef {
public:
    constexpr ScriptRef() = default;
    constexpr ScriptRef(std::nullptr_t) {}
    ScriptRef(T* object) : m_object(object) { WriteBarrier(object); }
    ScriptRef(const ScriptRef& other) : ScriptRef(other.Get()) {}

    ScriptRef& operator=(const ScriptRef& other)
    {
        m_object = other.m_object;
        WriteBarrier(m_object);
        return *this;
    }

    T* Get() const { return static_cast<T*>(m_object.Get()); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

private:
    Ptr32<GCObject> m_object;
};

static_assert(sizeof(GCRootPtr<GCObject>) == 4 && sizeof(GCHandle<GCObject>) == 4 &&
              sizeof(ScriptRef<GCObject>) == 4);

}  // namespace qelSys
