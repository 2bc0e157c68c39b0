/*
 * Derives a scene's matrices, depth and fog constants and culling planes from its parameters.
 * `Set` does it all in one pass, where each step uses the results of those before it; `Upload`
 * then sends VU1 the matrices, and `SetClipRect` may narrow the area afterwards. Matrices multiply
 * row vectors, so products read from left to right. Two sets are kept: one for the scene's camera,
 * used by culling and point queries, and one for drawing, which an override can replace.
 */
#include "render/device/SceneView.h"

#include "platform/graphics/microprograms/Vu1Layout.h"
#include "render/device/GsMemory.h"

namespace qelRender {

using namespace host;

namespace {

constexpr float kDrawingSize = 2 * kDrawingCentre;

}  // namespace

void SceneView::Set(const SceneParams& params, const FogParams& fog)
{
    // Comes first, because the helpers below read the stored parameters.
    m_params = params;
    const Window viewport = GetViewportInClipSpace();
    const Mat44 screenToView =
        IsPerspective() ? SetPerspective(viewport) : SetOrthographic(viewport);
    SetScreenConstants(fog);

    m_worldToView = MatrixInverseRigid(params.camera);
    m_worldToClip = m_worldToView * m_viewToClip;
    m_screenToWorld = screenToView * params.camera;
    m_screenToClip = m_screenToWorld * m_worldToClip;

    // Taking the override out leaves it empty, so it lasts for one scene.
    m_drawnWorldToView = std::exchange(m_overrideView, std::nullopt).value_or(m_worldToView);
    m_drawnWorldToClip = m_drawnWorldToView * m_viewToClip;
    m_worldToViewport = m_drawnWorldToClip * viewport.GetZoom();
    // Drops the last scene's clip rectangle. It needs `m_worldToViewport`, so it must come last.
    SetClipRect(0, 1, 0, 1);
}

// Example: 512 pixels in a drawing space of 4096 give 0.125. The full viewport then has centre 0
// and reach 0.125; its right half (x 0.5, w 0.5) has centre and reach 0.0625, spanning 0 to 0.125.
SceneView::Window SceneView::GetViewportInClipSpace() const
{
    const SceneParams& p = m_params;
    const float width = static_cast<float>(p.width) / kDrawingSize;
    const float height = static_cast<float>(p.height) / kDrawingSize;
    return {.centreX = width * (2 * p.x + p.w - 1),
            .centreY = height * (2 * p.y + p.h - 1),
            .reachX = width * p.w,
            .reachY = height * p.h};
}

Mat44 SceneView::Window::GetZoom() const
{
    // Keeps the scale finite for an empty window.
    constexpr float kSmallestReach = 1e-6f;

    const float scaleX = 1 / std::max(reachX, kSmallestReach);
    const float scaleY = 1 / std::max(reachY, kSmallestReach);
    // The last row is multiplied by w, so the shift holds before the division. For the span 0 to
    // 0.125, the scale is 16 and the shift -1, which gives -1 to 1.
    return {{{scaleX, 0, 0, 0},
             {0, scaleY, 0, 0},
             kAxisZ,
             {-centreX * scaleX, -centreY * scaleY, 0, 1}}};
}

Mat44 SceneView::SetPerspective(const Window& viewport)
{
    const float near = m_params.nearClip, far = m_params.farClip;
    const float reachY = std::tan(m_params.fov / 2);
    const float reachX = reachY * m_params.aspect;

    // The whole field of view, which the matrix halves itself: given half, sprites, which are
    // sized by this matrix, would come out over twice the size of a quad in their place.
    m_projection = MatrixPerspective(m_params.fov, m_params.aspect, near, far);
    // The camera looks down -z, so the -1 makes w the distance in front of it. After division,
    // depth is -1 at the near plane and 1 at the far one. Y is negated because it runs down the
    // screen.
    m_viewToClip = {{{SafeDivide(viewport.reachX, reachX), 0, 0, 0},
                     {0, SafeDivide(-viewport.reachY, reachY), 0, 0},
                     {-viewport.centreX, -viewport.centreY, SafeDivide(far + near, near - far), -1},
                     {0, 0, SafeDivide(2 * near * far, near - far), 0}}};
    // Takes (x, y, 1), with x and y from 0 to 1, to the point at distance 1: (0.5, 0.5, 1) becomes
    // (0, 0, -1). Scale all three by a distance to go deeper.
    return {{{2 * reachX, 0, 0, 0}, {0, -2 * reachY, 0, 0}, {-reachX, reachY, -1, 0}, kOrigin}};
}

Mat44 SceneView::SetOrthographic(const Window& viewport)
{
    const SceneParams& p = m_params;
    const float depthScale = SafeDivide(-2, p.farClip - p.nearClip);

    m_projection =
        MatrixScaling({SafeDivide(2, static_cast<float>(p.width)),
                       SafeDivide(2, static_cast<float>(p.height)), SafeDivide(-1, p.farClip)});
    // Here w stays 1. With near 0 and far 100 the depth scale is -0.02, so z 0 gives -1 and z -100
    // gives 1.
    m_viewToClip = {{{SafeDivide(2 * viewport.reachX, p.orthoWidth), 0, 0, 0},
                     {0, SafeDivide(-2 * viewport.reachY, p.orthoHeight), 0, 0},
                     {0, 0, depthScale, 0},
                     {viewport.centreX, viewport.centreY, depthScale * p.nearClip - 1, 1}}};
    // Unlike in perspective, x and y do not scale with the distance, which is simply the third
    // coordinate.
    return {{{p.orthoWidth, 0, 0, 0},
             {0, -p.orthoHeight, 0, 0},
             -kAxisZ,
             {-p.orthoWidth / 2, p.orthoHeight / 2, 0, 1}}};
}

void SceneView::SetScreenConstants(const FogParams& fog)
{
    constexpr float kNearestDepth = 0xff'ffff;
    // The far end stays a twentieth of the near end's value clear of the cleared buffer's 0.
    constexpr float kFarShare = 0.05f;
    // This is the remaining 0.95 of the nearest depth, so that a `depthFar` of 0 still ends just
    // short of it.
    constexpr float kFarRange = 15938354;
    constexpr float kClear = 255;
    constexpr float kThinnestFog = 0.001f;

    // Nearer means larger: `depthNear` 0 gives 0xffffff. The scale and offset below map -1 to
    // `near` and 1 to `far`.
    const float near = (1 - m_params.depthNear) * kNearestDepth;
    const float far = (1 - m_params.depthFar) * kFarRange + kFarShare * near;
    float fogScale = 0, fogOffset = kClear;
    if (fog.enabled) {
        // Fog falls from 255 at `fog.near` to 0 at `fog.far`: for 10 and 60, the scale is -5.1 and
        // the offset 306. Equal distances would divide by zero, so they get a very steep ramp
        // instead.
        fogScale = kClear / (fog.near == fog.far ? -kThinnestFog : fog.near - fog.far);
        fogOffset = -fog.far * fogScale;
    }
    m_screenConstants = {.scale = {kDrawingCentre, kDrawingCentre, (far - near) / 2, fogScale},
                         .offset = {kDrawingCentre, kDrawingCentre, (far + near) / 2, fogOffset}};
}

void SceneView::Upload(FrameList& list) const
{
    const Vec4 clipToViewScale{SafeDivide(1, m_viewToClip[0].x), SafeDivide(1, m_viewToClip[1].y),
                               SafeDivide(1, m_viewToClip[2].z)};

    PacketWriter out(list.Reserve(1 + SceneData::kSize));
    out.Tag(DmaTag::Next(SceneData::kSize), VifCode::SetCycle(1, 1),
            VifCode::Unpack(UnpackFormat::V4x32, SceneData::kSize, SceneData::kWorldToView));
    // One unpack fills the whole block, so the order and total size must match `SceneData`.
    out.Write(m_drawnWorldToView, m_drawnWorldToClip, m_viewToClip[3], clipToViewScale);
    list.Link(out.GetStart());
}

// Takes fractions of the viewport, not of the screen. From 0.5 to 1, centre and reach are both
// 0.5, which is the right half of -1 to 1. The drawn matrices are used here, while the frustum
// follows the scene's camera.
void SceneView::SetClipRect(float x0, float x1, float y0, float y1)
{
    const Window rect{
        .centreX = x0 + x1 - 1, .centreY = y0 + y1 - 1, .reachX = x1 - x0, .reachY = y1 - y0};
    m_worldToClipRect = m_worldToViewport * rect.GetZoom();
    if (IsPerspective()) {
        SetFrustum(x0, x1, y0, y1);
    }
}

void SceneView::SetFrustum(float x0, float x1, float y0, float y1)
{
    const float reachY = std::tan(m_params.fov / 2);
    const float reachX = reachY * m_params.aspect;
    // Turns the normal into world space, then corrects the plane's distance for the camera's
    // position.
    const auto toWorld = [&](const Vec4& plane) {
        const Vec4 normal = MatrixTransformDirection(GetCamera(), plane);
        return WithW(normal, plane.w - Dot(normal, GetCamera().GetTranslation()));
    };
    // The planes face inwards: a point at distance d gives d - `nearClip` for the near plane,
    // positive inside.
    m_frustum.SetPlanes(
        toWorld({1, 0, reachX * (2 * x0 - 1), 0}), toWorld({-1, 0, -reachX * (2 * x1 - 1), 0}),
        toWorld({0, -1, -reachY * (1 - 2 * y0), 0}), toWorld({0, 1, reachY * (1 - 2 * y1), 0}),
        toWorld({0, 0, -1, -m_params.nearClip}), toWorld({0, 0, 1, m_params.farClip}));
}

Vec4 SceneView::ProjectPoint(const Vec4& point) const
{
    // Rescales from the drawing space to the screen, with 0 to 1 across it. Depth is flipped, so
    // near gives 1 and far 0; w always ends up as 1.
    constexpr Vec4 kClipToScreen{float{kDrawingCentre} / kScreenWidth,
                                 float{kDrawingCentre} / kScreenHeight, -0.5f, 0};
    constexpr Vec4 kScreenCentre{0.5f, 0.5f, 0.5f, 1};

    const Vec4 clip = MatrixTransformVec4(m_worldToClip, AsPoint(point));
    return SafeDivide(MultiplyLanes(clip, kClipToScreen), clip.w) + kScreenCentre;
}

bool SceneView::IsSphereOutside(const Mat44& matrix, const Vec4& centre, float radius) const
{
    // An orthographic scene leaves `m_frustum` as it was, so the planes must not be read then and
    // nothing counts as outside.
    return IsPerspective() && m_frustum.IsSphereOutside(matrix, centre, radius);
}

}  // namespace qelRender
