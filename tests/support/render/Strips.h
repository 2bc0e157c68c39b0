#pragma once

#include "tests/support/render/Mesh.h"

#include <span>

namespace support {

/// A triangle in a strip, which goes on when the next one's first two corners are its last two.
struct StripTriangle {
    Mesh::Triangle corners;
    bool reversed;  ///< The corners run clockwise.
};

/// Puts the triangles in an order, and their corners in a sequence, that makes long strips.
std::vector<StripTriangle> MakeStrips(std::span<const Mesh::Triangle> triangles);

}  // namespace support
