/*
 * Gathers a scene's draws into pooled buckets, joining those that share a texture and a key into
 * one run of packets. `Open` empties the lists, the add methods fill them, and `Sort` settles the
 * order of the opaque and sorted ones. Textures hold pointers into the pool until `BucketEmitter`
 * binds them, so the buckets must be emitted before the pool is used again.
 */
#include "render/device/DrawBuckets.h"

#include "render/texture/Texture.h"

#include <bit>
#include <numeric>

namespace qelRender {
namespace {

/// A stable sort on the low `bytes` of the sort words, an even number.
void RadixSort(std::span<DrawBucket*> buckets, int bytes)
{
    constexpr int kDigitBits = 8;

    DrawBucket* scratch[DrawBuckets::kListCapacity];
    std::span<DrawBucket*> from = buckets;
    std::span<DrawBucket*> to(scratch, buckets.size());
    // Each pass swaps the two arrays, so an even number of passes leaves the result in `buckets`
    // and not in the scratch array.
    for (int shift = 0; shift < bytes * kDigitBits; shift += kDigitBits) {
        const auto digitOf = [shift](const DrawBucket* bucket) {
            return static_cast<uint8_t>(bucket->sortWord >> shift);
        };
        uint32_t places[1 << kDigitBits] = {};
        for (const DrawBucket* bucket : from) {
            ++places[digitOf(bucket)];
        }
        // Turns counts into starting places: 2, 1, 0, 3 become 0, 2, 3, 3. Filling them in the
        // order of `from` keeps equal digits in order, on which the later passes rely.
        std::exclusive_scan(std::begin(places), std::end(places), places, 0u);
        for (DrawBucket* bucket : from) {
            to[places[digitOf(bucket)]++] = bucket;
        }
        std::swap(from, to);
    }
}

/// Single buckets before chains, and within each the larger sets of programs first.
uint16_t GetProgramOrder(const DrawBucket& bucket)
{
    constexpr uint16_t kChained = 0x8000;
    // The complement makes a high mask sort low: programs 0x07 give 0xf8, ahead of 0xfe for 0x01.
    // A chained 0x07 gives 0x80f8 and follows both.
    return static_cast<uint8_t>(~bucket.key.programs) | (bucket.next ? kChained : 0);
}

/// Rises as the depth falls.
uint32_t GetDepthOrder(const DrawBucket& bucket)
{
    constexpr uint32_t kMagnitude = 0x7fff'ffff;
    const auto bits = std::bit_cast<uint32_t>(bucket.depth);
    // Depths 2, 1, -1 and -2 give 0x3fffffff, 0x407fffff, 0xbf800000 and 0xc0000000. Negative
    // floats already rise in magnitude as they fall, so their bits stay as they are.
    return std::signbit(bucket.depth) ? bits : bits ^ kMagnitude;
}

}  // namespace

void DrawBuckets::Open(Packet empty)
{
    m_poolCount = m_opaque.count = m_secondPass.count = m_sorted.count = 0;
    // Bucket 0 collects the draws without a texture. It always exists, so `AddDraw` can join to it
    // unchecked, and `Sort` leaves it in first place.
    Append(m_opaque, {.packets = empty});
}

void DrawBuckets::AddDraw(Packet packet, Texture* texture, RenderState key, bool secondPass,
                          float depth)
{
    const DrawBucket draw{packet, texture, key, depth == kNoDepth ? 0 : depth};
    DrawBucket*& chain = !texture     ? m_opaque.buckets[0]
                         : secondPass ? texture->GetChains().secondPass
                                      : texture->GetChains().firstPass;
    if (chain) {
        // The head keeps the least depth of its draws, which is the one handed to the texture
        // ring.
        chain->depth = std::min(chain->depth, draw.depth);
        Join(*chain, draw);
    } else {
        chain = Append(secondPass ? m_secondPass : m_opaque, draw);
    }
}

void DrawBuckets::AddSortedDraw(Packet packet, Texture* texture, RenderState key, float depth)
{
    // These draws are never joined, as each needs its own place in the depth order.
    Append(m_sorted, {packet, texture, key, depth});
}

void DrawBuckets::AddTargetDraw(Packet packet, Texture& target, RenderState key, float depth)
{
    const DrawBucket draw{packet, &target, key, depth};
    DrawBucket*& chain = target.GetChains().firstPass;
    if (chain) {
        // The chain keeps the depth of its first draw, and later ones do not move it.
        Join(*chain, draw);
    } else {
        chain = Append(m_sorted, draw);
    }
}

void DrawBuckets::Sort()
{
    const std::span<DrawBucket*> textured = m_opaque.GetBuckets().subspan(1);
    for (DrawBucket* bucket : textured) {
        bucket->sortWord = GetProgramOrder(*bucket);
    }
    RadixSort(textured, sizeof(uint16_t));

    for (DrawBucket* bucket : m_sorted.GetBuckets()) {
        bucket->sortWord = GetDepthOrder(*bucket);
    }
    RadixSort(m_sorted.GetBuckets(), sizeof(uint32_t));
}

DrawBucket* DrawBuckets::NewBucket(const DrawBucket& bucket)
{
    // A full pool gives null, which callers store as an absent bucket, so the draw is left out.
    return m_poolCount < std::size(m_pool) ? &(m_pool[m_poolCount++] = bucket) : nullptr;
}

DrawBucket* DrawBuckets::Append(List& list, const DrawBucket& bucket)
{
    DrawBucket* added = list.count < kListCapacity ? NewBucket(bucket) : nullptr;
    if (added) {
        list.buckets[list.count++] = added;
    }
    return added;
}

/// Adds the draw to the chain's bucket of the same key, or else to the chain's end.
void DrawBuckets::Join(DrawBucket& chain, const DrawBucket& draw)
{
    // Draws with keys A, B and A come out as A, A, B, so a chain keeps the order of arrival only
    // within one key.
    DrawBucket* bucket = &chain;
    while (bucket->key != draw.key && bucket->next) {
        bucket = bucket->next;
    }
    if (bucket->key == draw.key) {
        // The tag that ended the bucket's packets now leads to the new ones, so it must be patched
        // before `last` moves on.
        bucket->packets.last->address = host::DmaAddress(draw.packets.first);
        bucket->packets.last = draw.packets.last;
    } else {
        bucket->next = NewBucket(draw);
    }
}

}  // namespace qelRender
