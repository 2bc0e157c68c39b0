/*
 * Merges box trees from the bottom up: the two closest are taken out and joined, and the result
 * goes back in, until one is left. Each occupied slot remembers its nearest neighbour, so the
 * closest pair is found in one pass over the slots instead of over all pairs. Insertion and
 * removal keep those neighbours up to date.
 */
#include "collision/ClosestPairSet.h"

namespace qelScene {
namespace {

/// How far the farthest corner of `other` lies outside `box`.
float GetReachBeyond(const Box3& box, const Box3& other)
{
    // Per axis this is the larger overhang, or 0 where `other` stays inside: on one axis, a box of
    // 0..1 against 0..3 gives 2, and the other way round 0.
    return Length(Max(g_vecZero, Max(box.min - other.min, other.max - box.max)));
}

}  // namespace

ClosestPairSet::ClosestPairSet(uint32_t itemCount)
{
    m_entries.Resize(itemCount + 1);
    m_distances.Resize(m_entries.GetCount() * m_entries.GetCount(), kFloatMax);
}

float& ClosestPairSet::DistanceAt(Slot a, Slot b)
{
    // A pair has a single cell, in the row of its lower slot: with 4 slots, (2, 1) and (1, 2) both
    // give 1 * 4 + 2 = 6.
    return m_distances[std::min(a, b) * m_entries.GetCount() + std::max(a, b)];
}

/// Makes the candidate the slot's nearest, if it is nearer than the one so far.
void ClosestPairSet::Offer(Slot slot, Slot candidate)
{
    Entry& entry = m_entries[slot];
    if (entry.nearest == kNoSlot || DistanceAt(slot, candidate) < entry.nearestDistance) {
        entry.nearest = candidate;
        entry.nearestDistance = DistanceAt(slot, candidate);
    }
}

bool ClosestPairSet::Insert(BoxTree item)
{
    const Entry* free =
        std::ranges::find_if(m_entries, [](const Entry& entry) { return !entry.item; });
    if (free == m_entries.end()) {
        return m_valid = false;
    }
    const auto slot = static_cast<Slot>(free - m_entries.begin());
    for (Slot other = 0; other < m_entries.GetCount(); ++other) {
        if (const BoxTree& held = m_entries[other].item) {
            // Taking the larger reach makes the measure symmetric, and keeps a tiny box inside a
            // huge one from counting as close.
            DistanceAt(slot, other) = std::max(GetReachBeyond(item->box, held->box),
                                               GetReachBeyond(held->box, item->box));
            Offer(slot, other);
            Offer(other, slot);
        }
    }
    // Stored only after the loop, so that the slot is never offered to itself.
    m_entries[slot].item = std::move(item);
    ++m_count;
    return true;
}

BoxTree ClosestPairSet::Remove(Slot removed)
{
    BoxTree item = std::exchange(m_entries[removed], {}).item;
    --m_count;
    for (Slot slot = 0; slot < m_entries.GetCount(); ++slot) {
        // Only slots that had the removed one as their nearest need a new search; the others keep
        // a neighbour that is still there.
        if (m_entries[slot].nearest != removed) {
            continue;
        }
        m_entries[slot].nearest = kNoSlot;
        for (Slot other = 0; other < m_entries.GetCount(); ++other) {
            if (other != slot && m_entries[other].item) {
                Offer(slot, other);
            }
        }
    }
    return item;
}

std::optional<std::pair<ClosestPairSet::Slot, ClosestPairSet::Slot>>
ClosestPairSet::FindClosestPair() const
{
    const Entry* best = nullptr;
    for (const Entry& entry : m_entries) {
        if (entry.nearest != kNoSlot && (!best || entry.nearestDistance < best->nearestDistance)) {
            best = &entry;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return std::pair(static_cast<Slot>(best - m_entries.begin()), best->nearest);
}

BoxTree ClosestPairSet::MergeAll()
{
    // Each pass takes two trees out and puts one back, so n items need n - 1 passes and the
    // insertion finds a free slot.
    while (const auto pair = FindClosestPair()) {
        BoxTree first = Remove(pair->first);
        Insert(BoxTreeNode::Join(std::move(first), Remove(pair->second)));
    }
    for (Slot slot = 0; slot < m_entries.GetCount(); ++slot) {
        if (m_entries[slot].item) {
            return Remove(slot);
        }
    }
    return nullptr;
}

}  // namespace qelScene
