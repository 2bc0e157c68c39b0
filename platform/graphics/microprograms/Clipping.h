#pragma once

#include "platform/graphics/microprograms/VectorLanes.h"

#include <array>

// Clipping against the volume in which x, y and z all lie between -w and w.

namespace host::vu {

inline constexpr int kClipPlaneCount = 6;

/// Negative outside the plane. Even planes are at -w and odd ones at w; z comes first.
inline float GetPlaneDistance(Float4 position, int plane)
{
    const float lane = position[Z - plane / 2];
    return position[W] + (plane % 2 ? -lane : lane);
}

/// A bit for each plane that the position lies outside.
inline uint32_t GetOutcode(Float4 position)
{
    constexpr Int4 kLowerPlanes{1 << 4, 1 << 2, 1 << 0, 0};
    constexpr Int4 kUpperPlanes{1 << 5, 1 << 3, 1 << 1, 0};

    // Written so that a NaN is outside everything.
    const Int4 bits =
        (~(position >= -position[W]) & kLowerPlanes) | (~(position <= position[W]) & kUpperPlanes);
    return bits[X] | bits[Y] | bits[Z];
}

/// The outcodes of four positions, one to a lane.
inline Int4 GetOutcodes(const Vectors& position)
{
    const auto outside = [&](int lane, int lowerPlane) {
        const Float4 w = position[W];
        return (~(position[lane] >= -w) & (1 << lowerPlane)) |
               (~(position[lane] <= w) & (1 << (lowerPlane + 1)));
    };
    return outside(X, 4) | outside(Y, 2) | outside(Z, 0);
}

/// A triangle, and what is left of it. `Vertex` has a `position` and a `Lerp`.
template <class Vertex>
class ClipPolygon {
public:
    static constexpr int kCapacity = 3 + kClipPlaneCount;

    ClipPolygon(const Vertex& a, const Vertex& b, const Vertex& c)
    {
        m_vertices[0] = a;
        m_vertices[1] = b;
        m_vertices[2] = c;
    }
    ClipPolygon(const ClipPolygon&) = delete;
    ClipPolygon& operator=(const ClipPolygon&) = delete;

    /// Cuts along the planes that are set in the outcode.
    void Clip(uint32_t planes)
    {
        for (int plane = 0; plane < kClipPlaneCount; ++plane) {
            if (planes & 1 << plane) {
                ClipTo(plane);
            }
        }
    }

    int GetCount() const { return m_count; }

    /// The corners in the order that makes a triangle strip of them.
    const Vertex& GetStripVertex(int index) const
    {
        const int step = (index + 1) / 2;
        return m_vertices[index % 2 || index == 0 ? step : m_count - step];
    }

private:
    void ClipTo(int plane)
    {
        // Cut from one buffer into the other.
        const Vertex* old = m_vertices;
        const int oldCount = m_count;
        m_vertices = old == m_buffers[0].data() ? m_buffers[1].data() : m_buffers[0].data();
        m_count = 0;
        for (int i = 0; i < oldCount; ++i) {
            const Vertex& from = old[i];
            const Vertex& to = old[(i + 1) % oldCount];
            const float fromDistance = GetPlaneDistance(from.position, plane);
            const float toDistance = GetPlaneDistance(to.position, plane);
            // An edge is always cut from its inner end, so that both its triangles agree on where.
            if (fromDistance >= 0) {
                Add(from);
                if (toDistance < 0) {
                    Add(Lerp(from, to, fromDistance / (fromDistance - toDistance)));
                }
            } else if (toDistance >= 0) {
                Add(Lerp(to, from, toDistance / (toDistance - fromDistance)));
            }
        }
    }

    void Add(const Vertex& vertex)
    {
        if (m_count < kCapacity) {
            m_vertices[m_count++] = vertex;
        }
    }

    std::array<Vertex, kCapacity> m_buffers[2];
    Vertex* m_vertices = m_buffers[0].data();  ///< The buffer that holds the polygon.
    int m_count = 3;
};

}  // namespace host::vu
