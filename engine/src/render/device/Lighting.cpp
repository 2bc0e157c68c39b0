/*
 * Keeps the light and fog settings, and turns them into the blocks that draws refer to in the
 * frame list. The setters store values; BeginScene and the Write methods copy them into the open
 * list. A pointer to a block is good only for the frame it was written in, so BeginFrame forgets
 * the SH block, and BeginScene writes the constants, and the glow if there is one, again for each
 * scene.
 */
#include "render/device/Lighting.h"

#include "platform/graphics/microprograms/Vu1Layout.h"

namespace qelRender {

using namespace host;

namespace {

constexpr float kFull = ColourLevels::kFull;

ColourLevels ToCappedLevels(const Vec4& colour)
{
    const Vec4 capped = Min(colour, {1, 1, 1, 1});
    return ToColourLevels(capped.x, capped.y, capped.z, capped.w);
}

/// The matrix M for which n M n, with n a normal whose w is 1, is the irradiance in one channel
/// (Ramamoorthi and Hanrahan, "An Efficient Representation for Irradiance Environment Maps").
Mat44 GetIrradianceForm(std::span<const Vec4, kSHCoefficientCount> coefficients, int channel)
{
    // c2 is halved because n M n meets each linear term twice, once in the last row and once in
    // the last column: x gets 2 * c2 * l(X), which is 1.023328 * l(X).
    constexpr float c1 = 0.429043f, c2 = 1.023328f / 2, c3 = 0.743125f, c4 = 0.886227f,
                    c5 = 0.247708f;
    enum Basis { One, Y, Z, X, XY, YZ, ZZ, XZ, XXMinusYY };

    const auto l = [&](Basis basis) { return coefficients[basis][channel]; };
    return {{{c1 * l(XXMinusYY), c1 * l(XY), c1 * l(XZ), c2 * l(X)},
             {c1 * l(XY), -c1 * l(XXMinusYY), c1 * l(YZ), c2 * l(Y)},
             {c1 * l(XZ), c1 * l(YZ), c3 * l(ZZ), c2 * l(Z)},
             {c2 * l(X), c2 * l(Y), c2 * l(Z), c4 * l(One) - c5 * l(ZZ)}}};
}

}  // namespace

void Lighting::SetAmbient(float red, float green, float blue)
{
    m_ambient = ToCappedLevels({red, green, blue, 1});
}

void Lighting::SetDirectional(int index, const DirectionalLight* light)
{
    if (index >= 0 && index < kDirectionalLightCount) {
        // Negated, so that the dot product with a normal is positive where the surface faces the
        // light. A null light becomes zeros, as the block has a place for each light.
        m_towardsLights[index] = light ? -light->direction : g_vecZero;
        m_lightLevels[index] =
            light ? AsDirection(Min(light->colour, g_vecOne) * kFull) : g_vecZero;
    }
}

void Lighting::SetModulation(float red, float green, float blue, float alpha)
{
    m_modulation = ToCappedLevels({red, green, blue, alpha});
}

void Lighting::SetGlow(const Vec4* position, const Vec4& colour, float radius)
{
    // WriteGlowBlock divides by the radius, so a radius of zero or less must count as no glow.
    m_glow = position && radius > 0 ? std::optional(Glow{*position, colour, radius}) : std::nullopt;
    m_glowBlock = nullptr;
}

void Lighting::SetConstant(int index, const Vec4& vector)
{
    if (index >= 0 && index < kVu1ConstantCount) {
        m_constants[index] = AsDirection(vector);
    }
}

void Lighting::BeginScene(FrameList& list, const SceneView& view)
{
    // This is a copy, so a constant set during a scene first shows in the next one.
    m_constantBlock = list.Store<Vec4>(m_constants);
    WriteGlowBlock(list, view);
}

void Lighting::WriteGlowBlock(FrameList& list, const SceneView& view)
{
    if (m_glow) {
        const Vec4 position = MatrixTransformVec4(view.GetWorldToClip(), AsPoint(m_glow->position));
        const Vec4 block[PartData::kGlowSize] = {WithW(position, m_glow->radius),
                                                 WithW(m_glow->colour * kFull, 1 / m_glow->radius)};
        m_glowBlock = list.Store<Vec4>(block);
    }
}

void Lighting::WriteSHBlock(FrameList& list,
                            std::span<const Vec4, kSHCoefficientCount> coefficients)
{
    PacketWriter out(list.Reserve(PartData::kSHLightsSize));
    out.Write(GetIrradianceForm(coefficients, 0), GetIrradianceForm(coefficients, 1),
              GetIrradianceForm(coefficients, 2), g_vecOne * kFull);
    m_shBlock = out.GetStart();
}

const Qword* Lighting::WriteDirectionalBlock(FrameList& list, const Mat44& object) const
{
    PacketWriter out(list.Reserve(PartData::kDirectionalLightsSize));
    // Each row holds one object axis against the three lights, which gives the directions in
    // object space, component by component. Normalizing takes the object's scale out.
    for (const Vec4& scaledAxis : {object[0], object[1], object[2]}) {
        const Vec4 axis = Normalize(scaledAxis);
        out.Write(Vec4{Dot(axis, m_towardsLights[0]), Dot(axis, m_towardsLights[1]),
                       Dot(axis, m_towardsLights[2])});
    }
    out.Write(m_lightLevels);
    return out.GetStart();
}

const Qword* Lighting::GetGlowBlock(const Vec4& centre, float radius) const
{
    // With radii of 3 and 2, a distance of 4 reaches (16 < 25), but 5 does not, since the spheres
    // then merely touch.
    const bool reaches =
        m_glow && DistanceSquared(m_glow->position, centre) < Square(m_glow->radius + radius);
    return reaches ? m_glowBlock : nullptr;
}

ColourLevels Lighting::Modulate(ColourLevels colour) const
{
    // The product is formed as an int, so it does not wrap at 255; a full modulation leaves the
    // level unchanged.
    const auto scale = [](uint8_t a, uint8_t b) -> uint8_t { return a * b / ColourLevels::kFull; };
    return {scale(colour.red, m_modulation.red), scale(colour.green, m_modulation.green),
            scale(colour.blue, m_modulation.blue), scale(colour.alpha, m_modulation.alpha)};
}

gs::FogColour Lighting::GetFogColour() const
{
    return {ToByte(m_fog.red * UINT8_MAX), ToByte(m_fog.green * UINT8_MAX),
            ToByte(m_fog.blue * UINT8_MAX)};
}

}  // namespace qelRender
