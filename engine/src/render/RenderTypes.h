#pragma once

#include "core/math/Mat44.h"

#include <cstdint>
#include <span>

// The plain records that callers hand to the render device. Colours are floats with 1 for full
// intensity, or words of the form 0xAARRGGBB with 255 for full.

namespace qelRender {

class RenderObject;
class Texture;

/// The picture in the back buffer, in pixels.
inline constexpr int kScreenWidth = 512;
inline constexpr int kScreenHeight = 448;

/// What a scene does to its target before anything is drawn. Clearing uses the fog's colour.
enum class SceneMode : int32_t {
    Keep = 0,
    ClearColour = 1,
    ClearDepth = 2,
    Clear = 3,
    CopyDepthBuffer = 4,  ///< The screen's depth values become the target's colours.
    CopyBackBuffer = 5,
    Overlay = 6,  ///< The same as `Keep`.
};

struct SceneParams {
    /// The viewport, as fractions of the target.
    float x = 0, y = 0, w = 1, h = 1;
    /// The share of the depth buffer's range that the scene uses; 0 is nearest.
    float depthNear = 0, depthFar = 1;
    float nearClip = 1, farClip = 1000;
    /// The full vertical field of view in radians; 0 selects the orthographic projection.
    float fov = 0;
    float aspect = 1;
    float orthoWidth = 1, orthoHeight = 1;
    /// Camera to world. The camera looks along its -z with y up.
    Mat44 camera;
    SceneMode mode = SceneMode::Keep;
    /// Draws into a new target of `width` by `height` pixels rather than the back buffer.
    bool ownTarget = false;
    int32_t width = kScreenWidth, height = kScreenHeight;
    bool reserved = false;
};

/// How an immediate primitive is drawn: one blend class, or-ed with any of the switches.
using MaterialFlags = uint32_t;

namespace Material {
inline constexpr MaterialFlags kOpaque = 0;
inline constexpr MaterialFlags kAlphaTested = 1;
inline constexpr MaterialFlags kAlphaBlend = 2;
inline constexpr MaterialFlags kAdditive = 3;
inline constexpr MaterialFlags kSubtractive = 4;
inline constexpr MaterialFlags kDestAlphaBlend = 5;
inline constexpr MaterialFlags kDestAlphaAdditive = 6;
inline constexpr MaterialFlags kMultiply = 7;
inline constexpr MaterialFlags kBlendClassMask = 7;

/// Handed to the microprogram, which shows both sides of an immediate primitive in any case.
inline constexpr MaterialFlags kProgramSwitch = 0x8;
inline constexpr MaterialFlags kNoFog = 0x10;
inline constexpr MaterialFlags kClamp = 0x20;
inline constexpr MaterialFlags kNoAlphaWrite = 0x40;
inline constexpr MaterialFlags kNoColourWrite = 0x80;
inline constexpr MaterialFlags kNoDepthWrite = 0x100;
}  // namespace Material

/// A corner of an immediate triangle or quad. In world space the position is truncated to whole
/// units. In screen space x and y run from 0 to 1, y downwards, and z is the distance from the
/// camera, which must lie between the scene's clip distances.
struct PrimitiveVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;  ///< Within -8 to 8. v = 0 is the texture's first row, the bottom of the image.
    uint32_t unused[2];
};
static_assert(sizeof(PrimitiveVertex) == 32);

struct LineVertex {
    float x, y, z;
    uint32_t colour;
};
static_assert(sizeof(LineVertex) == 16);

using Vertex2D = PrimitiveVertex;
using LineVertex2D = LineVertex;

/// A quad that faces the screen and shows the whole of its texture.
struct Sprite {
    float x, y, z;
    float angle;         ///< Radians, anticlockwise.
    float sizeX, sizeY;  ///< How far the quad reaches on each side of the position.
    float red, green, blue, alpha;
    uint32_t unused[2];
};
static_assert(sizeof(Sprite) == 48);

struct DirectionalLight {
    Vec4 colour;
    Vec4 direction;  ///< The unit vector along which the light travels.
};

inline constexpr int kDirectionalLightCount = 3;
/// In the order L00, L1-1, L10, L11, L2-2, L2-1, L20, L21, L22.
inline constexpr int kSHCoefficientCount = 9;
inline constexpr int kVu1ConstantCount = 64;

struct FogParams {
    float near = 0, far = 0;
    float red = 0, green = 0, blue = 0;
    bool enabled = false;
};

/// A light that shines through a quad onto whatever lies behind it.
struct ShadowVolume {
    Vec4 lightPosition;
    /// Texture coordinate s runs from corner 0 to corner 1, and t from corner 0 to corner 2.
    Vec4 quad[4];
    /// The distances from the light at which the projection is at full strength and has faded out.
    float distance = 0, falloff = 0;
};

struct ShadowCaster {
    RenderObject* object;
    const Mat44* matrices;  ///< One for each bone of the object's model.
};

struct ShadowParams {
    ShadowVolume volume;
    std::span<const ShadowCaster> casters;
    float darkness = 1;
    /// The size of the shadow's texture: powers of two, from 64.
    int32_t width = 256, height = 256;
};

struct TextureProjection {
    Texture* texture;
    ShadowVolume volume;
};

/// A render object that stands still in the world.
struct RenderBatchEntry {
    RenderObject* object;  ///< May be null.
    const Mat44* matrix;
    int32_t* stamp;  ///< The last pass that drew the object; shared by all its entries.
};

}  // namespace qelRender
