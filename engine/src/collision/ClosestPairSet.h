#pragma once

#include "collision/BoxTree.h"

namespace qelScene {

/// Box trees in slots, with the distance between each two and each one's nearest.
class ClosestPairSet {
public:
    using Slot = uint32_t;

    explicit ClosestPairSet(uint32_t itemCount);

    /// Takes the lowest free slot. When there is none the item is lost, and the set invalid.
    bool Insert(BoxTree item);
    BoxTree Remove(Slot slot);
    /// Nothing with fewer than two items.
    std::optional<std::pair<Slot, Slot>> FindClosestPair() const;
    uint32_t Count() const { return m_count; }
    bool IsValid() const { return m_valid; }

    /// Joins the closest two until one tree is left, and hands that out.
    BoxTree MergeAll();

private:
    static constexpr Slot kNoSlot = ~0u;

    struct Entry {
        BoxTree item;
        Slot nearest = kNoSlot;
        float nearestDistance = kFloatMax;
    };

    float& DistanceAt(Slot a, Slot b);
    void Offer(Slot slot, Slot candidate);

    Array<Entry> m_entries{AllocKind::CollTemp};
    Array<float> m_distances{AllocKind::CollTemp};
    uint32_t m_count = 0;
    bool m_valid = true;
};

}  // namespace qelScene
