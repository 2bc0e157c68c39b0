/*
 * Holds the main view, moves the listener along with the camera and projects world points onto the
 * screen. Render passes the view's viewport, camera and cell memory to the installed cell
 * renderer, and does nothing without a renderer or a main render world. The renderer and the main
 * view are globals of this file, set through the free functions.
 */
#include "render/view/View.h"

#include "render/view/RenderWorld.h"

#include <utility>

namespace qelRender {
namespace {

constexpr float kAspect = 1.333f;
constexpr float kNearClip = 4;
constexpr float kFarClip = 4000;
/// The 2D scene has the depth range in front of this.
constexpr float kDepthNear = 0.001f;

View* s_mainView = nullptr;
CellRenderer s_cellRenderer = nullptr;

}  // namespace

void SetCellRenderer(CellRenderer renderer)
{
    s_cellRenderer = renderer;
}

// The inverse is computed from m_axisConversion, so that member must stay declared before it.
View::View(float fieldOfView)
    : m_fieldOfView(fieldOfView),
      m_viewport(0, 0, 1, 1, kDepthNear, 1),
      m_camera(fieldOfView, kAspect, kNearClip, kFarClip),
      m_axisConversion(MatrixFromAxes(-kAxisY, kAxisZ, -kAxisX)),
      m_axisConversionInverse(MatrixInverseRigid(m_axisConversion))
{
}

void View::SetCameraMatrix(const Mat44& matrix)
{
    m_camera.SetMatrix(matrix);
    if (!m_listenerPlacement) {
        return;
    }
    Mat44 listener = matrix;
    if (m_listenerCreature) {
        // The creature is held weakly, so its position is read only while it lives. The listener
        // still turns with the camera.
        listener.SetTranslation(*m_listenerPosition);
    }
    m_listenerPlacement->PlaceListener(listener);
}

void View::SetListenerCreature(RefCounted* creature, const Vec4* position)
{
    assert(position || !creature);
    m_listenerCreature = creature;
    m_listenerPosition = position;
}

bool View::WorldToScreen(const Vec4& position, std::span<float, 2> screen) const
{
    constexpr float kSmallestDepth = 0.0001f;

    const Vec4 inView = MatrixTransformPoint(MatrixInverseRigid(m_camera.GetMatrix()), position);
    const Vec4 projected =
        MatrixTransformPoint(MatrixPerspective(m_camera.GetFov(), m_camera.GetAspect(),
                                               m_camera.GetNear(), m_camera.GetFar()),
                             inView);
    if (projected.z < kSmallestDepth) {
        return false;
    }
    // The divisor is the projected depth and not the distance, which pushes near points outwards.
    const float scale = 0.5f / projected.z;
    // A point whose projected x equals its projected depth gets 0.5 + 0.5 and lands on the right
    // edge, 640. As y is flipped, the same case there gives 0, the top.
    screen[0] = (projected.x * scale + 0.5f) * kProjectionWidth;
    screen[1] = (0.5f - projected.y * scale) * kProjectionHeight;
    return true;
}

void View::Render()
{
    RenderWorld* world = GetMainRenderWorld();
    if (s_cellRenderer && world) {
        s_cellRenderer(m_viewport, &m_camera, *world, &m_cellSearchMemory);
    }
}

View* GetMainView()
{
    return s_mainView;
}

void SetMainView(View* view)
{
    // The new view is in place before the old one is deleted, so code run by that destructor
    // already finds the new one.
    delete std::exchange(s_mainView, view);
}

void DestroyMainView()
{
    SetMainView(nullptr);
}

}  // namespace qelRender
