#pragma once

#include "tests/support/world/CellSpec.h"

namespace support {

/// The mesh, which lies in the world, with its vertex colours multiplied by the light that reaches
/// them. Nothing casts a shadow.
Mesh BakeLight(const Mesh& mesh, const Vec4& ambient, std::span<const EditLight> lights);

/// The inside of the cell's box, to see and to collide with, open where its portals lie in a wall.
/// The doorways of one wall must stand side by side.
ModelSpec BuildRoom(const CellSpec& cell, const RoomStyle& style, const Vec4& ambient,
                    std::span<const EditLight> lights);

}  // namespace support
