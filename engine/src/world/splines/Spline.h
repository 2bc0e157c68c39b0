#pragma once

#include "core/containers/Array.h"
#include "core/math/Vec4.h"
#include "core/object/RefPtr.h"
#include "core/text/Symbol.h"

#include <span>

namespace qelScene {

/// A place on a spline.
struct SplinePoint {
    Vec4 position = kOrigin;
    Vec4 direction;
    int interval = 0;  ///< The one between the samples `interval` and `interval + 1`.
};

/// The place on a spline that is nearest to some point. Its direction has unit length, and its
/// fractions stay just below 1. Without intervals all is zero but the distance.
struct SplineNearest : SplinePoint {
    float intervalFraction = 0;
    int segment = 0;
    float segmentFraction = 0;
    float curveFraction = 0;  ///< Of the whole length.
    float distanceSquared = kFloatMax;
};

/// A named chain of cubic Bezier segments, one between every two control points. Queries run on a
/// polyline that is sampled from it. The `SplineManager` lists it for as long as it lives.
class Spline final : public RefCounted {
public:
    static constexpr int kDefaultSubdivisions = 3;

    /// Each point has the handle that precedes it on the curve, and the one that follows it.
    Spline(const Symbol& name, std::span<const Vec4> points, std::span<const Vec4> inHandles,
           std::span<const Vec4> outHandles);
    ~Spline() override;
    Spline(const Spline&) = delete;
    Spline& operator=(const Spline&) = delete;

    const Symbol& GetName() const { return m_name; }
    int GetPointCount() const { return static_cast<int>(m_points.GetCount()); }
    std::span<const Vec4> GetPoints() const { return m_points; }

    /// The number of intervals in each segment.
    int GetSubdivisions() const { return m_subdivisions; }
    /// Samples the curve anew, and returns how far a chord's middle strays from it at most.
    float SetSubdivisions(int count);

    /// That of the polyline.
    float GetLength() const { return m_length; }
    int GetSampleCount() const { return static_cast<int>(m_samples.GetCount()); }

    // These return false when there is no such thing. A direction is as long as its interval.
    bool GetEndPoint(Vec4& position) const;
    bool GetEndDirection(Vec4& direction) const;
    bool GetSample(int index, Vec4& position, Vec4& direction) const;

    Vec4 NearestPoint(const Vec4& point) const { return FindNearestSample(point).position; }
    /// Leaves out the segment and its fraction. Of equally near intervals, the first.
    SplineNearest FindNearestSample(const Vec4& point) const;
    SplineNearest FindNearest(const Vec4& point) const;

    /// From the start; the whole length for any place beyond the end.
    float DistanceAt(int segment, float fraction) const;
    /// A point of the cubic with its unit tangent, followed on past the end. From 0 down, a point
    /// on the line of the first interval, with that interval's direction as it is.
    SplinePoint PointAtDistance(float distance) const;
    /// Walks along the polyline from `start`, which lies on `interval`, and stops at its ends. A
    /// distance of exactly 0 gives the start of the interval.
    Vec4 MoveAlongSamples(const Vec4& start, int interval, float distance) const;

private:
    /// The coefficients of a t^3 + b t^2 + c t + d.
    struct Segment {
        Vec4 GetPosition(float t) const { return ((a * t + b) * t + c) * t + d; }
        Vec4 GetTangent(float t) const { return (a * (3 * t) + b * 2) * t + c; }

        Vec4 a, b, c, d;
    };

    /// From one sample to the next.
    struct Interval {
        Vec4 delta;
        float length;
        float lengthSquared;
        float startDot;  ///< Its first sample, dotted with `delta`.
    };

    int GetIntervalCount() const { return static_cast<int>(m_intervals.GetCount()); }

    float TakeSamples();
    void MeasureIntervals();
    int FindInterval(float curveFraction) const;
    /// The parameter, within its segment, of a place on an interval.
    float ToSegmentTime(int interval, float fraction) const;
    Vec4 MoveForward(Vec4 position, int interval, float distance) const;
    Vec4 MoveBack(Vec4 position, int interval, float distance) const;

    Symbol m_name;
    Array<Vec4> m_points{AllocKind::QelScene};
    Array<Segment> m_segments{AllocKind::QelScene};

    int m_subdivisions = kDefaultSubdivisions;
    float m_length = 0;
    Array<Vec4> m_samples{AllocKind::QelScene};
    Array<float> m_fractions{AllocKind::QelScene};  ///< The share of the length up to each sample.
    Array<Interval> m_intervals{AllocKind::QelScene};
};

}  // namespace qelScene
