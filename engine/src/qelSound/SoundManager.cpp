/*
 * Brings up the sound driver, finds or creates definitions and groups by name, and moves all sound
 * forward in time. An update hands one lap of time to the envelopes, volume ramps, reverb and
 * types, then serves stream files and a few listed instances, and ends with a music step that
 * keeps its own time. Types and groups are set up once the manager exists and the driver runs; on
 * the way down the owned instances are killed before the groups, loaders and driver go.
 */
#include "qelSound/SoundManager.h"

#include "core/app/DevicePath.h"
#include "core/config/Settings.h"
#include "files/resource/ResourceInput.h"
#include "files/tuning/TuningData.h"
#include "qelSound/SoundDebug.h"
#include "qelSound/SoundEnvelope.h"
#include "qelSound/SoundGroup.h"
#include "qelSound/SoundListener.h"
#include "qelSound/driver/IopMemory.h"
#include "qelSound/driver/SoundDriver.h"
#include "qelSound/music/musplay.h"
#include "qelSound/types/DummySound.h"
#include "qelSound/types/EffectSound.h"
#include "qelSound/types/LipStreamSound.h"
#include "qelSound/types/MusicSound.h"

namespace qelSound {
namespace {

constexpr const char* kIopModules[] = {"LIBSD.IRX", "SDRDRV.IRX", "IOPMEM.IRX", "IOPSND.IRX",
                                       "IOPSNDS.IRX"};

constexpr int32_t kDefaultMaxStreams = 10;
constexpr int kInstancesServedPerUpdate = 14;
constexpr int kSoundEffectCore = 1;
// A full ramp takes 1 / 1.3333334, which is 0.75 seconds.
constexpr float kReverbRampPerSecond = 1.3333334f;
constexpr uint32_t kMaxGroupPathLength = 1023;

/// The seconds since the last lap; 0 for the first.
float TakeLap(CycleTimer& timer)
{
    timer.Stop();
    const float seconds = MicrosecondsToSeconds(timer.Elapsed());
    timer.Reset();
    timer.Start();
    return seconds;
}

RefPtr<RefCounted> FindSoundForTuning(const String& name)
{
    return SoundManager::Get().FindSound(Symbol(name));
}

}  // namespace

const Symbol SoundManager::kMainGroup = "main"_sym;
const Symbol SoundManager::kSfxGroup = "sfx"_sym;
const Symbol SoundManager::kVoGroup = "vo"_sym;
const Symbol SoundManager::kMenuGroup = "menu"_sym;
const Symbol SoundManager::kMusicGroup = "music"_sym;

void CreateSoundManager(DistanceMeasurerFactory measurerFactory)
{
    SoundManager::Create(measurerFactory);
    SoundManager& manager = SoundManager::Get();
    manager.RegisterBuiltinTypes();
    manager.CreateBuiltinGroups();
    manager.m_lipSyncLoader.reset(new (AllocKind::QelSound) LipSyncLoader);
    SetTuningReferenceLookup(TuningReference::Sound, FindSoundForTuning);
}

void DestroySoundManager()
{
    // The lookup goes through the manager, so it is withdrawn before the manager goes.
    SetTuningReferenceLookup(TuningReference::Sound, nullptr);
    SoundManager& manager = SoundManager::Get();
    manager.Flush();
    // Killing a scripted sound hands its layers to the manager.
    manager.KillOwnedInstances();
    // Nodes that are still in a group only lose their link to it, since groups do not own them.
    manager.m_groups.clear();
    manager.m_lipSyncLoader.reset();
    SoundManager::Destroy();
}

SoundManager::SoundManager(DistanceMeasurerFactory measurerFactory)
    : ResourceLoader("sound"),
      m_sampleLoader(new (AllocKind::QelSound) SampleLoader),
      m_musicManager(new (AllocKind::QelSound) MusicManager),
      m_measurerFactory(measurerFactory)
{
    StartDriver();
    ReadSettings();
}

SoundManager::~SoundManager()
{
    // Whatever the last kills started goes too.
    Flush();
    m_musicManager.reset();
    m_sampleLoader.reset();
    SNDSTRM_CancelAll();
    SND_Shutdown();
    for (const auto& [name, def] : m_definitions) {
        SoundDebugPrint("SoundManager::~SoundManager: Sound '%s' was not removed.\n",
                        name.GetText());
    }
}

void SoundManager::StartDriver()
{
    for (const char* module : kIopModules) {
        LoadIopModule(GetDeviceRoot(), GetBinDirectory(), module);
    }
    IOPMEM_Init(true);
    SND_Init();
    SNDSTRM_Init();
    SndStrmFileInit();
    MUSIC_Init();
}

void SoundManager::ReadSettings()
{
    const Settings& settings = Settings::Get();
    // The setting can lower the limit, but cannot raise it past `kMaxSoundStreams`.
    m_maxStreams =
        std::min(settings.GetInt("MaxAudioStreams"_sym, kDefaultMaxStreams), kMaxSoundStreams);
    m_streamsDisabled = settings.GetInt("DisableStrStreams"_sym, 0) != 0;
    m_effectsDisabled = settings.GetInt("DisableSoundEffects"_sym, 0) != 0;
    m_drawReverb = settings.GetInt("DrawReverb"_sym, 0) != 0;
}

void SoundManager::RegisterBuiltinTypes()
{
    // These two are also kept as members, because the manager later calls them directly and not by
    // name.
    m_streamType = MakeRef<StrStreamSoundType>(AllocKind::Sound);
    m_musicType = MakeRef<MusicSoundType>(AllocKind::Sound);
    RegisterType(MakeRef<DummySoundType>(AllocKind::Sound));
    RegisterType(MakeRef<EffectSoundType>(AllocKind::Sound));
    RegisterType(m_streamType);
    RegisterType(MakeRef<LipStreamSoundType>(AllocKind::Sound));
    RegisterType(m_musicType);
}

void SoundManager::CreateBuiltinGroups()
{
    SoundGroup* main = FindGroup(kMainGroup);
    for (const Symbol& name : {kSfxGroup, kVoGroup, kMenuGroup, kMusicGroup}) {
        main->AddChild(*FindGroup(name));
    }
    // Must be filed before anyone asks for this path, or `FindGroup` would make a plain group of
    // it. Its path creates "music/midi" on the way and hangs that below "music". Joining its
    // parent sets the music player's master volume, for which the driver must already be running.
    AddGroup(new (AllocKind::SoundInst) MusicMasterGroup("music/midi/local"_sym));
}

void SoundManager::RegisterType(const RefPtr<SoundType>& type)
{
    // A new type takes the place of a registered one of the same name.
    m_types.Remove(FindType(type->GetName()));
    m_types.PushBack(type);
}

SoundType* SoundManager::FindType(const Symbol& name) const
{
    const auto found = std::ranges::find(m_types, name, &SoundType::GetName);
    return found != m_types.end() ? found->Get() : nullptr;
}

StrStreamSoundType& SoundManager::GetStreamType() const
{
    return *m_streamType;
}

RefPtr<SoundDef> SoundManager::CreateSound(const Symbol& name, const KeywordTable& properties)
{
    if (!name) {
        SoundDebugPrint("ERROR: SoundManager::CreateSound(): NULL resource name.");
        return nullptr;
    }
    Symbol typeName;
    properties.GetSymbol("type"_sym, typeName);
    SoundType* type = FindType(typeName);
    if (!type) {
        SoundDebugPrint("Sound type \"%s\" not registered with SoundManager.", typeName.GetText());
        return nullptr;
    }

    // The base constructor enters the definition in the name table, so it can be found even before
    // it has loaded.
    RefPtr<SoundDef> def = type->CreateDef(name, properties);
    if (def && !def->Load()) {
        // Its deletion may be put off, and nobody must find it meanwhile.
        m_definitions.Remove(name, *def);
        return nullptr;
    }
    return def;
}

RefPtr<SoundDef> SoundManager::LoadSound(ResourceInput& input, const Symbol& name)
{
    // A definition that something still holds is shared, and the input is left unread.
    if (SoundDef* loaded = FindSound(name)) {
        return loaded;
    }
    KeywordTable properties = KeywordTable::Create();
    return input.Require(properties.LoadBinary(input)) ? CreateSound(name, properties) : nullptr;
}

RefPtr<RefCounted> SoundManager::Load(ResourceInput& input, const Symbol& name)
{
    return LoadSound(input, name);
}

// Creates the group when its path is new, so the result is null only for the empty path.
SoundGroup* SoundManager::FindGroup(const Symbol& path)
{
    if (const auto* group = qelSys::Find(m_groups, path)) {
        return group->get();
    }
    // A longer path is cut and looked up afresh, so all paths that share their first 1023
    // characters share one group.
    if (std::strlen(path.GetText()) > kMaxGroupPathLength) {
        return FindGroup(Symbol(String(path).Substr(0, kMaxGroupPathLength)));
    }
    return path ? AddGroup(new (AllocKind::SoundInst) SoundGroup(path)) : nullptr;
}

/// Takes the group over, and hangs it below the group that its path names.
SoundGroup* SoundManager::AddGroup(SoundGroup* group)
{
    // Deletes any group that was filed under the same path.
    m_groups[group->GetName()].reset(group);
    const String path(group->GetName());
    // "vo/a/b" finds or creates "vo/a", which in turn hangs below "vo". A path without a slash
    // gets no parent here, which is why the built-in groups are added to "main" by hand; nor does
    // "/a", whose parent path is empty.
    if (const uint32_t slash = path.ReverseFind('/'); slash != String::kNone) {
        if (SoundGroup* parent = FindGroup(Symbol(path.Substr(0, slash)))) {
            parent->AddChild(*group);
        }
    }
    return group;
}

SoundListener* SoundManager::GetListener(const Vec4* position, bool skipInactive,
                                         DistanceMeasurer* measurer) const
{
    if (m_listeners.GetCount() != 1 || (skipInactive && m_listeners.Front()->IsInactive())) {
        return nullptr;
    }
    SoundListener* listener = m_listeners.Front();
    // The distance stays in the measurer, where the caller reads it.
    if (measurer && position) {
        measurer->Measure(*position, listener->GetPosition());
    }
    return listener;
}

DistanceMeasurer& SoundManager::GetMeasurer(bool throughCells)
{
    // The measurer is made on first use. Without a factory the straight line serves instead.
    if (throughCells && !m_cellMeasurer && m_measurerFactory) {
        m_cellMeasurer = m_measurerFactory();
    }
    return throughCells && m_cellMeasurer ? *m_cellMeasurer : m_straightMeasurer;
}

bool SoundManager::IsTracing()
{
    if (!m_tracing) {
        // The setting is read on the first call, and the answer is kept.
        m_tracing = Settings::Get().GetInt("verbosetrace"_sym, 0) == 1;
    }
    return *m_tracing;
}

void SoundManager::SetReverbType(int32_t type)
{
    m_reverbType = type;
    SND_SetReverbType(kSoundEffectCore, type);
}

void SoundManager::SetReverbVolume(float volume)
{
    // The new ramp starts from wherever the present one has got to, so a change halfway makes no
    // jump. The driver gets the volume from the following updates.
    m_reverb = {m_reverb.current, m_reverb.current, ClampFloat(volume, 0, 1), 0};
}

void SoundManager::SetMusicVar(int32_t index, int32_t value)
{
    MusicVariables& variables = MUSIC_GetVariables();
    // The cast turns a negative index into a huge one, so one comparison rejects both ends.
    if (static_cast<uint32_t>(index) < variables.size()) {
        // Only the low 8 bits are kept: 300 becomes 44.
        variables[index] = static_cast<uint8_t>(value);
    }
}

void SoundManager::SetMaxStreams(int32_t count)
{
    // With 6 streams playing, a new limit of 4 stops 2. A negative limit counts as 0 here, and
    // stops them all.
    const int32_t surplus =
        static_cast<int32_t>(m_streamType->GetPlayingCount()) - std::max(count, 0);
    if (count < m_maxStreams && surplus > 0) {
        m_streamType->StopSurplus(surplus, false);
    }
    m_maxStreams = count;
}

void SoundManager::PauseGroup(bool paused, const Symbol& path)
{
    // Types and instances are called below; should one of them ask for a pause in turn, that call
    // finds no group and returns.
    SoundGroup* group = m_pausing ? nullptr : FindGroup(path);
    if (!group) {
        return;
    }
    m_pausing = true;
    group->m_paused = paused;
    for (SoundType* type : m_types) {
        type->OnGroupPaused(paused, *group);
    }
    SoundInst::s_listed.ForEach([&](SoundInst& instance) {
        // Instances that are already in the wanted state are not told again.
        if (group->IsAncestor(instance) && instance.IsPaused() != paused) {
            instance.SetPaused(paused);
        }
    });
    m_pausing = false;
}

void SoundManager::Flush()
{
    KillOwnedInstances();
    for (SoundType* type : m_types) {
        type->StopAll();
    }
    Update();
}

void SoundManager::KillOwnedInstances()
{
    // Killing an instance may take it off the list and may hand new ones to the manager. The walk
    // copes with the first but does not visit the second, so a single pass can leave owned
    // instances behind.
    SoundInst::s_listed.ForEach([](SoundInst& instance) {
        if (instance.IsOwned()) {
            instance.Kill();
        }
    });
}

void SoundManager::StopForMovie()
{
    Flush();
    SND_ResetVolumes();
}

void SoundManager::Update()
{
    const float elapsed = TakeLap(m_updateTimer);
    SoundEnvelope::UpdateAll(elapsed);
    VolumeRamp::UpdateAll(elapsed);
    UpdateReverb(elapsed);
    // Moves before the instances are served, because they measure their elapsed time against it.
    m_clock += elapsed;
    for (SoundType* type : m_types) {
        type->Update(elapsed);
    }
    SNDSTRM_ServiceFiles();
    ServiceInstances();
    MusicStep();
}

void SoundManager::MusicStep()
{
    // A timer of its own keeps the music's time right even when steps are taken between updates.
    const float elapsed = TakeLap(m_musicTimer);
    // Paused music gets no time, while the driver still gets the real time.
    MUSIC_Update(m_musicType->IsPaused() ? 0 : elapsed);
    SND_Update(elapsed);
}

void SoundManager::UpdateReverb(float elapsed)
{
    if (m_reverb.current != m_reverb.target) {
        m_reverb.elapsed += elapsed;
        const float t = m_reverb.elapsed * kReverbRampPerSecond;
        // From 0.2 to 0.8, 0.375 seconds make t 0.5 and the volume 0.5. At the end the target is
        // taken exactly, so the comparison above finds the ramp finished.
        m_reverb.current = t >= 1 ? m_reverb.target : Lerp(m_reverb.start, m_reverb.target, t);
        SND_SetReverbVolume(kSoundEffectCore,
                            FloatToInt(m_reverb.current * host::kFullEffectVolume));
    }
    if (m_drawReverb) {
        SoundDebugPrint("Reverb type = %d, vol = %.2f", m_reverbType, m_reverb.current);
    }
}

void SoundManager::ServiceInstances()
{
    // Of 30 listed instances, three updates serve 14, 14 and 2: the end of a round also ends the
    // pass, so none gets two turns in one update.
    for (int served = 0; served < kInstancesServedPerUpdate; ++served) {
        SoundInst* instance = SoundInst::s_listed.TakeTurn();
        if (!instance) {
            return;
        }
        if (instance->m_updating && !instance->IsPaused()) {
            // Several updates may pass between two turns, so the time comes from the instance's
            // own stamp and not from this update's lap. A clock of 12 and a stamp of 11.5 pass 0.5
            // seconds, and the stamp becomes 12.
            instance->Update(m_clock - std::exchange(instance->m_stamp, m_clock));
        }
        // Checked only on the instance's turn, so with a long list it may stay for some updates
        // after it has stopped playing.
        if (instance->IsOwned() && !instance->IsPlaying()) {
            instance->Kill();
        }
        // Asks the list and not the instance, which may be gone by now.
        if (SoundInst::s_listed.IsRoundOver()) {
            return;
        }
    }
}

}  // namespace qelSound
