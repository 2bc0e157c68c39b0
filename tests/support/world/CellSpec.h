#pragma once

// What a `CellGroupWriter` is told. Places are in the world, where z is up.

#include "core/math/Colors.h"
#include "tests/support/world/CookedModelWriter.h"
#include "world/cells/CellAnimAttr.h"
#include "world/cells/loading/GroupRecords.h"

namespace support {

struct InstanceSpec {
    std::string name;
    int32_t model = -1;  ///< An index that `AddModel` gave.
    Vec4 position;
    Vec4 angles;
    std::string modelName;  ///< A "model" resource instead, which collides but is not drawn.
};

struct MarkerSpec {
    std::string name;
    int32_t model = -1;
    int32_t reel = -1;
    Vec4 position;
    Vec4 angles;
    uint32_t flags = 0;  ///< The first three of `MarkerInstance::Flag`.
    int32_t value = 0;
    std::string animationName;
    std::string thirdName;
};

struct CameraSpec {
    Vec4 position;
    Vec4 angles;
    float fov = 1;
    float near = 1;
    float far = 1000;
};

struct SplineSpec {
    /// A smooth curve through two or more points.
    static SplineSpec Through(std::string name, std::vector<Vec4> points);

    std::string name;
    std::vector<Vec4> points;
    // The control points before and after each point.
    std::vector<Vec4> before;
    std::vector<Vec4> after;
};

/// At full strength up to half its range.
EditLight MakeOmniLight(const Vec4& position, const Vec4& colour, float range);
/// Its cone fades out from half of `degrees` on.
EditLight MakeSpotLight(const Vec4& position, const Vec4& direction, const Vec4& colour,
                        float range, float degrees);
EditLight MakeDirectedLight(const Vec4& direction, const Vec4& colour);

struct PortalSpec {
    std::string to;
    std::string name;
    std::vector<Vec4> points;
    Vec4 normal;  ///< Into the cell that has the portal.
    uint32_t mask = EditPortal2::kAllMaskBits;
};

/// An animated attribute of a terrain instance.
struct AnimAttrSpec {
    static AnimAttrSpec Material(int32_t instance, uint32_t palette, float cyclesPerSecond);
    /// Axis 0 is u.
    static AnimAttrSpec Scroll(int32_t instance, uint32_t track, uint32_t axis, float speed);
    static AnimAttrSpec FlipBook(int32_t instance, uint32_t track, float framesPerSecond);

    int32_t instance;
    uint32_t word;
    float rate;
};

/// One side of a room. Its colour is multiplied by its texture and, in a lit room, by the light.
struct SurfaceStyle {
    std::string texture;
    Vec4 colour{1, 1, 1, 1};
    /// Of its collision faces, when they have any.
    std::optional<Keywords> properties;
};

struct RoomStyle {
    /// Unlit, and in that one colour throughout.
    static RoomStyle Plain(const Vec4& colour)
    {
        return {{.colour = colour}, {.colour = colour}, SurfaceStyle{.colour = colour}, false};
    }

    SurfaceStyle floor;
    SurfaceStyle walls;
    std::optional<SurfaceStyle> ceiling = SurfaceStyle();
    /// Whether the group's ambient colour and lights are baked into it.
    bool lit = true;
    /// How far one repeat of a texture reaches. A lit room has a vertex at least every half of it.
    float tileSize = 128;
};

struct CellSpec {
    /// Colours are from 0 to 1. Fog with a speed fades in by that many units a second.
    CellSpec& SetFog(const Vec4& colour, float near, float far, std::optional<float> speed = {});
    CellSpec& SetClipFar(float distance);
    CellSpec& SetAmbient(const Vec4& colour);

    std::string name;
    std::optional<Box3> box;
    Keywords attributes;
    std::vector<PortalSpec> portals;
    // Indices that the group writer gave.
    std::vector<int32_t> instances;
    std::vector<int32_t> markers;
    std::vector<AnimAttrSpec> animations;
};

struct DoorSpec {
    std::string name;
    float width = 128;
    float height = 160;
    /// From the middle of the shared wall, along +x or +y.
    float offset = 0;
};

/// Gives two cells whose boxes share a wall a portal each way, which stands on the higher floor.
/// They may belong to different groups. Rooms get a doorway there.
void Connect(CellSpec& a, CellSpec& b, const DoorSpec& door = {});

/// As a keyword table holds a colour.
Bytes ToColourBytes(const Vec4& colour);

}  // namespace support
