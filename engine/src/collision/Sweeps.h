#pragma once

#include "collision/CollisionContact.h"

// A moving sphere, or with radius 0 a point, against one shape. Times are fractions of the
// displacement. Each test looks only up to `impact.time`, and on a hit lowers that and sets the
// normal. A start that overlaps by less than 0.1 hits at time 0; a deeper one passes through.

namespace qelScene {

class SphereSweep {
public:
    SphereSweep(const Vec4& start, const Vec4& displacement, float radius)
        : m_start(AsPoint(start)),
          m_displacement(AsDirection(displacement)),
          m_direction(Normalize(displacement)),
          m_length(Length(displacement)),
          m_radius(radius)
    {
    }

    const Vec4& GetStart() const { return m_start; }
    const Vec4& GetDisplacement() const { return m_displacement; }
    const Vec4& GetDirection() const { return m_direction; }
    float GetLength() const { return m_length; }
    float GetRadius() const { return m_radius; }
    Vec4 GetPointAt(float time) const { return m_start + m_displacement * time; }

private:
    Vec4 m_start;
    Vec4 m_displacement;
    Vec4 m_direction;
    float m_length;
    float m_radius;
};

enum class FaceResult { Hit, Missed, NotReached };

/// The sweep's centre against the triangle, moved out along its normal by the radius.
FaceResult SweepPointTriangle(const SphereSweep& sweep, const Triangle& triangle,
                              const Vec4& normal, ImpactRecord& impact);

/// The front of the face, then those of its edges that have a class, with their corners.
bool SweepSphereTriangle(const SphereSweep& sweep, const Triangle& triangle,
                         const CollisionFace& face, ImpactRecord& impact);

bool SweepSphereSphere(const SphereSweep& sweep, const Vec4& centre, float radius,
                       ImpactRecord& impact);

/// A point from `start` to `end` against a sphere. Without contact `time` is 1.
bool SweepSegmentSphere(const Vec4& start, const Vec4& end, const Vec4& centre, float& time,
                        float radius);
/// The same; without contact it stops at the end, and `normal` is left alone.
bool SweepSegmentSphereStop(const Vec4& start, const Vec4& end, const Vec4& centre, Vec4& stop,
                            Vec4& normal, float radius);

/// Touching counts.
bool SphereOverlapsTriangle(const Vec4& centre, float radius, const Triangle& triangle);

}  // namespace qelScene
