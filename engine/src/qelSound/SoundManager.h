#pragma once

#include "core/containers/Array.h"
#include "core/object/Singleton.h"
#include "core/time/CycleTimer.h"
#include "files/resource/ResourceLoader.h"
#include "platform/sound/SoundRegisters.h"
#include "qelSound/DistanceMeasurer.h"
#include "qelSound/NameTable.h"
#include "qelSound/SoundType.h"

#include <array>
#include <optional>

namespace qelSound {

class LipSyncLoader;
class MusicManager;
class MusicSoundType;
class SampleLoader;
class SoundListener;
class StrStreamSoundInst;
class StrStreamSoundType;

/// Owns the sound system: its driver, types, groups and loaders. It is also the loader of "sound"
/// resources. It needs the settings, the file system and the stream manager to outlive it.
class SoundManager final : public ResourceLoader,
                           public Singleton<SoundManager, AllocKind::QelSound> {
public:
    // The built-in groups. The others lie under the first; any further group is where its path
    // says.
    static const Symbol kMainGroup;
    static const Symbol kSfxGroup;
    static const Symbol kVoGroup;
    static const Symbol kMenuGroup;
    static const Symbol kMusicGroup;

    // Registries

    /// Replaces a type of the same name.
    void RegisterType(const RefPtr<SoundType>& type);
    SoundType* FindType(const Symbol& name) const;
    StrStreamSoundType& GetStreamType() const;

    /// Null unless the definition is loaded. Hold it by `RefPtr` to keep it.
    SoundDef* FindSound(const Symbol& name) const { return m_definitions.Find(name); }
    /// Null when the type is unknown, or what the sound is made of is missing.
    RefPtr<SoundDef> CreateSound(const Symbol& name, const KeywordTable& properties);
    /// The existing definition of that name, or one read from binary keywords.
    RefPtr<SoundDef> LoadSound(ResourceInput& input, const Symbol& name);
    RefPtr<RefCounted> Load(ResourceInput& input, const Symbol& name) override;

    /// Creates the groups along the path that are missing. Null only for the empty path.
    SoundGroup* FindGroup(const Symbol& path);

    void AddListener(SoundListener& listener) { m_listeners.PushBack(&listener); }
    void RemoveListener(SoundListener& listener) { m_listeners.Remove(&listener); }
    /// Null unless there is exactly one. A measurer is given the way from `position` to it.
    SoundListener* GetListener(const Vec4* position = nullptr, bool skipInactive = false,
                               DistanceMeasurer* measurer = nullptr) const;

    // Controls

    /// The effect of core 1, on which sounds look for a voice first.
    void SetReverbType(int32_t type);
    int32_t GetReverbType() const { return m_reverbType; }
    /// 0 to 1, reached over three quarters of a second.
    void SetReverbVolume(float volume);
    float GetReverbVolume() const { return m_reverb.current; }

    /// Stores the low byte. An index outside 0 to 255 is ignored.
    void SetMusicVar(int32_t index, int32_t value);

    /// Lowering it stops the least important streams.
    void SetMaxStreams(int32_t count);
    int32_t GetMaxStreams() const { return m_maxStreams; }

    /// Inverts one channel of the 3D sounds on the listener's +z side, for a surround decoder.
    void SetSurround(bool surround) { m_surround = surround; }
    bool IsSurround() const { return m_surround; }

    void PauseGroup(bool paused, const Symbol& path);
    /// Stops everything, and runs one update.
    void Flush();
    void StopForMovie();

    /// Once a frame. It goes by real time, whatever the game's time scales.
    void Update();
    /// Advances the music and runs one pass of the driver. `Update` ends with it.
    void MusicStep();

    // For the sound types

    /// Seconds, summed over all updates.
    float GetClock() const { return m_clock; }
    bool AreStreamsDisabled() const { return m_streamsDisabled; }
    bool AreEffectsDisabled() const { return m_effectsDisabled; }
    bool IsTracing();
    DistanceMeasurer& GetMeasurer(bool throughCells);

    /// The stream whose first channel plays on the voice, or null.
    StrStreamSoundInst* GetStreamOnVoice(int voice) const { return m_streamSlots[voice]; }
    void SetStreamOnVoice(int voice, StrStreamSoundInst* stream) { m_streamSlots[voice] = stream; }

private:
    friend Singleton;
    using Singleton::Create;
    using Singleton::Destroy;

    friend class SoundDef;
    friend void CreateSoundManager(DistanceMeasurerFactory);
    friend void DestroySoundManager();

    struct ReverbRamp {
        float current = 0;
        float start = 0;
        float target = 0;
        float elapsed = 0;
    };

    explicit SoundManager(DistanceMeasurerFactory measurerFactory);
    ~SoundManager() override;

    void StartDriver();
    void ReadSettings();
    void RegisterBuiltinTypes();
    void CreateBuiltinGroups();
    SoundGroup* AddGroup(SoundGroup* group);
    void KillOwnedInstances();
    void UpdateReverb(float elapsed);
    void ServiceInstances();

    bool m_streamsDisabled = false;
    bool m_effectsDisabled = false;
    bool m_drawReverb = false;
    bool m_surround = false;
    bool m_pausing = false;
    std::optional<bool> m_tracing;
    int32_t m_maxStreams = 0;

    std::unique_ptr<SampleLoader> m_sampleLoader;
    std::unique_ptr<MusicManager> m_musicManager;
    std::unique_ptr<LipSyncLoader> m_lipSyncLoader;

    /// In the order of registering, so that updates do not depend on how names were interned.
    Array<RefPtr<SoundType>> m_types{AllocKind::QelSound};
    RefPtr<StrStreamSoundType> m_streamType;
    RefPtr<MusicSoundType> m_musicType;
    NameTable<SoundDef> m_definitions;
    Map<Symbol, std::unique_ptr<SoundGroup>> m_groups;
    Array<SoundListener*> m_listeners{AllocKind::QelSound};
    std::array<StrStreamSoundInst*, host::kVoiceCount> m_streamSlots{};

    StraightLineMeasurer m_straightMeasurer;
    DistanceMeasurerFactory m_measurerFactory;
    std::unique_ptr<DistanceMeasurer> m_cellMeasurer;

    float m_clock = 0;
    CycleTimer m_updateTimer;
    CycleTimer m_musicTimer;
    ReverbRamp m_reverb;
    int32_t m_reverbType = 0;
};

/// The factory makes the measurer of "celldist" sounds; without one they measure a straight line.
void CreateSoundManager(DistanceMeasurerFactory measurerFactory);
void DestroySoundManager();

}  // namespace qelSound
