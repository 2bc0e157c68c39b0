#pragma once

#include "qelSound/music/MusicState.h"

namespace qelSound {

/// One region sounding for one note, on the driver's voice of the same number. It is active until
/// the driver takes that voice away.
class SynthVoice {
public:
    struct Note {
        const MidiSong* song = nullptr;
        const MidiChannel* channel = nullptr;
        int key = 0;
        uint8_t velocity = 0;
    };

    /// The driver's priority for a region whose key is held.
    static int32_t GetPriority(const MusicRegion& region, float scale = 1);

    /// Plays the note on a voice just allocated, or frees that if there would be nothing to hear.
    void Start(int voice, const Note& note, const MusicRegion& region);
    void ReleaseKey();
    /// Gives the driver's voice back.
    void End();

    bool IsActive() const { return m_region != nullptr; }
    const Note& GetNote() const { return m_note; }
    /// Seconds since the note began.
    float GetClock() const { return m_clock; }

    void SetKeyPressure(uint8_t pressure) { m_keyPressure = pressure; }
    void MarkForVolume() { m_volumeDirty = true; }
    void MarkForPitch() { m_pitchDirty = true; }

    void AdvanceClock(float elapsed) { m_clock += elapsed; }
    /// Runs the envelopes and sends what has changed.
    void Service();

private:
    /// An envelope's level over time, with its stages in seconds.
    struct Contour {
        float GetHeldLevel(float clock) const;
        /// From 1 at the key's release down to 0.
        float GetReleaseLeft(float sinceRelease) const;
        void Release(float secondsPer100Levels);

        float delay = 0;
        float attack = 0;
        float hold = 0;
        float decay = 0;
        float peak = 0;
        float sustain = 0;

        float level = 0;
        float levelSent = -1;
        float levelAtRelease = 0;
        float release = 0;
    };

    bool ShapeEnvelopes();
    bool UpdateVolumeEnvelope();
    void UpdatePitchEnvelope();
    void SendVolume();
    void SendPitch();
    float ComputePan() const;
    float ComputeBaseFrequency() const;

    int m_voice = 0;
    Note m_note;
    const MusicRegion* m_region = nullptr;
    uint8_t m_keyPressure = MidiChannel::kUnset;
    bool m_keyHeld = true;
    bool m_volumeDirty = true;
    bool m_pitchDirty = true;
    float m_clock = 0;
    float m_releaseTime = 0;
    float m_baseFrequency = 0;
    Contour m_volume;
    Contour m_pitch;
};

}  // namespace qelSound
