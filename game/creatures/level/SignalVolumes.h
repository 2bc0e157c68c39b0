#pragma once

#include "core/containers/Array.h"
#include "core/containers/Map.h"
#include "core/math/Bounds.h"
#include "core/object/GCPtr.h"
#include "game/creatures/level/SignalVolumeScript.h"
#include "scene/Creature.h"

namespace qelScene {
class RegionDBase;
class TerrainInstance;
}  // namespace qelScene

namespace game {

/// One placed model marked "SignalVolume": a convex space, and the script of its group.
class SignalVolume {
public:
    struct Plane {
        Vec4 normal;
        float d = 0;
    };

    /// Within these two a triangle's plane counts as one already found.
    static constexpr float kSameDistance = 0.1f;
    static constexpr float kSameNormalSquared = 0.01f;

    SignalVolume(const TerrainInstance& instance, const RegionDBase& region);

    /// Strictly inside every plane; a volume without planes holds every point.
    bool Contains(const Vec4& point) const;

    const Symbol& GetGroupName() const { return m_groupName; }
    const Symbol& GetInstanceName() const { return m_instanceName; }
    /// Null when its group names no class.
    SignalVolumeScript* GetScript() const { return m_script.Get(); }
    const RegionDBase* GetRegion() const { return m_region; }
    const Box3& GetBounds() const { return m_bounds; }
    std::span<const Plane> GetPlanes() const { return m_planes; }

private:
    void FindScript(const RegionDBase& region, const String& className);
    void AddPlanes(const TerrainInstance& instance);
    void AddPlane(const Vec4& a, const Vec4& b, const Vec4& c);

    Array<Plane> m_planes;
    Symbol m_instanceName;
    Symbol m_groupName;
    GCRootPtr<SignalVolumeScript> m_script;
    const RegionDBase* m_region;
    Box3 m_bounds = Box3::Empty();
};

/// How a walker hears of the volumes that it enters and leaves.
class SignalVolumeListener {
public:
    virtual ~SignalVolumeListener() = default;
    virtual void OnExit(Creature*, const Symbol& /*group*/) {}
    virtual void OnEnter(Creature*, const Symbol& /*group*/) {}
};

/// What one walker knows of the volumes: which it is inside, and how many of each group. Owned by
/// the walker. A volume that is dropped while the walker is inside it leaves quietly.
class WalkerSignalVolumeState {
public:
    WalkerSignalVolumeState();
    ~WalkerSignalVolumeState();
    WalkerSignalVolumeState(const WalkerSignalVolumeState&) = delete;
    WalkerSignalVolumeState& operator=(const WalkerSignalVolumeState&) = delete;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    /// Null for a name never entered, or left.
    SignalVolume* GetInside(const Symbol& instanceName) const
    {
        return Lookup(m_inside, instanceName);
    }
    int32_t GetCount(const Symbol& groupName) const { return Lookup(m_counts, groupName); }

private:
    friend class SignalVolumes;

    void Forget(const SignalVolume& volume);

    bool m_enabled = false;
    Map<Symbol, SignalVolume*> m_inside;
    Map<Symbol, int32_t> m_counts;
};

/// Every signal volume of the loaded regions, and a box tree over them for point queries.
class SignalVolumes {
public:
    /// Builds the volumes of a region that has loaded, then the tree.
    static void LoadRegion(const RegionDBase& region);
    /// Destroys the volumes of a region that is being dumped, then rebuilds the tree.
    static void UnloadRegion(const RegionDBase& region);
    /// Destroys them all, and collects what only they kept.
    static void RemoveAll();

    /// Tells the volumes' scripts, and the listener, what the creature has entered and left.
    static void UpdateCreature(WalkerSignalVolumeState& state, Creature* creature,
                               SignalVolumeListener& listener);

    /// In creation order.
    static std::span<SignalVolume* const> GetVolumes();
    /// Appends the volumes whose box strictly holds the point.
    static void QueryPoint(const Vec4& point, Array<SignalVolume*>& found);

private:
    friend class WalkerSignalVolumeState;

    static void RebuildTree();
    static void Enter(WalkerSignalVolumeState& state, SignalVolume& volume, Creature* creature,
                      SignalVolumeListener& listener);
    static void Leave(WalkerSignalVolumeState& state, Creature* creature,
                      SignalVolumeListener& listener);
};

}  // namespace game
