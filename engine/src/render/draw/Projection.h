#pragma once

#include "render/device/Scene.h"

namespace qelRender {

class RenderObject;

/// The shadow or texture that is being projected onto the scene's objects.
class Projection {
public:
    /// Draws the casters, as the light sees them, into a target that the receivers subtract.
    void BeginShadow(Scene& scene, const ShadowParams& shadow);
    /// The receivers add the texture.
    void BeginTexture(Scene& scene, Texture& texture, const ShadowVolume& volume);
    void End() { m_target = nullptr; }

    void DrawReceiver(Scene& scene, const RenderObject& object, const Mat44& matrix) const;

    /// Everything is outside when nothing is being projected.
    bool IsSphereOutside(const Mat44& matrix, const Vec4& centre, float radius) const;
    bool IsBoxOutside(const Mat44& matrix, const Vec4& min, const Vec4& max) const;

private:
    /// False for a volume with nothing in it.
    bool SetVolume(const ShadowVolume& volume);
    Mat44 GetCasterMatrix(const ShadowParams& shadow) const;
    void DrawCaster(Scene& scene, const ShadowCaster& caster, const Mat44& worldToTarget) const;

    Texture* m_target = nullptr;
    RenderState m_key;
    /// From the world to (s q, t q, q), where q is 1 at the volume's near end.
    Mat44 m_projector;
    /// From the world to the volume's clip space, whose w is that q.
    Mat44 m_worldToVolume;
    ConvexVolume m_planes;
};

}  // namespace qelRender
