#pragma once

#include "core/math/Mat44.h"
#include "core/object/RefCounted.h"
#include "render/RenderTypes.h"

namespace qelRender {

class Viewport;

/// A perspective projection and its place in the world. It looks along its -z with y up.
class Camera : public RefCounted {
public:
    /// `fov` is the vertical field of view in radians, and `aspect` width over height.
    Camera(float fov, float aspect, float near, float far)
        : m_fov(fov), m_aspect(aspect), m_near(near), m_far(far)
    {
    }

    float GetFov() const { return m_fov; }
    void SetFov(float fov) { m_fov = fov; }
    float GetAspect() const { return m_aspect; }
    float GetNear() const { return m_near; }
    float GetFar() const { return m_far; }
    void SetFar(float far) { m_far = far; }

    /// Camera to world.
    const Mat44& GetMatrix() const { return m_matrix; }
    void SetMatrix(const Mat44& matrix) { m_matrix = matrix; }
    const Vec4& GetPosition() const { return m_matrix[3]; }
    Vec4 GetForward() const;

    /// Looks along the x axis of an object so placed, with that object's z up.
    void SetFromPositionAndEuler(const Vec4& position, const Vec4& angles);

private:
    Mat44 m_matrix;
    float m_fov, m_aspect;
    float m_near, m_far;
};

/// The scene that shows in `viewport` what `camera` sees; an orthographic one without a camera.
SceneParams MakeSceneParams(const Viewport& viewport, const Camera* camera, SceneMode mode);

}  // namespace qelRender
