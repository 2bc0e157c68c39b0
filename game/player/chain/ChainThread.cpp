/*
 * Passes each update's time step to the static chain step, with time taken from the game's time
 * group.
 */
#include "game/player/chain/ChainThread.h"

#include "core/tasks/TimeGroup.h"
#include "game/player/chain/Chain.h"

namespace game {

TimeGroup& ChainThread::GetTimeGroup() const
{
    return TimeGroups::Get().GetGame();
}

bool ChainThread::Update(float dt)
{
    Chain::Step(dt);
    return false;
}

}  // namespace game
