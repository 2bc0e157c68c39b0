#include "game/player/behaviors/EdgeBehaviors.h"
#include "game/player/behaviors/SwingBehaviors.h"

namespace game {

void RegisterPlayerFeatBehaviors()
{
    using enum PlayerBehaviorKind;
    SetPlayerBehaviorFactory(Grapple, &MakePlayerBehavior<PlayerGrappleBehavior>);
    SetPlayerBehaviorFactory(Zipline, &MakePlayerBehavior<PlayerZiplineBehavior>);
    SetPlayerBehaviorFactory(EdgeGrab, &MakePlayerBehavior<PlayerEdgeGrabBehavior>);
    SetPlayerBehaviorFactory(EdgePullup, &MakePlayerBehavior<PlayerEdgePullupBehavior>);
    SetPlayerBehaviorFactory(Align, &MakePlayerBehavior<PlayerAlignBehavior>);
    SetPlayerBehaviorFactory(Hop, &MakePlayerBehavior<PlayerHopBehavior>);
}

}  // namespace game
