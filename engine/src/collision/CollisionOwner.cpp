/*
 * Extrapolates a matrix along a body's motion, and destroys an owner's remaining bodies with it.
 */
#include "collision/CollisionOwner.h"

#include "collision/CollisionSystem.h"
#include "core/math/Quat.h"

namespace qelScene {

Mat44 BodyMotion::GetRotation(float time) const
{
    // A length of 2 over a time of 0.5 turns by 1 radian.
    return AxisAngleToMatrix(angularVelocity, Length(angularVelocity) * time);
}

Mat44 BodyMotion::Advance(const Mat44& matrix, float time) const
{
    Mat44 advanced = matrix;
    advanced.SetTranslation(matrix.GetTranslation() + velocity * time);
    if (IsTurning()) {
        MatrixMultiply3x3(advanced, GetRotation(time));
    }
    return advanced;
}

CollisionOwner::~CollisionOwner()
{
    DestroyCollideables(this);
}

}  // namespace qelScene
