#pragma once

#include "core/containers/Map.h"
#include "core/object/GCPtr.h"
#include "core/object/Singleton.h"
#include "core/text/Symbol.h"
#include "regions/StreamEventListener.h"

namespace qelScene {

class RegionWaiter;

/// Knows the one waiter of each region, and keeps it alive until its creature's region is dumped.
class RegionWaiterManager final : public StreamEventListener,
                                  public Singleton<RegionWaiterManager, AllocKind::Region> {
public:
    /// Does nothing when it exists.
    static void Create();

    /// Replaces the region's waiter.
    void Register(const Symbol& region, RegionWaiter& waiter);
    /// Does nothing when another has taken its place.
    void Unregister(const Symbol& region, const RegionWaiter& waiter);
    /// Null when there is none, or it has died.
    RegionWaiter* Find(const Symbol& region) const;

    /// Drops the waiters whose creatures are in that region, and those that have none.
    void OnDumpStarted(RegionDBase& region) override;

private:
    friend Singleton;

    RegionWaiterManager() { AddStreamEventListener(this); }
    ~RegionWaiterManager() override { RemoveStreamEventListener(this); }

    Map<Symbol, GCRootPtr<RegionWaiter>> m_waiters;
};

}  // namespace qelScene
