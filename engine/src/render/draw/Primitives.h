#pragma once

#include "render/device/Scene.h"

// Immediate primitives, which go to VU1 in packets of their own. Each call has at least one.

namespace qelRender {

enum class Space { World, Screen };

void SubmitTriangles(Scene& scene, Space space, Texture* texture, const PrimitiveVertex* vertices,
                     size_t count, MaterialFlags flags);
void SubmitQuads(Scene& scene, Space space, Texture* texture, const PrimitiveVertex* vertices,
                 size_t count, MaterialFlags flags);
void SubmitSprites(Scene& scene, Texture* texture, std::span<const Sprite> sprites,
                   MaterialFlags flags);

/// The channels of a word of the form 0xAARRGGBB.
struct PackedColour {
    uint8_t blue, green, red, alpha;
};

/// A vertex's position as the matrices from its space take it. On the screen of a perspective scene
/// it is moved along the ray through x and y.
template <class Vertex>
Vec4 GetHomogeneousPosition(const Vertex& vertex, Space space, const SceneView& view)
{
    const float spread = space == Space::Screen && view.IsPerspective() ? vertex.z : 1;
    return {vertex.x * spread, vertex.y * spread, vertex.z, 1};
}

}  // namespace qelRender
