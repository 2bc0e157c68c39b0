#pragma once

#include "render/RenderTypes.h"
#include "render/device/Culling.h"
#include "render/device/FrameList.h"

#include <optional>

namespace qelRender {

/// Takes (x / w, y / w, z / w, w) of a point in clip space to the GS's x, y, depth and fog.
struct ScreenConstants {
    Vec4 scale;
    Vec4 offset;
};

/// The matrices and volumes of the current scene.
///
/// Clip space spans the whole of the GS's drawing space, of which the viewport is a small part, so
/// that few triangles need to be cut.
class SceneView {
public:
    void Set(const SceneParams& params, const FogParams& fog);
    /// Links in the packet that gives VU1 the scene's matrices.
    void Upload(FrameList& list) const;

    void SetOverride(const Mat44& camera) { m_overrideView = MatrixInverseRigid(camera); }
    void SetClipRect(float x0, float x1, float y0, float y1);

    Vec4 ProjectPoint(const Vec4& point) const;
    bool IsSphereOutside(const Mat44& matrix, const Vec4& centre, float radius) const;

    bool IsPerspective() const { return m_params.fov > 0; }
    const Mat44& GetCamera() const { return m_params.camera; }
    const Mat44& GetProjection() const { return m_projection; }
    const Mat44& GetWorldToView() const { return m_worldToView; }
    const Mat44& GetScreenToWorld() const { return m_screenToWorld; }
    const Mat44& GetScreenToClip() const { return m_screenToClip; }
    const ScreenConstants& GetScreenConstants() const { return m_screenConstants; }

    // As things are drawn, which is through the override if there is one.

    const Mat44& GetWorldToClip() const { return m_drawnWorldToClip; }
    /// A point's distance in front of the camera; 1 in an orthographic scene.
    float GetDepth(const Vec4& point) const
    {
        return MatrixTransformVec4(m_drawnWorldToClip, AsPoint(point)).w;
    }
    /// To spaces in which the viewport, and the clip rectangle, reach from -w to w.
    const Mat44& GetWorldToViewport() const { return m_worldToViewport; }
    const Mat44& GetWorldToClipRect() const { return m_worldToClipRect; }

private:
    /// A rectangle of a space whose x and y are divided by w.
    struct Window {
        /// Makes the window reach from -w to w.
        Mat44 GetZoom() const;

        float centreX, centreY;
        float reachX, reachY;
    };

    Window GetViewportInClipSpace() const;
    /// These set the projection and the way to clip space, and return the way from the screen.
    Mat44 SetPerspective(const Window& viewport);
    Mat44 SetOrthographic(const Window& viewport);
    void SetScreenConstants(const FogParams& fog);
    void SetFrustum(float x0, float x1, float y0, float y1);

    SceneParams m_params;
    std::optional<Mat44> m_overrideView;
    Mat44 m_projection;
    Mat44 m_worldToView, m_viewToClip, m_worldToClip;
    Mat44 m_drawnWorldToView, m_drawnWorldToClip;
    Mat44 m_worldToViewport, m_worldToClipRect;
    Mat44 m_screenToWorld, m_screenToClip;
    ScreenConstants m_screenConstants;
    ConvexVolume m_frustum;
};

}  // namespace qelRender
