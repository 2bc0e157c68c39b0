#pragma once

#include "cinematic/commands/CinematicCommand.h"
#include "core/containers/SList.h"

#include <span>

namespace qelScene {

/// The commands that fire at one time.
struct TimedCommandList {
    float time = 0;
    /// In the order of firing, which is the reverse of the file's.
    SList<RefPtr<CinematicCommand>, AllocKind::Cinematic> commands;
};

/// Reads a count and the lists. Commands for which the manager has no factory are left out.
void ReadTimedLists(ResourceInput& input, Array<TimedCommandList>& lists, CinematicData& cinematic,
                    CinematicTrack& track);

/// The player's mode at the call holds for all of the list's commands.
void FireTimedList(CinematicPlayer& player, const TimedCommandList& list, CinematicTrack& track);

/// Fires the lists after `from` and up to `to`; the first list also fires at `from` itself. An
/// actor's animation is advanced from list to list, so that each command finds it at its own time.
void RunTimedLists(std::span<const TimedCommandList> lists, CinematicTrack& track,
                   CinematicPlayer& player, float from, float to);

}  // namespace qelScene
