/*
 * Lets tests compare vectors, matrices and rotations within a tolerance and print both sides when
 * they differ. Each matcher returns an `AssertionResult`, whose text comes from the stream
 * operators above them.
 */
#pragma once

#include "core/math/Quat.h"

#include <gtest/gtest.h>

#include <ostream>

namespace qelSys {

// It must stay in the namespace of `Vec4`, where argument-dependent lookup finds it from the test
// framework's templates too.
inline std::ostream& operator<<(std::ostream& out, const Vec4& v)
{
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

inline std::ostream& operator<<(std::ostream& out, const Mat44& m)
{
    return out << m[0] << m[1] << m[2] << m[3];
}

}  // namespace qelSys

namespace support {

inline constexpr float kDefaultTolerance = 1e-4f;

/// `EXPECT_TRUE(Near(position, {1, 2, 3}))` compares x, y and z.
inline testing::AssertionResult Near(const qelSys::Vec4& actual, const qelSys::Vec4& expected,
                                     float tolerance = kDefaultTolerance)
{
    return testing::AssertionResult(Distance(actual, expected) <= tolerance)
           << actual << " against " << expected;
}

inline testing::AssertionResult NearMatrix(const qelSys::Mat44& actual,
                                           const qelSys::Mat44& expected,
                                           float tolerance = kDefaultTolerance)
{
    bool near = true;
    for (int row = 0; row < 4; ++row) {
        const qelSys::Vec4 error = actual[row] - expected[row];
        // Each row must be within the tolerance by itself, over all four components. Squares are
        // compared, which saves the root.
        near = near && Dot4(error, error) <= tolerance * tolerance;
    }
    return testing::AssertionResult(near) << actual << " against " << expected;
}

/// q and -q are the same rotation.
inline testing::AssertionResult SameRotation(const qelSys::Quat& actual,
                                             const qelSys::Quat& expected,
                                             float tolerance = kDefaultTolerance)
{
    // A negative product means opposite signs, so the sum is the error: for (0, 0, 0, 1) and (0,
    // 0, 0, -1) it is zero.
    const qelSys::Vec4 error = Dot4(actual, expected) < 0 ? actual + expected : actual - expected;
    return testing::AssertionResult(Dot4(error, error) <= tolerance * tolerance)
           << actual << " against " << expected;
}

}  // namespace support
