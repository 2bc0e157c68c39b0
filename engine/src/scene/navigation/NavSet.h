#pragma once

#include "core/containers/Array.h"
#include "core/math/Vec4.h"
#include "core/object/RefCounted.h"
#include "core/text/Symbol.h"

#include <span>

namespace qelResource {
class ResourceInput;
}

namespace qelScene {

/// The index of no set, and of no point.
inline constexpr int32_t kNoNavIndex = -1;

/// The names that level data gives its points and sets. A point may also have a type of its own.
namespace navNames {
/// Never stored: in a search it matches every type.
extern const Symbol kAnyNavPoint;
extern const Symbol kDefaultPoint, kJumpPoint, kExitPoint, kWaitPoint, kConsolePoint,
    kComputerPoint, kExperimentPoint, kAnimalPoint, kAmmoPoint, kAlarmPoint, kInteractivePoint,
    kAnimPoint;
extern const Symbol kJumpPointsSet, kExitPointsSet;
}  // namespace navNames

/// A place that a level designer has marked for scripts.
struct NavPoint {
    Symbol symbol;
    int32_t userData = 0;
    Symbol type = navNames::kDefaultPoint;
    Vec4 position = kOrigin;
    Vec4 rotation;
};

/// A named row of points. Whatever returns an index gives `kNoNavIndex` when there is no such
/// point.
class NavSet {
public:
    /// Among the flags in its file.
    static constexpr uint32_t kLoop = 1 << 3;

    explicit NavSet(Symbol name = {}) : m_name(std::move(name)) {}

    void Read(ResourceInput& input);

    const Symbol& GetName() const { return m_name; }
    /// Whether stepping past either end leads to the other.
    bool IsLoop() const { return m_flags & kLoop; }
    int32_t GetCount() const { return static_cast<int32_t>(m_points.GetCount()); }
    bool HasPoint(int32_t index) const { return index >= 0 && index < GetCount(); }
    /// Null outside the set.
    NavPoint* GetPoint(int32_t index) { return HasPoint(index) ? &m_points[index] : nullptr; }
    std::span<const NavPoint> GetPoints() const { return m_points; }

    int32_t First() const { return m_points.IsEmpty() ? kNoNavIndex : 0; }
    int32_t Last() const { return GetCount() - 1; }
    int32_t Next(int32_t index) const;
    int32_t Prev(int32_t index) const;

    // Of equally good points, these find the first.
    int32_t FindPointBySymbol(const Symbol& symbol) const;
    int32_t FindClosestOfType(const Vec4& position, const Symbol& type) const;
    int32_t FindClosestWithSymbol(const Vec4& position, const Symbol& type,
                                  const Symbol& symbol) const;
    int32_t FindClosestWithUserData(const Vec4& position, const Symbol& type, int32_t value) const;

private:
    Symbol m_name;
    uint32_t m_flags = 0;
    Array<NavPoint> m_points;
};

/// The sets of one region, which owns it. Sets are only ever added, so an index stays good. It is
/// `RefCounted` only so that scripts' handles can watch it.
class NavSetManager final : public RefCounted {
public:
    /// Appends the sets of a "navpnts" chunk's body; none of them, if the input fails.
    void Read(ResourceInput& input);

    int32_t GetCount() const { return static_cast<int32_t>(m_sets.GetCount()); }
    /// Null for an index that is out of range.
    NavSet* GetSet(int32_t index) const;

    /// The first set of that name, or `kNoNavIndex`.
    int32_t Find(const Symbol& name) const;
    int32_t FindOrAdd(const Symbol& name);
    /// The set whose first point is nearest; `kNoNavIndex` when no set has points.
    int32_t FindClosestSet(const Vec4& position) const;

private:
    NavSet& Add(const Symbol& name);

    Array<std::unique_ptr<NavSet>> m_sets;
};

}  // namespace qelScene
