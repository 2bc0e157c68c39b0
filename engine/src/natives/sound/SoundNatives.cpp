/*
 * Binds sounds, sound groups and sound sensors to script natives, and turns names from text or
 * resources into sound definitions. The parameter natives are templates that work on the script
 * value itself, through its GetNode and SetParameter, so one set serves both sounds and groups.
 * SetParameter either sets a value at once and returns null, or returns a ramp that has not been
 * started; the native then starts it or wraps it in a task to wait for.
 */
#include "natives/sound/SoundNatives.h"

#include "files/resource/ResourceInput.h"
#include "qelSound/SoundManager.h"
#include "qelSound/SoundRamp.h"
#include "scene/Creature.h"
#include "scene/script/BaseCreatureScript.h"
#include "script/ScriptHolders.h"

namespace qelNatives {
namespace {

/// The natives of one parameter, which sounds and groups have alike.
template <class Value, SoundParamCode kCode>
struct ParameterNatives {
    static void Describe(Binder<Value>& bind, const char* get, const char* set, const char* setWait)
    {
        bind.template Native<&Get>(get);
        bind.template Native<&Set>(set);
        bind.template Latent<&SetAndWait>(setWait);
    }

    static float Get(const Value& self)
    {
        // Stands in while there is no node, as for a sound that has no instance yet: a volume
        // reads as 1, the other parameters as 0.
        constexpr float kDefault = kCode == SoundParamCode::Volume ? 1.0f : 0.0f;
        return self.GetNode() ? GetSoundParameter(*self.GetNode(), kCode) : kDefault;
    }

    static void Set(const Value& self, float value, float seconds)
    {
        // Null means that there is no ramp to run: the value is already set, or there was nothing
        // to set it on.
        if (const RefPtr<Thread> ramp = self.SetParameter(kCode, value, seconds)) {
            ramp->Start();
        }
    }

    static ScriptTask* SetAndWait(const Value& self, float value, float seconds)
    {
        const RefPtr<Thread> ramp = self.SetParameter(kCode, value, seconds);
        // The ramp goes to the holder without being started here. With no ramp the script has
        // nothing to wait for.
        return ramp ? new (AllocKind::ScriptInst) ThreadHolder(*ramp, true) : nullptr;
    }
};

// Adds a getter, a setter and a waiting setter for each of four parameters. The natives' names
// must differ from one another, as they all go into the same binder.
template <class Value>
void DescribeParameters(Binder<Value>& bind)
{
    using enum SoundParamCode;
    ParameterNatives<Value, Volume>::Describe(bind, "getvolume", "setvolume", "setvolumewait");
    ParameterNatives<Value, Pan>::Describe(bind, "getpan", "setpan", "setpanwait");
    ParameterNatives<Value, Pitch>::Describe(bind, "getpitch", "setpitch", "setpitchwait");
    ParameterNatives<Value, MaxDist>::Describe(bind, "getmaxdist", "setmaxdist", "setmaxdistwait");
}

void Native_moverelative(ScriptSoundInst& sound, const BaseCreatureScript* script)
{
    // A null script leaves the followed creature as it was. A script without a creature clears it,
    // since Follow takes null for none.
    if (script) {
        sound.Follow(script->GetCreature());
    }
}

/// The event is always "onheardsound".
void Native_setsoundcallback(const ScriptObject*) {}

}  // namespace

std::optional<SoundInit> SoundInit::ParseText(const char* text)
{
    // Empty text is valid and gives an initial value without a definition. A name that is not
    // found gives nullopt instead, so the caller can tell an error from "none".
    if (*text == '\0') {
        return SoundInit();
    }
    SoundDef* def = SoundManager::Get().FindSound(Symbol(text));
    return def ? std::optional(SoundInit{def}) : std::nullopt;
}

SoundInit SoundInit::Read(ResourceInput& input)
{
    // Here an unknown name cannot be told from none: both give a null definition.
    return {SoundManager::Get().FindSound(input.ReadSymbol())};
}

NTSound::NTSound(const SoundInit& initial)
    : m_sound(initial.def ? new (AllocKind::SoundInst) ScriptSoundInst(*initial.def) : nullptr),
      m_owner(ScriptObject::GetConstructingObject())
{
}

NTSound& NTSound::operator=(const NTSound& other)
{
    // The owner is left alone on purpose: it tells where this value was declared, not where its
    // sound came from. Afterwards both values share one ScriptSoundInst, so stopping either stops
    // the sound of both.
    m_sound = other.m_sound;
    return *this;
}

RefPtr<Thread> NTSound::SetParameter(SoundParamCode code, float value, float seconds) const
{
    return m_sound ? m_sound->SetParameter(code, value, seconds) : nullptr;
}

NTSoundGroup::NTSoundGroup(const Symbol& path) : m_group(SoundManager::Get().FindGroup(path)) {}

RefPtr<Thread> NTSoundGroup::SetParameter(SoundParamCode code, float value, float seconds) const
{
    if (!m_group) {
        return nullptr;
    }
    if (seconds > 0.0f) {
        // Unlike a sound's ramp, this one enters no list, so the caller gets the only handle on it
        // that this class gives out.
        return new (AllocKind::SoundInst) SoundRamp(*m_group, code, seconds, value);
    }
    SetSoundParameter(*m_group, code, value);
    return nullptr;
}

void SoundDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Native_moverelative>("moverelative");
    // These natives run on the ScriptSoundInst from GetNativeTarget, whereas the parameter natives
    // added at the end take the NTSound and deal with a missing sound themselves.
    bind.Native<&ScriptSoundInst::StartSound>("startsound");
    bind.Native<&ScriptSoundInst::StartLipSound>("startlipsound");
    bind.Latent<&ScriptSoundInst::PlaySound>("play");
    bind.Native<&ScriptSoundInst::Spawn>("spawnsound");
    bind.Native<&ScriptSoundInst::Stop>("stop");
    bind.Native<&ScriptSoundInst::IsRunning>("isrunning");
    bind.Native<&ScriptSoundInst::FadeAndStop>("fadeandstop");
    bind.Native<&ScriptSoundInst::SetNotify>("setsoundnotify");
    DescribeParameters(bind);
}

void SoundGroupDescriptor::Describe(Binder& bind) const
{
    bind.Native<&SoundGroup::SetMuted>("setmute");
    bind.Native<&SoundGroup::SetPaused>("setpause");
    bind.Native<&SoundGroup::SetMaxPlaying>("setmaxplayingsounds");
    bind.Native<&SoundGroup::IsMuted>("ismuted");
    bind.Native<&SoundGroup::IsPaused>("ispaused");
    bind.Native<&SoundGroup::GetMaxPlaying>("getmaxplayingsounds");
    DescribeParameters(bind);
}

void SoundSensorDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Native_setsoundcallback>("setsoundcallback");
}

}  // namespace qelNatives
