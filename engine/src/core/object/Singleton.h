#pragma once

#include "core/memory/Memory.h"
#include "core/object/RefCounted.h"

#include <cassert>
#include <type_traits>
#include <utility>

namespace qelSys {

/// The one instance of a manager `T`, made in memory of `Kind`. `T` derives from it, names it a
/// friend and keeps its constructor private, so that `Create` is the only way to make one.
/// `Get` and `Exists` are false while the instance is being built and while it is destroyed.
///
/// A `RefCounted` manager is held by one reference, so that whoever holds another keeps it alive
/// after `Destroy`; any other is deleted by `Destroy`.
template <class T, AllocKind Kind>
class Singleton {
public:
    static bool Exists() { return s_instance != nullptr; }
    static T& Get()
    {
        assert(s_instance);
        return *s_instance;
    }

    /// Makes the instance, of `T` or of a class derived from it. There must be none.
    template <class Concrete = T, class... Arguments>
    requires std::is_base_of_v<T, Concrete>
    static void Create(Arguments&&... arguments)
    {
        assert(!s_instance);
        T* const instance = new (Kind) Concrete(std::forward<Arguments>(arguments)...);
        if constexpr (std::is_base_of_v<RefCounted, T>) {
            instance->AddRef();
        }
        s_instance = instance;
    }
    /// Does nothing when there is none.
    static void Destroy()
    {
        if constexpr (std::is_base_of_v<RefCounted, T>) {
            if (T* const instance = std::exchange(s_instance, nullptr)) {
                instance->Release();
            }
        } else {
            delete std::exchange(s_instance, nullptr);
        }
    }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    static inline T* s_instance = nullptr;
};

}  // namespace qelSys
