/*
 * Divides sound memory among samples and stream buffers, and keeps a pool of records for the
 * samples. A sorted block list maps the memory: allocation takes the first free block that fits
 * and splits it, and freeing merges it with free neighbours. When nothing fits, the two evicting
 * allocators throw out less important samples that are not held, whose records stay valid but
 * marked until `SND_FreeSample`. `SND_InitSRAM` has to lay out the blocks before any allocation.
 * Address 0 means failure throughout, since the system block lies there.
 */
#include "qelSound/driver/SoundMemory.h"

#include "platform/sound/Adpcm.h"
#include "platform/sound/SoundRegisters.h"
#include "platform/sound/StreamServer.h"
#include "qelSound/ListAllocator.h"
#include "qelSound/SoundDebug.h"
#include "qelSound/driver/SoundVoices.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qelSound {
namespace {

constexpr size_t kMaxBlocks = 2048;
constexpr size_t kMaxSamples = 2048;
constexpr uint32_t kAllocationUnit = 64;
constexpr uint32_t kEffectAreaSize = 0xAFE0;
constexpr int32_t kNeverEvictedPriority = 255;

struct Block {
    uint32_t address;
    uint32_t size;
    SramType type;
    bool used;

    /// Stream buffers are never split or merged.
    bool IsFreeSpace() const { return !used && type != SramType::StreamBuffer; }
};

// Must be in address order, because `Find` does a binary search. The first effect area, for
// example, ends at 0x15020 + 0xAFE0 = 0x20000, where the stream buffers begin.
constexpr Block kInitialLayout[] = {
    {0, host::kSilentBlockEnd, SramType::System, true},
    {host::kSilentBlockEnd, 0x10000, SramType::Ordinary, false},
    {0x15020, kEffectAreaSize, SramType::EffectArea, true},
    {0x20000, host::kStreamBufferSize, SramType::StreamBuffer, false},
    {0x28000, host::kStreamBufferSize, SramType::StreamBuffer, false},
    {0x30000, host::kStreamBufferSize, SramType::StreamBuffer, false},
    {0x38000, host::kStreamBufferSize, SramType::StreamBuffer, false},
    {0x40000, 0x1B5020, SramType::Ordinary, false},
    {0x1F5020, kEffectAreaSize, SramType::EffectArea, true},
};

/// The blocks that cover sound memory, in address order.
class BlockList {
public:
    void Reset()
    {
        std::ranges::copy(kInitialLayout, begin());
        m_count = std::size(kInitialLayout);
    }

    Block* begin() { return m_blocks.data(); }
    Block* end() { return m_blocks.data() + m_count; }

    /// Null when no block starts there.
    Block* Find(uint32_t address)
    {
        Block* block = std::ranges::lower_bound(*this, address, {}, &Block::address);
        return block != end() && block->address == address ? block : nullptr;
    }

    /// Makes what lies beyond `size` a free block. With no record left, it stays in this one.
    void Split(Block& block, uint32_t size)
    {
        if (block.size == size || m_count == kMaxBlocks) {
            return;
        }
        // Only the later records move up, so the caller's reference to `block` stays good.
        std::copy_backward(&block + 1, end(), end() + 1);
        (&block)[1] = {block.address + size, block.size - size, SramType::Ordinary, false};
        block.size = size;
        if (++m_count == kMaxBlocks) {
            SoundDebugPrint("SRAM struct mem error.\n");
        }
    }

    void MergeWithNextIfFree(Block& block)
    {
        Block* next = &block + 1;
        if (next != end() && block.IsFreeSpace() && next->IsFreeSpace()) {
            block.size += next->size;
            std::copy(next + 1, end(), next);
            --m_count;
        }
    }

private:
    std::array<Block, kMaxBlocks> m_blocks{};
    size_t m_count = 0;
};

/// The last request that found no room.
struct Shortage {
    bool happened = false;
    uint32_t scatteredFree = 0;
    uint32_t needed = 0;
};

BlockList g_blocks;
ListAllocator<SampleRecord, kMaxSamples> g_samples;
Shortage g_shortage;
size_t g_walkIndex = 0;

// Bounding first keeps the sum from wrapping for sizes near the 32-bit limit. A size of 100
// becomes 163 / 64 = 2 units, or 128 bytes, and 0 stays 0.
uint32_t RoundToAllocationUnit(uint32_t size)
{
    const uint32_t bounded = std::min(size, host::kSoundMemorySize);
    return (bounded + kAllocationUnit - 1) / kAllocationUnit * kAllocationUnit;
}

/// A stream's buffer is of no use to anything else, even while its voice has not started.
bool CanBeEvicted(const SampleRecord& sample)
{
    const Block* block = sample.HasMemory() ? g_blocks.Find(sample.address) : nullptr;
    return block && block->type != SramType::StreamBuffer && !SND_IsSampleHeld(sample);
}

// Goes through the records in pool order, not from the lowest priority up, and retries after each
// eviction, since the freed block may have merged into a large enough one. With `priority` 100, a
// sample of 99 can go but one of 100 stays. Evicted samples stay evicted even if no room is found
// in the end.
uint32_t AllocByEvicting(uint32_t size, int32_t priority, const char* caller)
{
    for (SampleRecord& sample : g_samples.GetRecords()) {
        if (sample.priority >= priority || !CanBeEvicted(sample)) {
            continue;
        }
        SoundDebugPrint("EVICTING priority %d < %d\n", sample.priority, priority);
        SND_FreeSRAM(std::exchange(sample.address, SampleRecord::kEvicted));
        if (const uint32_t address = AllocSRAM(size, true)) {
            return address;
        }
    }
    SoundDebugPrint("%s:\n   Out of SRAM Error! (non-contig. free = %d, contig. needed = %d)\n",
                    caller, g_shortage.scatteredFree, g_shortage.needed);
    return 0;
}

void WaitForUpload()
{
    while (SND_IsUploadBusy()) {
    }
}

}  // namespace

// Leaves the sample records alone. They should have given up their memory through
// `SND_DropSampleMemory` before, or an old address could name a block of the new layout.
void SND_InitSRAM()
{
    g_blocks.Reset();
    g_shortage = {};
}

void SND_DropSampleMemory()
{
    for (SampleRecord& sample : g_samples.GetRecords()) {
        if (sample.HasMemory()) {
            // Not `kFreed`, because the record still belongs to its owner, whose later
            // `SND_FreeSample` returns it to the pool without touching sound memory.
            SND_FreeSRAM(std::exchange(sample.address, SampleRecord::kNoMemory));
        }
    }
}

uint32_t AllocSRAM(uint32_t size, bool report)
{
    if (size == 0) {
        return 0;
    }
    uint32_t scatteredFree = 0;
    for (Block& block : g_blocks) {
        if (!block.IsFreeSpace()) {
            continue;
        }
        if (block.size >= size) {
            block.used = true;
            g_blocks.Split(block, size);
            return block.address;
        }
        // With free blocks of 0x400 and 0x300 bytes, a request for 0x500 fails although 0x700 are
        // free.
        scatteredFree += block.size;
    }
    if (report) {
        SoundDebugPrint("AllocSRAM:\n   Out of SRAM Error! (total = %d, non-contig. free = %d, "
                        "contig. needed = %d)\n",
                        host::kSoundMemorySize, scatteredFree, size);
    }
    g_shortage = {true, scatteredFree, size};
    return 0;
}

void SND_FreeSRAM(uint32_t address)
{
    Block* block = g_blocks.Find(address);
    if (!block || block->type == SramType::System || block->type == SramType::EffectArea) {
        SoundDebugPrint("Couldn't find SRAM block to free!");
        return;
    }
    block->used = false;
    // The next block has to be merged first. The other way round, the previous block would absorb
    // this record, the next one would slide into its slot, and those two would stay unmerged.
    // `block[-1]` exists because the list starts with the system block, which is refused above.
    g_blocks.MergeWithNextIfFree(*block);
    g_blocks.MergeWithNextIfFree(block[-1]);
}

uint32_t SND_AllocSRAMAligned(uint32_t size)
{
    return AllocSRAM(RoundToAllocationUnit(size), true);
}

uint32_t SND_AllocSRAMPriority(uint32_t size, int32_t priority)
{
    size = RoundToAllocationUnit(size);
    if (const uint32_t address = AllocSRAM(size, false); address != 0 || size == 0) {
        return address;
    }
    SoundDebugPrint("SND_AllocSRAMPriority(%d) EVICTING SOUNDS UNTIL I GET ENOUGH FREE SRAM!\n",
                    priority);
    return AllocByEvicting(size, priority, "SND_AllocSRAMPriority");
}

// Can still return 0: samples that are held, or whose priority is 255 or more, are not evicted.
uint32_t SND_AllocSRAMNoFail(uint32_t size)
{
    size = RoundToAllocationUnit(size);
    if (const uint32_t address = AllocSRAM(size, false); address != 0 || size == 0) {
        return address;
    }
    SoundDebugPrint("EVICTING SOUNDS UNTIL I GET ENOUGH FREE SRAM!\n");
    return AllocByEvicting(size, kNeverEvictedPriority, "SND_AllocSRAMNoFail");
}

uint32_t SND_TakeStreamBlock()
{
    for (Block& block : g_blocks) {
        if (block.type == SramType::StreamBuffer && !block.used) {
            block.used = true;
            return block.address;
        }
    }
    return 0;
}

bool SND_HasSRAMRunOut()
{
    return g_shortage.happened;
}

void SND_UploadSound(uint32_t address, std::span<const std::byte> data, bool wait)
{
    if (address == 0) {
        SoundDebugPrint("WARNING: Upload to NULL sram address\n");
        return;
    }
    if (data.size() % host::kAdpcmBlockSize != 0) {
        SoundDebugPrint("WARNING: PS2 sfx upload size not a multiple of 16\n");
    }
    if (address % host::kAdpcmBlockSize != 0) {
        SoundDebugPrint("WARNING: Destination SRAM address not 16byte aligned\n!");
    }

    // Waiting before each piece, not after it, lets the function return with the last one still
    // under way when `wait` is false. The address advances even if a piece fails, so that later
    // pieces land in their proper places.
    const auto send = [&](std::span<const std::byte> piece) {
        WaitForUpload();
        if (!host::UploadSoundData(address, piece)) {
            SoundDebugPrint("SND_UploadSound IOP call failed!\n");
        }
        address += piece.size();
    };
    while (!data.empty()) {
        const size_t size = std::min<size_t>(data.size(), host::kMaxSoundUploadSize);
        send(data.first(size));
        data = data.subspan(size);
    }
    // `address` is now the end of the data, and its unsigned negation gives the distance to the
    // next multiple of 16: an end at 0x40064 needs 12 zero bytes.
    if (const uint32_t padding = -address % host::kAdpcmBlockSize) {
        static constexpr std::array<std::byte, host::kAdpcmBlockSize> kZeros{};
        send(std::span(kZeros).first(padding));
    }
    if (wait) {
        WaitForUpload();
    }
}

bool SND_IsUploadBusy()
{
    return host::IsSoundUploadRunning();
}

SampleRecord* SND_CreateSample(uint32_t address, uint32_t size, int32_t priority)
{
    if (address == 0) {
        return nullptr;
    }
    SampleRecord* sample = g_samples.Take();
    if (g_samples.IsExhausted()) {
        SoundDebugPrint("Sample struct mem fuckup.\n");
    }
    if (!sample) {
        // The caller has handed over the block and gets no record to free it by.
        SND_FreeSRAM(address);
        return nullptr;
    }
    *sample = {address, size, priority};
    return sample;
}

SampleRecord* SND_LoadSample(std::span<const std::byte> data, int32_t priority)
{
    const auto size = static_cast<uint32_t>(data.size());
    const uint32_t address = SND_AllocSRAMPriority(size, priority);
    // After a failed allocation the address is 0: the upload only warns, and `SND_CreateSample`
    // returns null.
    SND_UploadSound(address, data, true);
    return SND_CreateSample(address, size, priority);
}

void SND_FreeSample(SampleRecord* sample)
{
    if (!sample) {
        return;
    }
    // An evicted sample passes this check, because its record still has to go back to the pool.
    if (sample->address == SampleRecord::kFreed) {
        SoundDebugPrint("Sample allready freed!\n!");
        return;
    }
    SND_ReleaseChannelsOf(*sample);
    if (sample->HasMemory()) {
        SND_FreeSRAM(sample->address);
    }
    sample->address = SampleRecord::kFreed;
    g_samples.Free(*sample);
}

void SND_SetSampleBlockType(const SampleRecord& sample, SramType type)
{
    if (Block* block = sample.HasMemory() ? g_blocks.Find(sample.address) : nullptr) {
        // As a `StreamBuffer`, the block can no longer be evicted or merged.
        block->type = type;
    }
}

void SND_ResetSramWalk()
{
    g_walkIndex = 0;
}

bool SND_GetSramBlocks(uint32_t& address, uint32_t& size, SramType& type)
{
    if (g_blocks.begin() + g_walkIndex >= g_blocks.end()) {
        return false;
    }
    // The index counts blocks, so allocating or freeing during a walk can make it skip or repeat
    // some.
    const Block& block = g_blocks.begin()[g_walkIndex++];
    address = block.address;
    size = block.size;
    type = block.used && block.type == SramType::Ordinary ? SramType::Sample : block.type;
    return true;
}

}  // namespace qelSound
