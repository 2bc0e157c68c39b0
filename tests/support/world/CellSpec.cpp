/*
 * Turns convenient descriptions of lights, curves, animations and doors into the values that group
 * records hold. Most functions fill a plain struct; the `CellSpec` setters add keywords to the
 * cell's attributes and return the cell, so that calls can be chained. `Connect` alone changes two
 * cells at once.
 */
#include "tests/support/world/CellSpec.h"

namespace support {
namespace {

/// The Euler angles whose -z is the direction.
Vec4 AnglesAlong(const Vec4& direction)
{
    // Tilt comes from z's height and heading from its x and y. A light along -x has z = +x, which
    // gives a tilt of a quarter turn and a heading of 0.
    const Vec4 z = -Normalize(direction);
    return {0, SafeAcos(z.z), std::atan2(z.y, z.x)};
}

AnimAttrSpec MakeAnimAttr(int32_t instance, CellAnimAttr::Kind kind, uint32_t parameters,
                          float rate)
{
    // The kind sits above the parameters in one word, so these must stay below bit `kKindShift`.
    return {instance, static_cast<uint32_t>(kind) << CellAnimAttr::kKindShift | parameters, rate};
}

}  // namespace

SplineSpec SplineSpec::Through(std::string name, std::vector<Vec4> points)
{
    SplineSpec spline{std::move(name), points};
    for (size_t i = 0; i < points.size(); ++i) {
        const size_t previous = i > 0 ? i - 1 : i;
        const size_t next = std::min(i + 1, points.size() - 1);
        // A third of the mean step between the neighbours. For x = 0, 30, 90 the middle handle is
        // 90 / 6 = 15, with control points at 15 and 45. An end point uses its one neighbour: the
        // first handle is 30 / 3 = 10. A lone point would divide by zero.
        const Vec4 handle = (points[next] - points[previous]) / (3.0f * (next - previous));
        spline.before.push_back(points[i] - handle);
        spline.after.push_back(points[i] + handle);
    }
    return spline;
}

EditLight MakeOmniLight(const Vec4& position, const Vec4& colour, float range)
{
    return {.position = position,
            .colour = colour,
            .intensity = 1,
            .outerFadeStart = range / 2,
            .outerRange = range,
            .outerRangeOn = true};
}

EditLight MakeSpotLight(const Vec4& position, const Vec4& direction, const Vec4& colour,
                        float range, float degrees)
{
    EditLight light = MakeOmniLight(position, colour, range);
    light.type = EditLight::Type::Spot;
    light.angles = AnglesAlong(direction);
    light.coneInner = degrees / 2;
    light.coneOuter = degrees;
    return light;
}

EditLight MakeDirectedLight(const Vec4& direction, const Vec4& colour)
{
    return {.type = EditLight::Type::Directed,
            .colour = colour,
            .intensity = 1,
            .angles = AnglesAlong(direction)};
}

AnimAttrSpec AnimAttrSpec::Material(int32_t instance, uint32_t palette, float cyclesPerSecond)
{
    return MakeAnimAttr(instance, CellAnimAttr::Kind::Material, palette, cyclesPerSecond);
}

AnimAttrSpec AnimAttrSpec::Scroll(int32_t instance, uint32_t track, uint32_t axis, float speed)
{
    return MakeAnimAttr(instance, CellAnimAttr::Kind::Scroll,
                        axis << CellAnimAttr::kArgumentShift | track, speed);
}

AnimAttrSpec AnimAttrSpec::FlipBook(int32_t instance, uint32_t track, float framesPerSecond)
{
    return MakeAnimAttr(instance, CellAnimAttr::Kind::FlipBook, track, framesPerSecond);
}

CellSpec& CellSpec::SetFog(const Vec4& colour, float near, float far, std::optional<float> speed)
{
    attributes.Bool("FogEnable", true).Int8s("FogColor", ToColourBytes(colour));
    attributes.Float("FogNear", near).Float("FogFar", far);
    if (speed) {
        attributes.Float("FogNearSpeed", *speed).Float("FogFarSpeed", *speed);
    }
    return *this;
}

CellSpec& CellSpec::SetClipFar(float distance)
{
    attributes.Bool("ClipEnable", true).Float("ClipFar", distance);
    return *this;
}

CellSpec& CellSpec::SetAmbient(const Vec4& colour)
{
    attributes.Bool("AmbientEnable", true).Int8s("AmbientColor", ToColourBytes(colour));
    return *this;
}

void Connect(CellSpec& a, CellSpec& b, const DoorSpec& door)
{
    // The overlap of the boxes, which is flat where they touch. Boxes that end at x = 512 and
    // start there give a wall with both x equal to 512. The comparison is exact, so the faces must
    // coincide to the bit.
    const Box3 wall{Max(a.box->min, b.box->min), Min(a.box->max, b.box->max)};
    const bool facesX = wall.min.x == wall.max.x;
    assert(facesX || wall.min.y == wall.max.y);

    const Vec4 along = facesX ? kAxisY : kAxisX;
    const Vec4 foot = WithZ(wall.GetCentre(), wall.min.z) + along * door.offset;
    const Vec4 half = along * (door.width / 2);
    // A door taller than the wall is cut to it; width and offset are used as given.
    const Vec4 up = kAxisZ * std::min(door.height, wall.max.z - wall.min.z);
    const std::vector<Vec4> points{foot - half, foot + half, foot + half + up, foot - half + up};

    const Vec4 across = facesX ? kAxisX : kAxisY;
    // With `a` centred at x = 256 and the wall at 512, the product is negative, so the normal into
    // `a` is -x. Both portals share the points and differ in normal.
    const Vec4 intoA = Dot(a.box->GetCentre() - foot, across) > 0 ? across : -across;
    a.portals.push_back({b.name, door.name, points, intoA});
    b.portals.push_back({a.name, door.name, points, -intoA});
}

Bytes ToColourBytes(const Vec4& colour)
{
    // Adding 0.5 rounds to nearest: 0.5 becomes 128. Levels must lie from 0 to 1 to fit a byte.
    const auto toByte = [](float level) { return static_cast<uint8_t>(level * UINT8_MAX + 0.5f); };
    return {toByte(colour.x), toByte(colour.y), toByte(colour.z)};
}

}  // namespace support
