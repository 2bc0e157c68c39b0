#pragma once

#include "regions/RegionDBase.h"
#include "regions/RegionStreamThread.h"

namespace qelScene {

/// Takes a region out of the world, and frees what it held one object at a time. It cannot be
/// cancelled.
class RegionDumpThread final : public RegionStreamThread {
public:
    explicit RegionDumpThread(const String& regionName) : RegionStreamThread(regionName) {}

    Kind GetKind() const override { return Kind::Dump; }

private:
    enum class State {
        Withdraw,
        Creatures,
        KilledCreatures,
        Database,
        Resources,
        CreatureClasses,
        Announce,
    };

    bool Step() override;
    void OnStop() override;

    // Each returns the state that follows.
    State DumpRegion();
    State Withdraw();
    State DestroyNextCreature();
    State DestroyDatabase();
    State ReleaseNextResource();
    State Announce();

    void SavePersistentData();
    void TakeOverResources();

    State m_state = State::Withdraw;
    RefPtr<RegionDBase> m_region;
    // Both are worked off from the back.
    Array<WeakPtr<Creature>> m_doomed{AllocKind::Region};
    Array<RefPtr<RefCounted>> m_resources{AllocKind::Region};
};

}  // namespace qelScene
