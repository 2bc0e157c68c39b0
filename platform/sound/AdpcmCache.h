#pragma once

#include "platform/sound/Adpcm.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace host {

/// The blocks of sound memory decoded lately, each with the prediction it started from. A looping
/// voice decodes its loop from the same prediction time after time, and voices on one sample
/// decode the same blocks, so most blocks are found here. A block's place in sound memory chooses
/// its set, so that a voice walking through a sample walks through the cache too. The owner of
/// sound memory reports every write to it.
class AdpcmCache {
public:
    /// Gives the samples that `decoder.Decode(block, samples)` would, where the cache keeps them
    /// until its next change, and leaves `decoder` as it would, for the block at `index` in sound
    /// memory.
    std::span<const int16_t, kAdpcmBlockSamples> Decode(AdpcmDecoder& decoder, size_t index,
                                                        const AdpcmBlock& block);

    /// Drops what was decoded of the blocks from `first` on, up to but not including `end`.
    void Forget(size_t first, size_t end);
    void Clear() { m_sets.fill({}); }

private:
    /// A block's place in sound memory, and the prediction that its decode started from.
    struct Key {
        uint32_t place = 0;  ///< The block's index plus one; zero marks an empty entry.
        int16_t last = 0;
        int16_t beforeLast = 0;

        /// As one word, since a block is looked up at every one that a voice enters.
        bool operator==(const Key& other) const
        {
            return std::bit_cast<uint64_t>(*this) == std::bit_cast<uint64_t>(other);
        }
    };
    static_assert(sizeof(Key) == sizeof(uint64_t));

    struct alignas(64) Entry {
        Key key;
        std::array<int16_t, kAdpcmBlockSamples> samples{};
    };
    static_assert(sizeof(Entry) == 64);

    /// The most recently used first, since a loop's first block is met from two predictions: the
    /// block before it, and the loop's end.
    using Set = std::array<Entry, 2>;

    /// Room for the loops of a scene's music and effects at once, in 256 KB.
    static constexpr size_t kSetCount = 2048;

    static Key MakeKey(const AdpcmDecoder& decoder, size_t index);
    static uint32_t GetPlace(size_t index) { return static_cast<uint32_t>(index + 1); }
    static Set& GetSet(std::span<Set, kSetCount> sets, size_t index)
    {
        return sets[index % kSetCount];
    }

    std::array<Set, kSetCount> m_sets{};
};

}  // namespace host
