#include "files/resource/ReleaseSet.h"

#include "core/containers/SList.h"

namespace qelResource {

namespace {

/// The owners that the registered one hides, innermost first.
constinit SList<DeferredReleaseOwner*> g_outerOwners;

bool IsSpent(Ticks start, Ticks budget)
{
    return ReadCycleCounter() - start >= budget;
}

}  // namespace

void PushReleaseOwner(ReleaseSet& set)
{
    g_outerOwners.PushFront(SetDeferredReleaseOwner(&set));
}

void PopReleaseOwner()
{
    assert(!g_outerOwners.IsEmpty());
    SetDeferredReleaseOwner(g_outerOwners.PopFront());
}

void ReleaseSet::Clear()
{
    // Releasing may park objects here again, so it does not happen inside the set.
    ParkedSet().swap(m_parked);
}

bool ReleaseSet::Sweep(Ticks budget)
{
    PushReleaseOwner(*this);
    const Ticks start = ReadCycleCounter();
    bool deletedAny = false;
    do {
        deletedAny = SweepOnce(start, budget);
    } while (deletedAny && !IsSpent(start, budget));
    PopReleaseOwner();
    return deletedAny;
}

bool ReleaseSet::Park(RefCounted& object)
{
    if (&object == m_current.Get()) {
        return false;
    }
    m_parked.emplace(&object);
    return true;
}

bool ReleaseSet::SweepOnce(Ticks start, Ticks budget)
{
    bool deletedAny = false;
    for (auto element = m_parked.begin(); element != m_parked.end();) {
        if ((*element)->GetRefCount() > 1) {
            ++element;
            continue;
        }
        element = DeleteParked(element);
        deletedAny = true;
        if (IsSpent(start, budget)) {
            break;
        }
    }
    return deletedAny;
}

ReleaseSet::ParkedSet::iterator ReleaseSet::DeleteParked(ParkedSet::iterator element)
{
    // The object's destructor parks others, so it must run after the set is done erasing.
    RefPtr<RefCounted> object = *element;
    const auto next = m_parked.erase(element);
    m_current = object.Get();
    object.Reset();
    m_current = nullptr;
    return next;
}

}  // namespace qelResource
