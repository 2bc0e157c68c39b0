#pragma once

#include "core/math/Vec4.h"

#include <span>

namespace qelScene {

inline constexpr size_t kMaxContactPlanes = 10;

/// A limit on a velocity v: dot(v, normal) + offset must not be negative.
struct ContactPlane {
    float GetSlack(const Vec4& velocity) const { return Dot(velocity, normal) + offset; }

    Vec4 normal;
    float offset = 0.0f;
};

/// The velocity nearest to the wanted one that keeps to all planes, on at most two of them. Zero
/// when there is none, or when the planes are as many as a body can hold.
Vec4 SolveVelocity(const Vec4& wanted, std::span<const ContactPlane> planes);

}  // namespace qelScene
