#pragma once

#include "cinematic/tracks/CinematicTrack.h"
#include "core/containers/Array.h"
#include "core/object/RefCounted.h"

#include <span>

namespace qelScene {

/// A loaded cinematic: a director track, a field-of-view track and a command track, and then its
/// actors. The tracks also hold the state of a performance, so one player at a time can play it.
class CinematicData final : public RefCounted {
public:
    static constexpr uint32_t kVersion = 5;
    static constexpr int kNoTrack = -1;

    /// The manager must exist, and lists it for as long as both live.
    explicit CinematicData(const Symbol& name);
    ~CinematicData() override;

    /// False, with the input failed, for a payload that is damaged or of another version.
    bool Read(ResourceInput& input);
    void DeleteTracks() { m_tracks.Clear(); }

    const Symbol& GetName() const { return m_name; }
    /// The creature in whose space the paths are given; empty for the world's.
    const Symbol& GetAnchorName() const { return m_anchorName; }
    bool IsLooping() const { return m_loop; }
    /// The time of the last key or command.
    float GetDuration() const;

    std::span<const CinematicTrackPtr> GetTracks() const { return m_tracks; }
    DirectorTrack& GetDirectorTrack() const;
    /// Null when the second track is of another type.
    FovTrack* GetFovTrack() const;
    CommandTrack& GetCommandTrack() const;
    /// The first track of that name, or `kNoTrack`. The empty name finds none.
    int FindTrackIndex(const Symbol& name) const;
    ActorTrack* FindActorTrack(const Symbol& name) const;

    bool IsPlaying() const { return m_player != nullptr; }
    /// The player that is performing it now, if any.
    CinematicPlayer* GetPlayer() const { return m_player; }
    void SetPlayer(CinematicPlayer* player) { m_player = player; }

private:
    bool HasFixedTracks() const;

    Symbol m_name;
    Symbol m_anchorName;
    bool m_loop = false;
    Array<CinematicTrackPtr> m_tracks{AllocKind::Cinematic};
    CinematicPlayer* m_player = nullptr;
};

}  // namespace qelScene
