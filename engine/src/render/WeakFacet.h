#pragma once

#include "core/object/WeakPtr.h"

namespace qelRender {

/// A weak reference to one side of an object from a higher layer: an interface that the object, or
/// a member of it, implements. Reads null once the object has died.
template <class Facet>
class WeakFacet {
public:
    WeakFacet(std::nullptr_t = nullptr) {}
    WeakFacet(RefCounted& owner, Facet& facet) : m_owner(&owner), m_facet(&facet) {}
    template <std::derived_from<Facet> Owner>
    WeakFacet(Owner* owner) : m_owner(owner), m_facet(owner)
    {
    }

    Facet* Get() const { return m_owner ? m_facet : nullptr; }

private:
    WeakPtr<RefCounted> m_owner;
    Facet* m_facet = nullptr;
};

}  // namespace qelRender
