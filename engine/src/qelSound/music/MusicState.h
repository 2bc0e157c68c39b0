#pragma once

#include "core/containers/Array.h"
#include "core/text/String.h"
#include "qelSound/music/MusicImage.h"

// What the music player, the sequencer, the music script and the synthesizer share: the slots,
// their songs and tracks, and the player's volume and variables.

namespace qelSound {

struct MidiSong;
struct SampleRecord;

inline constexpr int kMusicSlotCount = 8;
inline constexpr int kNoMusicSlot = -1;

/// The core whose effect the music sets and plays through.
inline constexpr int kMusicEffectCore = 0;

/// Which volume a channel follows.
enum class VolumeType : uint8_t { Music, Sfx };

struct MusicSlot {
    static constexpr int kSongCount = 8;

    bool loaded = false;
    bool playing = false;
    String name;
    MusicImage image;
    VolumeType defaultVolumeType = VolumeType::Music;
    std::array<MidiSong*, kSongCount> songs{};

    /// One for each entry of the sample table; null until it is uploaded, or if it found no room.
    Array<SampleRecord*> samples;
    uint32_t uploadSample = 0;
    uint32_t uploadedBytes = 0;  ///< Of that sample.
};

/// What the game and the music script share.
using MusicVariables = std::array<uint8_t, 256>;

inline constexpr int kMidiChannelCount = 16;
inline constexpr uint8_t kMidiMaxValue = 127;
inline constexpr int kMicrosecondsPerMillisecond = 1000;

enum MidiController : uint8_t {
    kBankSelect = 0,
    kDataEntry = 6,
    kChannelVolume = 7,
    kChannelPan = 10,
    kLoopStart = 20,
    kLoopEnd = 21,
    kParameterLow = 100,
    kParameterHigh = 101,
};

/// A value that can be set moving at a steady rate for a while.
class Fade {
public:
    constexpr Fade() = default;
    explicit constexpr Fade(float value) : m_value(value) {}

    float GetValue() const { return m_value; }
    /// A fade in progress goes on from here.
    void SetValue(float value) { m_value = value; }
    void Start(float target, float seconds);
    /// False when there is no fade in progress.
    bool Advance(float elapsed);

private:
    float m_value = 0;
    bool m_active = false;
    float m_rate = 0;
    float m_secondsLeft = 0;
};

struct MidiChannel {
    static constexpr uint8_t kUnset = 128;
    static constexpr int32_t kDefaultBendRange = 512;

    /// Leaves the switches and the fades as they are.
    void Reset(VolumeType defaultVolumeType);

    std::array<uint8_t, 128> controllers{};
    uint8_t program = 0;
    uint8_t bank = 0;  ///< No event changes it.
    uint8_t pressure = 0;
    int8_t transpose = 0;
    int32_t bend = 0;                       ///< -8192 to 8191.
    int32_t bendRange = kDefaultBendRange;  ///< In 256ths of a semitone.
    VolumeType volumeType = VolumeType::Music;

    bool muted = false;
    bool noTranspose = false;
    Fade volumeFade;
    Fade panFade;
};

struct MidiTrack {
    static constexpr int MUSSCRIPT_MaxNestedLoops = 16;

    struct Loop {
        size_t position;
        uint8_t count;  ///< Rounds still to play; 0 is for ever.
    };

    /// The track goes on there in the next update, with its time kept.
    void Jump(size_t target);
    /// Opens a loop at the present position.
    void PushLoop(uint8_t count);
    void EndLoop();

    MusicImage::Bytes data;
    size_t position = 0;
    uint64_t time = 0;  ///< Of the last event, in ticks.
    uint8_t runningStatus = 0;
    bool active = true;
    bool jumped = false;
    /// Which of the next command's first three data bytes name a variable.
    std::array<bool, 3> substitute{};
    int loopDepth = 0;
    std::array<Loop, MUSSCRIPT_MaxNestedLoops> loops{};
};

/// What the script commands of a song's tracks act on. The masks have a bit for each channel.
struct MusicSelection {
    int song = 0;
    int channel = 0;
    uint32_t sequenceId = 0;
    uint16_t deferredMutes = 0;
    uint16_t pendingMutes = 0;
    uint16_t pendingUnmutes = 0;
};

struct MidiSong {
    static constexpr float kCentre = 0.5f;

    MusicSlot* slot = nullptr;
    int index = 0;  ///< Within the slot.
    uint32_t sequenceId = 0;
    bool playing = false;
    /// Counts the times that it was rewound, which its own script can do in the middle of a pass.
    uint32_t rewindCount = 0;

    uint32_t ticksPerBeat = 0;
    int32_t millisecondsPerBeat = 0;
    uint64_t beatCount = 0;
    float beatFraction = 0;
    uint64_t tick = 0;

    float volume = 1;
    float pan = kCentre;
    Fade fadedVolume{1};
    Fade fadedPan{kCentre};

    int trackCount = 0;
    std::array<MidiTrack*, MusicSequenceHeader::kMaxTracks> tracks{};
    std::array<MidiChannel, kMidiChannelCount> channels;
    MusicSelection selection;
};

/// What the player sets and the synthesizer and the music script read. The player starts it anew.
struct MusicSettings {
    float masterVolume = 1;
    MusicVariables variables{};
};

MusicSettings& MUSIC_GetSettings();

inline float MUSIC_GetMasterVolume()
{
    return MUSIC_GetSettings().masterVolume;
}

inline MusicVariables& MUSIC_GetVariables()
{
    return MUSIC_GetSettings().variables;
}

}  // namespace qelSound
