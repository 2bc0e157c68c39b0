#pragma once

#include "core/containers/Array.h"
#include "core/object/GCPtr.h"
#include "core/object/Singleton.h"
#include "game/Namespace.h"
#include "world/splines/Spline.h"

namespace qelScene {
class RegionDBase;
}
namespace qelScript {
class ScriptObject;
class ScriptPackage;
}  // namespace qelScript

namespace game {

/// The level splines that mean something to the heroes: scurry splines that the hero runs along,
/// rail splines that the rabbit grinds on, and the splines of the winds that push them. Made at
/// start-up, refilled as regions load and trimmed as they are dumped.
class SplineRegistry : public Singleton<SplineRegistry, AllocKind::Game> {
public:
    /// A spline is of a kind when its name contains the text anywhere.
    static constexpr const char* kScurryTag = "_scurry";
    static constexpr const char* kRailTag = "_rail";
    /// The radii that the game's region listener passes.
    static constexpr float kScurryRadius = 60;
    static constexpr float kRailRadius = 100;

    /// Spline is null, and the distance the largest float, when none lies within the radius.
    struct Nearest {
        RefPtr<Spline> spline;
        Vec4 point = kOrigin;
        float distanceSquared = kFloatMax;
        Vec4 direction;  ///< Of unit length.
    };

    /// What the nearest wind's script says of it, besides the place.
    struct NearestWind : Nearest {
        float accel = 0;
        float resist = 0;
        float taperStart = 0;
        int32_t type = 0;
    };

    /// Does nothing when there is one.
    static void CreateOnce();
    static SplineRegistry* Find() { return Exists() ? &Get() : nullptr; }

    /// Empties the list and fills it from every spline that the spline manager holds.
    void AddScurrySplines(const RegionDBase* region, float radius);
    void AddRailSplines(float radius);
    void AddWindSplines(const RegionDBase& region);
    /// Makes a wind script of every class of the package that is a wind, and keeps those whose
    /// spline is known.
    void AddWindsOfPackage(const ScriptPackage& package);
    /// Drops the winds whose scripts belong to the region's package.
    void RemoveRegion(const RegionDBase& region);
    void RemovePackage(const Symbol& packageName);

    /// Only within the list's radius, strictly.
    Nearest FindNearestScurry(const Vec4& position) const;
    Nearest FindNearestRail(const Vec4& position) const;
    /// Only within the radius of a wind whose script has it enabled.
    NearestWind FindNearestWind(const Vec4& position) const;

    int GetScurryCount() const { return static_cast<int>(m_scurrySplines.GetCount()); }
    int GetRailCount() const { return static_cast<int>(m_railSplines.GetCount()); }
    int GetWindCount() const { return static_cast<int>(m_windEntries.GetCount()); }
    /// The script of a wind entry, in the order they were added.
    ScriptObject* GetWindScript(int index) const;

    /// What the game's region listeners do.
    static void OnRegionLoaded(const RegionDBase& region);
    static void OnRegionDumpStarted(const RegionDBase& region);

private:
    friend Singleton;

    /// A wind script made from a class of a region's package, with where its members lie.
    struct WindEntry {
        GCRootPtr<ScriptObject> script;
        RefPtr<Spline> spline;
        Symbol packageName;
        int32_t radiusOffset = -1;  ///< -1 when the class has no such member: it reads as 0.
        int32_t accelOffset = -1;
        int32_t resistOffset = -1;
        int32_t taperStartOffset = -1;
        int32_t typeOffset = -1;
    };

    SplineRegistry();
    ~SplineRegistry();

    static bool AddWind(ScriptObject& script, const Symbol& packageName, WindEntry& entry);
    static void FillList(Array<RefPtr<Spline>>& list, const char* tag);
    static Nearest FindNearestOnList(const Array<RefPtr<Spline>>& list, float radiusSquared,
                                     const Vec4& position);

    Array<RefPtr<Spline>> m_scurrySplines{AllocKind::Game};
    float m_scurryRadiusSquared = 0;
    Array<RefPtr<Spline>> m_railSplines{AllocKind::Game};
    float m_railRadiusSquared = 0;
    Array<WindEntry> m_windEntries{AllocKind::Game};
};

}  // namespace game
