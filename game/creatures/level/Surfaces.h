#pragma once

#include "collision/CollisionContact.h"
#include "core/text/String.h"
#include "game/Namespace.h"
#include "scene/Creature.h"

namespace game {

/// The name of the surface that a contact touched: a gunk creature's "surface", or the
/// "GameSurface" keyword of level geometry. Empty for any other creature, and for geometry without
/// the keyword.
String GetSurfaceName(const CollisionHit& hit);

struct SurfaceUnderCreature {
    String name;
    /// From the creature's position down to the ground; -1 when nothing is under it.
    float distance = -1.0f;
};

/// Looks down from `height` above the creature to its position for soft ground.
SurfaceUnderCreature GetSurfaceUnderCreature(const Creature* creature, float height);

}  // namespace game
