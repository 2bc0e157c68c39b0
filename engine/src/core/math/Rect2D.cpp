/*
 * Grows a rectangle around points and cuts it down to the part it shares with another.
 */
#include "core/math/Rect2D.h"

#include <algorithm>

namespace qelSys {
namespace {

Point2 Lower(Point2 a, Point2 b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y)};
}

Point2 Upper(Point2 a, Point2 b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

void Rect2D::AddPoints(std::span<const Point2> points)
{
    for (const Point2 point : points) {
        *this = m_empty ? Rect2D(point, point) : Rect2D(Lower(m_min, point), Upper(m_max, point));
    }
}

void Rect2D::Intersect(const Rect2D& other)
{
    m_min = Upper(m_min, other.m_min);
    m_max = Lower(m_max, other.m_max);
    // Rectangles that only touch still overlap: the x ranges [0, 1] and [1, 2] leave [1, 1].
    m_empty = m_empty || other.m_empty || m_max.x < m_min.x || m_max.y < m_min.y;
}

}  // namespace qelSys
