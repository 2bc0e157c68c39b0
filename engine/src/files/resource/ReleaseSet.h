#pragma once

#include "core/containers/Set.h"
#include "core/object/RefPtr.h"
#include "core/object/WeakPtr.h"
#include "core/time/Time.h"

namespace qelResource {

/// Spreads the deletion of many resources over frames. While a set is the release owner, an object
/// that loses its last reference is parked in it; sweeping then deletes a few at a time.
///
///     PushReleaseOwner(set);
///     resources.Clear();
///     PopReleaseOwner();
///     ... and in later frames, until it returns false: set.Sweep(budget);
class ReleaseSet final : public DeferredReleaseOwner {
public:
    ReleaseSet() = default;
    ReleaseSet(const ReleaseSet&) = delete;
    ReleaseSet& operator=(const ReleaseSet&) = delete;
    /// Lets go of what is still parked. The set must not be an owner any more.
    ~ReleaseSet() { Clear(); }

    /// Lets go of everything at once.
    void Clear();

    /// Deletes parked objects that nothing else holds, and parks what those held, until the budget
    /// is spent; a budget of zero deletes one. False when there is nothing more to delete for now.
    bool Sweep(Ticks budget);

    uint32_t GetCount() const { return static_cast<uint32_t>(m_parked.size()); }

private:
    using ParkedSet = Set<RefPtr<RefCounted>, std::less<RefCounted*>>;

    bool Park(RefCounted& object) override;

    /// One walk over the set, cut short by the budget. Returns whether it deleted anything.
    bool SweepOnce(Ticks start, Ticks budget);
    /// Returns the next element.
    ParkedSet::iterator DeleteParked(ParkedSet::iterator element);

    ParkedSet m_parked;
    WeakPtr<RefCounted> m_current;  ///< The object that the sweep is deleting.
};

/// Owners nest, and the innermost gets the objects. None may stay registered across frames.
void PushReleaseOwner(ReleaseSet& set);
void PopReleaseOwner();

}  // namespace qelResource
