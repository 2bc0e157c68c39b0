/*
 * Gives a creature one of two shadows. The ground quad is placed in Update by a ray cast
 * downwards, and Draw only submits its corners. The rendered shadow needs its casters added and
 * then Build, which makes a Shadow with one part for each caster, in the same order. From then on
 * Update hides it and Draw shows it again, poses the parts and moves the light, so a creature that
 * is not drawn throws no shadow.
 */
#include "scene/components/ShadowComponents.h"

#include "anim/AnimationInst.h"
#include "collision/CollisionQueries.h"
#include "render/RenderDevice.h"
#include "render/pixmap/Pixmap.h"
#include "scene/Creature.h"
#include "scene/components/LightingComponent.h"
#include "world/cells/CellLight.h"
#include "world/models/Shadow.h"

namespace qelScene {
namespace {

/// How far above the creature's feet the ground is sought, and above the ground the quad lies.
constexpr float kClearance = 2;
/// A light that takes over is reached in this many seconds.
constexpr float kLightChangeTime = 1;

Vec4 TiltIntoPlane(Vec4 offset, const Vec4& normal)
{
    constexpr float kLeastLength = 0.01f;
    const float length = std::hypot(normal.x, normal.z);
    // A normal that lies almost along y leaves next to nothing to divide by, so the turn about y
    // is left out.
    if (length > kLeastLength) {
        VectorRotateY(offset, SinCos{.sin = normal.x / length, .cos = normal.z / length});
    }
    VectorRotateX(offset, SinCos{.sin = -normal.y, .cos = length});
    return offset;
}

int ChooseLevel(const ModelInst& model, float distance)
{
    const std::span<const float> switches = model.GetSquaredDistances();
    int level = std::min(static_cast<int>(switches.size()), model.GetPartCount()) - 1;
    // Finds the last level whose squared distance has been reached: with 0, 100 and 400, a
    // distance of 15 gives 225 and so level 1. A distance of 0 or less gives level 0, as does an
    // empty list.
    while (level > 0 && (distance <= 0 || switches[level] > Square(distance))) {
        --level;
    }
    return std::max(level, 0);
}

}  // namespace

GroundTextureShadow::GroundTextureShadow(RefPtr<Pixmap> texture, float width, float length)
    : m_texture(std::move(texture)), m_width(width), m_length(length)
{
}

void GroundTextureShadow::Update(Creature& creature, float)
{
    const Vec4& position = creature.GetPosition();
    // The stored position is empty at first, so the first call always casts a ray. After that, a
    // creature that neither moves nor turns keeps its last corners and validity.
    if (position == m_lastPosition && creature.GetRotation().z == m_lastHeading) {
        return;
    }
    m_lastPosition = position;
    m_lastHeading = creature.GetRotation().z;

    // Goes into the ray cast as the far end, and is used afterwards as the point where the ground
    // was met.
    Vec4 ground = position - kAxisZ * kMaxHeight;
    CollisionHit hit;
    m_valid = CollisionRayCast(position + kAxisZ * kClearance, ground, creature.GetCollisionOwner(),
                               &hit, CollisionFlag::kSolid, ProbeMode::kSolid);
    if (m_valid) {
        PlaceCorners(ground, Normalize(hit.normal));
    }
}

void GroundTextureShadow::PlaceCorners(const Vec4& ground, const Vec4& normal)
{
    constexpr uint32_t kWhite = 0xffffffff;
    constexpr float kCornerUVs[][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};

    // At 30 above the ground the scale is 90 / 120 = 0.75, so a width of 40 puts the corners 15 to
    // either side. The clearance is not scaled.
    const float scale = (kMaxHeight - std::fabs(m_lastPosition->z - ground.z)) / kMaxHeight;
    for (size_t i = 0; i < m_corners.size(); ++i) {
        const auto [u, v] = kCornerUVs[i];
        Vec4 offset{(u - 0.5f) * m_width * scale, (v - 0.5f) * m_length * scale, kClearance};
        VectorRotateZ(offset, m_lastHeading);
        const Vec4 corner = ground + (normal.z < 1 ? TiltIntoPlane(offset, normal) : offset);
        m_corners[i] = {corner.x, corner.y, corner.z, kWhite, u, v, {}};
    }
}

void GroundTextureShadow::Draw(Creature&)
{
    if (m_valid) {
        RenderDevice::Get().DrawQuads(m_texture ? m_texture->GetTexture() : nullptr,
                                      m_corners.data(), 1,
                                      Material::kAlphaBlend | Material::kProgramSwitch);
    }
}

RenderObject* RenderedShadowTexture::Caster::GetRenderObject() const
{
    return creature ? creature->GetModelInst().GetRenderObject(level) : nullptr;
}

RenderedShadowTexture::~RenderedShadowTexture()
{
    Unbuild();
}

void RenderedShadowTexture::AddCaster(Creature& caster, float distance)
{
    m_casters.PushBack({&caster, ChooseLevel(caster.GetModelInst(), distance)});
}

void RenderedShadowTexture::Build()
{
    // The old shadow goes first, and its falloff and darkness go with it, so both have to be set
    // again after each build. A caster that has died still adds a null part, which keeps the part
    // indices in step with m_casters.
    Unbuild();
    Array<RenderObject*> parts;
    for (const Caster& caster : m_casters) {
        parts.PushBack(caster.GetRenderObject());
    }
    m_shadow = AddShadow(GetShadowList(), parts, kTextureSize);
}

void RenderedShadowTexture::Unbuild()
{
    if (m_shadow) {
        RemoveShadow(GetShadowList(), std::exchange(m_shadow, nullptr));
    }
}

void RenderedShadowTexture::SetFalloff(float falloff)
{
    if (m_shadow) {
        m_shadow->SetFalloff(falloff);
    }
}

void RenderedShadowTexture::SetDarkness(float darkness)
{
    if (m_shadow) {
        m_shadow->SetDarkness(darkness);
    }
}

void RenderedShadowTexture::Update(Creature&, float dt)
{
    if (m_shadow) {
        m_shadow->SetDrawn(false);
    }
    m_timeSinceChange += dt;
}

void RenderedShadowTexture::Draw(Creature& creature)
{
    if (!m_shadow) {
        return;
    }
    m_shadow->SetDrawn(true);
    for (int i = 0; i < m_shadow->GetPartCount(); ++i) {
        PoseCaster(i, creature);
    }
    MoveLight(creature);
    m_shadow->Update(m_lightPosition);
}

void RenderedShadowTexture::PoseCaster(int index, Creature& owner)
{
    const Caster& caster = m_casters[index];
    RenderObject* object = caster.GetRenderObject();
    if (object != m_shadow->GetPart(index)) {
        m_shadow->SetPart(index, object);
    }
    // The object is null once the creature is gone, so this test also guards the uses of
    // caster.creature below.
    if (!object) {
        return;
    }

    const std::span<Mat44> matrices = m_shadow->GetMatrices(index);
    if (caster.creature->GetAnimInst() && object->GetModel()->GetBoneCount() > 0) {
        caster.creature->GetModelInst().PoseNodes(*object, matrices);
    } else {
        std::ranges::fill(matrices, owner.GetInitialTransform());
    }
}

void RenderedShadowTexture::MoveLight(const Creature& creature)
{
    const auto* lighting = creature.GetComponent<LightingComponent>();
    CellLight* light = lighting ? lighting->GetMainLight() : nullptr;
    if (!light || !(m_source.followLight || m_source.keepAbove)) {
        m_lightPosition = creature.GetPosition() + AsDirection(m_source.offset);
        return;
    }

    if (light != m_followedLight) {
        // Only a change from an earlier light restarts the clock. The first light is taken up at
        // once, because the clock starts at the full change time.
        if (m_followedLight.GetHandle()) {
            m_timeSinceChange = 0;
        }
        m_followedLight = light;
    }
    const Vec4 target = GetLightTarget(*light, creature.GetPosition());
    // Each step starts from where the light is now, not from where the change began. Draws 0.25 s
    // apart, with a target at rest, cover 0, 0.25, 0.625 and 0.906 of the way, and the next one
    // arrives.
    m_lightPosition = m_timeSinceChange < kLightChangeTime
                          ? Lerp(m_lightPosition, target, m_timeSinceChange / kLightChangeTime)
                          : target;
}

Vec4 RenderedShadowTexture::GetLightTarget(const CellLight& light, const Vec4& position) const
{
    const Vec4 offset = AsDirection(m_source.offset);
    Vec4 way = offset;
    if (const PositionalLight* positional = AsPositionalLight(light)) {
        way = AsDirection(positional->GetPosition() - position);
        way.z = std::max(way.z, offset.z);
    }
    // With the default offset, a light 300 to the side and 50 up is first raised to 200, then
    // pulled in to 100 at the side. A light almost straight above has no usable side direction, so
    // the sideways part becomes zero.
    if (m_source.keepAbove) {
        constexpr float kStraightAbove = 0.001f;
        const Vec4 side = Horizontal(way);
        way = WithZ(Length(side) > kStraightAbove ? ClampLength(side, offset.x) : g_vecZero,
                    offset.z);
    }
    return position + way;
}

}  // namespace qelScene
