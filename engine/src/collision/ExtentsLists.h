#pragma once

#include "collision/Collideable.h"
#include "core/memory/FixedBlock.h"

namespace qelScene {

/// One body's note that its box overlaps another's, whose own list holds the twin.
struct PairRecord {
    Collideable* other;
    PairRecord* twin = nullptr;
    PairRecord* next = nullptr;
    PairRecord* previous = nullptr;
    /// Set while the step has yet to test the pair.
    bool marked = true;
};

/// One end of a box on one axis.
struct ExtentsEnd {
    float coordinate = 0.0f;
    bool isMaximum = false;
    ExtentsEnd* previous = nullptr;
    ExtentsEnd* next = nullptr;
    /// Null at the two ends of a list.
    ExtentsBox* box = nullptr;
};

struct ExtentsBox {
    static constexpr int kAxisCount = 2;

    Collideable* body;
    std::array<ExtentsEnd, kAxisCount> min;
    std::array<ExtentsEnd, kAxisCount> max;
};

/// The broad phase of all bodies that no box tree holds: their boxes' ends, sorted along x and
/// along y. Height plays no part. Moving a box costs a step for each end that it passes, and keeps
/// the bodies' pairs up to date.
class ExtentsLists {
public:
    ExtentsLists();
    ExtentsLists(const ExtentsLists&) = delete;
    ExtentsLists& operator=(const ExtentsLists&) = delete;

    /// Gives the body a box around where it is.
    void AddBox(Collideable& body);
    /// Does nothing to a body without one.
    void RemoveBox(Collideable& body);
    void SetBox(Collideable& body, const Box3& box);
    /// Makes the box cover the body's motion over `time`.
    void SweepBox(Collideable& body, float time) { SetBox(body, GetSweptBounds(body, time)); }

    /// The boxes of a body now and after `time`, taken together.
    static Box3 GetSweptBounds(const Collideable& body, float time);

    /// For tests: the lowest end on the axis; the list runs on to an end without a box.
    const ExtentsEnd* GetFirstEnd(int axis) const { return m_heads[axis].next; }

private:
    void Slide(ExtentsEnd& end);
    /// Out of line: inlined into the four slides of `SetBox` it costs more than the calls save.
    template <bool kTowardsTail>
    [[gnu::noinline]] void SlideTowards(ExtentsEnd& end);

    inline void AddPairIfOverlap(const ExtentsBox& a, const ExtentsBox& b);
    void AddPair(Collideable& a, Collideable& b);
    void RemovePair(Collideable& a, const Collideable& b);
    /// Takes `record` from the body's pairs and its twin from the other body's.
    void RemovePairRecords(Collideable& body, PairRecord& record);
    void RemoveAllPairs(Collideable& body);
    PairRecord* AddRecord(Collideable& body, Collideable& other);
    void RemoveRecord(Collideable& body, PairRecord& record);

    FixedBlock m_pairPool;
    FixedBlock m_boxPool;
    std::array<ExtentsEnd, ExtentsBox::kAxisCount> m_heads;
    std::array<ExtentsEnd, ExtentsBox::kAxisCount> m_tails;
};

/// Touching counts.
inline bool BoxesOverlapXY(const ExtentsBox& a, const ExtentsBox& b)
{
    for (int axis = 0; axis < ExtentsBox::kAxisCount; ++axis) {
        if (a.max[axis].coordinate < b.min[axis].coordinate ||
            b.max[axis].coordinate < a.min[axis].coordinate) {
            return false;
        }
    }
    return true;
}

/// The box around a sphere's way, which is never quite flat.
Box3 MakeSweepBox(const Vec4& start, const Vec4& end, float radius);
void GrowSweepBox(Box3& box, const Vec4& start, const Vec4& end, float radius);

}  // namespace qelScene
