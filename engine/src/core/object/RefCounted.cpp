/*
 * Settles what becomes of an object that loses its last reference, parking or deletion, and ties
 * it to a weak-handle entry from the first request until its destruction.
 */
#include "core/object/RefCounted.h"

#include "core/object/WeakHandleTable.h"

#include <utility>

namespace qelSys {
namespace {

constinit DeferredReleaseOwner* s_releaseOwner = nullptr;

}  // namespace

RefCounted::~RefCounted()
{
    if (m_weakIndex != 0) {
        WeakHandleTable::Detach(m_weakIndex);
    }
}

uint16_t RefCounted::GetWeakIndex()
{
    // Index 0 means no entry yet; later calls reuse the first one, so every `WeakPtr` to the
    // object shares a handle.
    if (m_weakIndex == 0) {
        m_weakIndex = WeakHandleTable::Attach(*this);
    }
    return m_weakIndex;
}

void RefCounted::OnLastRelease()
{
    if (!s_releaseOwner || !s_releaseOwner->Park(*this)) {
        delete this;
    }
}

DeferredReleaseOwner* SetDeferredReleaseOwner(DeferredReleaseOwner* owner)
{
    return std::exchange(s_releaseOwner, owner);
}

DeferredReleaseOwner* GetDeferredReleaseOwner()
{
    return s_releaseOwner;
}

}  // namespace qelSys
