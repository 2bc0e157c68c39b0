#include "game/player/PlayerBehaviorSelector.h"

#include "game/player/Player.h"

namespace game {

void PlayerBehaviorSelector::Refresh(float dt)
{
    m_timeSinceScurry += dt;
    m_timeSinceZipline += dt;
}

BehaviorFactory PlayerBehaviorSelector::ChooseNext(float dt)
{
    Refresh(dt);
    // TODO(player): the conditions, in their order.
    return nullptr;
}

bool IsInGroundBehavior()
{
    const Player* player = GetPlayer();
    if (!player) {
        return true;
    }
    using enum PlayerBehaviorKind;
    for (const PlayerBehaviorKind kind :
         {Cheat, DoubleJump, Fall, Glide, NoSpeedLimitJump, SingleJump, Smash}) {
        if (player->IsInBehavior(kind)) {
            return false;
        }
    }
    return true;
}

}  // namespace game
