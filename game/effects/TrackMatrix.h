#pragma once

#include "core/math/Mat44.h"
#include "game/Namespace.h"

namespace qelScene {
class Creature;
}

namespace game {

/// The matrix of an effect that follows a bone: `local` in the bone's frame, moved by `offset`.
/// With `rotationRelative` off only the bone's position counts. A bone that the creature lacks
/// stands for the creature itself.
Mat44 ComputeTrackMatrix(const Creature& creature, int32_t bone, const Mat44& local,
                         const Vec4& offset, bool rotationRelative);

}  // namespace game
