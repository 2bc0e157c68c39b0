#pragma once

#include "platform/storage/IoMemory.h"

#include <cstdint>

// The remote sound library: control of the sound processor as a whole, and the block transfer that
// plays a movie's uncompressed sound. Game thread only.

namespace host {

/// Starts the sound processor afresh, with empty memory.
void BindSoundLibrary();

/// Parks the voices and clears every register, the master volumes included. Keeps sound memory.
void ResetSoundProcessor();

/// Both sides; `kFullVolume` is full scale.
void SetMasterVolume(int core, uint32_t volume);

/// Plays a ring in I/O memory over and over, through core 0; `PcmInput` gives its layout. The ring
/// must stay allocated until the transfer is stopped. False when there is no such block.
bool StartBlockTransfer(IoAddress ring, uint32_t size);
void StopBlockTransfer();

/// Both sides; 0x7FFF is full scale.
void SetBlockTransferVolume(uint32_t volume);

/// The offset within the ring of the 1,024-byte unit that is being played.
uint32_t GetBlockTransferPosition();

}  // namespace host
