/*
 * Gives effects and streams their shared handling of volume, reverb and distance to the listener.
 * A start fixes whether the sound is in 3D and sends its first volume; after that, updates give a
 * limited number of sounds in both lists a turn. A playing 3D sound found out of range stops, and
 * a looping one then waits until a later turn finds it in range and starts it again. The volume is
 * stored without the envelope, which is applied anew at each output.
 */
#include "qelSound/types/VoicedSound.h"

#include "qelSound/SoundDebug.h"
#include "qelSound/SoundEnvelope.h"
#include "qelSound/SoundGroup.h"
#include "qelSound/SoundListener.h"
#include "qelSound/SoundManager.h"

namespace qelSound {
namespace {

constexpr uint32_t kWaitingServedPerUpdate = 15;
constexpr float kFullReverbLevel = 255;

void ServeInTurn(ServiceList<VoicedSoundInst>& list, uint32_t limit,
                 void (VoicedSoundInst::*serve)())
{
    // The count is taken once, so with 4 in the list and a limit of 15 there are 4 turns. Serving
    // can take sounds off the list, hence the check for null.
    for (uint32_t turns = std::min(limit, list.GetCount()); turns > 0; --turns) {
        if (VoicedSoundInst* instance = list.TakeTurn()) {
            (instance->*serve)();
        }
    }
}

/// Leaves the side that the sound is on at `gain`, and turns the other one down.
StereoVolume Pan(float gain, float pan)
{
    return {pan > 0 ? gain * (1 - pan) : gain, pan < 0 ? gain * (1 + pan) : gain};
}

}  // namespace

void VoicedSoundType::Update(float)
{
    ServeInTurn(m_playing, m_playingServedPerUpdate, &VoicedSoundInst::ServicePlaying);
    ServeInTurn(m_waiting, kWaitingServedPerUpdate, &VoicedSoundInst::ServiceWaiting);
}

void VoicedSoundType::OnGroupPaused(bool paused, const SoundGroup& group)
{
    for (InstList* list : {&m_playing, &m_waiting}) {
        list->ForEach([&](VoicedSoundInst& instance) {
            if (group.IsAncestor(instance)) {
                instance.SetPaused(paused);
            }
        });
    }
}

void VoicedSoundType::StopAll()
{
    // The waiting are stopped too, or a loop would start again when it came into range.
    for (InstList* list : {&m_playing, &m_waiting}) {
        list->ForEach([](VoicedSoundInst& instance) { instance.Stop(); });
    }
}

void VoicedSoundDef::Read(const KeywordTable& properties)
{
    if (String wave; properties.GetString("wave"_sym, wave)) {
        // "Sfx\Door" and "sfx/door" become the same symbol.
        wave.ToLower();
        wave.ReplaceChar('\\', '/');
        m_wave = Symbol(wave);
    }
    if (uint8_t priority; properties.GetBool("priority"_sym, priority)) {
        // The byte is taken as signed, so a stored 255 means -1.
        m_priority = static_cast<int8_t>(priority);
    }
    m_distanceCulling = properties.IsTrue("distcull"_sym);
    m_throughCells = properties.IsTrue("celldist"_sym);
    properties.GetFloat("volume"_sym, m_defaults.volume);
    properties.GetFloat("pitch"_sym, m_defaults.pitch);
    properties.GetFloat("pan"_sym, m_defaults.pan);
    properties.GetFloat("maxdist"_sym, m_defaults.maxDist);
    properties.GetFloat("reverb"_sym, m_defaults.reverb);
    SoundDef::Read(properties);

    if (m_defaults.volume < 0 || m_defaults.volume > 1) {
        SoundDebugPrint("Invalid volume of %f for \"%s\".\n", m_defaults.volume,
                        GetName().GetText());
        m_defaults.volume = ClampFloat(m_defaults.volume, 0, 1);
    }
}

VoicedSoundInst::VoicedSoundInst(VoicedSoundType& type, VoicedSoundDef& def)
    : SoundInst(false, def.GetDefaults()), m_type(&type), m_def(&def)
{
}

void VoicedSoundInst::OnParameterChanged(SoundParamCode code, const SoundParams&)
{
    if (!HasOutput()) {
        return;
    }
    switch (code) {
    case SoundParamCode::All:
    case SoundParamCode::Volume:
    case SoundParamCode::Pan:
        // A 3D sound takes these at its next service.
        if (!m_startedIn3D) {
            ApplyVolume(Compute2DVolume(), true);
        }
        break;
    case SoundParamCode::Position:
        if (Is3D() && !m_startedIn3D) {
            SoundDebugPrint("Failed to switch sound %s \"%s\",  from 2D to 3D while playing!!!  "
                            "Position it before playing it.\n",
                            m_def->AsEffectDef() ? "effect" : "stream", m_def->GetName().GetText());
        }
        break;
    case SoundParamCode::Reverb:
        OutputReverb(ComputeReverbLevel(1));
        break;
    case SoundParamCode::Pitch:
    case SoundParamCode::MaxDist:
        break;
    }
}

bool VoicedSoundInst::BeginStart()
{
    SoundInst::SetPaused(GetGroup() && GetGroup()->IsPaused());
    m_startedIn3D = Is3D();
    // Without a listener a 3D sound may start, but its volume stays 0 until there is one in range.
    return !m_startedIn3D || !Measure().IsOutOfRange();
}

void VoicedSoundInst::ApplyStartParameters()
{
    float reverbScale = 1;
    if (m_startedIn3D) {
        const Placement placement = Measure();
        reverbScale = placement.listener ? placement.listener->GetReverbScale() : 1;
        ApplyVolume(Compute3DVolume(placement), false);
    } else {
        ApplyVolume(Compute2DVolume(), false);
    }
    OutputReverb(ComputeReverbLevel(reverbScale));
}

void VoicedSoundInst::WaitIfLooping()
{
    // One link serves both lists, so ServicePlaying stops the sound before it comes here.
    if (m_def->IsLooping()) {
        m_type->m_waiting.Add(m_typeLink);
    }
}

void VoicedSoundInst::ServicePlaying()
{
    if (!m_startedIn3D || !IsDueForMeasuring()) {
        return;
    }
    const Placement placement = Measure();
    ApplyVolume(Compute3DVolume(placement), true);
    if (placement.IsOutOfRange()) {
        const bool wanted = !IsFadingOut();
        Stop();
        if (wanted) {
            WaitIfLooping();
        }
    }
}

void VoicedSoundInst::ServiceWaiting()
{
    // Needs a listener, which BeginStart does not. The paused and fading checks come first, so
    // that such sounds do not use up a costly measurement.
    if (!IsPaused() && !IsFadingOut() && IsDueForMeasuring() && Measure().IsInRange()) {
        Start();
    }
}

/// The way through the cells is costly to find, so it is looked for once in 256 services.
bool VoicedSoundInst::IsDueForMeasuring()
{
    // The byte wraps round, so the first service is due and then the 257th. Playing and waiting
    // services share the count.
    return !m_def->MeasuresThroughCells() || ++m_serviceCount == 1;
}

/// A sound that has been released must not come back to life through the waiting list.
bool VoicedSoundInst::IsFadingOut() const
{
    return GetEnvelope() && GetEnvelope()->IsReleasing();
}

VoicedSoundInst::Placement VoicedSoundInst::Measure() const
{
    const SoundParams& group = GetGroupParams();
    const Vec4 position = AsPoint(GetPosition() + group.position);
    SoundManager& manager = SoundManager::Get();
    DistanceMeasurer& measurer = manager.GetMeasurer(m_def->MeasuresThroughCells());
    // The measurer is handed to GetListener first and asked for the distance afterwards. The
    // group's maxDist is added to the sound's own, and a sum below 0 counts as 0.
    const SoundListener* listener = manager.GetListener(&position, true, &measurer);
    return {listener, position, measurer.GetDistance(),
            ClampFloat(group.maxDist + GetMaxDist(), 0, kFloatMax)};
}

float VoicedSoundInst::GetGain() const
{
    // A default volume of 0.5 makes 0.25 here until the instance's own volume changes, since that
    // starts from the same default.
    return GetGroupParams().volume * GetVolume() * m_def->GetDefaults().volume;
}

StereoVolume VoicedSoundInst::Compute2DVolume() const
{
    return Pan(GetGain(), ClampPan(GetGroupParams().pan + GetPan()));
}

StereoVolume VoicedSoundInst::Compute3DVolume(const Placement& placement) const
{
    if (!placement.IsInRange()) {
        return {0, 0};
    }
    // This also keeps a maxDist of 0 out of the division below: a sound in range at a distance
    // above 0 has a maxDist above 0.
    if (placement.distance == 0) {
        return {GetGain(), GetGain()};
    }
    const Vec4 direction = Normalize(placement.listener->ToListenerSpace(placement.position));
    // With maxDist 2800 and distance 700 the nearness is 0.75. A direction.x of 0.4 then pans by
    // 0.3, and a gain of 1 gives 0.525 left and 0.75 right. The pan shrinks with distance, so the
    // sides draw level towards the edge.
    const float nearness = (placement.maxDist - placement.distance) / placement.maxDist;
    StereoVolume volume = Pan(GetGain() * nearness, direction.x * nearness);
    if (SoundManager::Get().IsSurround() && direction.z > 0) {
        // Negating one channel puts the two in opposite phase. When both are equal, it is the
        // right one.
        float& quieter = volume.left < volume.right ? volume.left : volume.right;
        quieter = -quieter;
    }
    return volume;
}

StereoVolume VoicedSoundInst::GetEnvelopedVolume() const
{
    const float level = GetEnvelopeLevel();
    // The lower limit is -1 because inverted channels are negative. Within these limits
    // ToChannelVolume stays in the 16-bit range.
    return {ClampFloat(m_volume.left * level, -1, 1), ClampFloat(m_volume.right * level, -1, 1)};
}

int32_t VoicedSoundInst::ComputeReverbLevel(float scale) const
{
    return FloatToInt(scale * GetGroupParams().reverb * GetReverb() * kFullReverbLevel);
}

void VoicedSoundInst::ApplyVolume(StereoVolume volume, bool maySmooth)
{
    m_volume = volume;
    OutputVolume(GetEnvelopedVolume(), maySmooth);
}

}  // namespace qelSound
