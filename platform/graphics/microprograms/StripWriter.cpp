#include "platform/graphics/microprograms/StripWriter.h"

#include <bit>

namespace host::vu {
namespace {

constexpr Float4 kToFixedPoint{gs::kSubpixels, gs::kSubpixels, 1, 1};
constexpr Float4 kLargestPosition{0xffff, 0xffff, 0xff'ffff, 0xff};
constexpr Float4 kLargestColour{0xff, 0xff, 0xff, 0xff};
constexpr float kRounding = 0.5f;

/// The GS samples a pixel at its corner. Moving everything by this samples it at its centre, so
/// that a texture drawn at its own size is not blurred.
constexpr Float4 kToPixelCentres{-0.5f, -0.5f};

/// Without a texel to modulate, the GS takes 255 as full and not 128.
constexpr Float4 kTexturedScale{1, 1, 1, 1};
constexpr Float4 kUntexturedScale{2, 2, 2, 1};

/// Each lane of `current` moved up by `by` lanes, with the last lanes of `earlier` below them.
template <int By, class Vector>
Vector ShiftIn(Vector earlier, Vector current)
{
    if constexpr (By == 1) {
        // In two steps, which become two shuffles; the compiler makes one step of many more.
        const Vector edge = __builtin_shufflevector(earlier, current, 3, 3, 4, 4);
        return __builtin_shufflevector(edge, current, 0, 2, 5, 6);
    } else {
        static_assert(By == 2);
        return __builtin_shufflevector(earlier, current, 2, 3, 4, 5);
    }
}

}  // namespace

StripWriter::StripWriter(Vu1& vu, GifTag pattern, const ScreenMapping& screen)
    : m_vu(vu),
      m_sendsAttributes(pattern.registerCount != 1),
      m_screen{screen.scale * kToFixedPoint, (screen.offset + kToPixelCentres) * kToFixedPoint}
{
    gs::Prim prim = pattern.GetPrim();
    prim.type = gs::PrimType::TriangleStrip;
    prim.usesUv = false;
    m_tag = m_sendsAttributes
                ? GifTag::Packed(0, prim, {GifRegister::St, GifRegister::Rgbaq, GifRegister::Xyzf})
                : GifTag::Packed(0, prim, {GifRegister::Xyzf});
    m_colourScale = prim.textured ? kTexturedScale : kUntexturedScale;
}

// Inlined where triangles are drawn: it runs for every vertex sent, and its call cost much of it.
[[gnu::always_inline]] inline void StripWriter::Emit(const ClipVertex& vertex, bool draws)
{
    const float w = vertex.position[W];
    const float q = 1 / w;
    // Kept apart from the member, which the packet's stores might otherwise overwrite.
    Qword* end = m_end;
    if (m_sendsAttributes) {
        *end++ = std::bit_cast<Qword>(vertex.texture * q);
        *end++ =
            ToIntegers(Clamp(vertex.colour * m_colourScale + kRounding, Float4{}, kLargestColour));
    }

    Float4 projected = vertex.position * q;
    projected[W] = w;
    const Int4 screen = __builtin_convertvector(
        Clamp(projected * m_screen.scale + m_screen.offset + kRounding, Float4{}, kLargestPosition),
        Int4);
    // As `packed::Xyzf` packs them, without taking the lanes out of the register.
    const Int4 withFractions = __builtin_shufflevector(
        screen, Int4(screen << int32_t(packed::kFractionBits)), X, Y, 4 + Z, 4 + W);
    const Int4 noDraw{0, 0, 0, draws ? 0 : int32_t(packed::kNoDraw)};
    *end++ = std::bit_cast<Qword>(withFractions | noDraw);
    m_end = end;
    ++m_emitted;
}

// Inlined into both ways of adding, for the calls cost more than the rest of it.
[[gnu::always_inline]] inline void StripWriter::DrawTriangle(uint32_t last)
{
    const Corner& a = GetCorner(last - 2);
    const Corner& b = GetCorner(last - 1);
    const Corner& c = GetCorner(last);
    if (const uint32_t planes = a.outcode | b.outcode | c.outcode) {
        EmitClipped(last, planes);
        return;
    }

    MakeRoom(3);
    // The GS's strip ends in the corner before this triangle's last, or in its first, where the
    // one triangle between them was left out: it goes on with the corners after that.
    if (m_inStepAt == 0 || m_inStepAt + 2 < last) {
        Emit(a.vertex, false);
    }
    if (m_inStepAt != last - 1) {
        Emit(b.vertex, false);
    }
    Emit(c.vertex, true);
    m_inStepAt = last;
}

void StripWriter::Add(const ClipVertex& vertex, bool draws, Winding winding)
{
    const uint32_t last = ++m_added;
    Corner& c = GetCorner(last);
    c = {vertex, GetOutcode(vertex.position)};
    if (!draws || last < 3) {
        return;
    }
    const Corner& a = GetCorner(last - 2);
    const Corner& b = GetCorner(last - 1);
    if ((a.outcode & b.outcode & c.outcode) ||
        (winding != Winding::Either &&
         IsBackFace(a.vertex.position, b.vertex.position, c.vertex.position, winding))) {
        return;
    }
    DrawTriangle(last);
}

void StripWriter::Add(const ClipVertices& vertices, Mask draws, Float4 windings)
{
    const uint32_t first = m_added + 1;
    m_added += kLaneCount;

    // The triangle of each lane begins in the two vertices before it, some of which came earlier;
    // the first two of the strip have none, and their lanes stand for no triangle.
    const bool hasLast = first >= 2;
    const bool hasOneButLast = first >= 3;
    const Corner& last = GetCorner(first - 1);
    const Corner& oneButLast = GetCorner(first - 2);
    const std::array<Float4, 4> earlier =
        Transpose(Float4{}, Float4{}, hasOneButLast ? oneButLast.vertex.position : Float4{},
                  hasLast ? last.vertex.position : Float4{});
    Vectors before, twoBefore;
    // Unrolled, so that the vectors stay in registers.
#pragma GCC unroll 4
    for (int c = X; c <= W; ++c) {
        before[c] = ShiftIn<1>(earlier[c], vertices.position[c]);
        twoBefore[c] = ShiftIn<2>(earlier[c], vertices.position[c]);
    }
    const Int4 outcodes = GetOutcodes(vertices.position);
    const Int4 earlierOutcodes{0, 0, hasOneButLast ? int32_t(oneButLast.outcode) : 0,
                               hasLast ? int32_t(last.outcode) : 0};
    const Int4 outcodesInCommon =
        ShiftIn<2>(earlierOutcodes, outcodes) & ShiftIn<1>(earlierOutcodes, outcodes) & outcodes;
    const Mask culled =
        (outcodesInCommon != 0) | AreBackFaces(twoBefore, before, vertices.position, windings);

    const std::array<Float4, 4> positions = FromLanes(vertices.position);
    const std::array<Float4, 4> colours = FromLanes(vertices.colour);
    const std::array<Float4, 4> textures = FromLanes(vertices.texture);
    // Unrolled, so that the vertices go from registers to their corners.
#pragma GCC unroll 4
    for (uint32_t lane = 0; lane < kLaneCount; ++lane) {
        GetCorner(first + lane) = {{positions[lane], colours[lane], textures[lane]},
                                   uint32_t(outcodes[lane])};
    }

    const uint32_t whole = kAllLanes << (first >= 3 ? 0 : 3 - first) & kAllLanes;
    for (uint32_t drawn = LaneBits(draws & ~culled) & whole; drawn != 0; drawn &= drawn - 1) {
        DrawTriangle(first + uint32_t(std::countr_zero(drawn)));
    }
}

void StripWriter::EmitClipped(uint32_t last, uint32_t planes)
{
    ClipPolygon polygon(GetCorner(last - 2).vertex, GetCorner(last - 1).vertex,
                        GetCorner(last).vertex);
    polygon.Clip(planes);
    MakeRoom(polygon.GetCount());
    for (int i = 0; i < polygon.GetCount(); ++i) {
        Emit(polygon.GetStripVertex(i), i >= 2);
    }
    m_inStepAt = 0;
}

void StripWriter::MakeRoom(uint32_t vertices)
{
    if (m_emitted + vertices > kMaxVertices) {
        Kick();
    }
}

void StripWriter::Kick()
{
    if (m_emitted > 0) {
        m_tag.loops = m_emitted;
        m_packet[0] = m_tag.ToQword();
        m_vu.Kick({m_packet, m_end});
    }
    m_emitted = 0;
    m_end = m_packet + 1;
    m_inStepAt = 0;
}

}  // namespace host::vu
