#pragma once

#include "core/containers/Array.h"
#include "core/text/Symbol.h"
#include "qelSound/SoundNode.h"

namespace qelSound {

/// A branch of the sound tree. Volumes multiply on the way down; pitch, pan, position and maximum
/// distance add up; reverb is not handed down. The manager owns all groups.
class SoundGroup : public SoundNode {
public:
    static constexpr uint16_t kUnlimited = 0xFFFF;

    explicit SoundGroup(const Symbol& path) : m_name(path) {}
    ~SoundGroup() override;

    SoundGroup* AsSoundGroup() override { return this; }
    void OnParameterChanged(SoundParamCode code, const SoundParams& parent) override;

    /// The full path.
    const Symbol& GetName() const { return m_name; }
    const SoundParams& GetEffectiveParams() const { return m_effective; }

    /// Takes the node from any other group, and applies this one's parameters to it at once.
    void AddChild(SoundNode& node);
    void RemoveChild(SoundNode& node);
    /// Whether the node is this group, or lies anywhere below it.
    bool IsAncestor(const SoundNode& node) const;

    void SetMuted(bool muted);
    bool IsMuted() const { return m_muted; }

    /// Pauses what is playing below. A sound that starts later only heeds its own group's flag.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }

    /// Limits the streamed sounds that play in and below this group.
    void SetMaxPlaying(uint32_t count) { m_maxPlaying = std::min<uint32_t>(count, kUnlimited); }
    uint16_t GetMaxPlaying() const { return m_maxPlaying; }
    /// Counts one more stream in this group and all above it, unless one of them is full.
    bool TryAddPlaying();
    void RemovePlaying();

protected:
    float CombineVolume(const SoundParams& parent) const
    {
        return m_muted ? 0 : parent.volume * GetVolume();
    }

private:
    friend class SoundManager;

    SoundParams m_effective;
    Array<SoundNode*> m_children{AllocKind::SoundInst};
    Symbol m_name;
    bool m_muted = false;
    bool m_paused = false;
    uint16_t m_maxPlaying = kUnlimited;
    uint16_t m_playing = 0;
};

/// The group whose volume is the music player's master volume.
class MusicMasterGroup final : public SoundGroup {
public:
    using SoundGroup::SoundGroup;

    void OnParameterChanged(SoundParamCode code, const SoundParams& parent) override;
};

}  // namespace qelSound
