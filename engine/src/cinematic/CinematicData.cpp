/*
 * Reads a payload into a list of tracks and answers lookups in it. The constructor enters the
 * object in the manager's list and the destructor takes it out. `Read` succeeds only with a
 * director track at position 0 and a command track at position 2, and the getters for these two
 * dereference them without a check. Call those getters only after a successful `Read` and before
 * `DeleteTracks`.
 */
#include "cinematic/CinematicData.h"

#include "cinematic/CinematicManager.h"
#include "cinematic/tracks/ActorTrack.h"
#include "cinematic/tracks/CommandTracks.h"
#include "cinematic/tracks/FovTrack.h"
#include "files/resource/ResourceInput.h"

namespace qelScene {
namespace {

// The tracks that are found by their position.
constexpr uint32_t kDirectorTrack = 0;
constexpr uint32_t kFovTrack = 1;
constexpr uint32_t kCommandTrack = 2;

/// A type, a name and a count.
constexpr uint32_t kSmallestTrackSize = 3 * sizeof(uint16_t);

/// Null for an unknown type.
CinematicTrack* CreateTrack(TrackType type)
{
    switch (type) {
    case TrackType::Director:
        return new (AllocKind::Cinematic) DirectorTrack;
    case TrackType::Fov:
        return new (AllocKind::Cinematic) FovTrack;
    case TrackType::Command:
        return new (AllocKind::Cinematic) CommandTrack;
    case TrackType::Actor:
        return new (AllocKind::Cinematic) ActorTrack;
    }
    return nullptr;
}

}  // namespace

CinematicData::CinematicData(const Symbol& name) : m_name(name)
{
    CinematicManager::Get().AddCinematic(*this);
}

CinematicData::~CinematicData()
{
    // The manager may have been destroyed first, and its list with it.
    if (CinematicManager::Exists()) {
        CinematicManager::Get().RemoveCinematic(*this);
    }
}

bool CinematicData::Read(ResourceInput& input)
{
    if (!input.Require(input.ReadU32() == kVersion)) {
        return false;
    }
    m_anchorName = input.ReadSymbol();
    m_loop = input.ReadU8() != 0;

    const uint32_t count = input.ReadCount16(kSmallestTrackSize);
    m_tracks.Reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        CinematicTrackPtr track(CreateTrack(static_cast<TrackType>(input.ReadU16())));
        // Reading can't go on past an unknown type, because only a track's own class knows how to
        // read its data.
        if (!input.Require(track != nullptr)) {
            return false;
        }
        track->Read(input, *this);
        m_tracks.PushBack(std::move(track));
    }
    return input.Require(HasFixedTracks());
}

bool CinematicData::HasFixedTracks() const
{
    // More than two tracks make all three fixed positions valid. The type at position 1 is not
    // tested, which is why `GetFovTrack` can return null.
    return m_tracks.GetCount() > kCommandTrack && m_tracks[kDirectorTrack]->AsDirectorTrack() &&
           m_tracks[kCommandTrack]->AsCommandTrack();
}

float CinematicData::GetDuration() const
{
    float duration = 0;
    for (const CinematicTrackPtr& track : m_tracks) {
        duration = std::max(duration, track->GetEndTime());
    }
    return duration;
}

DirectorTrack& CinematicData::GetDirectorTrack() const
{
    return *m_tracks[kDirectorTrack]->AsDirectorTrack();
}

FovTrack* CinematicData::GetFovTrack() const
{
    return m_tracks[kFovTrack]->AsFovTrack();
}

CommandTrack& CinematicData::GetCommandTrack() const
{
    return *m_tracks[kCommandTrack]->AsCommandTrack();
}

int CinematicData::FindTrackIndex(const Symbol& name) const
{
    const auto* found = std::ranges::find(m_tracks, name, &CinematicTrack::GetName);
    // The name itself is tested as well, since an unnamed track would match the empty one.
    return name && found != m_tracks.end() ? static_cast<int>(found - m_tracks.begin()) : kNoTrack;
}

ActorTrack* CinematicData::FindActorTrack(const Symbol& name) const
{
    const int index = FindTrackIndex(name);
    // Also null when the first track of that name is not an actor's, even if a later one is.
    return index == kNoTrack ? nullptr : m_tracks[index]->AsActorTrack();
}

}  // namespace qelScene
