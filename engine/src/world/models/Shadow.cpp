/*
 * Works out the quad and the light's distance for a shadow that one or more render objects cast,
 * and manages a list of such shadows. Each part owns its matrices, and the caster list points into
 * them. Update must run after the matrices are posed and before DrawShadowCall, which passes the
 * parameters on as they stand.
 */
#include "world/models/Shadow.h"

#include "core/math/Bounds.h"
#include "render/RenderDevice.h"
#include "render/model/RenderObject.h"

namespace qelScene {
namespace {

/// The quad's half-size over the casters' radius.
constexpr float kQuadMargin = 1.2f;

BoundingSphere GetWorldSphere(const ShadowCaster& caster)
{
    BoundingSphere sphere;
    caster.object->GetModel()->GetBounds(sphere.centre, sphere.radius);
    // The first matrix stands for the whole caster. SetPart keeps at least one, even for a model
    // without bones.
    return {MatrixTransformPoint(caster.matrices[0], AsPoint(sphere.centre)), sphere.radius};
}

/// The sphere about the mean of the casters' centres that holds them all.
BoundingSphere EncloseCasters(std::span<const ShadowCaster> casters)
{
    BoundingSphere all;
    for (const ShadowCaster& caster : casters) {
        all.centre += GetWorldSphere(caster).centre / static_cast<float>(casters.size());
    }
    all.centre = AsPoint(all.centre);
    // Casters at x = 0 and x = 10 with radii 2 and 3 have their centre at 5, and the radius
    // becomes the larger of 2 + 5 and 3 + 5, which is 8.
    for (const ShadowCaster& caster : casters) {
        const BoundingSphere sphere = GetWorldSphere(caster);
        all.radius = std::max(all.radius, sphere.radius + Distance(sphere.centre, all.centre));
    }
    return all;
}

}  // namespace

Shadow::Shadow(std::span<RenderObject* const> parts, int32_t width, int32_t height)
    : m_params{.volume = {.falloff = kDefaultFalloff}, .width = width, .height = height}
{
    m_parts.Resize(parts.size());
    for (int part = 0; part < GetPartCount(); ++part) {
        SetPart(part, parts[part]);
    }
}

void Shadow::SetPart(int part, RenderObject* object)
{
    m_parts[part].object = object;
    m_parts[part].matrices.Resize(std::max(object ? object->GetModel()->GetBoneCount() : 0, 1));
    // The resize may have moved matrices that the caster list points to, so the list is made anew.
    CollectCasters();
}

void Shadow::CollectCasters()
{
    m_casters.Clear();
    for (const Part& part : m_parts) {
        if (part.object) {
            m_casters.PushBack({part.object, part.matrices.GetData()});
        }
    }
    m_params.casters = m_casters;
}

void Shadow::Update(const Vec4& lightPosition)
{
    const auto [centre, radius] = EncloseCasters(m_casters);
    const Vec4 direction = Normalize(centre - lightPosition);
    // Not of unit length: the quad shrinks as the light comes to shine along the x axis.
    const Vec4 across = Cross(kAxisX, direction) * (kQuadMargin * radius);
    // As `across` is at right angles to the direction, `up` gets the same length. With a radius of
    // 10 and the light along the y axis, both are 12 long and the quad measures 24 by 24.
    const Vec4 up = Cross(across, direction);

    ShadowVolume& volume = m_params.volume;
    volume.lightPosition = lightPosition;
    volume.distance = Distance(centre, lightPosition);
    // The corners run row by row, not round the edge.
    volume.quad[0] = centre - across - up;
    volume.quad[1] = centre + across - up;
    volume.quad[2] = centre - across + up;
    volume.quad[3] = centre + across + up;
}

ShadowList& GetShadowList()
{
    static ShadowList s_shadows;
    return s_shadows;
}

Shadow* AddShadow(ShadowList& list, std::span<RenderObject* const> parts, int32_t size)
{
    // A slot that RemoveShadow left null is used again, so the other shadows keep their places and
    // the list may hold nulls.
    const int slot = list.IndexOf(nullptr);
    return (slot == ShadowList::kNotFound ? list.EmplaceBack() : list[slot]) =
               new (AllocKind::QelScene) Shadow(parts, size, size);
}

void RemoveShadow(ShadowList& list, Shadow* shadow)
{
    std::ranges::replace(list, shadow, nullptr);
    delete shadow;
}

void DrawShadowCall(const Shadow& shadow)
{
    RenderDevice::Get().DrawShadow(shadow.GetParams());
}

}  // namespace qelScene
