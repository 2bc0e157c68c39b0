#pragma once

#include "render/ColourLevels.h"
#include "render/device/SceneView.h"

namespace qelRender {

/// The device's lights, fog and bend vectors, and the blocks in which they go to VU1. A block lies
/// in the frame list, and is null when the open frame has none.
class Lighting {
public:
    void SetAmbient(float red, float green, float blue);
    void SetDirectional(int index, const DirectionalLight* light);
    void SetModulation(float red, float green, float blue, float alpha);
    void SetGlow(const Vec4* position, const Vec4& colour, float radius);
    void SetConstant(int index, const Vec4& vector);
    void SetFog(const FogParams& fog) { m_fog = fog; }

    void BeginFrame() { m_shBlock = nullptr; }
    void BeginScene(FrameList& list, const SceneView& view);
    void WriteGlowBlock(FrameList& list, const SceneView& view);
    void WriteSHBlock(FrameList& list, std::span<const Vec4, kSHCoefficientCount> coefficients);
    /// The directional lights as an object with this matrix sees them.
    const host::Qword* WriteDirectionalBlock(FrameList& list, const Mat44& object) const;

    const host::Qword* GetSHBlock() const { return m_shBlock; }
    const host::Qword* GetConstantBlock(int firstIndex) const
    {
        return m_constantBlock + firstIndex;
    }
    /// Null unless the glow reaches the sphere.
    const host::Qword* GetGlowBlock(const Vec4& centre, float radius) const;

    ColourLevels GetAmbient() const { return m_ambient; }
    ColourLevels Modulate(ColourLevels colour) const;
    const FogParams& GetFog() const { return m_fog; }
    host::gs::FogColour GetFogColour() const;

private:
    struct Glow {
        Vec4 position;
        Vec4 colour;
        float radius;
    };

    FogParams m_fog{.near = 500, .far = 1000, .blue = 1};
    ColourLevels m_ambient{0, 0, 0};
    ColourLevels m_modulation;
    Vec4 m_towardsLights[kDirectionalLightCount];
    Vec4 m_lightLevels[kDirectionalLightCount];
    std::optional<Glow> m_glow;
    Vec4 m_constants[kVu1ConstantCount];

    const host::Qword* m_glowBlock = nullptr;
    const host::Qword* m_shBlock = nullptr;
    const host::Qword* m_constantBlock = nullptr;
};

}  // namespace qelRender
