/*
 * Plays loaded samples, each instance on at most one driver voice. A definition reads its envelope
 * times, finds its sample by wave name and makes the instances. An instance asks for a voice in
 * `Start`, sets it up in `PlayVoice`, and gives it up in `Stop` or loses it through `OnVoiceLost`.
 * `m_voice` is the state these paths share, and `HasOutput` tests it before volume, reverb or a
 * pause goes to the driver.
 */
#include "qelSound/types/EffectSound.h"

#include "qelSound/SoundDebug.h"
#include "qelSound/SoundManager.h"
#include "qelSound/music/SynthTables.h"

namespace qelSound {
namespace {

constexpr uint32_t kPlayingServedPerUpdate = 10;

/// Each of four boolean keys stands for a time; the first one that is set counts.
float ReadEnvelopeTime(const KeywordTable& properties, const std::array<const char*, 4>& keys)
{
    constexpr float kSeconds[] = {0.2f, 0.5f, 1.0f, 2.0f};
    // The keys are tried from the shortest time up: with the second and the fourth both set, the
    // answer is 0.5.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (properties.IsTrue(Symbol(keys[i], false))) {
            return kSeconds[i];
        }
    }
    return 0;
}

}  // namespace

EffectSoundType::EffectSoundType() : VoicedSoundType("effect"_sym, kPlayingServedPerUpdate) {}

RefPtr<SoundDef> EffectSoundType::CreateDef(const Symbol& name, const KeywordTable& properties)
{
    return ReadDef<EffectSoundDef>(name, properties, *this);
}

void EffectSoundDef::Read(const KeywordTable& properties)
{
    VoicedSoundDef::Read(properties);
    m_attackTime =
        ReadEnvelopeTime(properties, {"attacktime0", "attacktime1", "attacktime2", "attacktime3"});
    m_releaseTime = ReadEnvelopeTime(
        properties, {"releasetime0", "releasetime1", "releasetime2", "releasetime3"});
}

bool EffectSoundDef::Load()
{
    m_sample = SampleLoader::Get().FindSample(GetWave());
    return static_cast<bool>(m_sample);
}

int32_t EffectSoundDef::GetFileSize(int platform) const
{
    return Sample::GetFileSize(GetWave(), platform);
}

SoundInst* EffectSoundDef::CreateInst()
{
    // This reads through `m_sample`, so an instance may be made only after `Load` has returned
    // true.
    m_sample->MarkUsed();
    return new (AllocKind::SoundInst) EffectSoundInst(*m_type, *this);
}

EffectSoundDef* EffectSoundInst::GetDef() const
{
    return static_cast<EffectSoundDef*>(VoicedSoundInst::GetDef());
}

void EffectSoundInst::OnParameterChanged(SoundParamCode code, const SoundParams& group)
{
    VoicedSoundInst::OnParameterChanged(code, group);
    const bool concernsPitch = code == SoundParamCode::All || code == SoundParamCode::Pitch;
    // A paused voice is sent nothing, because a new frequency would resume it. `SetPaused` sends
    // the pitch of that moment later.
    if (concernsPitch && HasOutput() && !IsPaused()) {
        SendFrequency();
    }
}

void EffectSoundInst::Start()
{
    // This check stands before `Stop`, so a sound that is already playing goes on if it is started
    // again while effects are disabled.
    if (!SoundManager::Exists() || SoundManager::Get().AreEffectsDisabled()) {
        return;
    }
    Stop();

    // The envelope comes first, so that the voice never sounds above the start of its attack.
    const EffectSoundDef& def = *GetDef();
    if (def.GetAttackTime() > 0 || def.GetReleaseTime() > 0) {
        CreateEnvelope(def.GetAttackTime(), 1, 0, def.GetReleaseTime());
    }
    if (BeginStart()) {
        m_voice = SND_AllocChannel(kAnyCore, def.GetPriority(), OnVoiceLost);
    }
    if (HasOutput()) {
        PlayVoice();
    } else {
        WaitIfLooping();
    }
}

void EffectSoundInst::PlayVoice()
{
    // `OnVoiceLost` finds the instance through the user data, so this comes before the other
    // calls. Without it, a lost voice would leave its old number in `m_voice`.
    SND_SetChannelUserData(m_voice, this);
    SND_SetChannelSample(m_voice, &GetDef()->GetSample().GetRecord());
    SendFrequency();
    ApplyStartParameters();
    SND_PlayChannel(m_voice);
    // The voice may be lost again by now, with `m_voice` cleared by `OnVoiceLost`. An instance
    // without a voice must not join the playing ones.
    if (!HasOutput()) {
        return;
    }
    // A sound started while paused is set up and played as usual, then held, so that
    // `SetPaused(false)` finds a voice to resume.
    if (IsPaused()) {
        SND_PauseChannel(m_voice);
    }
    JoinPlaying();
}

void EffectSoundInst::Release()
{
    if (GetEnvelope()) {
        ReleaseEnvelope();
    } else {
        Stop();
    }
}

void EffectSoundInst::Stop()
{
    // This also runs from the destructor and at the head of `Start`, so it must cope with an
    // instance that has no voice.
    LeaveLists();
    if (HasOutput()) {
        SND_FreeChannel(m_voice);
    }
    DeleteEnvelope();
}

void EffectSoundInst::SetPaused(bool paused)
{
    SoundInst::SetPaused(paused);
    if (HasOutput() && paused) {
        SND_PauseChannel(m_voice);
    } else if (HasOutput()) {
        // The pitch may have changed meanwhile; sending it is what resumes a voice.
        SendFrequency();
    }
}

void EffectSoundInst::OnVoiceLost(int voice)
{
    auto* instance = static_cast<EffectSoundInst*>(SND_GetChannelUserData(voice));
    // The voice must still be the instance's own: a call for voice 5 does nothing to an instance
    // that now has voice 7.
    if (instance && instance->m_voice == voice) {
        instance->m_voice = kNoVoice;
        SND_SetChannelUserData(voice, nullptr);
        instance->LeaveLists();
    }
}

void EffectSoundInst::OutputVolume(StereoVolume volume, bool)
{
    if (HasOutput()) {
        SND_SetChannelVolume(m_voice, ToChannelVolume(volume.left), ToChannelVolume(volume.right));
    }
}

void EffectSoundInst::OutputReverb(int32_t level)
{
    if (HasOutput()) {
        SND_SetChannelReverb(m_voice, level);
    }
}

void EffectSoundInst::SendFrequency()
{
    const EffectSoundDef& def = *GetDef();
    // The group's pitch and the instance's are clamped as one sum, and the definition's default is
    // added afterwards, so the total may lie outside the clamped range. Pitches of 2 and 3 with a
    // default of -1 give 4, if the clamp lets 5 through.
    const float semitones =
        ClampPitch(GetGroupParams().pitch + GetPitch()) + def.GetDefaults().pitch;
    const float hertz = def.GetSample().GetRate() *
                        GetPitchRatio(kUnisonPitch + FloatToInt(semitones * kPitchPerSemitone));
    if (!IsPlayableFrequency(hertz)) {
        SoundDebugPrint("Illegal sound freq. %d (pitch %f)\n", FloatToInt(hertz), semitones);
    }
    SND_SetChannelFreq(m_voice, hertz);
}

}  // namespace qelSound
