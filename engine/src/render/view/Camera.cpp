/*
 * Converts an object's placement into the camera's axes, and gathers a viewport and an optional
 * camera into the parameters of a scene.
 */
#include "render/view/Camera.h"

#include "render/view/Viewport.h"

namespace qelRender {

Vec4 Camera::GetForward() const
{
    return MatrixTransformDirection(m_matrix, -kAxisZ);
}

void Camera::SetFromPositionAndEuler(const Vec4& position, const Vec4& angles)
{
    const Mat44 object = EulerToMatrix(angles);
    // The camera's right is the object's -y, its up is z and its back is -x, so its view along -z
    // follows the object's x.
    m_matrix = MatrixFromAxes(-object[1], object[2], -object[0]);
    m_matrix.SetTranslation(position);
}

SceneParams MakeSceneParams(const Viewport& viewport, const Camera* camera, SceneMode mode)
{
    SceneParams params{.x = viewport.GetX(),
                       .y = viewport.GetY(),
                       .w = viewport.GetWidth(),
                       .h = viewport.GetHeight(),
                       .depthNear = viewport.GetDepthNear(),
                       .depthFar = viewport.GetDepthFar(),
                       .mode = mode};
    // Without a camera, the clip distances, field of view, aspect and matrix keep the defaults of
    // SceneParams.
    if (camera) {
        params.nearClip = camera->GetNear();
        params.farClip = camera->GetFar();
        params.fov = camera->GetFov();
        params.aspect = camera->GetAspect();
        params.camera = camera->GetMatrix();
    }
    return params;
}

}  // namespace qelRender
