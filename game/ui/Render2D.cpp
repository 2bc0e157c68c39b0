/*
 * Draws 2D primitives given in unit coordinates, and the overlays built from them. A primitive's
 * colour is multiplied by the global alpha and packed, its positions go through the XY transform
 * and then the viewport, its texture coordinates through the UV transform, and the result goes to
 * the render device. Mapping overwrites the caller's vertices, so a set of them can be drawn only
 * once. The letterbox and the full-screen colour animation are owned through static pointers:
 * starting one frees its predecessor, and the render calls draw whatever is there.
 */
#include "game/ui/Render2D.h"

#include "game/ui/Anim2D.h"
#include "natives/render/TextureNatives.h"
#include "render/RenderDevice.h"

#include <algorithm>

namespace game {
namespace {

// The lower bar runs a little past the screen's edge at 1: with a bottom of 0.1 it covers 0.9 to
// 1.01.
constexpr float kBottomBarEnd = 1.01f;

bool IsSceneOpen()
{
    // The order matters: the device is fetched only once it is known to exist.
    return RenderDevice::Exists() && RenderDevice::Get().IsInScene();
}

/// Truncated, and held within a byte so that nothing spills into the next channel.
uint32_t ClampByte(float scaled)
{
    // Written as a negated test so that NaN also gives 0; converting NaN or a negative float to an
    // unsigned integer would be undefined.
    if (!(scaled > 0)) {
        return 0;
    }
    // 0.5 scales to 127.5 and becomes 127; 255 and above become 255.
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

uint32_t ToByte(float value)
{
    return ClampByte(value * 255.0f);
}

Texture* DeviceTexture(const Pixmap* pixmap)
{
    return pixmap ? pixmap->GetTexture() : nullptr;
}

void SetCorners(std::span<Vertex2D, 4> vertices, float x0, float y0, float x1, float y1, float z)
{
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) {
        // Assigns the whole vertex, so colour and texture coordinates fall back to their defaults
        // and must be set after this call.
        vertices[i] = {.x = corners[i][0], .y = corners[i][1], .z = z};
    }
}

}  // namespace

void Render2D::GetScreenSize(float& width, float& height, float& scale)
{
    width = kScreenWidth;
    height = kScreenHeight;
    scale = 1;
}

const Viewport2D& Render2D::SetViewport2D(float x, float y, float width, float height)
{
    // Kept as two corners, not as a size: x 0.075 with width 0.85 stores 0.075 and 0.925. The
    // returned reference is to the live global, so a caller that wants to restore the old viewport
    // must copy it first.
    s_viewport = {x, y, x + width, y + height};
    return s_viewport;
}

void Render2D::GetViewport2D(float& x, float& y, float& width, float& height)
{
    x = s_viewport.x0;
    y = s_viewport.y0;
    width = s_viewport.x1 - s_viewport.x0;
    height = s_viewport.y1 - s_viewport.y0;
}

// The move acts before the map already in t, so it is measured in that map's units: after a scale
// of 2, a dx of 0.1 shifts the result by 0.2.
void Render2D::Translate(UITransform& t, float dx, float dy)
{
    t.m[4] += dx * t.m[0] + dy * t.m[2];
    t.m[5] += dx * t.m[1] + dy * t.m[3];
    t.identity = false;
}

void Render2D::ScaleAbout(UITransform& t, float sx, float sy, float ox, float oy)
{
    // Shifts the map so that the origin stays where it was. This must come before the scaling
    // below, because it needs the unscaled coefficients. From the identity, sx 2 about ox 0.5
    // gives m[4] = -0.5, and x = 0.5 still maps to 2 * 0.5 - 0.5 = 0.5.
    if (ox != 0 || oy != 0) {
        t.m[4] += (1 - sx) * ox * t.m[0] + (1 - sy) * oy * t.m[2];
        t.m[5] += (1 - sx) * ox * t.m[1] + (1 - sy) * oy * t.m[3];
    }
    t.m[0] *= sx;
    t.m[1] *= sx;
    t.m[2] *= sy;
    t.m[3] *= sy;
    t.identity = false;
}

void Render2D::RotateAbout(UITransform& t, float s, float c, float ox, float oy)
{
    // Both new columns mix both old ones, so they are computed from a copy. With y growing
    // downwards, a positive angle turns clockwise: at 90 degrees (1, 0) goes to (0, 1).
    const UITransform::Matrix old = t.m;
    t.m[0] = c * old[0] + s * old[2];
    t.m[1] = c * old[1] + s * old[3];
    t.m[2] = c * old[2] - s * old[0];
    t.m[3] = c * old[3] - s * old[1];
    // Adds the difference between where the old and the new coefficients send the origin, which
    // pins that point. From the identity, 90 degrees about (0.5, 0.5) gives an offset of (1, 0),
    // and (0.5, 0.5) maps to itself.
    if (ox != 0 || oy != 0) {
        t.m[4] += ox * (old[0] - t.m[0]) + oy * (old[2] - t.m[2]);
        t.m[5] += ox * (old[1] - t.m[1]) + oy * (old[3] - t.m[3]);
    }
    t.identity = false;
}

void Render2D::Set(UITransform& t, const UITransform::Matrix& m)
{
    t.m = m;
    // Translate, ScaleAbout and RotateAbout only clear the flag; this exact comparison is how
    // restoring a saved identity matrix brings the shorter path back.
    t.identity = m == UITransform::kIdentity;
}

void Render2D::TransformPositions(std::span<Vertex2D> vertices)
{
    const Viewport2D& v = s_viewport;
    const float w = v.x1 - v.x0;
    const float h = v.y1 - v.y0;
    if (s_xy.identity) {
        // With no transform and the whole screen as viewport, the vertices are already in screen
        // units.
        if (v.x0 == 0 && v.y0 == 0 && v.x1 == 1 && v.y1 == 1) {
            return;
        }
        for (Vertex2D& vertex : vertices) {
            vertex.x = vertex.x * w + v.x0;
            vertex.y = vertex.y * h + v.y0;
        }
        return;
    }
    const UITransform::Matrix& m = s_xy.m;
    for (Vertex2D& vertex : vertices) {
        // Both inputs are copied first, since the new y still needs the old x. The transform works
        // in the unit square and the viewport comes last: one spanning 0.25 to 0.75 puts a
        // transformed x of 1 at 0.75.
        const float x = vertex.x;
        const float y = vertex.y;
        vertex.x = (m[0] * x + m[2] * y + m[4]) * w + v.x0;
        vertex.y = (m[1] * x + m[3] * y + m[5]) * h + v.y0;
    }
}

void Render2D::TransformLinePositions(std::span<LineVertex2D> vertices)
{
    const Viewport2D& v = s_viewport;
    const float w = v.x1 - v.x0;
    const float h = v.y1 - v.y0;
    const UITransform::Matrix& m = s_xy.identity ? UITransform::kIdentity : s_xy.m;
    for (LineVertex2D& vertex : vertices) {
        const float x = vertex.x;
        const float y = vertex.y;
        vertex.x = (m[0] * x + m[2] * y + m[4]) * w + v.x0;
        vertex.y = (m[1] * x + m[3] * y + m[5]) * h + v.y0;
    }
}

void Render2D::TransformUVs(std::span<Vertex2D> vertices)
{
    // The identity is no reason to return at once here, because v must still be flipped.
    if (s_uv.identity) {
        for (Vertex2D& vertex : vertices) {
            vertex.v = 1 - vertex.v;
        }
        return;
    }
    const UITransform::Matrix& m = s_uv.m;
    for (Vertex2D& vertex : vertices) {
        const float u = vertex.u;
        const float v = vertex.v;
        vertex.u = m[0] * u + m[2] * v + m[4];
        // The flip comes after the transform, so UV animations work in the callers' orientation,
        // with v = 0 at the top.
        vertex.v = 1 - (m[1] * u + m[3] * v + m[5]);
    }
}

uint32_t Render2D::PackColor(const Color& colour, float alpha)
{
    // The alpha comes from the parameter and colour.alpha is ignored, so callers multiply in the
    // global alpha themselves. Red 1, green 0.5, blue 0 with alpha 1 packs to 0xFFFF7F00.
    return ToByte(alpha) << 24 | ToByte(colour.red) << 16 | ToByte(colour.green) << 8 |
           ToByte(colour.blue);
}

void Render2D::DrawQuad(const Prim2D& prim, std::span<Vertex2D, 4> vertices)
{
    if (!IsSceneOpen()) {
        return;
    }
    const uint32_t packed = PackColor(prim.colour, prim.colour.alpha * s_alpha);
    for (Vertex2D& vertex : vertices) {
        vertex.colour = packed;
    }
    TransformPositions(vertices);
    TransformUVs(vertices);
    // Tests the packed byte, not the float: an alpha of 0.999 truncates to 254 and is blended.
    MaterialFlags flags = !IsOpaque(packed) || prim.translucent ? kBlendedFlags : kOpaqueFlags;
    // One flag covers both axes, so clamping either of them clamps the two.
    if (prim.clampU == 1 || prim.clampV == 1) {
        flags |= Material::kClamp;
    }
    RenderDevice::Get().DrawQuads2D(DeviceTexture(prim.texture.Get()), vertices.data(), 1, flags);
}

void Render2D::DrawShadedQuad(const Prim2D& prim, std::span<Vertex2D, 4> vertices)
{
    if (!IsSceneOpen()) {
        return;
    }
    const Color& c = prim.colour;
    const float alpha = c.alpha * s_alpha;
    bool opaque = true;
    for (Vertex2D& vertex : vertices) {
        const uint32_t old = vertex.colour;
        const auto scale = [old](float factor, int shift) {
            // The old channel is already 0 to 255, so the factor applies without another 255: 200
            // at 0.5 gives 100, and 200 at 2 saturates at 255.
            return ClampByte(factor * static_cast<float>((old >> shift) & 0xff)) << shift;
        };
        vertex.colour = scale(alpha, 24) | scale(c.red, 16) | scale(c.green, 8) | scale(c.blue, 0);
        // All four corners must be opaque for the quad to skip blending.
        opaque = opaque && IsOpaque(vertex.colour);
    }
    TransformPositions(vertices);
    TransformUVs(vertices);
    MaterialFlags flags = !opaque || prim.translucent ? kBlendedFlags : kOpaqueFlags;
    if (prim.clampU == 1 || prim.clampV == 1) {
        flags |= Material::kClamp;
    }
    RenderDevice::Get().DrawQuads2D(DeviceTexture(prim.texture.Get()), vertices.data(), 1, flags);
}

void Render2D::DrawLines(int z, const Prim2D& prim, std::span<LineVertex2D> vertices)
{
    if (!IsSceneOpen()) {
        return;
    }
    const uint32_t packed = PackColor(prim.colour, prim.colour.alpha * s_alpha);
    for (LineVertex2D& vertex : vertices) {
        // The depth goes to the device as given; the transform and the viewport touch only x and
        // y.
        vertex.z = static_cast<float>(z);
        vertex.colour = packed;
    }
    TransformLinePositions(vertices);
    // Two vertices make a segment, so an odd last one is not drawn. Of the prim, only the colour
    // is used.
    RenderDevice::Get().DrawLines2D(vertices.data(), static_cast<int>(vertices.size() / 2),
                                    IsOpaque(packed) ? kOpaqueFlags : kBlendedFlags);
}

void Render2D::DrawColoredLines(int z, std::span<LineVertex2D> vertices,
                                std::span<const Color> colours)
{
    if (!IsSceneOpen()) {
        return;
    }
    // One opaque end is enough to draw without blending.
    bool anyOpaque = false;
    for (size_t i = 0; i < vertices.size(); ++i) {
        // When there are fewer colours than vertices the last one repeats: with two colours for
        // four vertices, the third and fourth take the second colour. There must be at least one
        // colour.
        const Color& colour = i < colours.size() ? colours[i] : colours.back();
        vertices[i].z = static_cast<float>(z);
        vertices[i].colour = PackColor(colour, colour.alpha * s_alpha);
        anyOpaque = anyOpaque || IsOpaque(vertices[i].colour);
    }
    TransformLinePositions(vertices);
    RenderDevice::Get().DrawLines2D(vertices.data(), static_cast<int>(vertices.size() / 2),
                                    anyOpaque ? kOpaqueFlags : kBlendedFlags);
}

void Render2D::DrawScreenRect(int z, const Color& colour, float x, float y, float width,
                              float height)
{
    if (!IsSceneOpen()) {
        return;
    }
    std::array<Vertex2D, 4> vertices;
    SetCorners(vertices, x, y, x + width, y + height, static_cast<float>(z));
    // The global alpha, the transforms and the viewport are all bypassed, so running animations do
    // not affect this rectangle.
    const uint32_t packed = PackColor(colour, colour.alpha);
    for (Vertex2D& vertex : vertices) {
        vertex.colour = packed;
    }
    RenderDevice::Get().DrawQuads2D(nullptr, vertices.data(), 1, kBlendedFlags);
}

void Render2D::DrawFlatRect(float x, float y, int z, float width, float height, const Color& colour,
                            const NTTexture& texture)
{
    Prim2D prim{.colour = colour};
    std::array<Vertex2D, 4> vertices;
    SetCorners(vertices, x, y, x + width, y + height, static_cast<float>(z));
    // Without a usable texture the prim keeps its null pixmap, and the quad is drawn in plain
    // colour.
    if (!texture.IsDefault() && texture.GetPixmap()) {
        prim.texture = texture.GetPixmap();
        prim.translucent = texture.IsTransparent();
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            vertices[i].u = uv[i][0];
            vertices[i].v = uv[i][1];
        }
    }
    DrawQuad(prim, vertices);
}

void Render2D::DrawLine(float x1, float y1, int z, const Color& colour1, float x2, float y2,
                        const Color& colour2)
{
    std::array<LineVertex2D, 2> vertices = {{{.x = x1, .y = y1}, {.x = x2, .y = y2}}};
    const bool same = colour1.red == colour2.red && colour1.green == colour2.green &&
                      colour1.blue == colour2.blue && colour1.alpha == colour2.alpha;
    // For equal colours both branches would send the device the same data; this one packs the
    // colour just once.
    if (same) {
        DrawLines(z, Prim2D{.colour = colour1}, vertices);
    } else {
        const Color colours[] = {colour1, colour2};
        DrawColoredLines(z, vertices, colours);
    }
}

Letterbox::Letterbox(const Color& colour, float fadeTime, float top, float bottom)
    : m_prim{.colour = colour}, m_fadeTime(fadeTime)
{
    SetCorners(m_top, 0, 0, 1, top, Render2D::kLetterboxDepth);
    SetCorners(m_bottom, 0, 1 - bottom, 1, kBottomBarEnd, Render2D::kLetterboxDepth);
    // The fade is timed from construction, not from the first draw.
    m_timer.Start();
}

float Letterbox::GetAlpha()
{
    // The timer stops itself once the fade is over, so from then on the bars are fully opaque
    // without further timing.
    if (!m_timer.IsRunning()) {
        return 1;
    }
    const float elapsed = MicrosecondsToSeconds(m_timer.Elapsed());
    if (elapsed >= m_fadeTime) {
        m_timer.Stop();
        return 1;
    }
    // One minus the seconds left: with a fade time of 3, the alpha is 0 until 2 s and 0.5 at 2.5
    // s. A fade time below 1 starts part way up, 0.5 for instance at 0.5.
    return std::max(0.0f, 1 - (m_fadeTime - elapsed));
}

void Letterbox::Draw()
{
    // The fade replaces the alpha of the colour given at construction; DrawQuad then multiplies in
    // the global alpha.
    m_prim.colour.alpha = GetAlpha();
    // The device maps the vertices in place, so each bar is drawn from a copy.
    std::array<Vertex2D, 4> bar = m_top;
    Render2D::DrawQuad(m_prim, bar);
    bar = m_bottom;
    Render2D::DrawQuad(m_prim, bar);
}

void Render2D::DrawLetterbox(const Color& colour, float fadeTime, float top, float bottom)
{
    // Bars already showing are dropped, so a repeated call starts the fade again. Nothing is drawn
    // until RenderLetterbox runs.
    StopLetterbox();
    s_letterbox = new (AllocKind::Game) Letterbox(colour, fadeTime, top, bottom);
}

void Render2D::StopLetterbox()
{
    delete std::exchange(s_letterbox, nullptr);
}

void Render2D::RenderLetterbox()
{
    if (s_letterbox) {
        s_letterbox->Draw();
    }
}

// Takes ownership of the animation. A null one, from a failed allocation, leaves no animation
// running, though the colour is still recorded.
void Render2D::ReplaceFullColorAnim(Anim2D* animation, const Color& colour)
{
    StopFullColorAnim();
    s_fullColorAnim = animation;
    s_fullColor = colour;
    if (animation) {
        animation->Start();
    }
}

namespace {

/// The full-screen colour animation's name, in the two forms that script-facing names take.
const SymbolPair kFullColorAnimName{"fullcoloranim"_sym, "FullColorAnim"_sym};

/// A colour animation whose table could be made, or null.
Anim2D* MakeColorAnim(int32_t keyCount, int32_t loopKey)
{
    auto* animation = new (AllocKind::Game) Anim2D(4, keyCount);
    // An empty first key means that the key table could not be allocated. The pointer is cleared
    // along with the delete, so the set-up below is skipped and the caller gets null.
    if (animation && animation->GetKey(0).empty()) {
        delete std::exchange(animation, nullptr);
    }
    if (animation) {
        animation->SetLoopStart(loopKey);
        animation->SetName(kFullColorAnimName.display);
    }
    return animation;
}

// The alpha is given apart from the colour, so a key can be clear yet keep the same red, green and
// blue; a fade then changes only the alpha. The duration is the time from this key to the next.
void SetColorKey(Anim2D& animation, int32_t key, const Color& colour, float alpha, float duration)
{
    const float values[] = {colour.red, colour.green, colour.blue, alpha};
    animation.SetKey(key, values, duration);
}

}  // namespace

void Render2D::StartFullColorAnim(const Color& colour, bool loop, float delay, float fadeIn,
                                  float hold, float fadeOut)
{
    constexpr float kClearTail = 0.1f;
    StopFullColorAnim();
    // Looping starts at key 1, past the initial delay. With delay 1, fade-in 0.5, hold 2 and
    // fade-out 0.5, the keys with the tail last 4.1 s.
    Anim2D* animation = MakeColorAnim(5, loop ? 1 : Anim2D::kNoLoop);
    if (animation) {
        SetColorKey(*animation, 0, colour, 0, delay);
        SetColorKey(*animation, 1, colour, 0, fadeIn);
        SetColorKey(*animation, 2, colour, colour.alpha, hold);
        SetColorKey(*animation, 3, colour, colour.alpha, fadeOut);
        SetColorKey(*animation, 4, colour, 0, kClearTail);
    }
    ReplaceFullColorAnim(animation, colour);
}

void Render2D::StartScreenFade(const Color& colour, float duration)
{
    constexpr float kHold = 1.0f;
    Color start = colour;
    start.alpha = 0;
    // Must be read before StopFullColorAnim clears the pointer. s_fullColor is the colour the
    // running animation was started with, not its value at this moment.
    if (s_fullColorAnim) {
        start = s_fullColor;
    }
    StopFullColorAnim();
    // The loop starts at the last key, which equals the one before it, so the final colour holds
    // until something stops the animation.
    Anim2D* animation = MakeColorAnim(3, 2);
    if (animation) {
        SetColorKey(*animation, 0, start, start.alpha, duration);
        SetColorKey(*animation, 1, colour, colour.alpha, kHold);
        SetColorKey(*animation, 2, colour, colour.alpha, kHold);
    }
    ReplaceFullColorAnim(animation, colour);
}

void Render2D::StopFullColorAnim()
{
    Anim2DDeleter()(std::exchange(s_fullColorAnim, nullptr));
}

void Render2D::SuspendFullColorAnim()
{
    // There is a single parking slot: suspending again before a resume frees what the first call
    // parked.
    Anim2DDeleter()(std::exchange(s_parkedAnim, nullptr));
    s_parkedAnim = std::exchange(s_fullColorAnim, nullptr);
    s_parkedColor = s_fullColor;
    if (s_parkedAnim) {
        s_parkedAnim->Stop();
    }
}

void Render2D::ResumeFullColorAnim()
{
    // Anything started during the suspension is freed. With nothing parked, no animation runs
    // afterwards.
    StopFullColorAnim();
    s_fullColorAnim = std::exchange(s_parkedAnim, nullptr);
    s_fullColor = s_parkedColor;
    if (s_fullColorAnim) {
        s_fullColorAnim->Start();
    }
}

void Render2D::RenderFullColorAnim()
{
    if (!s_fullColorAnim) {
        return;
    }
    float values[4] = {};
    s_fullColorAnim->Evaluate(values);
    // A clear colour draws nothing. Otherwise the quad goes through DrawQuad, so it fills the
    // screen only while the viewport and the XY transform are at their defaults.
    if (values[3] > 0) {
        Prim2D prim{.colour = {values[0], values[1], values[2], values[3]}};
        std::array<Vertex2D, 4> vertices;
        SetCorners(vertices, 0, 0, 1, 1, kFullColorDepth);
        DrawQuad(prim, vertices);
    }
}

void Render2D::RenderOverlays()
{
    RenderLetterbox();
    RenderFullColorAnim();
    if (s_showSafeFrame) {
        DrawSafeFrame();
    }
}

void Render2D::DrawSafeFrame()
{
    constexpr float kMargin = 0.075f;
    constexpr Color kWhite{1, 1, 1, 1};
    // The viewport is global, so a copy is put back at the end. The margin of 0.075 on each side
    // leaves 1 - 0.15 = 0.85 of the screen, and the unit square's edges then land on that frame.
    const Viewport2D saved = s_viewport;
    SetViewport2D(kMargin, kMargin, 1 - 2 * kMargin, 1 - 2 * kMargin);
    // Corners appear twice because the vertices are read in pairs, one pair to an edge.
    std::array<LineVertex2D, 8> edges = {{{.x = 0, .y = 0},
                                          {.x = 1, .y = 0},
                                          {.x = 1, .y = 0},
                                          {.x = 1, .y = 1},
                                          {.x = 1, .y = 1},
                                          {.x = 0, .y = 1},
                                          {.x = 0, .y = 1},
                                          {.x = 0, .y = 0}}};
    DrawLines(kSafeFrameDepth, Prim2D{.colour = kWhite}, edges);
    s_viewport = saved;
}

void Render2D::Reset()
{
    StopLetterbox();
    StopFullColorAnim();
    // A suspended animation is owned here too, and StopFullColorAnim frees only the running one.
    Anim2DDeleter()(std::exchange(s_parkedAnim, nullptr));
    s_viewport = {};
    s_xy = {};
    s_uv = {};
    s_alpha = 1;
    s_showSafeFrame = false;
}

}  // namespace game
