/*
 * Ties a loaded sample to a driver voice. The type makes definitions, a definition holds the
 * sample that its `Load` found, and an instance plays that sample. `Load` has to succeed before a
 * definition is asked for its sample, size or looping, since these read through the reference. The
 * base class reaches the voice through the private overrides.
 */
#pragma once

#include "qelSound/driver/SoundVoices.h"
#include "qelSound/types/Sample.h"
#include "qelSound/types/VoicedSound.h"

// The sound type "effect": a sample that lies in sound memory, played on one voice.

namespace qelSound {

class EffectSoundType final : public VoicedSoundType {
public:
    EffectSoundType();

    RefPtr<SoundDef> CreateDef(const Symbol& name, const KeywordTable& properties) override;
};

class EffectSoundDef final : public VoicedSoundDef {
public:
    EffectSoundDef(const Symbol& name, EffectSoundType& type) : VoicedSoundDef(name), m_type(&type)
    {
    }

    EffectSoundDef* AsEffectDef() override { return this; }
    void Read(const KeywordTable& properties) override;
    /// The sample must have been loaded before.
    bool Load() override;
    int32_t GetFileSize(int platform) const override;
    SoundInst* CreateInst() override;
    bool IsLooping() const override { return m_sample->IsLooping(); }
    uint32_t GetSampleSize() const override { return m_sample->GetSize(); }

    const Sample& GetSample() const { return *m_sample; }
    /// In seconds; 0 for none.
    float GetAttackTime() const { return m_attackTime; }
    float GetReleaseTime() const { return m_releaseTime; }

private:
    RefPtr<EffectSoundType> m_type;
    RefPtr<Sample> m_sample;
    // `Start` creates an envelope if either time is above 0, and none if both are 0.
    float m_attackTime = 0;
    float m_releaseTime = 0;
};

class EffectSoundInst final : public VoicedSoundInst {
public:
    EffectSoundInst(EffectSoundType& type, EffectSoundDef& def) : VoicedSoundInst(type, def) {}
    // The destructor has to call this itself: once it is over, a base destructor can no longer
    // reach this class's `Stop`, and the voice would stay allocated.
    ~EffectSoundInst() override { Stop(); }

    EffectSoundDef* GetDef() const override;
    void OnParameterChanged(SoundParamCode code, const SoundParams& group) override;
    void Start() override;
    void Release() override;
    void Stop() override;
    // A sound that waits for a voice counts as playing although it is silent.
    bool IsPlaying() const override { return HasOutput() || IsWaiting(); }
    void SetPaused(bool paused) override;

    /// `kNoVoice` while it has none.
    int GetVoice() const { return m_voice; }

private:
    // A plain function for the driver, which passes only the voice's number. The instance comes
    // from the voice's user data.
    static void OnVoiceLost(int voice);

    bool HasOutput() const override { return m_voice != kNoVoice; }
    void OutputVolume(StereoVolume volume, bool maySmooth) override;
    void OutputReverb(int32_t level) override;

    void PlayVoice();
    void SendFrequency();

    int m_voice = kNoVoice;
};

}  // namespace qelSound
