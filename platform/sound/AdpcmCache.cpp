/*
 * Finds a block's samples by its place and the two samples its prediction starts from, and decodes
 * on a miss. Either way the decoder ends with the block's last two samples, ready for the next
 * block.
 */
#include "platform/sound/AdpcmCache.h"

#include <utility>

namespace host {

std::span<const int16_t, kAdpcmBlockSamples> AdpcmCache::Decode(AdpcmDecoder& decoder, size_t index,
                                                                const AdpcmBlock& block)
{
    const Key key = MakeKey(decoder, index);
    Set& set = GetSet(m_sets, index);
    // A hit in the second entry moves to the front, so the test below serves both entries.
    if (set[1].key == key) {
        std::swap(set[0], set[1]);
    }
    if (set[0].key == key) {
        decoder.Resume(set[0].samples);
        return set[0].samples;
    }
    set[1] = set[0];
    set[0].key = key;
    decoder.Decode(block, set[0].samples);
    return set[0].samples;
}

void AdpcmCache::Forget(size_t first, size_t end)
{
    if (end - first >= kSetCount) {
        Clear();
        return;
    }
    for (size_t index = first; index < end; ++index) {
        for (Entry& entry : GetSet(m_sets, index)) {
            // The prediction is not compared, so both versions of a block go, while block 2053
            // survives a write to block 5 in the same set.
            if (entry.key.place == GetPlace(index)) {
                entry.key = {};
            }
        }
    }
}

AdpcmCache::Key AdpcmCache::MakeKey(const AdpcmDecoder& decoder, size_t index)
{
    // The decoder clamps its samples to 16 bits.
    return {GetPlace(index), static_cast<int16_t>(decoder.GetLast()),
            static_cast<int16_t>(decoder.GetBeforeLast())};
}

}  // namespace host
