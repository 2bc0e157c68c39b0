#pragma once

#include "render/device/FrameList.h"
#include "render/device/RenderState.h"

namespace qelRender {

class Texture;

/// Packets that are linked into one run, because they need the same texture and state.
struct DrawBucket {
    Packet packets;
    Texture* texture = nullptr;
    RenderState key;
    float depth = 0;
    uint32_t sortWord = 0;
    DrawBucket* next = nullptr;  ///< The same texture with another key.
};

/// Collects a scene's draws, and puts them in order when it ends. A draw that finds no room is
/// left out.
class DrawBuckets {
public:
    static constexpr uint32_t kListCapacity = 2048;
    /// A depth that says nothing about the distance.
    static constexpr float kNoDepth = 2e8f;

    /// Forgets the last scene. `empty` is a packet that does nothing, to head the untextured draws.
    void Open(Packet empty);

    /// Batches a draw whose order does not matter. The second pass follows everything opaque.
    void AddDraw(Packet packet, Texture* texture, RenderState key, bool secondPass, float depth);
    /// Adds a draw to those that come last, back to front.
    void AddSortedDraw(Packet packet, Texture* texture, RenderState key, float depth);
    /// Keeps the draws of one target together, at the sorted place of the first of them.
    void AddTargetDraw(Packet packet, Texture& target, RenderState key, float depth);

    /// Groups the opaque buckets by their microprograms, and orders the sorted ones by depth.
    void Sort();

    std::span<DrawBucket* const> GetOpaque() const { return m_opaque.GetBuckets(); }
    std::span<DrawBucket* const> GetSecondPass() const { return m_secondPass.GetBuckets(); }
    std::span<DrawBucket* const> GetSorted() const { return m_sorted.GetBuckets(); }

private:
    struct List {
        std::span<DrawBucket*> GetBuckets() { return {buckets, count}; }
        std::span<DrawBucket* const> GetBuckets() const { return {buckets, count}; }

        uint32_t count = 0;
        DrawBucket* buckets[kListCapacity];
    };

    DrawBucket* NewBucket(const DrawBucket& bucket);
    DrawBucket* Append(List& list, const DrawBucket& bucket);
    void Join(DrawBucket& chain, const DrawBucket& draw);

    List m_opaque, m_secondPass, m_sorted;
    uint32_t m_poolCount = 0;
    DrawBucket m_pool[3 * kListCapacity];
};

}  // namespace qelRender
