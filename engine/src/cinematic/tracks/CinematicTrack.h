#pragma once

#include "core/text/Symbol.h"

#include <memory>

namespace qelResource {
class ResourceInput;
}

namespace qelScene {

class ActorTrack;
class CinematicData;
class CinematicPlayer;
class CommandListTrack;
class CommandTrack;
class CreatureFactory;
class DirectorTrack;
class FovTrack;
class SoundChannelTrack;

/// As files have it.
enum class TrackType : uint16_t { Director = 0, Fov = 1, Command = 2, Actor = 3 };

/// One strand of a cinematic, which owns it. Times are seconds from the cinematic's start.
class CinematicTrack {
public:
    CinematicTrack(const CinematicTrack&) = delete;
    CinematicTrack& operator=(const CinematicTrack&) = delete;
    virtual ~CinematicTrack() = default;

    /// Reads the track's body, which starts with its name. Damage fails the input.
    virtual void Read(ResourceInput& input, CinematicData& cinematic) = 0;

    const Symbol& GetName() const { return m_name; }
    void SetName(const Symbol& name) { m_name = name; }

    virtual ActorTrack* AsActorTrack() { return nullptr; }
    virtual FovTrack* AsFovTrack() { return nullptr; }
    virtual DirectorTrack* AsDirectorTrack() { return nullptr; }
    virtual CommandListTrack* AsCommandListTrack() { return nullptr; }
    virtual CommandTrack* AsCommandTrack() { return nullptr; }
    virtual SoundChannelTrack* AsSoundChannelTrack() { return nullptr; }

    virtual bool IsPlaceable() const { return false; }
    virtual bool IsAnimatable() const { return false; }
    virtual CreatureFactory* GetCreatureFactory() const { return nullptr; }

    /// The time of its last key or command.
    virtual float GetEndTime() const { return 0; }
    virtual void Update(CinematicPlayer&, [[maybe_unused]] float from, [[maybe_unused]] float to) {}

protected:
    explicit CinematicTrack(const Symbol& name = kEmptySymbol) : m_name(name) {}

private:
    Symbol m_name;
};

using CinematicTrackPtr = std::unique_ptr<CinematicTrack>;

}  // namespace qelScene
