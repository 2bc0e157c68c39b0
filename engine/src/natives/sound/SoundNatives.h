#pragma once

#include "natives/sound/ScriptSoundInst.h"
#include "natives/sound/SoundSensorManager.h"
#include "qelSound/SoundGroup.h"
#include "script/binding/Descriptor.h"
#include "script/binding/NativeSymbolValue.h"

namespace qelNatives {

struct SoundInit {
    /// The name of a definition that is loaded, or "" for none.
    static std::optional<SoundInit> ParseText(const char* text);
    /// A name that is not found gives none.
    static SoundInit Read(ResourceInput& input);

    RefPtr<SoundDef> def;
};

/// A script's sound. Without a definition its natives do nothing.
class NTSound {
public:
    NTSound() = default;
    explicit NTSound(const SoundInit& initial);
    NTSound(const NTSound& other) : m_sound(other.m_sound) {}
    NTSound& operator=(const NTSound& other);

    ScriptSoundInst* GetNativeTarget() const { return m_sound.Get(); }
    /// The object in which it was declared with an initial value, or null.
    ScriptObject* GetOwner() const { return m_owner; }

    SoundNode* GetNode() const { return m_sound ? m_sound->GetInstance() : nullptr; }
    /// As for `ScriptSoundInst`.
    RefPtr<Thread> SetParameter(SoundParamCode code, float value, float seconds) const;

private:
    RefPtr<ScriptSoundInst> m_sound;
    Ptr32<ScriptObject> m_owner;
};

/// A script's handle on a sound group, or on none.
class NTSoundGroup {
public:
    NTSoundGroup() = default;
    /// Creates the groups along the path that are missing.
    explicit NTSoundGroup(const Symbol& path);

    SoundGroup* GetNativeTarget() const { return m_group; }

    SoundNode* GetNode() const { return m_group.Get(); }
    /// Over a time above 0 it returns a ramp for the caller to start; else it sets the value.
    RefPtr<Thread> SetParameter(SoundParamCode code, float value, float seconds) const;

private:
    Ptr32<SoundGroup> m_group;
};

class SoundDescriptor final : public ValueDescriptor<NTSound, 8, 4, SoundInit> {
public:
    SoundDescriptor() : ValueDescriptor("Sound") {}

private:
    void Describe(Binder& bind) const override;
};

class SoundGroupDescriptor final : public ValueDescriptor<NTSoundGroup, 4, 4, NativeSymbolValue> {
public:
    SoundGroupDescriptor() : ValueDescriptor("SoundGroup") {}

private:
    void Describe(Binder& bind) const override;
};

class SoundSensorDescriptor final : public ValueDescriptor<NTSoundSensor, 4, 4> {
public:
    SoundSensorDescriptor() : ValueDescriptor("SoundSensor") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
