/*
 * Reads lists of commands and fires those whose time playback passes. `ReadTimedLists` makes each
 * command from its name through the manager's factories. `RunTimedLists` walks the lists in their
 * order, fires them through `FireTimedList` and moves an actor's animation along between them.
 */
#include "cinematic/tracks/TimedCommandList.h"

#include "cinematic/CinematicManager.h"
#include "cinematic/CinematicPlayer.h"
#include "cinematic/tracks/ActorTrack.h"

namespace qelScene {
namespace {

/// A time and a count.
constexpr uint32_t kSmallestListSize = sizeof(float) + sizeof(uint16_t);
/// A length and a name.
constexpr uint32_t kSmallestRecordSize = sizeof(uint32_t) + sizeof(uint16_t);

/// Null for a name without a factory.
RefPtr<CinematicCommand> ReadCommand(ResourceInput& input, CinematicData& cinematic,
                                     CinematicTrack& track)
{
    // The limit is set before the name is read, so the record's length covers the name too. It is
    // popped whether or not a factory is found, which keeps the limits paired.
    input.PushLimit(input.ReadCount(sizeof(uint8_t)));
    RefPtr<CinematicCommand> command;
    if (const auto* factory = CinematicManager::Get().FindCommandFactory(input.ReadSymbol())) {
        command = factory->Create();
        command->Read(input, cinematic, track);
    }
    input.PopLimit();
    return command;
}

}  // namespace

void ReadTimedLists(ResourceInput& input, Array<TimedCommandList>& lists, CinematicData& cinematic,
                    CinematicTrack& track)
{
    lists.Resize(input.ReadCount16(kSmallestListSize));
    for (TimedCommandList& list : lists) {
        list.time = ReadKeyTime(input);
        for (uint32_t left = input.ReadCount16(kSmallestRecordSize); left > 0; --left) {
            if (RefPtr<CinematicCommand> command = ReadCommand(input, cinematic, track)) {
                list.commands.PushFront(std::move(command));
            }
        }
    }
}

void FireTimedList(CinematicPlayer& player, const TimedCommandList& list, CinematicTrack& track)
{
    // The cue carries the list's own time, which may lie before the end of the step being played.
    const CommandCue cue{player, track, player.GetCommandMode(), list.time};
    for (const CinematicCommand* command : list.commands) {
        command->Execute(cue);
    }
}

void RunTimedLists(std::span<const TimedCommandList> lists, CinematicTrack& track,
                   CinematicPlayer& player, float from, float to)
{
    if (lists.empty()) {
        return;
    }
    to = std::min(to, player.GetDuration());
    from = std::min(from, to);

    ActorTrack* actor = track.AsActorTrack();
    float reached = from;
    const auto advanceTo = [&](float time) {
        if (actor) {
            actor->AdvanceAnimation(reached, time);
        }
        reached = time;
    };

    if (from <= lists.front().time && lists.front().time <= to) {
        FireTimedList(player, lists.front(), track);
    }
    for (const TimedCommandList& list : lists.subspan(1)) {
        // Relies on ascending times. From 1 to 3, with lists at 0, 2, 3 and 4, those at 2 and 3
        // fire.
        if (list.time > to) {
            break;
        }
        if (list.time > from) {
            advanceTo(list.time);
            FireTimedList(player, list, track);
        }
    }
    // Covers what is left after the last list that fired, or the whole step when none did.
    advanceTo(to);
}

}  // namespace qelScene
