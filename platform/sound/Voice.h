#pragma once

#include "platform/sound/Adpcm.h"
#include "platform/sound/AdpcmCache.h"
#include "platform/sound/SoundRegisters.h"

#include <array>
#include <span>

namespace host {

using SoundMemory = std::array<AdpcmBlock, kSoundMemorySize / kAdpcmBlockSize>;

/// What the voices play: sound memory, and the blocks of it that they decoded lately.
struct SampleSource {
    const SoundMemory& memory;
    AdpcmCache& decoded;
};

/// One of the sound processor's sample players. The driver only ever asks for one envelope, so that
/// one is built in: full level at once, and a short fade after key-off.
class Voice {
public:
    /// Frames from key-off to silence.
    static constexpr int kReleaseFrames = 240;

    void SetPitch(uint32_t pitch);
    void SetStartAddress(uint32_t address) { m_startAddress = address; }
    void SetLoopAddress(uint32_t address) { m_loopAddress = address; }
    /// Moves a sounding voice to another block.
    void SetNextAddress(uint32_t address, SampleSource source);

    void KeyOn(SampleSource source);
    void KeyOff();

    bool IsParked() const { return m_state == State::Parked; }

    /// Always past the block's two header bytes, so that the block that follows the silent one is
    /// never taken for it.
    uint32_t GetPlayAddress() const;

    /// Fills `output` with the voice's next frames, before volume.
    void Render(SampleSource source, std::span<float> output);

private:
    enum class State { Parked, Held, Releasing };

    /// Samples of the previous block that the interpolation looks back on.
    static constexpr size_t kHistory = 3;
    /// Room past the blocks' samples that the interpolation may read, and never uses.
    static constexpr size_t kReadAhead = 15;
    /// Blocks that one run of the interpolation may play: a slice of frames at a common pitch is
    /// played in few runs, rather than in one for each block.
    static constexpr size_t kRunBlocks = 8;

    /// Decodes the block at `address` into place `slot` of the run, or parks the voice there.
    /// Place 0 takes its history from the end of the block in it before.
    void EnterBlock(uint32_t address, SampleSource source, size_t slot = 0);
    void LeaveBlock(SampleSource source, size_t slot = 0);
    /// Enters, ahead of playing them, the blocks that `frames` frames from the present place
    /// would reach, as far as the run holds. Returns the blocks in the run, the last of which is
    /// the voice's present one.
    size_t GatherBlocks(SampleSource source, size_t frames);
    size_t Resample(SampleSource source, std::span<float> output);
    void ApplyRelease(std::span<float> output);

    State m_state = State::Parked;
    uint32_t m_pitch = 0;
    uint32_t m_startAddress = kSilentBlockAddress;
    uint32_t m_loopAddress = kSilentBlockAddress;
    uint32_t m_blockAddress = kSilentBlockAddress;
    uint8_t m_blockFlags = 0;
    /// Place within the block, in samples times `kUnitPitch`; while a run is gathered, within the
    /// run's first block.
    uint32_t m_phase = 0;
    int m_releaseLeft = 0;
    AdpcmDecoder m_decoder;
    /// The history, then the run's blocks.
    std::array<float, kHistory + kRunBlocks * kAdpcmBlockSamples + kReadAhead> m_samples{};
};

}  // namespace host
