#pragma once

#include "core/memory/Memory.h"

#include <cassert>
#include <type_traits>
#include <utility>

namespace qelSys {

/// How a single-instance manager keeps its instance.
enum class SingletonHold {
    /// `Destroy` deletes it.
    Owned,
    /// The instance is `RefCounted` and the manager holds one reference: whoever holds another
    /// keeps the object alive after `Destroy`.
    Counted,
};

/// The one instance of a manager `T`, made in memory of `Kind`. `T` derives from it, names it a
/// friend and keeps its constructor private, so that `Create` is the only way to make one.
/// `Get` and `Exists` are false while the instance is being built and while it is destroyed.
template <class T, AllocKind Kind, SingletonHold Hold = SingletonHold::Owned>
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
        if constexpr (Hold == SingletonHold::Counted) {
            instance->AddRef();
        }
        s_instance = instance;
    }
    /// Does nothing when there is none.
    static void Destroy()
    {
        if constexpr (Hold == SingletonHold::Counted) {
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
