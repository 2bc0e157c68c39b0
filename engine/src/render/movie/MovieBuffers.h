#pragma once

#include "core/memory/Heap.h"

#include <array>

namespace qelMovie {

/// The memory of one playback, which it holds for its lifetime.
class MovieBuffers {
public:
    enum Buffer {
        kPictures,
        kFieldPackets,
        kIpuTags,  ///< Reserved: the host's decoder is not fed by DMA.
        kDecoderWorkArea,
        kReadRing,
        kAudioRing,
        kIpuRing,
        kDecodeStack,  ///< Reserved: decoding is a step of the play loop.
        kTimeStamps,
        kBufferCount
    };

    explicit MovieBuffers(HeapAllocator& heap);
    ~MovieBuffers();
    MovieBuffers(const MovieBuffers&) = delete;
    MovieBuffers& operator=(const MovieBuffers&) = delete;

    bool IsComplete() const;

    /// Uninitialised.
    template <class T = uint8_t>
    std::span<T> Get(Buffer buffer) const
    {
        return {static_cast<T*>(m_blocks[buffer]), GetSize(buffer) / sizeof(T)};
    }

private:
    static uint32_t GetSize(Buffer buffer);

    HeapAllocator& m_heap;
    std::array<void*, kBufferCount> m_blocks;
};

}  // namespace qelMovie
