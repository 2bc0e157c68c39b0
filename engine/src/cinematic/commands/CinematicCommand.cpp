/*
 * Finds a cue's actor and double, and reads a command in two steps: first its parameters, then the
 * resources that they name.
 */
#include "cinematic/commands/CinematicCommand.h"

#include "cinematic/tracks/ActorTrack.h"

namespace qelScene {

ActorTrack* CommandCue::GetActor() const
{
    return track.AsActorTrack();
}

Creature* CommandCue::GetDouble() const
{
    const ActorTrack* actor = GetActor();
    return actor ? actor->GetDouble() : nullptr;
}

bool CinematicCommand::Read(ResourceInput& input, CinematicData& cinematic, CinematicTrack& track)
{
    ReadParameters(input);
    Resolve(cinematic, track);
    // Reports failed input only; a resource that was not found does not count.
    return !input.HasFailed();
}

}  // namespace qelScene
