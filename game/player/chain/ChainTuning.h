#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"
#include "scene/CreatureHandle.h"

// The chain's share of the player's tune data, which the tools write after the player's own
// fields. The whip table and the rail values have these places; see the offsets in the source.

namespace game {

/// One row of the whip table: how a whip throw leaves the hero and curls on its way out.
struct WhipVariant {
    Vec4 startOffset;
    float sideAmount = 0;
    float peakFraction = 0;
    /// Radians.
    float angle = 0;
};

/// What the rail grind reads. Speeds in units per second.
struct HeroRailTuning {
    float gravity = 0;
    float entrySpeed = 0;
    float minSpeed = 0;
    float topSpeed = 0;
    float uphillFactor = 0;
    float downhillFactor = 0;
    float exitFactor = 0;
    float jumpSpeed = 0;
    float jumpHeight = 0;
};

/// Row 0 for an index outside the table; all zero without a table.
WhipVariant ReadWhipVariant(const Creature* player, int32_t index);
/// Zero for what the data does not reach.
HeroRailTuning ReadRailTuning(const Creature* player);

}  // namespace game
