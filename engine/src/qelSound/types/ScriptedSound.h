#pragma once

#include "core/object/GCPtr.h"
#include "qelSound/SoundInst.h"
#include "qelSound/SoundType.h"

#include <span>

// The sound type "scripted", which the game registers. Each instance runs an object of a script
// class, and that starts, mixes and stops the sound's layers.

namespace qelScript {
class ScriptClass;
class ScriptObject;
class ScriptPackage;
}  // namespace qelScript

namespace qelSound {

class ScriptedSoundDef;

/// What a scripted sound asks of its script object. The native side of the script class
/// "soundscript" implements it, besides being a `ScriptObject`.
class SoundScriptControl {
public:
    /// Comes before `StartObject`.
    virtual void SetSoundDef(ScriptedSoundDef& def) = 0;

    virtual void StartPlaying() = 0;
    virtual void StopPlaying() = 0;
    virtual bool IsPlaying() const = 0;

    /// The sound's own volume and pitch, which the layers combine with the script's.
    virtual void SetInstanceVolume(float volume) = 0;
    virtual void SetInstancePitch(float semitones) = 0;
    virtual void SetLayersPosition(const Vec4& position) = 0;
    virtual void SetLayersMaxDist(float distance) = 0;
    virtual void SetLayersReverb(float reverb) = 0;

    /// The first playing layer that is a spoken line, or null.
    virtual LipStreamSoundInst* GetLipSyncLayer() = 0;

protected:
    ~SoundScriptControl() = default;
};

class ScriptedSoundType final : public SoundType {
public:
    ScriptedSoundType() : SoundType("scripted"_sym) {}

    RefPtr<SoundDef> CreateDef(const Symbol& name, const KeywordTable& properties) override;
};

class ScriptedSoundDef final : public SoundDef {
public:
    explicit ScriptedSoundDef(const Symbol& name) : SoundDef(name) {}

    void Read(const KeywordTable& properties) override;
    /// Always true: layers that are not loaded are skipped, and without a class nothing plays.
    bool Load() override;
    SoundInst* CreateInst() override;

    const KeywordTable& GetProperties() const { return m_properties; }
    /// Null when "script" names no class that is derived from "soundscript".
    ScriptClass* GetScriptClass() const;
    std::span<const RefPtr<SoundDef>> GetLayers() const { return m_layers; }

    /// The layer whose turn it is in a shuffled order that all instances share; -1 without layers.
    int CurrentLayer() const { return m_order.IsEmpty() ? -1 : m_order[m_position]; }
    /// Shuffles again after the last, but never so that a layer comes twice in a row.
    void NextLayer();

private:
    void FindScriptClass();
    void FindLayers();
    void ShuffleLayers();

    Array<RefPtr<SoundDef>> m_layers{AllocKind::Sound};
    Array<uint8_t> m_order{AllocKind::Sound};
    uint32_t m_position = 0;
    RefPtr<ScriptPackage> m_package;
    RefPtr<ScriptClass> m_class;
    KeywordTable m_properties;
};

class ScriptedSoundInst final : public SoundInst {
public:
    explicit ScriptedSoundInst(ScriptedSoundDef& def);
    ~ScriptedSoundInst() override;

    LipStreamSoundInst* AsLipStreamInst() override;
    SoundDef* GetDef() const override { return m_def; }
    /// Hands its own parameters to the layers, which lie in groups of their own. Pan is not one.
    void OnParameterChanged(SoundParamCode code, const SoundParams& group) override;
    void Kill() override { delete this; }
    void Start() override;
    void Stop() override;
    bool IsPlaying() const override;
    void Update(float elapsed) override;

    /// Null when the definition has no class.
    ScriptObject* GetScriptObject() const;

private:
    SoundScriptControl* GetControl() const;

    RefPtr<ScriptedSoundDef> m_def;
    GCRootPtr<ScriptObject> m_script;
};

}  // namespace qelSound
