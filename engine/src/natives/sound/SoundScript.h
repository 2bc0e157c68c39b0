#pragma once

#include "qelSound/types/ScriptedSound.h"
#include "script/BaseScript.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

/// The script of one instance of a scripted sound, which updates it. From its start to its stop it
/// owns one instance of each of the definition's layers.
class SoundScript final : public BaseScript, public SoundScriptControl {
public:
    explicit SoundScript(ScriptClass* scriptClass) : BaseScript(scriptClass, false) {}

    void StartObject() override;
    void StopObject() override;

    void SetSoundDef(ScriptedSoundDef& def) override { m_def = &def; }
    void StartPlaying() override;
    void StopPlaying() override;
    bool IsPlaying() const override;
    void SetInstanceVolume(float volume) override;
    void SetInstancePitch(float semitones) override;
    void SetLayersPosition(const Vec4& position) override;
    void SetLayersMaxDist(float distance) override;
    void SetLayersReverb(float reverb) override;
    LipStreamSoundInst* GetLipSyncLayer() override;

    /// The script's own. They replace whatever single layers were given.
    void SetVolume(float volume);
    void SetPitch(float semitones);

    int GetLayerCount() const { return static_cast<int>(m_layers.GetCount()); }
    bool IsAnyLayerPlaying() const;

    // These ignore an index that is no layer's.
    bool IsLayerPlaying(int index) const;
    void StartLayer(int index);
    void StopLayer(int index);
    void SetLayerVolume(int index, float volume);
    void SetLayerPitch(int index, float semitones);

    // The tasks last while the layers play and are still the script's.
    ScriptTask* WaitForLayer(int index);
    ScriptTask* WaitForAllLayers();
    ScriptTask* PlayLayer(int index);
    ScriptTask* PlayRandomLayer();

private:
    // The states that every such script class has.
    static constexpr uint32_t kStoppedState = 1;
    static constexpr uint32_t kPlayingState = 2;

    ~SoundScript() override { GiveUpLayers(); }

    SoundInst* FindLayer(int index) const;
    void CreateLayers();
    void GiveUpLayers();

    RefPtr<ScriptedSoundDef> m_def;
    Array<SoundInst*> m_layers{AllocKind::SoundInst};
    float m_volume = 1;
    float m_pitch = 0;
    float m_instanceVolume = 1;
    float m_instancePitch = 0;
};

class SoundScriptDescriptor final : public ObjectDescriptor<SoundScript, BaseScript> {
public:
    SoundScriptDescriptor() : ObjectDescriptor("SoundScript") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
