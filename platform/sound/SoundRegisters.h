#pragma once

#include <cstdint>

// The sound processor as a program sees it: its sizes, its registers and a write to one of them.

namespace host {

inline constexpr int kSoundRate = 48'000;
inline constexpr uint32_t kSoundMemorySize = 2 << 20;

/// A voice's number is twice its place within its core, plus the core.
inline constexpr int kSoundCoreCount = 2;
inline constexpr int kVoiceCount = 48;

constexpr int GetVoiceCore(int voice)
{
    return voice & 1;
}

/// The voice's bit in the switch registers of its core.
constexpr uint32_t GetVoiceBit(int voice)
{
    return 1u << (voice >> 1);
}

/// Voices that have nothing to play rest on the silent block.
inline constexpr uint32_t kSilentBlockAddress = 0x5000;
inline constexpr uint32_t kSilentBlockEnd = 0x5020;

/// The pitch word that plays a sample at `kSoundRate`. A pitch of 0 halts the voice.
inline constexpr uint32_t kUnitPitch = 4096;

/// Voice and master volumes are signed 15-bit numbers; effect return volumes have 16 bits.
inline constexpr uint32_t kFullVolume = 0x3FFF;
inline constexpr uint32_t kFullEffectVolume = 0x7FFF;

enum class EffectType : uint32_t {
    Off = 0,
    Room = 1,
    SmallStudio = 2,
    MediumStudio = 3,
    LargeStudio = 4,
    Hall = 5,
    Pipe = 9,
};

enum class SoundFunction : uint16_t {
    SetParameter = 1,
    SetSwitch = 2,
    SetAddress = 3,
};

enum class SoundRegister : uint16_t {
    // Parameters of a voice.
    VolumeLeft = 0x000,
    VolumeRight = 0x100,
    Pitch = 0x200,
    Envelope1 = 0x300,
    Envelope2 = 0x400,

    // Parameters of a core.
    MasterVolumeLeft = 0x980,
    MasterVolumeRight = 0xA80,
    EffectVolumeLeft = 0xB80,
    EffectVolumeRight = 0xC80,

    // Switches of a core, with one bit to a voice.
    KeyOn = 0x1500,
    KeyOff = 0x1600,
    EffectSendLeft = 0x1900,
    EffectSendRight = 0x1B00,

    // Addresses of a voice.
    StartAddress = 0x2040,
    LoopAddress = 0x2140,
    NextAddress = 0x2240,
};

/// One register write.
struct SoundCommand {
    static constexpr uint16_t kUnitMask = 0x3F;

    SoundFunction function;
    uint16_t entry;  ///< The register's code, or-ed with the number of the voice or the core.
    uint32_t value;

    static constexpr SoundCommand Make(SoundRegister target, int unit, uint32_t value)
    {
        const SoundFunction function =
            target >= SoundRegister::StartAddress ? SoundFunction::SetAddress
            : target >= SoundRegister::KeyOn      ? SoundFunction::SetSwitch
                                                  : SoundFunction::SetParameter;
        return {function, static_cast<uint16_t>(static_cast<int>(target) | unit), value};
    }

    constexpr SoundRegister GetRegister() const { return SoundRegister(entry & ~kUnitMask); }
    constexpr int GetUnit() const { return entry & kUnitMask; }
    bool operator==(const SoundCommand&) const = default;
};
static_assert(sizeof(SoundCommand) == 8);

}  // namespace host
