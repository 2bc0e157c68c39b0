#pragma once

#include "cinematic/tracks/CinematicTrack.h"
#include "cinematic/tracks/SoundChannelTrack.h"
#include "cinematic/tracks/TimedCommandList.h"

namespace qelScene {

/// A track of commands that belong to no actor.
class CommandListTrack : public CinematicTrack {
public:
    bool HasLists() const { return !m_lists.IsEmpty(); }
    std::span<const TimedCommandList> GetLists() const { return m_lists; }

    void Read(ResourceInput& input, CinematicData& cinematic) override;
    CommandListTrack* AsCommandListTrack() override { return this; }
    float GetEndTime() const override;
    void Update(CinematicPlayer& player, float from, float to) override;

protected:
    using CinematicTrack::CinematicTrack;

private:
    Array<TimedCommandList> m_lists{AllocKind::Cinematic};
};

/// The cuts from camera to camera.
class DirectorTrack final : public CommandListTrack {
public:
    DirectorTrack() : CommandListTrack("Director"_sym) {}

    DirectorTrack* AsDirectorTrack() override { return this; }
};

/// What happens to the world at large, and the sounds that come from no place in it.
class CommandTrack final : public CommandListTrack, public SoundChannelTrack {
public:
    CommandTrack() : CommandListTrack("Command"_sym) {}

    /// Silences it.
    void Reset() { GetSoundChannels().Clear(kAllChannels); }

    CommandTrack* AsCommandTrack() override { return this; }
    SoundChannelTrack* AsSoundChannelTrack() override { return this; }
    void Update(CinematicPlayer& player, float from, float to) override;
};

}  // namespace qelScene
