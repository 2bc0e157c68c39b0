/*
 * Turns the movement of a polygon walker into waypoint lists, and shortens such lists.
 * WalkStraight steers the walker in legs, converts the corridor of each, trims it at the goal and
 * joins it to the result. SmoothPath tidies a list and then replaces parts of it with new walks
 * from WalkStraight that come out shorter. The ground, clearance and obstruction queries ask the
 * collision world directly and change no list.
 */
#include "game/planner/StraightWalk.h"

#include "collision/CollisionQueries.h"
#include "collision/PolyWalker.h"
#include "core/math/Random.h"
#include "core/math/Scalar.h"
#include "scene/Creature.h"

#include <cmath>

namespace game {
namespace {

constexpr float kSnapAbove = 24.0f;
constexpr float kSnapBelow = 120.0f;
constexpr float kSnapHighAbove = 72.0f;
constexpr uint32_t kGroundMask = 0x280000;
constexpr uint32_t kSnapMode = 0x22;
constexpr uint32_t kSolidMode = ProbeMode::kSolid;
// The ray covers what the body query leaves out: a radius of 31 around height 50 reaches down to
// 50 - 31 = 19, where the ray begins.
constexpr float kClearRayTop = 19.0f;
constexpr float kClearRayBottom = 0.1f;
constexpr float kBodyRadius = 31.0f;
constexpr float kBodyHeight = 50.0f;
constexpr float kObstructionRadius = 30.0f;
constexpr uint32_t kObstructionMask = CollisionFlag::kObstruction;
constexpr uint32_t kMoverCategory = CollisionFlag::kMover;

constexpr int kMaxLegs = 3;
constexpr float kArrival = 3.0f;
// A long leg stops 24 short; one of up to 48 overshoots by 6 and is trimmed. For a goal 100 ahead
// the first leg asks for 76, and the second, with 24 left, for 30.
constexpr float kLegShortening = 24.0f;
constexpr float kLegLengthening = 6.0f;
constexpr float kLongLeg = 48.0f;
constexpr float kStallableLeg = 12.0f;
constexpr float kStallFraction = 0.1f;
constexpr float kSamePoint = 0.01f;
constexpr float kReplaced = 0.1f;

constexpr float kShortcutGain = 1.05f;
constexpr float kShortcutReach = 6.0f;
constexpr int kShortcutTries = 5;
constexpr int kSpanAttempts = 20;
constexpr int kSpanTries = 100;
constexpr float kSpanShortest = 24.0f;
constexpr float kSpanSpread = 156.0f;
constexpr int kCornerCuts = 5;
// The shortest side must exceed the cut, so that the points 17 from the corner still lie on its
// two stretches.
constexpr float kCornerLeg = 18.0f;
constexpr float kCornerCut = 17.0f;
constexpr float kSharpCorner = kPi / 6;

Random s_random;

Vec4 Raised(const Vec4& point, float height)
{
    return point + Vec4{0, 0, height, 0};
}

bool SweepHits(const Vec4& from, const Vec4& to, const CollisionOwner* owner, uint32_t mask,
               float radius, Symbol* hitName)
{
    Vec4 end = to;
    CollisionHit hit;
    if (!CollisionSweepSphere(from, end, owner, &hit, mask, kSolidMode, radius)) {
        return false;
    }
    // On a miss the caller's name stays as it was; a hit without a creature resets it to a default
    // Symbol.
    if (hitName) {
        const Creature* creature = hit.owner ? hit.owner->GetCreature() : nullptr;
        *hitName = creature ? creature->GetName() : Symbol();
    }
    return true;
}

const WaypointStyle& StartStyle(bool door)
{
    return door ? WaypointStyles::kDoorStart : WaypointStyles::kStart;
}

const WaypointStyle& EndStyle(bool door)
{
    return door ? WaypointStyles::kDoorEnd : WaypointStyles::kEnd;
}

/// The point of the segment nearest to `target`.
Vec4 ClosestOnSegment(const Vec4& a, const Vec4& b, const Vec4& target)
{
    const Vec4 ab = b - a;
    const float length = LengthSquared(ab);
    // A stretch of no length yields its start instead of a division by zero. A target 15 along a
    // stretch of 10 gives 1.5, clamped to 1, which is `b`.
    const float t = length > 0 ? std::clamp(Dot(target - a, ab) / length, 0.0f, 1.0f) : 0.0f;
    return AsPoint(a + ab * t);
}

}  // namespace

Vec4 TrimWalkLeg(WaypointList& leg, const Vec4& to, bool door)
{
    auto bestStart = leg.end();
    Vec4 best = leg.empty() ? to : leg.back().position;
    float bestDistance = kFloatMax;
    for (auto it = leg.begin(); it != leg.end(); ++it) {
        auto next = std::next(it);
        if (next == leg.end() || it->kind != WaypointKind::Ordinary) {
            continue;
        }
        const Vec4 point = ClosestOnSegment(it->position, next->position, to);
        const float distance = DistanceSquared(point, to);
        // Searched from the last backwards, the first found wins: keep the latest of equals.
        if (distance <= bestDistance) {
            bestDistance = distance;
            bestStart = it;
            best = point;
        }
    }
    if (bestStart == leg.end()) {
        return best;
    }
    leg.erase(std::next(bestStart), leg.end());
    // A nearest point that is the stretch's own start is not repeated, unless the leg would be
    // left with a single waypoint.
    if (Distance(best, bestStart->position) > kSamePoint || leg.size() == 1) {
        leg.emplace_back(best, EndStyle(door));
    }
    return best;
}

void AppendWalkerPoints(const Corridor& corridor, WaypointList& leg, bool door)
{
    // With `door`, passed and end points are pinned, which keeps RemoveRedundantWaypoints from
    // dropping them when they are in line.
    for (const CorridorPoint& point : corridor) {
        switch (point.kind) {
        case CorridorPoint::Kind::Passed:
            leg.emplace_back(point.position, StartStyle(door));
            break;
        case CorridorPoint::Kind::BeforeLedge:
            leg.emplace_back(point.position, WaypointStyles::kWalkerCrossing);
            break;
        case CorridorPoint::Kind::End:
            leg.emplace_back(point.position, EndStyle(door));
            break;
        }
    }
}

void RemoveRedundantWaypoints(WaypointList& list)
{
    for (auto it = list.begin(); it != list.end() && std::next(it) != list.end();) {
        auto next = std::next(it);
        // `it` stays put after an erase, so a run of repeats collapses into its first. A repeat of
        // another style is kept.
        if (Distance(next->position, it->position) <= kSamePoint && next->HasStyleOf(*it)) {
            list.erase(next);
        } else {
            ++it;
        }
    }
    for (auto p = list.begin(); p != list.end();) {
        auto q = std::next(p);
        auto r = q == list.end() ? q : std::next(q);
        if (r == list.end()) {
            break;
        }
        const Vec4 across = r->position - p->position;
        const float span = Length(across);
        // The cross product's length over the span is the distance of `q` from the line through
        // its neighbours. The span is tested first, against a division by zero.
        const bool inLine = span > kSamePoint &&
                            Length(Cross(q->position - p->position, across)) / span <= kSamePoint;
        // `p` stays too, so a straight run shrinks step by step: of points at 0, 10, 20 and 30,
        // first 10 goes, then 20.
        if (!q->IsPinned() && inLine && q->HasStyleOf(*p)) {
            list.erase(q);
        } else {
            ++p;
        }
    }
}

namespace {

bool Walk(const Vec4& from, const Vec4& to, WaypointList& out, int flags,
          const CollisionOwner* owner, uint32_t mask)
{
    return WalkStraight(from, to, out, flags & 0x01, owner, mask, true, false);
}

// Goes forward until the way is a clear detour, a waypoint is pinned or a stretch is not walked.
// Going 60 and then 40 at a right angle is 100 against 72 straight, a ratio of 1.39, so that
// corner's far end becomes the target; the new walk must then be shorter than 100 / 1.05, about
// 95.
bool ShortcutFromStart(WaypointList& list, int flags, const CollisionOwner* owner, uint32_t mask)
{
    const auto a = list.begin();
    float length = 0;
    auto target = list.end();
    for (auto previous = a, w = std::next(a); w != list.end(); previous = w, ++w) {
        if (!previous->IsWalked()) {
            target = w;
            break;
        }
        length += Distance(previous->position, w->position);
        const float straight = Distance(a->position, w->position);
        if ((straight > kShortcutReach && length / straight > kShortcutGain) || w->IsPinned()) {
            target = w;
            break;
        }
    }
    if (target == list.end()) {
        return false;
    }
    WaypointList walk;
    if (!Walk(a->position, target->position, walk, flags, owner, mask) ||
        !(PathLength(walk) < length / kShortcutGain)) {
        return false;
    }
    // The walk's first waypoint replaces the list's and must carry on its pin; its last is dropped
    // in favour of `target`, which keeps its own style.
    if (a->IsPinned()) {
        walk.front().flags |= WaypointFlag::kPinned;
    }
    list.erase(a, target);
    walk.pop_back();
    list.splice(target, walk);
    return true;
}

// Works backwards from the last waypoint, which stays. Unlike in ShortcutFromStart, a pinned
// waypoint, an unwalked stretch or the first waypoint ends the attempt instead of becoming the
// target.
bool ShortcutToEnd(WaypointList& list, int flags, const CollisionOwner* owner, uint32_t mask)
{
    const auto b = std::prev(list.end());
    float length = 0;
    auto target = list.end();
    for (auto after = b; after != list.begin();) {
        auto w = std::prev(after);
        if (w == list.begin() || !w->IsWalked() || w->IsPinned()) {
            return false;
        }
        length += Distance(w->position, after->position);
        const float straight = Distance(w->position, b->position);
        if (straight > kShortcutReach && length / straight > kShortcutGain) {
            target = w;
            break;
        }
        after = w;
    }
    if (target == list.end()) {
        return false;
    }
    WaypointList walk;
    if (!Walk(target->position, b->position, walk, flags, owner, mask) ||
        !(PathLength(walk) < length / kShortcutGain)) {
        return false;
    }
    if (target->IsPinned()) {
        walk.front().flags |= WaypointFlag::kPinned;
    }
    walk.pop_back();
    list.erase(target, b);
    list.splice(b, walk);
    return true;
}

// Draws a point and a span of 24 to 180, and lays the other end where the path has room, by chance
// when both sides do. With a total of 200, a point at 50 and a span of 100 give 50 to 150; a point
// at 100 and a span of 120 fit on neither side and are drawn again. On success `a` is the smaller.
// A path shorter than 24 uses up its tries and fails.
bool PickRandomSpan(const WaypointList& list, float& a, float& b)
{
    const float total = PathLength(list);
    for (int i = 0; i < kSpanTries; ++i) {
        a = PlannerRandomUnit() * total;
        const float span = kSpanShortest + PlannerRandomUnit() * kSpanSpread;
        if (span > total) {
            continue;
        }
        if (a < span) {
            if (total - a < span) {
                continue;
            }
            b = a + span;
        } else if (total - a < span) {
            b = a - span;
        } else {
            b = PlannerRandomUnit() < 0.5f ? a - span : a + span;
        }
        if (a > b) {
            std::swap(a, b);
        }
        return true;
    }
    return false;
}

void ShortcutSpan(WaypointList& list, float a, float b, int flags, const CollisionOwner* owner,
                  uint32_t mask)
{
    WaypointList::iterator wa;
    WaypointList::iterator wb;
    // Both calls may lower their distance to the walked length. If both ends lie past it, `b - a`
    // becomes 0, which no walk undercuts, and the list stays unchanged.
    const Vec4 pa = PointAtLength(a, list, wa);
    const Vec4 pb = PointAtLength(b, list, wb);
    for (auto it = wa;; ++it) {
        if (it->kind == WaypointKind::NamedLinkStart || it->IsFixed()) {
            return;
        }
        if (it == wb) {
            break;
        }
    }
    WaypointList walk;
    if (!Walk(pa, pb, walk, flags, owner, mask) || !(PathLength(walk) < std::fabs(b - a))) {
        return;
    }
    // The walk ends on the stretch that `wb` starts, so its last waypoint takes over `wb`'s style
    // for the rest of it.
    walk.back().SetStyle(wb->GetStyle());
    const auto after = std::next(wa);
    // With both ends on one stretch nothing lies between them, and the walk is only inserted.
    if (wa != wb) {
        list.erase(after, std::next(wb));
    }
    list.splice(std::next(wa), walk);
}

WaypointList::iterator FindSharpestCorner(WaypointList& list)
{
    auto sharpest = list.end();
    float sharpestAngle = kSharpCorner;
    if (list.size() < 3) {
        return sharpest;
    }
    for (auto p = list.begin(); std::next(p, 2) != list.end(); ++p) {
        const auto q = std::next(p);
        const auto r = std::next(q);
        if (p->kind != WaypointKind::Ordinary || q->kind != WaypointKind::Ordinary ||
            q->IsFixed()) {
            continue;
        }
        const Vec4 u = q->position - p->position;
        const Vec4 v = r->position - q->position;
        const float lu = Length(u);
        const float lv = Length(v);
        if (lu < kCornerLeg || lv < kCornerLeg) {
            continue;
        }
        float angle = std::fabs(std::asin(std::clamp(Length(Cross(u, v)) / (lu * lv), -1.f, 1.f)));
        // The sine cannot tell a turn of 60 degrees from one of 120, as asin gives 60 for both; a
        // negative dot product marks the one that doubles back, 180 - 60 = 120.
        if (Dot(u, v) < 0) {
            angle = kPi - angle;
        }
        if (angle > sharpestAngle) {
            sharpestAngle = angle;
            sharpest = q;
        }
    }
    return sharpest;
}

void CutCorner(WaypointList& list, WaypointList::iterator q, int flags, const CollisionOwner* owner,
               uint32_t mask)
{
    if (q == list.begin() || std::next(q) == list.end()) {
        return;
    }
    const auto p = std::prev(q);
    const auto r = std::next(q);
    const Vec4 a = AsPoint(q->position + Normalize(p->position - q->position) * kCornerCut);
    const Vec4 b = AsPoint(q->position + Normalize(r->position - q->position) * kCornerCut);
    WaypointList walk;
    // Going by the corner costs 17 on each side, 34 in all; a straight cut across a right angle
    // costs about 24. A walk that saves nothing is refused.
    if (Walk(a, b, walk, flags, owner, mask) && PathLength(walk) < 2 * kCornerCut) {
        walk.back().kind = WaypointKind::Ordinary;
        list.erase(q);
        list.splice(r, walk);
    } else {
        q->flags |= WaypointFlag::kUncuttable;
    }
}

}  // namespace

const WaypointStyle WaypointStyles::kStart = {WaypointKind::Ordinary, 0, {}};
const WaypointStyle WaypointStyles::kWalkerCrossing = {WaypointKind::WalkerCrossing, 0, {}};
const WaypointStyle WaypointStyles::kEnd = {WaypointKind::End, 0, {}};
const WaypointStyle WaypointStyles::kKindFour = {WaypointKind::KindFour, 0, {}};
// The door styles differ from kStart and kEnd only in being pinned.
const WaypointStyle WaypointStyles::kDoorStart = {
    WaypointKind::Ordinary, WaypointFlag::kPinned, {}};
const WaypointStyle WaypointStyles::kDoorEnd = {WaypointKind::End, WaypointFlag::kPinned, {}};
const WaypointStyle WaypointStyles::kInserted = {
    WaypointKind::Ordinary, WaypointFlag::kPinned | WaypointFlag::kInserted, {}};

float PlannerRandomUnit()
{
    return s_random.NextUnit();
}

// The first ray looks from 24 above the point to 120 below, the second only at the gap from 72
// down to 24 above. For a point at height 100, ground at 150 is missed by the first and found by
// the second, which runs from 172 to 124. Without a hit the point is unchanged.
bool SnapToGround(Vec4& point, const CollisionOwner* owner)
{
    for (const auto& [top, bottom] :
         {std::pair{kSnapAbove, -kSnapBelow}, std::pair{kSnapHighAbove, kSnapAbove}}) {
        Vec4 end = Raised(point, bottom);
        if (CollisionRayCast(Raised(point, top), end, owner, nullptr, kGroundMask, kSnapMode)) {
            point.z = end.z;
            return true;
        }
    }
    return false;
}

bool IsPointClear(const Vec4& point, const CollisionOwner* owner, uint32_t mask)
{
    Vec4 end = Raised(point, kClearRayBottom);
    if (CollisionRayCast(Raised(point, kClearRayTop), end, owner, nullptr, mask, kSolidMode)) {
        return false;
    }
    return !CollisionPlannerQuery(Raised(point, kBodyHeight), owner, mask, kBodyRadius);
}

// Makes the body query alone, without the low ray of IsPointClear.
bool IsNodeClear(const PlanNodeDBase& database, int node, const CollisionOwner* owner,
                 uint32_t mask)
{
    return !CollisionPlannerQuery(Raised(database.GetNodePosition(node), kBodyHeight), owner, mask,
                                  kBodyRadius);
}

// Every stretch is swept at body height, whatever its kind. The sweep back runs only when the one
// forward is clear, so `hitName` comes from the first hit.
bool IsRouteClear(const WaypointList& route, const CollisionOwner* owner, uint32_t mask,
                  bool bothWays, Symbol* hitName)
{
    if (route.size() < 2) {
        return false;
    }
    for (auto it = route.begin(); std::next(it) != route.end(); ++it) {
        const Vec4 a = Raised(it->position, kBodyHeight);
        const Vec4 b = Raised(std::next(it)->position, kBodyHeight);
        if (SweepHits(a, b, owner, mask, kBodyRadius, hitName) ||
            (bothWays && SweepHits(b, a, owner, mask, kBodyRadius, hitName))) {
            return false;
        }
    }
    return true;
}

// Sweeps one straight line between the link's ends; the points within a route are not looked at. A
// reversed link swaps the route's ends, so that the sweep starts at this node's side. A link that
// is neither direct nor has route points counts as unobstructed.
bool IsLinkObstructed(const PlanNodeDBase& database, int node, int link)
{
    Vec4 from;
    Vec4 to;
    if (database.TestLinkFlags(link, PlanLinkFlag::kDirect)) {
        from = database.GetNodePosition(node);
        to = database.GetNodePosition(database.GetLinkTarget(link));
    } else if (const PlanLinkRoute* route = database.GetRoute(link);
               route && !route->points.empty()) {
        from = route->points.front().position;
        to = route->points.back().position;
        if (database.IsLinkReversed(link)) {
            std::swap(from, to);
        }
    } else {
        return false;
    }
    return SweepHits(Raised(from, kBodyHeight), Raised(to, kBodyHeight), nullptr, kObstructionMask,
                     kObstructionRadius, nullptr);
}

bool WalkStraight(const Vec4& from, const Vec4& to, WaypointList& out, bool obstacleAware,
                  const CollisionOwner* owner, uint32_t mask, bool walkOption, bool door)
{
    out.clear();
    if (obstacleAware) {
        mask |= kMoverCategory;
    }
    PolyWalker walker;
    if (!walker.Walk(owner, from, mask)) {
        return false;
    }
    Vec4 c = AsPoint(from);
    Corridor corridor;
    for (int legs = 0; legs < kMaxLegs; ++legs) {
        const float d = Distance(c, to);
        const float length = d > kLongLeg ? d - kLegShortening : d + kLegLengthening;
        const Vec4 direction = Normalize(AsDirection(to - c));
        corridor.Clear();
        const Vec4 reached = walker.MoveAlong(direction, corridor, nullptr, walkOption, length);
        WaypointList leg;
        AppendWalkerPoints(corridor, leg, door);
        // Covering under a tenth of the length asked for means being stuck: for 76, less than 7.6.
        // Legs of 12 or less are exempt.
        if (length > kStallableLeg && Distance(reached, c) < kStallFraction * length) {
            out.clear();
            return false;
        }
        const Vec4 lastBefore = leg.empty() ? c : leg.back().position;
        c = TrimWalkLeg(leg, to, door);
        // A trim that moved the leg's end leaves the walker itself standing beyond `c`, so it has
        // to be placed again before another leg.
        const bool turned = Distance(c, lastBefore) > kSamePoint;
        if (!out.empty() && !leg.empty()) {
            out.pop_back();
        }
        out.splice(out.end(), leg);
        if (Distance(c, to) <= kArrival) {
            return true;
        }
        if (turned) {
            if (!walker.Walk(owner, c, mask)) {
                out.clear();
                return false;
            }
            // When the walker lands more than 0.1 from `c`, that spot becomes the new end, and the
            // former end turns into an ordinary waypoint to walk on from.
            if (!out.empty() && Distance(walker.GetPosition(), c) > kReplaced) {
                out.back().SetStyle(StartStyle(door));
                out.emplace_back(walker.GetPosition(), EndStyle(door));
                c = AsPoint(walker.GetPosition());
            }
        }
    }
    out.clear();
    return false;
}

void SmoothPath(WaypointList& list, int flags, const CollisionOwner* owner, uint32_t mask)
{
    RemoveRedundantWaypoints(list);
    // The shortcuts below step past the first waypoint unasked, so they need at least two.
    if (list.size() < 2) {
        return;
    }
    // The order is fixed: from the start, from the end, then random spans and corners. The first
    // two repeat only while they succeed. Bit 0x01 goes on to each walk, where it makes movers
    // count as obstacles.
    if (flags & 0x02) {
        for (int i = 0; i < kShortcutTries && ShortcutFromStart(list, flags, owner, mask); ++i) {
        }
    }
    if (flags & 0x08) {
        for (int i = 0; i < kShortcutTries && ShortcutToEnd(list, flags, owner, mask); ++i) {
        }
    }
    if (flags & 0x04) {
        // Bounded by the attempts alone: a budget of wall time would make the path, and so the
        // walk, depend on how fast the machine runs.
        for (int i = 0; i < kSpanAttempts; ++i) {
            float a = 0;
            float b = 0;
            if (PickRandomSpan(list, a, b)) {
                ShortcutSpan(list, a, b, flags, owner, mask);
            }
        }
        for (int i = 0; i < kCornerCuts; ++i) {
            if (const auto corner = FindSharpestCorner(list); corner != list.end()) {
                CutCorner(list, corner, flags, owner, mask);
            }
        }
    }
}

// Counts stretches of every kind, whereas PointAtLength counts only those that start at ordinary
// waypoints, so a distance drawn from this total may lie past the end there.
float PathLength(const WaypointList& list)
{
    float length = 0;
    for (auto it = list.begin(); it != list.end() && std::next(it) != list.end(); ++it) {
        length += Distance(it->position, std::next(it)->position);
    }
    return length;
}

Vec4 PointAtLength(float& distance, WaypointList& list, WaypointList::iterator& stretch)
{
    float walked = 0;
    for (auto it = list.begin(); it != list.end() && std::next(it) != list.end(); ++it) {
        if (it->kind != WaypointKind::Ordinary) {
            continue;
        }
        const Vec4& a = it->position;
        const Vec4& b = std::next(it)->position;
        const float length = Distance(a, b);
        // A distance right at a waypoint belongs to the stretch after it. With stretches of 40 and
        // 60, 70 falls in the second at (70 - 40) / 60 = 0.5, 40 falls at its start, and 120 runs
        // past the end and becomes 100.
        if (walked + length > distance) {
            stretch = it;
            return AsPoint(Lerp(a, b, length > 0 ? (distance - walked) / length : 0.0f));
        }
        walked += length;
    }
    distance = walked;
    stretch = list.empty() ? list.end() : std::prev(list.end());
    return list.empty() ? kOrigin : list.back().position;
}

}  // namespace game
