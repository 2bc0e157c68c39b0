#pragma once

#include "platform/graphics/microprograms/Clipping.h"
#include "platform/graphics/microprograms/VectorLanes.h"
#include "platform/graphics/packets/GifTag.h"

namespace host::vu {

struct ClipVertex {
    Float4 position;
    Float4 colour;   ///< 128 is full.
    Float4 texture;  ///< s, t and q, before the division by w.
};

/// Four of them, one to a lane.
struct ClipVertices {
    Vectors position;
    Vectors colour;
    Vectors texture;
};

inline ClipVertex Lerp(const ClipVertex& from, const ClipVertex& to, float t)
{
    return {Lerp(from.position, to.position, t), Lerp(from.colour, to.colour, t),
            Lerp(from.texture, to.texture, t)};
}

/// Takes (x / w, y / w, z / w, w) to the GS's x, y, depth and fog.
struct ScreenMapping {
    Float4 scale;
    Float4 offset;
};

/// How far the 512 x 448 picture reaches in clip space, which spans the GS's 4096 units.
inline constexpr float kPictureReachX = 512.0f / 4096;
inline constexpr float kPictureReachY = 448.0f / 4096;

/// Which way a triangle must run on the screen to be drawn.
enum class Winding { Clockwise = -1, Either, Anticlockwise };

constexpr Winding operator-(Winding winding)
{
    return static_cast<Winding>(-static_cast<int>(winding));
}

/// Whether a triangle in clip space runs against the winding, even if part of it is behind the eye.
inline bool IsBackFace(Float4 a, Float4 b, Float4 c, Winding winding)
{
    const auto withoutDepth = [](Float4 v) { return Float4{v[X], v[Y], v[W]}; };
    // Positive for clockwise, as y runs down the screen.
    const float volume = Dot3(withoutDepth(a), Cross(withoutDepth(b - a), withoutDepth(c - a)));
    return volume * static_cast<float>(winding) > 0;
}

/// `IsBackFace` for four triangles at once, one to a lane.
inline Mask AreBackFaces(const Vectors& a, const Vectors& b, const Vectors& c, Float4 windings)
{
    // Without depth, w takes the place of z.
    const Float4 ux = b[X] - a[X], uy = b[Y] - a[Y], uz = b[W] - a[W];
    const Float4 vx = c[X] - a[X], vy = c[Y] - a[Y], vz = c[W] - a[W];
    const Float4 crossX = uy * vz - uz * vy;
    const Float4 crossY = uz * vx - ux * vz;
    const Float4 crossZ = ux * vy - uy * vx;
    const Float4 volume = a[X] * crossX + a[Y] * crossY + a[W] * crossZ;
    return volume * windings > 0;
}

/// The last stage of every program: culls, clips and projects triangle strips, and kicks what is
/// left of them to the GS.
class StripWriter {
public:
    /// `pattern` gives the primitive's attributes. If it lists a single register, only positions
    /// are sent, and the colour is whatever the GS was given last.
    StripWriter(Vu1& vu, GifTag pattern, const ScreenMapping& screen);
    ~StripWriter() { Kick(); }
    StripWriter(const StripWriter&) = delete;
    StripWriter& operator=(const StripWriter&) = delete;

    /// Adds a vertex to the strip and, if it `draws`, the triangle that it makes with the last two.
    void Add(const ClipVertex& vertex, bool draws, Winding winding = Winding::Either);
    /// Adds four vertices, as four calls of the other `Add` would, lane by lane. The windings are
    /// the lanes' `Winding` values.
    void Add(const ClipVertices& vertices, Mask draws, Float4 windings);

private:
    static constexpr uint32_t kMaxVertices = 96;
    static constexpr uint32_t kMaxRegisters = 3;

    struct Corner {
        ClipVertex vertex;
        uint32_t outcode;
    };

    /// Corner `number`, counted from 1 as `m_added` counts them.
    Corner& GetCorner(uint32_t number) { return m_corners[number % std::size(m_corners)]; }

    /// Draws the triangle that corner `last` makes with the two before it, which lies at least
    /// partly inside the volume and runs as it must.
    void DrawTriangle(uint32_t last);
    void EmitClipped(uint32_t last, uint32_t planes);
    void MakeRoom(uint32_t vertices);
    void Emit(const ClipVertex& vertex, bool draws);
    void Kick();

    Vu1& m_vu;
    GifTag m_tag;
    bool m_sendsAttributes;
    Float4 m_colourScale;
    ScreenMapping m_screen;  ///< To the fixed point of the registers.

    /// Enough for four corners added at once and the two before them.
    Corner m_corners[8];
    uint32_t m_added = 0;
    /// The corner that the GS's strip ends in, the one before it ending there too, or 0 where the
    /// strip ends in none, as after a kick or a clipped triangle: the triangle of the corner after
    /// it goes on from there with its last vertex alone, and the one after that with its last two.
    uint32_t m_inStepAt = 0;

    uint32_t m_emitted = 0;
    Qword* m_end = m_packet + 1;
    Qword m_packet[1 + kMaxVertices * kMaxRegisters];
};

}  // namespace host::vu
