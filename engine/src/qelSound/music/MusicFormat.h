#pragma once

#include "core/Namespaces.h"

#include <array>
#include <cstdint>

// The records of a ".mus" image. Offsets count bytes from the start of the image. Times are in
// seconds, levels run from 0 to 100, and pitches count 256ths of a semitone.

namespace qelSound {

/// Followed by the sequence table, the offsets of the region sets, those of the instruments, and
/// the sample table.
struct MusicHeader {
    static constexpr uint32_t kVersion = 276;
    static constexpr int32_t kLeaveAsItIs = -1;

    std::array<char, 8> unused0{};
    uint32_t version = kVersion;
    int32_t effectVolume = kLeaveAsItIs;  ///< Of core 0, like the type.
    int32_t effectType = kLeaveAsItIs;
    uint32_t unused1 = 0;
    uint32_t sequenceCount = 0;
    std::array<uint32_t, 4> unused2{};
    uint32_t labelTableOffset = 0;  ///< Of 32-bit positions within a track; nothing counts them.
    uint32_t sampleCount = 0;
    uint32_t regionSetCount = 0;
    uint32_t instrumentCount = 0;
};
static_assert(sizeof(MusicHeader) == 0x3C);

struct MusicSequenceEntry {
    uint32_t id;
    uint32_t offset;
};

/// Followed by the offset of each track, counted from this header.
struct MusicSequenceHeader {
    static constexpr std::array<char, 4> kMagic = {'Q', 'S', 'M', 'a'};
    static constexpr int kMaxTracks = 32;

    std::array<char, 4> magic = kMagic;
    uint32_t microsecondsPerBeat = 0;
    uint32_t ticksPerBeat = 0;
    uint16_t trackCount = 0;
    uint16_t unused = 0;
};
static_assert(sizeof(MusicSequenceHeader) == 16);

/// Inclusive.
struct NoteRange {
    int8_t lowestKey = 0;
    int8_t highestKey = 127;
    int8_t lowestVelocity = 0;
    int8_t highestVelocity = 127;

    bool Contains(int8_t key, int8_t velocity) const
    {
        return key >= lowestKey && key <= highestKey && velocity >= lowestVelocity &&
               velocity <= highestVelocity;
    }
};

/// Followed by its zones.
struct MusicInstrument {
    std::array<char, 20> name{};
    uint32_t bank = 0;
    uint32_t program = 0;
    uint32_t zoneCount = 0;
};
static_assert(sizeof(MusicInstrument) == 32);

struct MusicZone {
    uint32_t unused = 0;
    NoteRange range;
    uint32_t regionSet = 0;
};
static_assert(sizeof(MusicZone) == 12);

/// Followed by its regions.
struct MusicRegionSet {
    std::array<char, 20> name{};
    uint32_t regionCount = 0;
};
static_assert(sizeof(MusicRegionSet) == 24);

struct MusicEnvelope {
    float delay = 0;
    float attack = 0;
    float hold = 0;
    float decay = 0;  ///< For the volume, per 100 levels.
    float sustain = 100;
    float release = 0;  ///< Per 100 levels.
};

/// How one sample is played for a range of notes.
struct MusicRegion {
    int32_t tuning = 0;
    int32_t effectSendPercent = 0;
    float pan = 0.5f;            ///< 0 is left and 1 is right.
    int32_t holdKeyScaling = 0;  ///< In cents of time for each key below 60, like the decay's.
    int32_t decayKeyScaling = 0;
    MusicEnvelope volume;
    float attenuation = 0;
    float vibratoDelay = 0;
    float vibratoHertz = 0;
    float vibratoDepth = 0;
    int32_t rootKey = -1;  ///< Outside 0 to 127, the sample's own holds.
    NoteRange range;
    uint32_t sample = 0;
    float priority = 0;
    MusicEnvelope pitch;
    float pitchEnvelopeDepth = 0;  ///< At level 100.
};
static_assert(sizeof(MusicRegion) == 104);

struct MusicSampleEntry {
    std::array<char, 28> name{};
    uint32_t halfWordCount = 0;
    uint32_t unused0 = 0;
    float rate = 0;
    int32_t tuning = 0;  ///< The root key above the low byte, and the fine tuning in it.
    std::array<uint32_t, 2> unused1{};

    uint32_t GetSize() const { return 2 * halfWordCount; }
    int32_t GetRootKey() const { return tuning >> 8; }
    int32_t GetFineTuning() const { return tuning & 0xFF; }
};
static_assert(sizeof(MusicSampleEntry) == 52);

}  // namespace qelSound
