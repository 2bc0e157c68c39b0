/*
 * Keeps the ends of all boxes in one sorted, doubly linked list per axis, and derives the
 * overlapping pairs from the ends that pass each other. `SetBox` writes new coordinates and slides
 * each end to its place; a slide that widens a box can make pairs, one that narrows it can drop
 * them. A pair is two twin records, one in each body's list, made and freed together. The last two
 * functions build boxes around the way of a sphere.
 */
#include "collision/ExtentsLists.h"

#include "collision/BoxTree.h"

namespace qelScene {
namespace {

constexpr uint32_t kInitialPoolSize = 200;
constexpr uint32_t kPoolGrowth = 100;
constexpr float kSmallestSweepRadius = 0.01f;

/// Every end stays strictly between the two ends of its list, even one that is not a number.
float ClampCoordinate(float value)
{
    constexpr float kLimit = kFloatMax / 2;
    // The order of the arguments matters: for a value that is not a number the comparison in `min`
    // fails and yields `kLimit`. With the two swapped, the value itself would come through and
    // break the sorting.
    return std::max(-kLimit, std::min(kLimit, value));
}

void LinkAfter(ExtentsEnd& previous, ExtentsEnd& end)
{
    end.previous = &previous;
    end.next = previous.next;
    previous.next->previous = &end;
    previous.next = &end;
}

// Needs no null checks, as a box's end always lies between the fixed head and tail. The end's own
// links are left stale until `LinkAfter` sets them.
void Unlink(ExtentsEnd& end)
{
    end.previous->next = end.next;
    end.next->previous = end.previous;
}

PairRecord* FindPair(const Collideable& body, const Collideable& other)
{
    PairRecord* pair = body.GetPairs();
    while (pair && pair->other != &other) {
        pair = pair->next;
    }
    return pair;
}

// Asked only when ends pass each other. Two parts of one owner do not pair, nor do two static
// bodies, whatever their kinds.
bool CanMeet(Collideable& a, Collideable& b)
{
    const uint32_t kindsA = a.GetModel().GetKinds();
    const uint32_t kindsB = b.GetModel().GetKinds();
    return a.GetOwner() != b.GetOwner() && (a.AsDynamic() || b.AsDynamic()) &&
           ((kindsA & kindsB & (GeometryKind::kSolid | GeometryKind::kSeparate)) ||
            IsAttackOnGetHit(kindsA, kindsB));
}

}  // namespace

ExtentsLists::ExtentsLists()
    : m_pairPool(sizeof(PairRecord), kInitialPoolSize, kPoolGrowth, alignof(PairRecord)),
      m_boxPool(sizeof(ExtentsBox), kInitialPoolSize, kPoolGrowth, alignof(ExtentsBox))
{
    m_pairPool.SetName("PairRecords");
    m_boxPool.SetName("AABBs");
    for (int axis = 0; axis < ExtentsBox::kAxisCount; ++axis) {
        // An empty list is the head linked to the tail. Their coordinates lie outside the clamped
        // range, so every slide stops at them. The links point into this object, which therefore
        // must not be moved.
        m_heads[axis] = {.coordinate = -kFloatMax, .next = &m_tails[axis]};
        m_tails[axis] = {.coordinate = kFloatMax, .previous = &m_heads[axis]};
    }
}

void ExtentsLists::AddBox(Collideable& body)
{
    assert(!body.m_box);
    ExtentsBox* box =
        new (AllocOrStop(m_boxPool, sizeof(ExtentsBox), AllocKind::CollNBody)) ExtentsBox{&body};
    body.m_box = box;
    for (int axis = 0; axis < ExtentsBox::kAxisCount; ++axis) {
        box->max[axis] = {.coordinate = -kFloatMax, .isMaximum = true, .box = box};
        box->min[axis] = {.coordinate = -kFloatMax, .box = box};
        // Both ends start next to the head, the minimum before the maximum, below every other box.
        // The slides in `SetBox` then find the pairs as for any box that moves.
        LinkAfter(m_heads[axis], box->max[axis]);
        LinkAfter(m_heads[axis], box->min[axis]);
    }
    SetBox(body, body.GetWorldBounds());
}

void ExtentsLists::RemoveBox(Collideable& body)
{
    ExtentsBox* box = std::exchange(body.m_box, nullptr);
    if (!box) {
        return;
    }
    std::ranges::for_each(box->min, Unlink);
    std::ranges::for_each(box->max, Unlink);
    // Unlinking passes no ends and so drops no pairs; without this the other bodies would keep
    // records of this one.
    RemoveAllPairs(body);
    m_boxPool.Free(box);
}

void ExtentsLists::SetBox(Collideable& body, const Box3& bounds)
{
    ExtentsBox& box = *body.m_box;
    bool maximumFirst[ExtentsBox::kAxisCount];
    for (int axis = 0; axis < ExtentsBox::kAxisCount; ++axis) {
        const float min = ClampCoordinate(bounds.min[axis]);
        // Bounds that are the wrong way round collapse to a point: 5 and 3 become 5 and 5.
        const float max = std::max(min, ClampCoordinate(bounds.max[axis]));
        // Compared before the old coordinate is overwritten. Both axes are written before the
        // first slide, so that the overlap test sees the final box.
        maximumFirst[axis] = max > box.max[axis].coordinate;
        box.min[axis].coordinate = min;
        box.max[axis].coordinate = max;
    }
    // The end that leads goes first, so that the other does not run into it.
    for (int axis = 0; axis < ExtentsBox::kAxisCount; ++axis) {
        // From 0 and 1 to 5 and 6 the maximum goes first. The minimum would otherwise stop at its
        // own maximum, as 5 does not exceed 6, and stay short of other ends between 1 and 5.
        Slide(maximumFirst[axis] ? box.max[axis] : box.min[axis]);
        Slide(maximumFirst[axis] ? box.min[axis] : box.max[axis]);
    }
}

Box3 ExtentsLists::GetSweptBounds(const Collideable& body, float time)
{
    const Mat44 end = body.GetMotion().Advance(body.GetTransform(), time);
    return UniteBoxes(body.GetWorldBounds(), body.GetModel().GetWorldBounds(end));
}

inline void ExtentsLists::AddPairIfOverlap(const ExtentsBox& a, const ExtentsBox& b)
{
    // Passing an end proves an overlap on one axis only, so both are tested.
    if (BoxesOverlapXY(a, b) && CanMeet(*a.body, *b.body)) {
        AddPair(*a.body, *b.body);
    }
}

/// Equal coordinates do not pass each other.
void ExtentsLists::Slide(ExtentsEnd& end)
{
    // The ends beyond are in order, so the two neighbours alone tell whether and which way to
    // slide.
    if (end.coordinate < end.previous->coordinate) {
        SlideTowards<false>(end);
    } else if (end.coordinate > end.next->coordinate) {
        SlideTowards<true>(end);
    }
}

/// `end` passes at least its neighbour on that side. A slide either only meets boxes or only leaves
/// them; passing an end of its own kind does neither, and a body without pairs has none to leave.
template <bool kTowardsTail>
void ExtentsLists::SlideTowards(ExtentsEnd& end)
{
    const auto step = [](ExtentsEnd* at) { return kTowardsTail ? at->next : at->previous; };
    const auto passes = [&end](const ExtentsEnd& other) {
        return kTowardsTail ? end.coordinate > other.coordinate : end.coordinate < other.coordinate;
    };
    const ExtentsBox& box = *end.box;
    ExtentsEnd* passed = step(&end);
    // A maximum going up or a minimum going down widens the box, and can only meet others.
    if (end.isMaximum == kTowardsTail) {
        do {
            if (passed->isMaximum != end.isMaximum) {
                AddPairIfOverlap(box, *passed->box);
            }
            passed = step(passed);
        } while (passes(*passed));
    } else {
        do {
            const Collideable& other = *passed->box->body;
            if (passed->isMaximum != end.isMaximum && other.GetPairs()) {
                // Being apart on one axis is enough to end a pair. There may be none, if the boxes
                // overlapped on this axis alone.
                if (PairRecord* record = FindPair(*box.body, other)) {
                    RemovePairRecords(*box.body, *record);
                }
            }
            passed = step(passed);
        } while (passes(*passed));
    }
    // Linked once, after the walk: with ends 1, 2, 3, 4 and the 2 becoming 3.5, the walk passes 3,
    // stops at 4, and links the end after 3.
    Unlink(end);
    LinkAfter(kTowardsTail ? *passed->previous : *passed, end);
}

void ExtentsLists::AddPair(Collideable& a, Collideable& b)
{
    // One move can meet the same box on both axes, and must not make a second pair.
    if (!FindPair(a, b)) {
        PairRecord* record = AddRecord(a, b);
        record->twin = AddRecord(b, a);
        record->twin->twin = record;
    }
}

void ExtentsLists::RemovePair(Collideable& a, const Collideable& b)
{
    if (PairRecord* record = FindPair(a, b)) {
        RemovePairRecords(a, *record);
    }
}

void ExtentsLists::RemovePairRecords(Collideable& body, PairRecord& record)
{
    // The twin goes first, as it is reached through `record`, which the second call frees.
    RemoveRecord(*record.other, *record.twin);
    RemoveRecord(body, record);
}

void ExtentsLists::RemoveAllPairs(Collideable& body)
{
    // Each round frees the first record and its twin, so the loop ends with an empty list.
    while (body.m_pairs) {
        RemovePair(body, *body.m_pairs->other);
    }
}

PairRecord* ExtentsLists::AddRecord(Collideable& body, Collideable& other)
{
    void* memory = AllocOrStop(m_pairPool, sizeof(PairRecord), AllocKind::CollNBody);
    // Goes to the front of the list, already marked for testing; `AddPair` fills in the twin.
    auto* record = new (memory) PairRecord{.other = &other, .next = body.m_pairs};
    if (record->next) {
        record->next->previous = record;
    }
    return body.m_pairs = record;
}

void ExtentsLists::RemoveRecord(Collideable& body, PairRecord& record)
{
    (record.previous ? record.previous->next : body.m_pairs) = record.next;
    if (record.next) {
        record.next->previous = record.previous;
    }
    m_pairPool.Free(&record);
}

Box3 MakeSweepBox(const Vec4& start, const Vec4& end, float radius)
{
    // With radius 0, a way from x 0 to 2 gives a box from -0.01 to 2.01.
    const Vec4 margin = g_vecOne * std::max(radius, kSmallestSweepRadius);
    return {Min(start, end) - margin, Max(start, end) + margin};
}

void GrowSweepBox(Box3& box, const Vec4& start, const Vec4& end, float radius)
{
    box = UniteBoxes(box, MakeSweepBox(start, end, radius));
}

}  // namespace qelScene
