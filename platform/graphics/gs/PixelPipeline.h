#pragma once

#include "platform/graphics/gs/Colour.h"
#include "platform/graphics/gs/Primitive.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace host::gs {

/// Draws a shape's pixels. Every version gives exactly the same ones.
using ShapeFiller = void (*)(const DrawState& state, const Shape& shape);

/// Four pixels at a time, on any processor.
void FillShapePortable(const DrawState& state, const Shape& shape);

/// The widest version that this processor runs.
ShapeFiller GetFastestShapeFiller();

/// Whether the fastest version draws the shape as a flat rectangle each of whose pixels takes the
/// texels that lie on it, one to each column, within the texture: only such a shape's texels can
/// be read from GS memory itself (see `Sampler::memoryWords`).
bool CopiesTexelsSideBySide(const DrawState& state, const Shape& shape);
/// The same for the portable version.
bool CopiesTexelsSideBySidePortable(const DrawState& state, const Shape& shape);

}  // namespace host::gs
