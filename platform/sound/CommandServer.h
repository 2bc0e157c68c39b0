#pragma once

#include "platform/sound/SoundRegisters.h"

#include <array>

// The sound command server, which runs the driver's batches of register writes. A call is complete
// when it returns. Game thread only.

namespace host {

struct SoundBatch {
    static constexpr uint32_t kCapacity = 384;

    std::array<EffectType, kSoundCoreCount> effectTypes{};
    uint32_t count = 0;
    uint32_t reserved = 0;
    std::array<SoundCommand, kCapacity> commands{};
};
static_assert(sizeof(SoundBatch) == 3088);

/// Where each voice is playing.
using SoundAnswer = std::array<uint32_t, kVoiceCount>;

/// False while the server's module has not been loaded.
bool BindSoundCommandServer();

/// Runs the commands in order, and then takes the answer. False, with nothing done, when the batch
/// claims more commands than it can hold.
bool RunSoundBatch(const SoundBatch& batch, SoundAnswer& answer);

/// Puts every voice back on the silent block, as the server expects them after a reset.
void ParkAllVoices();

}  // namespace host
