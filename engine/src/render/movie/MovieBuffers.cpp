/*
 * Takes all the memory of a movie playback from one heap at construction and gives it back at
 * destruction. The entries of kLayouts must stand in the order of the Buffer enumeration, which
 * indexes both them and m_blocks.
 */
#include "render/movie/MovieBuffers.h"

#include <algorithm>

namespace qelMovie {
namespace {

struct BufferLayout {
    uint32_t size;
    uint32_t alignment = 64;
};

/// Together they all but fill the "TempData" heap.
constexpr BufferLayout kLayouts[MovieBuffers::kBufferCount] = {
    {2'457'600},     // kPictures
    {468'096},       // kFieldPackets
    {4'112},         // kIpuTags
    {1'388'392},     // kDecoderWorkArea
    {65'536, 2048},  // kReadRing
    {49'152},        // kAudioRing
    {524'288},       // kIpuRing
    {16'384},        // kDecodeStack
    {12'288},        // kTimeStamps
};

}  // namespace

MovieBuffers::MovieBuffers(HeapAllocator& heap) : m_heap(heap)
{
    for (int buffer = 0; buffer < kBufferCount; ++buffer) {
        const auto [size, alignment] = kLayouts[buffer];
        // A null is stored like a block: IsComplete() then answers false, and the destructor skips
        // it. Ask IsComplete() before using Get().
        m_blocks[buffer] = heap.AllocAligned(alignment, size, AllocKind::QelMovie);
    }
}

MovieBuffers::~MovieBuffers()
{
    for (void* block : m_blocks) {
        if (block) {
            m_heap.Free(block);
        }
    }
}

bool MovieBuffers::IsComplete() const
{
    return std::ranges::count(m_blocks, nullptr) == 0;
}

uint32_t MovieBuffers::GetSize(Buffer buffer)
{
    return kLayouts[buffer].size;
}

}  // namespace qelMovie
