/*
 * Reads sets of navigation points from level data and answers searches over them. A manager reads
 * its sets one after another, and each set reads its own points. The searches by distance all go
 * through FindNearest, with a callback that rules a candidate out by returning null. Results are
 * indices and not pointers, with `kNoNavIndex` for none.
 */
#include "scene/navigation/NavSet.h"

#include "files/resource/ResourceInput.h"

namespace qelScene {

namespace navNames {
const Symbol kAnyNavPoint("AnyNavPoint");
const Symbol kDefaultPoint("DefaultPoint");
const Symbol kJumpPoint("JumpPoint");
const Symbol kExitPoint("ExitPoint");
const Symbol kWaitPoint("WaitPoint");
const Symbol kConsolePoint("ConsolePoint");
const Symbol kComputerPoint("ComputerPoint");
const Symbol kExperimentPoint("ExperimentPoint");
const Symbol kAnimalPoint("AnimalPoint");
const Symbol kAmmoPoint("AmmoPoint");
const Symbol kAlarmPoint("AlarmPoint");
const Symbol kInteractivePoint("InteractivePoint");
const Symbol kAnimPoint("AnimPoint");
const Symbol kJumpPointsSet("JumpPointsSet");
const Symbol kExitPointsSet("ExitPointsSet");
}  // namespace navNames

namespace {

// The fewest bytes that each takes in a file.
constexpr uint32_t kStoredSetSize = 8;
// Two symbols of at least 2 bytes, 4 bytes of user data and two vectors of 12 bytes make 32.
constexpr uint32_t kStoredPointSize = 32;

/// The nearest of `count` candidates. `getPosition` gives null for an index that is out of the
/// race.
template <class GetPosition>
int32_t FindNearest(int32_t count, const Vec4& position, GetPosition getPosition)
{
    int32_t nearest = kNoNavIndex;
    float nearestSquare = 0;
    for (int32_t index = 0; index < count; ++index) {
        if (const Vec4* candidate = getPosition(index)) {
            const float square = DistanceSquared(position, *candidate);
            // The first candidate is taken whatever its distance, as `nearestSquare` means nothing
            // until then. The strict comparison keeps the earlier of two equals: squares of 9, 4
            // and 4 give index 1.
            if (nearest == kNoNavIndex || square < nearestSquare) {
                nearest = index;
                nearestSquare = square;
            }
        }
    }
    return nearest;
}

template <class Predicate>
int32_t FindNearestPoint(const NavSet& set, const Vec4& position, const Symbol& type,
                         Predicate qualifies)
{
    return FindNearest(set.GetCount(), position, [&](int32_t index) {
        const NavPoint& point = set.GetPoints()[index];
        const bool hasType = type == navNames::kAnyNavPoint || type == point.type;
        // The address is that of the point in the set's own array, so it is still good after the
        // lambda returns.
        return hasType && qualifies(point) ? &point.position : nullptr;
    });
}

}  // namespace

void NavSet::Read(ResourceInput& input)
{
    m_name = input.ReadSymbol();
    m_flags = input.ReadU32();
    m_points.Resize(input.ReadCount16(kStoredPointSize));
    for (NavPoint& point : m_points) {
        // In the file the type comes before the symbol, unlike in NavPoint, so the order of these
        // reads matters.
        point.type = input.ReadSymbol();
        point.symbol = input.ReadSymbol();
        point.userData = input.ReadS32();
        input.ReadVector3(point.position);
        input.ReadVector3(point.rotation);
    }
}

int32_t NavSet::Next(int32_t index) const
{
    // `kNoNavIndex` counts as the place before the first point: in a set of 3, -1 gives 0 and 1
    // gives 2, while 2 falls through to the loop test. In an empty set Last is -1, so -1 falls
    // through as well, and the result is `kNoNavIndex` either way.
    if (index >= kNoNavIndex && index < Last()) {
        return index + 1;
    }
    return IsLoop() ? First() : kNoNavIndex;
}

int32_t NavSet::Prev(int32_t index) const
{
    // The count is let in as the place after the last point: in a set of 3, 3 gives 2. Both 0 and
    // `kNoNavIndex` fall through, which in a loop leads to the last point.
    if (index > 0 && index <= GetCount()) {
        return index - 1;
    }
    return IsLoop() ? Last() : kNoNavIndex;
}

int32_t NavSet::FindPointBySymbol(const Symbol& symbol) const
{
    const NavPoint* found = std::ranges::find(m_points, symbol, &NavPoint::symbol);
    return found == m_points.end() ? kNoNavIndex : static_cast<int32_t>(found - m_points.begin());
}

int32_t NavSet::FindClosestOfType(const Vec4& position, const Symbol& type) const
{
    return FindNearestPoint(*this, position, type, [](const NavPoint&) { return true; });
}

int32_t NavSet::FindClosestWithSymbol(const Vec4& position, const Symbol& type,
                                      const Symbol& symbol) const
{
    return FindNearestPoint(*this, position, type,
                            [&](const NavPoint& point) { return point.symbol == symbol; });
}

int32_t NavSet::FindClosestWithUserData(const Vec4& position, const Symbol& type,
                                        int32_t value) const
{
    return FindNearestPoint(*this, position, type,
                            [&](const NavPoint& point) { return point.userData == value; });
}

void NavSetManager::Read(ResourceInput& input)
{
    const uint32_t oldCount = m_sets.GetCount();
    for (uint32_t left = input.ReadCount16(kStoredSetSize); left > 0; --left) {
        // The set is added without a name, which its Read then fills in.
        Add({}).Read(input);
    }
    if (input.HasFailed()) {
        // One failure drops every set added by this call, even those read in full, and leaves the
        // earlier ones: with 4 sets before, 4 remain.
        m_sets.Truncate(oldCount);
    }
}

NavSet* NavSetManager::GetSet(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_sets[index].get() : nullptr;
}

int32_t NavSetManager::Find(const Symbol& name) const
{
    const auto* found = std::ranges::find(m_sets, name, &NavSet::GetName);
    return found == m_sets.end() ? kNoNavIndex : static_cast<int32_t>(found - m_sets.begin());
}

int32_t NavSetManager::FindOrAdd(const Symbol& name)
{
    if (const int32_t index = Find(name); index != kNoNavIndex) {
        return index;
    }
    Add(name);
    // Add appends, so the new set is the last. It has no points yet.
    return GetCount() - 1;
}

int32_t NavSetManager::FindClosestSet(const Vec4& position) const
{
    return FindNearest(GetCount(), position, [&](int32_t index) {
        const NavPoint* first = m_sets[index]->GetPoint(0);
        // An empty set gives null here, which keeps it out of the race.
        return first ? &first->position : nullptr;
    });
}

NavSet& NavSetManager::Add(const Symbol& name)
{
    // Each set is allocated on its own, so its address holds when the array grows and moves its
    // pointers.
    return *m_sets.EmplaceBack(new (AllocKind::Misc) NavSet(name));
}

}  // namespace qelScene
