/*
 * Builds cubic segments from control points and handles, samples them into a polyline and answers
 * queries about places and distances on it. `SetSubdivisions` redoes everything derived:
 * `TakeSamples` fills the samples, then `MeasureIntervals` turns them into intervals, fractions
 * and the length. Each segment yields the same number of intervals, so an interval number converts
 * to a segment by a division. Nearest-point searches and walks stay on the polyline, while
 * `PointAtDistance` uses it to find a parameter and then evaluates the cubic.
 */
#include "world/splines/Spline.h"

#include "world/splines/SplineManager.h"

namespace qelScene {

namespace {

/// Fractions stop here, so that they never name the start of what follows.
constexpr float kMaxFraction = 0.9999f;
/// A walk does not interpolate within a stretch as short as this.
constexpr float kMinStretch = 0.01f;

float ClampFraction(float fraction)
{
    return ClampFloat(fraction, 0.0f, kMaxFraction);
}

/// 0 on a curve or an interval without length.
float ShareOf(float part, float whole)
{
    return whole > 0 ? part / whole : 0.0f;
}

}  // namespace

Spline::Spline(const Symbol& name, std::span<const Vec4> points, std::span<const Vec4> inHandles,
               std::span<const Vec4> outHandles)
    : m_name(name)
{
    assert(inHandles.size() == points.size() && outHandles.size() == points.size());
    for (const Vec4& point : points) {
        m_points.PushBack(AsPoint(point));
    }
    // Multiplies the Bezier form out into powers of t. At t = 0 only `d`, the start point,
    // remains, and at t = 1 the four coefficients add up to the end point. The first point's
    // in-handle and the last point's out-handle go unused.
    for (size_t i = 1; i < points.size(); ++i) {
        const Vec4& from = m_points[i - 1];
        const Vec4 leaving = AsPoint(outHandles[i - 1]);
        const Vec4 arriving = AsPoint(inHandles[i]);
        m_segments.PushBack({.a = m_points[i] - from + 3 * (leaving - arriving),
                             .b = 3 * (from - 2 * leaving + arriving),
                             .c = 3 * (leaving - from),
                             .d = from});
    }
    SetSubdivisions(kDefaultSubdivisions);
    // The manager holds a plain pointer, so the destructor has to take it out again.
    SplineManager::Get().m_splines.PushBack(this);
}

Spline::~Spline()
{
    // References held elsewhere can keep a spline alive longer than the manager, and then there is
    // no list left to leave.
    if (SplineManager::Exists()) {
        SplineManager::Get().m_splines.Remove(this);
    }
}

float Spline::SetSubdivisions(int count)
{
    // At least 1, since the count is a divisor here and in the conversions between intervals and
    // segments. Interval numbers obtained under an earlier count no longer name the same places.
    m_subdivisions = std::max(count, 1);
    const float deviation = TakeSamples();
    MeasureIntervals();
    return deviation;
}

/// Returns the largest deviation of a chord. The last of each segment is not measured.
float Spline::TakeSamples()
{
    m_samples.Clear();
    const float step = 1.0f / static_cast<float>(m_subdivisions);
    float deviation = 0;
    // Each segment adds its start and its inner samples but not its end, which is the start of the
    // next. Two segments with 3 subdivisions give 6 samples, and the last control point makes 7,
    // with 6 intervals between them.
    for (const Segment& segment : m_segments) {
        m_samples.PushBack(segment.d);
        float t = step;
        for (int i = 1; i < m_subdivisions; ++i, t += step) {
            const Vec4 sample = segment.GetPosition(t);
            const Vec4 chordMiddle = (m_samples.Back() + sample) / 2;
            deviation =
                std::max(deviation, Distance(chordMiddle, segment.GetPosition(t - step / 2)));
            m_samples.PushBack(sample);
        }
    }
    if (!m_points.IsEmpty()) {
        m_samples.PushBack(m_points.Back());
    }
    return deviation;
}

void Spline::MeasureIntervals()
{
    m_intervals.Clear();
    m_fractions.Clear();
    m_length = 0;
    // The leading 0 makes one more fraction than there are intervals, so interval i runs from
    // fraction i to fraction i + 1. It is there even when the spline has no samples.
    m_fractions.PushBack(0.0f);
    for (int i = 1; i < GetSampleCount(); ++i) {
        const Vec4& start = m_samples[i - 1];
        const Vec4 delta = m_samples[i] - start;
        m_intervals.PushBack({delta, Length(delta), LengthSquared(delta), Dot(start, delta)});
        m_length += m_intervals.Back().length;
        m_fractions.PushBack(m_length);
    }
    // Until here the entries are distances from the start; they can be divided only once the whole
    // length is known.
    for (float& fraction : m_fractions) {
        fraction = ShareOf(fraction, m_length);
    }
}

bool Spline::GetEndPoint(Vec4& position) const
{
    if (m_points.IsEmpty()) {
        return false;
    }
    position = m_points.Back();
    return true;
}

bool Spline::GetEndDirection(Vec4& direction) const
{
    if (m_intervals.IsEmpty()) {
        return false;
    }
    direction = m_intervals.Back().delta;
    return true;
}

bool Spline::GetSample(int index, Vec4& position, Vec4& direction) const
{
    if (index < 0 || index >= GetSampleCount()) {
        return false;
    }
    position = m_samples[index];
    // A sample takes the direction of the interval that begins at it. None begins at the last
    // sample, so that one takes the interval before it, and a lone point gets zero.
    direction = m_intervals.IsEmpty() ? g_vecZero
                                      : m_intervals[std::min(index, GetIntervalCount() - 1)].delta;
    return true;
}

SplineNearest Spline::FindNearestSample(const Vec4& point) const
{
    SplineNearest nearest;
    if (m_intervals.IsEmpty()) {
        return nearest;
    }
    for (int i = 0; i < GetIntervalCount(); ++i) {
        const Interval& interval = m_intervals[i];
        // Projects the point onto the interval, with the start's share computed beforehand. For an
        // interval from x = 2 to x = 6, `delta` is 4 and `startDot` 8; a point at x = 5 gives 20 -
        // 8 = 12, and 12 / 16 puts it at 0.75.
        const float along = Dot(point, interval.delta) - interval.startDot;
        const float t = ClampFraction(ShareOf(along, interval.lengthSquared));
        const Vec4 candidate = m_samples[i] + interval.delta * t;
        const float distanceSquared = DistanceSquared(point, candidate);
        if (distanceSquared < nearest.distanceSquared) {
            nearest.position = candidate;
            nearest.interval = i;
            nearest.intervalFraction = t;
            nearest.distanceSquared = distanceSquared;
        }
    }
    const Interval& interval = m_intervals[nearest.interval];
    const float within = ShareOf(nearest.intervalFraction * interval.length, m_length);
    nearest.curveFraction = ClampFraction(m_fractions[nearest.interval] + within);
    nearest.direction = Normalize(interval.delta);
    return nearest;
}

SplineNearest Spline::FindNearest(const Vec4& point) const
{
    SplineNearest nearest = FindNearestSample(point);
    // With 3 subdivisions, interval 7 lies in segment 2 as its second interval, so a fraction of
    // 0.5 there becomes the segment time (1 + 0.5) / 3 = 0.5.
    nearest.segment = nearest.interval / m_subdivisions;
    nearest.segmentFraction =
        ClampFraction(ToSegmentTime(nearest.interval, nearest.intervalFraction));
    return nearest;
}

float Spline::ToSegmentTime(int interval, float fraction) const
{
    return (static_cast<float>(interval % m_subdivisions) + fraction) /
           static_cast<float>(m_subdivisions);
}

float Spline::DistanceAt(int segment, float fraction) const
{
    const float intervals = fraction * static_cast<float>(m_subdivisions);
    const int32_t whole = FloatToInt(intervals);
    // Widened before the product, so that a large segment number cannot overflow and pass for a
    // valid index. With 3 subdivisions, segment 1 at fraction 0.4 is 1.2 intervals in: index 4,
    // with a rest of 0.2.
    const int64_t index = int64_t{segment} * m_subdivisions + whole;
    if (index < 0) {
        return 0;
    }
    if (index >= GetIntervalCount()) {
        return m_length;
    }
    const float rest = ClampFraction(intervals - static_cast<float>(whole));
    return Lerp(m_fractions[index], m_fractions[index + 1], rest) * m_length;
}

// Needs at least one interval. The last end is left out of the search, so the result never passes
// the last interval. With fractions 0, 0.25, 0.5 and 1, the value 0.25 gives interval 1, since a
// place on a boundary belongs to the interval that starts there.
int Spline::FindInterval(float curveFraction) const
{
    const float* ends = m_fractions.begin() + 1;
    return static_cast<int>(std::upper_bound(ends, m_fractions.end() - 1, curveFraction) - ends);
}

SplinePoint Spline::PointAtDistance(float distance) const
{
    if (!(m_length > 0)) {
        return {.position = m_samples.IsEmpty() ? kOrigin : m_samples.Front(), .direction = {}};
    }
    const int index = FindInterval(ClampFraction(distance / m_length));
    const Interval& interval = m_intervals[index];
    // Uses the distance as it was given, not the clamped one that chose the interval. Past the end
    // the fraction therefore exceeds 1, and the last cubic is followed further.
    const float fraction = ShareOf(distance - m_fractions[index] * m_length, interval.length);
    if (distance <= 0) {
        return {m_samples[index] + interval.delta * fraction, interval.delta, index};
    }
    const Segment& segment = m_segments[index / m_subdivisions];
    const float t = ToSegmentTime(index, fraction);
    return {segment.GetPosition(t), Normalize(segment.GetTangent(t)), index};
}

Vec4 Spline::MoveAlongSamples(const Vec4& start, int interval, float distance) const
{
    if (m_samples.IsEmpty()) {
        return start;
    }
    // The upper limit is one past the last interval: a forward walk then ends at once at the last
    // sample, and a backward walk sets out towards that sample.
    interval = std::clamp(interval, 0, GetIntervalCount());
    return distance >= 0 ? MoveForward(AsPoint(start), interval, distance)
                         : MoveBack(AsPoint(start), interval, -distance);
}

Vec4 Spline::MoveForward(Vec4 position, int interval, float distance) const
{
    // The first stretch runs from `position`, not from the interval's start. With 1 left to the
    // next sample, a distance of 3 leaves 2 for the following interval; if that is 4 long, the
    // walk ends halfway along it.
    for (; interval < GetIntervalCount(); ++interval) {
        const Vec4& next = m_samples[interval + 1];
        const float stretch = Distance(position, next);
        if (distance <= stretch) {
            return stretch > kMinStretch && distance != 0 ? Lerp(position, next, distance / stretch)
                                                          : m_samples[interval];
        }
        distance -= stretch;
        position = next;
    }
    return m_samples.Back();
}

// Heads for the start sample of each interval in turn, so the loop includes interval 0, whose
// start is the first sample.
Vec4 Spline::MoveBack(Vec4 position, int interval, float distance) const
{
    for (; interval >= 0; --interval) {
        const Vec4& next = m_samples[interval];
        const float stretch = Distance(position, next);
        if (distance <= stretch) {
            return stretch > kMinStretch ? Lerp(position, next, distance / stretch) : next;
        }
        distance -= stretch;
        position = next;
    }
    return m_samples.Front();
}

}  // namespace qelScene
