#pragma once

#include "core/Namespaces.h"
#include "qelSound/driver/SampleRecord.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The driver's bookkeeping of the sound processor's memory, and the samples that lie in it.
// Allocations give an address in sound memory, or 0.

namespace qelSound {

enum class SramType : int32_t {
    System = -3,
    EffectArea = -2,
    Sample = -1,  ///< How `SND_GetSramBlocks` reports an ordinary block that is in use.
    Ordinary = 0,
    SoundFont = 2,
    StreamBuffer = 3,
};

/// Lays out empty memory. Part of `SND_Init`.
void SND_InitSRAM();
/// Takes their memory from all samples, whose records live on. Part of `SND_Shutdown`.
void SND_DropSampleMemory();

/// First fit, of exactly `size` bytes.
uint32_t AllocSRAM(uint32_t size, bool report);
void SND_FreeSRAM(uint32_t address);

// These round the size up to 64.
uint32_t SND_AllocSRAMAligned(uint32_t size);
/// Evicts silent samples of lower priority until there is room.
uint32_t SND_AllocSRAMPriority(uint32_t size, int32_t priority);
/// Evicts silent samples of any priority up to 254.
uint32_t SND_AllocSRAMNoFail(uint32_t size);

/// One of the four 32 KB stream buffers.
uint32_t SND_TakeStreamBlock();

/// Whether an allocation has found no room since the driver was started.
bool SND_HasSRAMRunOut();

/// Fills the last 16-byte block up with zeros.
void SND_UploadSound(uint32_t address, std::span<const std::byte> data, bool wait);
bool SND_IsUploadBusy();

/// A record that owns the block at `address`. Null for address 0, and when no record is left; the
/// block is then freed.
SampleRecord* SND_CreateSample(uint32_t address, uint32_t size, int32_t priority);
/// Null when there is no room.
SampleRecord* SND_LoadSample(std::span<const std::byte> data, int32_t priority);
/// Also releases the voices that play it. Null does nothing.
void SND_FreeSample(SampleRecord* sample);
void SND_SetSampleBlockType(const SampleRecord& sample, SramType type);

/// Walks the blocks in address order; false at the end.
void SND_ResetSramWalk();
bool SND_GetSramBlocks(uint32_t& address, uint32_t& size, SramType& type);

}  // namespace qelSound
