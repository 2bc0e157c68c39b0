/*
 * Reads, times and runs tracks of commands through the shared helpers for timed lists.
 */
#include "cinematic/tracks/CommandTracks.h"

#include "cinematic/tracks/KeyCurves.h"

namespace qelScene {

void CommandListTrack::Read(ResourceInput& input, CinematicData& cinematic)
{
    SetName(input.ReadSymbol());
    ReadTimedLists(input, m_lists, cinematic, *this);
}

float CommandListTrack::GetEndTime() const
{
    return GetLastKeyTime(m_lists);
}

void CommandListTrack::Update(CinematicPlayer& player, float from, float to)
{
    RunTimedLists(m_lists, *this, player, from, to);
}

void CommandTrack::Update(CinematicPlayer& player, float from, float to)
{
    // Channels are freed first, so a command that asks for one whose sound has just ended need not
    // queue.
    UpdateSounds(player, to);
    CommandListTrack::Update(player, from, to);
}

}  // namespace qelScene
