/*
 * Plays waves as driver streams, out of the stream archive or from single files. Start frees what
 * the instance held, checks range, stream count and group limit, and only then opens a stream and
 * joins the playing list. From there the type's updates service it, while the driver reports when
 * its voices start and stop. Stop undoes whatever Start got done, so restarts, a failed open and
 * the destructor all go through it. When the stream limit is reached, one of lower priority is
 * ended to make room.
 */
#include "qelSound/types/StrStreamSound.h"

#include "files/FileSystem.h"
#include "files/streams/ResourcePathManager.h"
#include "files/streams/StreamManager.h"
#include "files/streams/TocArchive.h"
#include "qelSound/SoundGroup.h"
#include "qelSound/SoundManager.h"
#include "qelSound/driver/SoundVoices.h"
#include "qelSound/driver/StreamHeader.h"

namespace qelSound {
namespace {

constexpr uint32_t kPlayingServedPerUpdate = 2;
constexpr float kLargestUnsmoothedStep = 0.3f;

/// Goes through the plain file system, since this waits for its data.
std::optional<StreamHeader> ReadStreamHeader(const String& wave)
{
    String path;
    int32_t offset = 0;
    if (const TocArchive* archive = StreamManager::Get().GetArchive()) {
        const auto entry = archive->FindEntry(Symbol(wave), TocArchive::kSoundStreamType);
        if (!entry) {
            return std::nullopt;
        }
        path = archive->GetPath();
        offset = entry->sector * kSectorSize;
    } else {
        path = ResourcePathManager::Get().MakePath(PathKind::SoundStream, wave);
    }

    const std::unique_ptr<File> file =
        FileSystem::GetDefaultMount()->OpenFile(path, OpenMode::Read);
    if (!file) {
        return std::nullopt;
    }
    file->Seek(SeekOrigin::Start, offset);
    StreamHeader header;
    // A file that ends within the header counts as unreadable, so no half-filled header is
    // returned.
    const bool complete = file->Read(sizeof header, &header) == sizeof header;
    return complete ? std::optional(header) : std::nullopt;
}

/// "a/b" becomes "a/ps2/b".
String InsertPlatformFolder(const String& path)
{
    const uint32_t slash = path.FindLastOfCStr("/\\");
    const uint32_t nameStart = slash == String::kNone ? 0 : slash + 1;
    return path.Substr(0, nameStart) + ResourcePathManager::GetPlatform() + "/" +
           path.Substr(nameStart);
}

}  // namespace

StrStreamSoundType::StrStreamSoundType() : VoicedSoundType("strstream"_sym, kPlayingServedPerUpdate)
{
}

RefPtr<SoundDef> StrStreamSoundType::CreateDef(const Symbol& name, const KeywordTable& properties)
{
    return ReadDef<StrStreamSoundDef>(name, properties);
}

void StrStreamSoundType::Describe(KeywordTable& properties)
{
    String wave;
    if (!properties.GetString("wave"_sym, wave)) {
        return;
    }
    if (const std::optional<StreamHeader> header = ReadStreamHeader(wave)) {
        properties.SetFlag("looping"_sym, header->IsLooping());
        properties.SetInt("samplecount"_sym, header->sampleCount);
        // Goes through the bool accessor since Read fetches it with GetBool, into a byte; the two
        // have to match.
        properties.SetBool("channelcount"_sym, header->storedChannelCount);
        properties.SetInt("samplerate"_sym, header->sampleRate);
    }
}

bool StrStreamSoundType::StopLowerPriority(int32_t priority, bool release)
{
    VoicedSoundInst* victim = nullptr;
    // Lowers `priority` to that of each new victim, so the walk ends with the lowest, and with the
    // first in the list among equals. For streams of 5, 2 and 2 and a limit of 4, the first 2 is
    // chosen.
    GetPlaying().ForEach([&](VoicedSoundInst& stream) {
        if (stream.GetDef()->GetPriority() < priority) {
            priority = stream.GetDef()->GetPriority();
            victim = &stream;
        }
    });
    if (victim) {
        release ? victim->Release() : victim->Stop();
    }
    return victim != nullptr;
}

bool StrStreamSoundType::MakeRoomFor(const StrStreamSoundInst& instance)
{
    // Stops the victim at once instead of releasing it, as its place is needed now. A stream of
    // equal priority is left alone.
    return StopLowerPriority(instance.GetDef()->GetPriority(), false);
}

// Priorities are of type int8_t, so with INT32_MAX every playing stream qualifies. The loop ends
// early when none is left.
void StrStreamSoundType::StopSurplus(uint32_t count, bool release)
{
    // A stream has no release phase, so each round takes one off the list.
    while (count-- > 0 && StopLowerPriority(INT32_MAX, release)) {
    }
}

void StrStreamSoundDef::Read(const KeywordTable& properties)
{
    VoicedSoundDef::Read(properties);
    properties.GetInt("samplecount"_sym, m_sampleCount);
    properties.GetBool("channelcount"_sym, m_channelCount);
    properties.GetInt("samplerate"_sym, m_sampleRate);
    m_looping = properties.IsTrue("looping"_sym);
}

SoundInst* StrStreamSoundDef::CreateInst()
{
    return new (AllocKind::SoundInst) StrStreamSoundInst(*this);
}

StrStreamSoundInst::StrStreamSoundInst(StrStreamSoundDef& def)
    : VoicedSoundInst(SoundManager::Get().GetStreamType(), def)
{
}

StrStreamSoundDef* StrStreamSoundInst::GetDef() const
{
    return static_cast<StrStreamSoundDef*>(VoicedSoundInst::GetDef());
}

void StrStreamSoundInst::Start()
{
    if (!SoundManager::Exists() || SoundManager::Get().AreStreamsDisabled() || m_failed) {
        return;
    }
    // Frees an earlier stream, and leaves the waiting list if ServiceWaiting made this call.
    Stop();
    // The range is checked first, so a sound that is too far away does not end another stream to
    // make room. Without a loop the sound is dropped here.
    if (!BeginStart() || !ClaimStreamCapacity()) {
        WaitIfLooping();
        return;
    }
    if (GetGroup() && !GetGroup()->TryAddPlaying()) {
        return;
    }
    // Set only after the group has counted the stream, since Stop takes the count back from this
    // group.
    m_countingGroup = GetGroup();

    m_stream = OpenStream();
    if (!m_stream) {
        m_failed = true;
        Stop();
        return;
    }
    ApplyStartParameters();
    SNDSTRM_Play(*m_stream);
    if (IsPaused()) {
        SNDSTRM_Pause(*m_stream);
    }
    JoinPlaying();
}

bool StrStreamSoundInst::ClaimStreamCapacity()
{
    const SoundManager& manager = SoundManager::Get();
    const auto playing = static_cast<int32_t>(manager.GetStreamType().GetPlayingCount());
    return playing < manager.GetMaxStreams() || MakeRoomForStream();
}

SoundStream* StrStreamSoundInst::OpenStream()
{
    String path(GetDef()->GetFileName());
    if (!StreamManager::Get().GetArchive()) {
        path = ResourcePathManager::Get().MakePath(PathKind::SoundStream, path);
    }
    SoundStream* stream = SNDSTRM_CreateStream(path.CStr(), *this);
    return stream ? stream : SNDSTRM_CreateStream(InsertPlatformFolder(path).CStr(), *this);
}

void StrStreamSoundInst::Stop()
{
    // Each pointer is cleared as it is taken, so a second Stop gives nothing back twice. Should
    // freeing the stream lead to OnStreamStopped, that finds m_stream null and does not stop
    // again.
    if (SoundGroup* group = std::exchange(m_countingGroup, nullptr)) {
        group->RemovePlaying();
    }
    LeaveLists();
    if (SoundStream* stream = std::exchange(m_stream, nullptr)) {
        SNDSTRM_FreeStream(*stream);
    }
    m_ramp.reset();
}

bool StrStreamSoundInst::IsPlaying() const
{
    return IsWaiting() || (m_stream && SNDSTRM_IsActive(*m_stream));
}

void StrStreamSoundInst::SetPaused(bool paused)
{
    if (m_stream) {
        (paused ? SNDSTRM_Pause : SNDSTRM_Resume)(*m_stream);
    }
    SoundInst::SetPaused(paused);
}

float StrStreamSoundInst::GetDuration() const
{
    const StrStreamSoundDef& def = *GetDef();
    if (def.IsLooping()) {
        return kFloatMax;
    }
    // Once the voices have started, the stream's own rate counts. 88200 samples at 44100 per
    // second give 2 seconds.
    const float rate =
        m_voicesStarted && m_stream ? SNDSTRM_GetSampleRate(*m_stream) : def.GetSampleRate();
    return SafeDivide(def.GetSampleCount(), rate);
}

void StrStreamSoundInst::OutputVolume(StereoVolume volume, bool maySmooth)
{
    if (!m_stream) {
        return;
    }
    if (maySmooth) {
        SmoothTowards(volume);
    }
    // A ramp overrides the requested volume, even when this call may not smooth.
    if (m_ramp) {
        volume = m_ramp->GetCurrent();
    }
    SNDSTRM_SetVolume(*m_stream, ToChannelVolume(volume.left), ToChannelVolume(volume.right));
}

void StrStreamSoundInst::SmoothTowards(StereoVolume target)
{
    StereoVolume current;
    SNDSTRM_GetVolume(*m_stream, current.left, current.right);
    // The step is measured from the stream's present volume, and the channel that changes more
    // decides. From 0.5 and 0.5 to 0.6 and 0.1 the step is 0.4, so both channels ramp. A step that
    // is small enough leaves an existing ramp running.
    const float step =
        std::max(std::fabs(target.left - current.left), std::fabs(target.right - current.right));
    if (step <= kLargestUnsmoothedStep) {
        return;
    }
    if (!m_ramp) {
        m_ramp.reset(new (AllocKind::SoundInst) VolumeRamp(*this, current, target));
    } else if (m_ramp->GetTarget() != target) {
        m_ramp->Restart(current, target);
    }
}

void StrStreamSoundInst::OutputReverb(int32_t level)
{
    if (m_stream) {
        SNDSTRM_SetReverb(*m_stream, level);
    }
}

void StrStreamSoundInst::ServicePlaying()
{
    if (m_ramp && m_ramp->IsDone()) {
        // Must be gone before the refresh, or OutputVolume would send the ramp's value again.
        m_ramp.reset();
        // A small change that came during the ramp has been held back by it.
        RefreshVolume();
    }
    if (IsPlaying()) {
        VoicedSoundInst::ServicePlaying();
    } else {
        Stop();
    }
}

void StrStreamSoundInst::OnStreamStarted(int voice)
{
    m_voicesStarted = true;
    SoundManager::Get().SetStreamOnVoice(voice, this);
    OnStreamReady();
}

void StrStreamSoundInst::OnStreamStopped(int voice)
{
    if (voice == kNoVoice) {
        return;
    }
    m_voicesStarted = false;
    SoundManager::Get().SetStreamOnVoice(voice, nullptr);
    if (m_stream) {
        Stop();
    }
    OnStreamDone();
}

bool StrStreamSoundInst::MakeRoomForStream()
{
    return SoundManager::Get().GetStreamType().MakeRoomFor(*this);
}

}  // namespace qelSound
