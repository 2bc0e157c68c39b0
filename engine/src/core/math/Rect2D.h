#pragma once

#include "core/Namespaces.h"

#include <span>

namespace qelSys {

struct Point2 {
    float x = 0;
    float y = 0;

    constexpr Point2 operator+(Point2 p) const { return {x + p.x, y + p.y}; }
    constexpr Point2 operator-(Point2 p) const { return {x - p.x, y - p.y}; }
    constexpr Point2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Point2&) const = default;
};

constexpr float Dot2D(Point2 a, Point2 b)
{
    return a.x * b.x + a.y * b.y;
}

/// Positive when b lies counter-clockwise of a.
constexpr float Cross2D(Point2 a, Point2 b)
{
    return a.x * b.y - a.y * b.x;
}

/// An axis-aligned rectangle, empty at first. One without area is not empty.
class Rect2D {
public:
    constexpr Rect2D() = default;
    constexpr Rect2D(Point2 min, Point2 max) : m_empty(false), m_min(min), m_max(max) {}

    bool IsEmpty() const { return m_empty; }

    /// The corners mean nothing while the rectangle is empty.
    Point2 GetMin() const { return m_min; }
    Point2 GetMax() const { return m_max; }

    void AddPoints(std::span<const Point2> points);
    void Intersect(const Rect2D& other);

private:
    bool m_empty = true;
    Point2 m_min;
    Point2 m_max;
};

}  // namespace qelSys
