#pragma once

#include "platform/graphics/gs/Colour.h"
#include "platform/graphics/gs/Primitive.h"

#include <cstring>

namespace host::gs {

/// Draws a shape's pixels. Every version gives exactly the same ones.
using ShapeFiller = void (*)(const DrawState& state, const Shape& shape);

/// Four pixels at a time, on any processor.
void FillShapePortable(const DrawState& state, const Shape& shape);

/// The widest version that this processor runs.
ShapeFiller GetFastestShapeFiller();

}  // namespace host::gs
