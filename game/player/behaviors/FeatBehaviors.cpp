/*
 * Files the factories of the grapple, zipline, ledge, align, hop, tug-of-war and turret behaviours
 * under their kinds.
 */
#include "game/player/behaviors/EdgeBehaviors.h"
#include "game/player/behaviors/SwingBehaviors.h"
#include "game/player/behaviors/TugOfWarBehaviors.h"
#include "game/player/turret/PlayerTurretBehavior.h"

namespace game {

void RegisterPlayerFeatBehaviors()
{
    using enum PlayerBehaviorKind;
    SetPlayerBehaviorFactory(Grapple, &MakePlayerBehavior<PlayerGrappleBehavior>);
    SetPlayerBehaviorFactory(Zipline, &MakePlayerBehavior<PlayerZiplineBehavior>);
    SetPlayerBehaviorFactory(EdgeGrab, &MakePlayerBehavior<PlayerEdgeGrabBehavior>);
    // The edge grab's destructor compares its follower's GetFactory() with the entry filed here.
    // Both must name the same function, or the grab resumes collision instead of passing its hold
    // on to the pull-up.
    SetPlayerBehaviorFactory(EdgePullup, &MakePlayerBehavior<PlayerEdgePullupBehavior>);
    SetPlayerBehaviorFactory(Align, &MakePlayerBehavior<PlayerAlignBehavior>);
    SetPlayerBehaviorFactory(Hop, &MakePlayerBehavior<PlayerHopBehavior>);
    SetPlayerBehaviorFactory(TugOfWarMachine, &MakePlayerBehavior<PlayerTugOfWarMachineBehavior>);
    SetPlayerBehaviorFactory(TugOfWarEnemy, &MakePlayerBehavior<PlayerTugOfWarEnemyBehavior>);
    SetPlayerBehaviorFactory(TugOfWarFail, &MakePlayerBehavior<PlayerTugOfWarFailBehavior>);
    SetPlayerBehaviorFactory(Turret, &MakePlayerBehavior<PlayerTurretBehavior>);
}

}  // namespace game
