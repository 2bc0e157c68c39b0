#pragma once

#include "cinematic/tracks/Channels.h"
#include "qelSound/SoundDef.h"
#include "qelSound/SoundInst.h"

namespace qelScene {

class CinematicPlayer;

struct SoundMedium {
    using Resource = SoundDef;
    using Instance = SoundInst;
    using Holder = SoundInstPtr;

    static bool IsAlive(const SoundInst& sound) { return sound.IsPlaying(); }
    static void Stop(SoundInst& sound) { sound.Stop(); }
};

using SoundChannels = Channels<SoundMedium>;

/// The side of the command track and of the actor tracks that plays sounds.
class SoundChannelTrack {
public:
    SoundChannels& GetSoundChannels() { return m_soundChannels; }

    /// In place of the channel's sound, and in the definition's own group.
    void PlayChannelSound(const CinematicPlayer& player, int32_t channel, SoundDef& definition,
                          float time)
    {
        if (SoundInst* sound = m_soundChannels.Replace(channel, definition)) {
            PlaceSound(*sound, player, time);
            sound->Start();
        }
    }

protected:
    ~SoundChannelTrack() = default;

    /// Starts the sounds whose channels have become free.
    void UpdateSounds(const CinematicPlayer& player, float time)
    {
        m_soundChannels.Update([&](int32_t channel, SoundDef& definition) {
            PlayChannelSound(player, channel, definition, time);
        });
    }

private:
    virtual void PlaceSound(SoundInst&, const CinematicPlayer&, [[maybe_unused]] float time) const
    {
    }

    SoundChannels m_soundChannels;
};

}  // namespace qelScene
