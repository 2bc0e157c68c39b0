#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"

namespace game {

/// What the edge test found: the wall in front of the hero and the ledge on top of it.
struct EdgeHit {
    Vec4 wallPoint;
    Vec4 wallNormal;
    Vec4 ledgePoint;
    Vec4 ledgeNormal;
    /// The heading dotted with the wall's normal: -1 when the hero faces the wall squarely.
    float facing = 0;
};

}  // namespace game
