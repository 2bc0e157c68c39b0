#pragma once

#include "qelSound/SoundInst.h"
#include "qelSound/SoundType.h"

// What effects and streams have in common: they play a wave on the driver's voices, in 2D or placed
// in the world, and a looping one that cannot be heard waits for its chance.

namespace qelSound {

class SoundListener;
class VoicedSoundInst;

/// Gains of -1 to 1; a negative one inverts the phase.
struct StereoVolume {
    float left = 1;
    float right = 1;

    bool operator==(const StereoVolume&) const = default;
};

class VoicedSoundType : public SoundType {
public:
    void Update(float elapsed) override;
    void OnGroupPaused(bool paused, const SoundGroup& group) override;
    void StopAll() override;

    uint32_t GetPlayingCount() const { return m_playing.GetCount(); }

protected:
    using InstList = ServiceList<VoicedSoundInst>;

    VoicedSoundType(const Symbol& name, uint32_t playingServedPerUpdate)
        : SoundType(name), m_playingServedPerUpdate(playingServedPerUpdate)
    {
    }

    InstList& GetPlaying() { return m_playing; }

private:
    friend class VoicedSoundInst;

    InstList m_playing;
    InstList m_waiting;
    uint32_t m_playingServedPerUpdate;
};

class VoicedSoundDef : public SoundDef {
public:
    void Read(const KeywordTable& properties) override;

    const Symbol& GetWave() const { return m_wave; }
    int8_t GetPriority() const { return m_priority; }
    /// What an instance starts with. Volume and pitch then count twice; the data is tuned to that.
    const SoundParams& GetDefaults() const { return m_defaults; }
    /// Part of the format, but without effect: all 3D sounds stop out of range.
    bool WantsDistanceCulling() const { return m_distanceCulling; }
    bool MeasuresThroughCells() const { return m_throughCells; }

    virtual bool IsLooping() const = 0;
    /// The bytes of sound memory that its sample takes.
    virtual uint32_t GetSampleSize() const = 0;

protected:
    explicit VoicedSoundDef(const Symbol& name) : SoundDef(name) {}

private:
    static constexpr float kDefaultMaxDist = 2800;

    Symbol m_wave;
    int8_t m_priority = 0;
    bool m_distanceCulling = false;
    bool m_throughCells = false;
    SoundParams m_defaults = {.maxDist = kDefaultMaxDist, .reverb = 0};
};

class VoicedSoundInst : public SoundInst {
public:
    VoicedSoundDef* GetDef() const override { return m_def; }
    void Kill() override { delete this; }
    void OnParameterChanged(SoundParamCode code, const SoundParams& group) override;
    void RefreshVolume() override { OutputVolume(GetEnvelopedVolume(), false); }

protected:
    VoicedSoundInst(VoicedSoundType& type, VoicedSoundDef& def);

    /// Whether it holds a voice or a stream.
    virtual bool HasOutput() const = 0;
    /// These two are called with or without an output.
    virtual void OutputVolume(StereoVolume volume, bool maySmooth) = 0;
    virtual void OutputReverb(int32_t level) = 0;

    /// Its turn among the playing: follows the listener.
    virtual void ServicePlaying();

    /// Fixes whether this start is in 3D, and whether it is paused, as its own group is. False when
    /// the listener is there but too far away.
    bool BeginStart();
    /// Gives a new output its volume and reverb.
    void ApplyStartParameters();

    void JoinPlaying() { m_type->m_playing.Add(m_typeLink); }
    void WaitIfLooping();
    void LeaveLists() { m_typeLink.Leave(); }
    bool IsWaiting() const { return m_type->m_waiting.Contains(m_typeLink); }

private:
    friend class VoicedSoundType;

    /// Where the sound stands in relation to the listener.
    struct Placement {
        const SoundListener* listener;
        Vec4 position;
        float distance;
        float maxDist;

        bool IsInRange() const { return listener && distance <= maxDist; }
        bool IsOutOfRange() const { return listener && !IsInRange(); }
    };

    Placement Measure() const;
    float GetGain() const;
    StereoVolume Compute2DVolume() const;
    StereoVolume Compute3DVolume(const Placement& placement) const;
    StereoVolume GetEnvelopedVolume() const;
    int32_t ComputeReverbLevel(float scale) const;
    void ApplyVolume(StereoVolume volume, bool maySmooth);

    bool IsDueForMeasuring();
    bool IsFadingOut() const;
    void ServiceWaiting();

    RefPtr<VoicedSoundType> m_type;
    RefPtr<VoicedSoundDef> m_def;
    ServiceList<VoicedSoundInst>::Link m_typeLink{*this};
    StereoVolume m_volume;  ///< The last one asked for, before the envelope.
    bool m_startedIn3D = false;
    uint8_t m_serviceCount = 0;
};

/// A gain as the driver takes it.
inline int32_t ToChannelVolume(float gain)
{
    return FloatToInt(gain * INT16_MAX);
}

}  // namespace qelSound
