/*
 * Connects riders to conveyors and platforms: each adapter finds the native script or behavior
 * behind the creature it is given and passes the rider's position and rotation on to it. The
 * installer hands over the adapters and the surface name lookup in one call.
 */
#include "game/creatures/level/LevelCarriers.h"

#include "game/creatures/level/LevelScripts.h"
#include "game/creatures/level/PlatformBehaviors.h"
#include "game/creatures/level/Surfaces.h"
#include "game/creatures/motion/SurfaceAttachments.h"
#include "world/splines/Spline.h"

namespace game {
namespace {

bool MoveAlongConveyor(Creature& conveyor, const Vec4& position, Vec4& movedPosition,
                       const Vec4& rotation, Vec4& movedRotation, float dt)
{
    const BaseConveyorScript* script = BaseConveyorScript::From(conveyor.GetScriptObject());
    // On false neither output has been written, so a caller must test the result before it reads
    // them.
    if (!script) {
        return false;
    }
    script->MoveAlongSpline(position, movedPosition, rotation, movedRotation, dt);
    return true;
}

bool CarryOnPlatform(Creature& platform, const Vec4& position, const Vec4& rotation,
                     Vec4& carriedPosition, Vec4& carriedRotation)
{
    PlatformBehavior* behavior = PlatformBehavior::Of(&platform);
    if (!behavior) {
        return false;
    }
    behavior->CarryRider(position, rotation, carriedPosition, carriedRotation);
    return true;
}

}  // namespace

void InstallLevelCarriers()
{
    SetCarrierHooks({
        .getSurfaceName = GetSurfaceName,
        .moveAlongConveyor = MoveAlongConveyor,
        .carryOnPlatform = CarryOnPlatform,
    });
}

}  // namespace game
