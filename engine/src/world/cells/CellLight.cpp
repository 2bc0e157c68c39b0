/*
 * Builds lights from editor records and works out how much light reaches a point. `CreateLight`
 * picks the class by type and fills in the values. For a positional light, `Illuminate` and
 * `Shade` both run the intensity through `Attenuate` and then `ApplyCone`, either of which can
 * rule the point out. The bounds are cached: setters that change the reach mark them stale, and
 * `GetBounds` rebuilds them on demand through `GetReach`.
 */
#include "world/cells/CellLight.h"

#include "world/cells/loading/GroupRecords.h"

namespace qelScene {
namespace {

template <class Light>
RefPtr<Light> MakePositionalLight(const EditLight& record)
{
    auto light = MakeRef<Light>(AllocKind::QelRender);
    light->SetPosition(record.position);
    light->SetFarFade(record.outerRangeOn);
    light->SetFarFadeStart(record.outerFadeStart);
    light->SetFarFadeEnd(record.outerRange);
    light->SetNearFade(record.innerRangeOn);
    // The two ranges are mirrored: the near fade starts at the inner range and grows outwards,
    // while the far fade ends at the outer range.
    light->SetNearFadeStart(record.innerRange);
    light->SetNearFadeEnd(record.innerFadeEnd);
    return light;
}

RefPtr<CellLight> MakeLightOfType(const EditLight& record)
{
    switch (record.type) {
    case EditLight::Type::Omni:
        return MakePositionalLight<OmniLight>(record);
    case EditLight::Type::Spot: {
        const RefPtr<SpotLight> spot = MakePositionalLight<SpotLight>(record);
        spot->SetDirection(record.angles);
        spot->SetInnerAngle(record.coneInner);
        spot->SetOuterAngle(record.coneOuter);
        return spot;
    }
    case EditLight::Type::Directed: {
        const auto directed = MakeRef<DirectedLight>(AllocKind::QelRender);
        directed->SetDirection(-EulerToMatrix(record.angles)[2]);
        return directed;
    }
    }
    // A type outside the three gives null, which `CreateLight` passes on to its caller.
    return nullptr;
}

}  // namespace

RefPtr<CellLight> CreateLight(const EditLight& record)
{
    RefPtr<CellLight> light = MakeLightOfType(record);
    if (light) {
        light->SetIntensity(record.intensity);
        light->SetColor(record.colour);
    }
    return light;
}

bool DirectedLight::Illuminate(const Vec4&, Illumination& out) const
{
    out = {m_direction, GetColor() * GetIntensity(), kDistance};
    return true;
}

float DirectedLight::Shade(const Vec4&, Vec4& direction, Vec4& colour)
{
    // Positional lights return 0 or more from `Shade` for a lit point, so this is lower than any
    // of those.
    constexpr float kBeforeAllOthers = -1;
    direction = m_direction;
    colour = GetColor();
    return kBeforeAllOthers;
}

void PositionalLight::SetPosition(const Vec4& position)
{
    m_position = AsPoint(position);
    InvalidateBounds();
}

void PositionalLight::SetFarFade(bool on)
{
    m_far.on = on;
    InvalidateBounds();
}

void PositionalLight::SetFarFadeEnd(float distance)
{
    m_far.end = distance;
    InvalidateBounds();
}

bool PositionalLight::Attenuate(float distance, float& intensity) const
{
    // With a near fade from 2 to 4 and a far one from 10 to 20, distances 1 and 20 get nothing, 3
    // and 15 get half, and 4 to 10 get all. An equal start and end cause no division by zero, as
    // no distance then reaches that fade.
    if ((m_near.on && distance < m_near.start) || (m_far.on && distance >= m_far.end)) {
        return false;
    }
    // Where the two fades overlap, only the far one counts.
    if (m_far.on && distance > m_far.start) {
        intensity *= 1 - (distance - m_far.start) / (m_far.end - m_far.start);
    } else if (m_near.on && distance < m_near.end) {
        intensity *= (distance - m_near.start) / (m_near.end - m_near.start);
    }
    return true;
}

void PositionalLight::UpdateBounds()
{
    m_boundsValid = true;
    if (m_far.on) {
        const Box3 reach = GetReach(m_far.end);
        m_bounds = {m_position + reach.min, m_position + reach.max};
    } else {
        // Without a far fade the light has no limit, so the box takes in everything.
        m_bounds = {g_vecOne * -kFloatMax, g_vecOne * kFloatMax};
    }
}

const Box3& PositionalLight::GetBounds()
{
    if (!m_boundsValid) {
        UpdateBounds();
    }
    return m_bounds;
}

bool PositionalLight::Illuminate(const Vec4& point, Illumination& out) const
{
    // Direction and distance are written even if the point turns out unlit; only the colour waits
    // for success.
    out.direction = Normalize(point - m_position);
    out.distance = Distance(m_position, point);
    float intensity = GetIntensity();
    if (!Attenuate(out.distance, intensity) || !ApplyCone(out.direction, intensity)) {
        return false;
    }
    out.colour = GetColor() * intensity;
    return true;
}

bool PositionalLight::ClipBox(Box3& box)
{
    const Box3& bounds = GetBounds();
    if (!bounds.Overlaps(box)) {
        return false;
    }
    // Reached only after the overlap test, so a false result leaves the caller's box as it was.
    Vector3Copy(box.min, Max(box.min, bounds.min));
    Vector3Copy(box.max, Min(box.max, bounds.max));
    return true;
}

float PositionalLight::Shade(const Vec4& point, Vec4& direction, Vec4& colour)
{
    constexpr float kNoDistance = 0.0001f;

    const float distance = Distance(m_position, point);
    // A point at the light itself has no direction, and a fixed axis stands in for it.
    const Vec4 away = distance > kNoDistance ? Normalize(point - m_position) : kAxisZ;
    float intensity = GetIntensity();
    if (!GetBounds().Contains(point) || !Attenuate(distance, intensity) ||
        !ApplyCone(away, intensity)) {
        return kUnlit;
    }
    direction = away;
    colour = GetColor() * intensity;
    // Stronger light gives a smaller result: an intensity of 0.75 returns 0.25, and 1 or more
    // returns 0.
    return std::max(1 - intensity, 0.0f);
}

void SpotLight::SetDirection(const Vec4& angles)
{
    m_angles = angles;
    m_axis = -EulerToMatrix(angles)[2];
    InvalidateBounds();
}

void SpotLight::SetInnerAngle(float degrees)
{
    // The reach depends on the outer angle and not on this one, so the bounds stay valid.
    m_innerCosine = std::cos(DegreesToRadians(degrees));
}

void SpotLight::SetOuterAngle(float degrees)
{
    m_outerAngle = DegreesToRadians(degrees);
    m_outerCosine = std::cos(m_outerAngle);
    InvalidateBounds();
}

Box3 SpotLight::GetReach(float range) const
{
    Box3 reach;
    for (int i = 0; i < 3; ++i) {
        const float elevation = SafeAsin(m_axis[i]);
        // The 0 keeps the light's own position in the box. A light along x with an outer angle of
        // 30 degrees and a range of 10 spans 0 to 10 in x and -5 to 5 in y.
        reach.min[i] = range * std::min({std::sin(elevation - m_outerAngle), m_axis[i], 0.0f});
        reach.max[i] = range * std::max({std::sin(elevation + m_outerAngle), m_axis[i], 0.0f});
    }
    return reach;
}

bool SpotLight::ApplyCone(const Vec4& direction, float& intensity) const
{
    // Cosines shrink as angles grow, so a smaller value lies further from the axis. With cosines
    // of 0.5 for the outer and 0.9 for the inner angle, 0.7 halves the intensity.
    const float cosine = Dot(direction, m_axis);
    if (cosine < m_outerCosine) {
        return false;
    }
    if (cosine < m_innerCosine) {
        intensity *= (cosine - m_outerCosine) / (m_innerCosine - m_outerCosine);
    }
    return true;
}

}  // namespace qelScene
