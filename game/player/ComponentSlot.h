#pragma once

#include "game/Namespace.h"

#include <utility>

namespace game {

/// An owned component whose class need not be complete where the owner is: whoever fills the slot
/// gives the way to delete it. A slot left empty, as after a failed allocation, holds null.
template <class T>
class ComponentSlot {
public:
    ComponentSlot() = default;
    ComponentSlot(const ComponentSlot&) = delete;
    ComponentSlot& operator=(const ComponentSlot&) = delete;
    ~ComponentSlot() { Reset(); }

    /// Takes the object over; the old one is destroyed after the slot points at the new one.
    template <class U = T>
    void Reset(U* object)
    {
        static_assert(sizeof(U) > 0, "the slot is filled where the class is complete");
        const Destroyer destroy = [](T* old) { delete static_cast<U*>(old); };
        Replace(object, object ? destroy : nullptr);
    }
    void Reset() { Replace(nullptr, nullptr); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    using Destroyer = void (*)(T*);

    void Replace(T* object, Destroyer destroy)
    {
        T* const old = std::exchange(m_object, object);
        const Destroyer oldDestroy = std::exchange(m_destroy, destroy);
        if (old && oldDestroy) {
            oldDestroy(old);
        }
    }

    T* m_object = nullptr;
    Destroyer m_destroy = nullptr;
};

}  // namespace game
