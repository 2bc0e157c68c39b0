#pragma once

#include "qelSound/driver/SoundStream.h"
#include "qelSound/types/VolumeRamp.h"

// The sound type "strstream": sounds that are played from the disc as they are read. Only a few
// play at once, and they have no pitch control.

namespace qelSound {

class StrStreamSoundInst;

class StrStreamSoundType final : public VoicedSoundType {
public:
    StrStreamSoundType();

    RefPtr<SoundDef> CreateDef(const Symbol& name, const KeywordTable& properties) override;
    /// Sets "looping", "samplecount", "channelcount" and "samplerate" from the file of "wave".
    void Describe(KeywordTable& properties) override;

    /// Ends the least important stream below `priority`; false when there is none.
    bool StopLowerPriority(int32_t priority, bool release);
    bool MakeRoomFor(const StrStreamSoundInst& instance);
    /// Ends the `count` least important streams.
    void StopSurplus(uint32_t count, bool release);
};

class StrStreamSoundDef : public VoicedSoundDef {
public:
    explicit StrStreamSoundDef(const Symbol& name) : VoicedSoundDef(name) {}

    StrStreamSoundDef* AsStrStreamDef() override { return this; }
    void Read(const KeywordTable& properties) override;
    bool Load() override { return true; }
    SoundInst* CreateInst() override;
    bool IsLooping() const override { return m_looping; }
    uint32_t GetSampleSize() const override { return 0; }

    /// The wave, or without one the sound's own name.
    const Symbol& GetFileName() const { return GetWave() ? GetWave() : GetName(); }
    uint8_t GetChannelCount() const { return m_channelCount; }
    /// -1 when the properties do not say.
    int32_t GetSampleCount() const { return m_sampleCount; }
    int32_t GetSampleRate() const { return m_sampleRate; }

private:
    bool m_looping = false;
    uint8_t m_channelCount = 0;
    int32_t m_sampleCount = -1;
    int32_t m_sampleRate = -1;
};

class StrStreamSoundInst : public VoicedSoundInst, private SoundStreamOwner {
public:
    explicit StrStreamSoundInst(StrStreamSoundDef& def);
    ~StrStreamSoundInst() override { StrStreamSoundInst::Stop(); }

    StrStreamSoundDef* GetDef() const override;
    void Start() override;
    void Stop() override;
    bool IsPlaying() const override;
    bool IsReady() const override { return m_ready; }
    void SetPaused(bool paused) override;

    /// In seconds; the largest float for a loop.
    float GetDuration() const;

protected:
    /// Its voices have started.
    virtual void OnStreamReady() { m_ready = true; }
    /// Its voices have stopped.
    virtual void OnStreamDone() {}

    bool HasOutput() const override { return m_stream != nullptr; }

private:
    void OutputVolume(StereoVolume volume, bool maySmooth) override;
    void OutputReverb(int32_t level) override;
    void ServicePlaying() override;

    void OnStreamStarted(int voice) override;
    void OnStreamStopped(int voice) override;
    bool MakeRoomForStream() override;
    void StopStreamInstance() override { Stop(); }

    bool ClaimStreamCapacity();
    SoundStream* OpenStream();
    void SmoothTowards(StereoVolume target);

    SoundStream* m_stream = nullptr;
    /// The group whose limit the stream counts against, even if the sound is moved meanwhile.
    SoundGroup* m_countingGroup = nullptr;
    std::unique_ptr<VolumeRamp> m_ramp;
    bool m_failed = false;  ///< Its file could not be opened, and is not tried again.
    bool m_voicesStarted = false;
    bool m_ready = false;
};

}  // namespace qelSound
