#pragma once

#include "files/resource/ReleaseSet.h"
#include "files/streams/StreamLoader.h"
#include "regions/RegionDBase.h"

namespace qelScene {

class CreatureFactory;

/// Brings one region into the world, in steps that each do one small thing.
class RegionLoadJob {
public:
    /// A null world is the main one. With `skipBundle` the database must be with the loader.
    explicit RegionLoadJob(const String& name, RenderWorld* world = nullptr,
                           bool skipBundle = false);
    ~RegionLoadJob();
    RegionLoadJob(const RegionLoadJob&) = delete;
    RegionLoadJob& operator=(const RegionLoadJob&) = delete;

    /// False when it waits for the bundle, and once it has finished.
    bool Step();
    bool IsBusy() const { return m_state != State::Finished; }
    /// Has the next steps throw away what has come. False once the bundle is all there.
    bool Cancel();

    /// Null when the load has failed or was cancelled.
    RegionDBase* GetRegion() const { return m_region; }
    /// The creature classes that could not be had, and whose actors are not born.
    std::span<const String> GetFailedClasses() const { return m_failedClasses; }

private:
    enum class State {
        Bundle,
        Database,
        Markers,
        Classes,
        Script,
        Births,
        Starts,
        Register,
        Announce,
        Outcome,
        Cancel,
        Finished,
    };

    // Each returns the state that follows.
    State RunState();
    State OpenBundle();
    State CloseBundle();
    State TakeDatabase();
    State ListClasses();
    State LoadNextClass();
    State StartScript();
    State BirthNextActor();
    State StartNextCreature();
    State Register();
    State Announce();
    State RecordOutcome();
    State Unwind();

    void ListCreaturesToStart();
    void RestorePersistentData();
    void HoldBackHibernations();
    void LetCreaturesRun();
    void DiscardDatabase();

    State m_state = State::Bundle;
    String m_name;
    RenderWorld* m_world;
    bool m_skipBundle;

    ReleaseSet m_discarded;
    std::unique_ptr<StreamLoader> m_stream;
    RefPtr<BigfileResourceList> m_bundle;
    RefPtr<RegionDBase> m_region;

    /// How far the state has come through its list.
    uint32_t m_next = 0;
    Array<String> m_classNames{AllocKind::Region};
    Array<String> m_failedClasses{AllocKind::Region};
    /// Held so that another region's dump does not release them before their actors are born.
    Array<RefPtr<CreatureFactory>> m_classes{AllocKind::Region};
    Array<EntityRecord> m_actors{AllocKind::Region};
    Array<WeakPtr<Creature>> m_startList{AllocKind::Region};
    /// Asked to hibernate before they had started.
    Array<WeakPtr<Creature>> m_heldBack{AllocKind::Region};
};

}  // namespace qelScene
