#pragma once

#include "core/math/Vec4.h"
#include "core/text/Symbol.h"
#include "game/Namespace.h"

// How the game-flow script sets the stage: the player's creature, the camera and the screen.

namespace qelScene {
class RegionWaiter;
}

namespace game {

/// Replaces the player's creature with a new one at the origin; with `keep`, only a missing one.
void MakeNewPlayer(bool keep);
void DestroyPlayer();
/// Moves both heroes, and resets the camera. Nothing without a player's creature.
void PlacePlayer(const Vec4& position, const Vec4& rotation);
/// Puts the player where the region's waiter stands, and tells that. Null when it has none.
RegionWaiter* SendPlayerToRegionWaiter(const Symbol& region);
void DoneWaitingForLoad();

/// 0 is the chase camera, 1 the parked free camera and 2 the free one. Others are ignored.
void SetCameraMode(int scriptMode);
/// Takes the camera to where it is heading, without a blend.
void UpdateCamera();

/// Plays it to its end.
void PlayMovie(const Symbol& name);
/// Ends whatever the level has left running, clears the screen and destroys the player.
void PreloadFrontEndCleanup();

}  // namespace game
