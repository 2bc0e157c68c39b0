#include "render/draw/Lines.h"

namespace qelRender {

using namespace host;

namespace {

struct Endpoint {
    Vec4 position;  ///< In clip space.
    Vec4 colour;    ///< From 0 to 255.
};

Endpoint MakeEndpoint(const LineVertex& vertex, Space space, const SceneView& view)
{
    const Mat44& toClip = space == Space::Screen ? view.GetScreenToClip() : view.GetWorldToClip();
    const auto colour = std::bit_cast<PackedColour>(vertex.colour);
    return {MatrixTransformVec4(toClip, GetHomogeneousPosition(vertex, space, view)),
            {float(colour.red), float(colour.green), float(colour.blue), float(colour.alpha)}};
}

/// Shortens the line to the clip volume. False when nothing is left.
bool ClipLine(Endpoint& from, Endpoint& to)
{
    for (int plane = 0; plane < kClipPlaneCount; ++plane) {
        const float fromDistance = GetClipDistance(from.position, plane);
        const float toDistance = GetClipDistance(to.position, plane);
        if (fromDistance < 0 && toDistance < 0) {
            return false;
        }
        if (fromDistance < 0 || toDistance < 0) {
            const float t = fromDistance / (fromDistance - toDistance);
            const Endpoint crossing{Lerp(from.position, to.position, t),
                                    Lerp(from.colour, to.colour, t)};
            if (fromDistance < 0) {
                from = crossing;
            } else {
                to = crossing;
            }
        }
    }
    return true;
}

uint32_t RoundTo(float value, int32_t largest)
{
    return std::clamp(FloatToInt(value + 0.5f), 0, largest);
}

void WriteEndpoint(PacketWriter& out, const Endpoint& endpoint, const ScreenConstants& constants)
{
    constexpr int32_t kLargestCoordinate = 4095 * gs::kSubpixels;
    constexpr int32_t kLargestDepth = 0xff'ffff;

    const float w = endpoint.position.w;
    const Vec4 screen = constants.offset +
                        MultiplyLanes(constants.scale, WithW(SafeDivide(endpoint.position, w), w));
    const auto level = [&](int channel) -> uint8_t {
        return RoundTo(endpoint.colour[channel], UINT8_MAX);
    };
    out.Write(gs::ToBits(gs::Rgbaq{level(0), level(1), level(2), level(3)}),
              gs::ToBits(gs::Xyzf{.x = RoundTo(screen.x * gs::kSubpixels, kLargestCoordinate),
                                  .y = RoundTo(screen.y * gs::kSubpixels, kLargestCoordinate),
                                  .z = RoundTo(screen.z, kLargestDepth),
                                  .fog = RoundTo(screen.w, UINT8_MAX)}));
}

}  // namespace

void SubmitLines(Scene& scene, Space space, const LineVertex* vertices, size_t count,
                 MaterialFlags flags)
{
    constexpr size_t kHeaderQwords = 3;

    DirectPacket out(scene.list, kHeaderQwords + 2 * count, VifCode::Flush());
    if (scene.list.HasOverflowed()) {
        return;
    }
    out.SetRegisters(gs::Prim{
        .type = gs::PrimType::Line, .gouraud = true, .fogged = !(flags & Material::kNoFog)});
    Qword& tag = *out.GetPosition();
    out.Write(Qword{});

    uint32_t keptCount = 0;
    float depthSum = 0;
    for (size_t i = 0; i < count; ++i) {
        Endpoint from = MakeEndpoint(vertices[2 * i], space, scene.view);
        Endpoint to = MakeEndpoint(vertices[2 * i + 1], space, scene.view);
        if (ClipLine(from, to)) {
            WriteEndpoint(out, from, scene.view.GetScreenConstants());
            WriteEndpoint(out, to, scene.view.GetScreenConstants());
            depthSum += from.position.w + to.position.w;
            ++keptCount;
        }
    }
    if (keptCount == 0) {
        scene.list.Trim(PacketWriter(out.GetStart()));
        return;
    }

    using enum GifRegister;
    tag = GifTag::RegisterList(keptCount, {Rgbaq, Xyzf, Rgbaq, Xyzf}).ToQword();
    const MaterialState material = MaterialToRenderState(flags);
    if (material.translucent) {
        // The negative depth puts lines after all other translucent draws.
        scene.buckets.AddSortedDraw(out.Close(), nullptr, material.key,
                                    -depthSum / static_cast<float>(2 * keptCount));
    } else {
        scene.buckets.AddDraw(out.Close(), nullptr, material.key, material.blended, 0);
    }
}

}  // namespace qelRender
