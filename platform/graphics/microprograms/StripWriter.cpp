#include "platform/graphics/microprograms/StripWriter.h"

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

void StripWriter::Add(const ClipVertex& vertex, bool draws, Winding winding)
{
    ++m_added;
    GetCorner(0) = {vertex, GetOutcode(vertex.position)};
    AddTriangle(draws, [&] {
        return winding != Winding::Either &&
               IsBackFace(GetCorner(2).vertex.position, GetCorner(1).vertex.position,
                          GetCorner(0).vertex.position, winding);
    });
}

void StripWriter::Add(const ClipVertices& vertices, Mask draws, Float4 windings)
{
    // The triangle of each lane begins in the two vertices before it, some of which came earlier.
    const Float4 lastPosition = m_added >= 1 ? GetCorner(0).vertex.position : Float4{};
    const Float4 oneButLastPosition = m_added >= 2 ? GetCorner(1).vertex.position : Float4{};
    Vectors before, twoBefore;
    for (int c = X; c <= W; ++c) {
        const Float4 current = vertices.position[c];
        before[c] = __builtin_shufflevector(Float4{lastPosition[c]}, current, 0, 4, 5, 6);
        twoBefore[c] = __builtin_shufflevector(Float4{oneButLastPosition[c], lastPosition[c]},
                                               current, 0, 1, 4, 5);
    }
    const Mask backFaces = AreBackFaces(twoBefore, before, vertices.position, windings);
    const Int4 outcodes = GetOutcodes(vertices.position);

    const std::array<Float4, 4> positions = FromLanes(vertices.position);
    const std::array<Float4, 4> colours = FromLanes(vertices.colour);
    const std::array<Float4, 4> textures = FromLanes(vertices.texture);
    for (uint32_t lane = 0; lane < kLaneCount; ++lane) {
        ++m_added;
        GetCorner(0) = {{positions[lane], colours[lane], textures[lane]}, uint32_t(outcodes[lane])};
        AddTriangle(draws[lane] != 0, [&] { return backFaces[lane] != 0; });
    }
}

template <class IsBackFace>
void StripWriter::AddTriangle(bool draws, IsBackFace isBackFace)
{
    if (!draws || m_added < 3) {
        return;
    }

    const Corner& a = GetCorner(2);
    const Corner& b = GetCorner(1);
    const Corner& c = GetCorner(0);
    if (a.outcode & b.outcode & c.outcode) {
        return;
    }
    if (isBackFace()) {
        return;
    }
    if (const uint32_t planes = a.outcode | b.outcode | c.outcode) {
        EmitClipped(planes);
        return;
    }

    MakeRoom(3);
    if (m_inStepAt != m_added - 1) {
        Emit(a.vertex, false);
        Emit(b.vertex, false);
    }
    Emit(c.vertex, true);
    m_inStepAt = m_added;
}

void StripWriter::EmitClipped(uint32_t planes)
{
    ClipPolygon polygon(GetCorner(2).vertex, GetCorner(1).vertex, GetCorner(0).vertex);
    polygon.Clip(planes);
    MakeRoom(polygon.GetCount());
    for (int i = 0; i < polygon.GetCount(); ++i) {
        Emit(polygon.GetStripVertex(i), i >= 2);
    }
}

void StripWriter::MakeRoom(uint32_t vertices)
{
    if (m_emitted + vertices > kMaxVertices) {
        Kick();
    }
}

void StripWriter::Emit(const ClipVertex& vertex, bool draws)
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
