#include "platform/graphics/gs/PixelPipeline.h"

namespace host::gs {
namespace {

constexpr int kLanes = 4;

#include "platform/graphics/gs/Lanes.inl"

bool Any(Ints mask)
{
    using Halves = uint64_t __attribute__((vector_size(sizeof(Ints))));
    return (Halves(mask)[0] | Halves(mask)[1]) != 0;
}

/// The 32-bit values at `indices` in `table`.
Ints Gather(const void* table, Ints indices)
{
    Ints values;
    for (int lane = 0; lane < kLanes; ++lane) {
        values[lane] = static_cast<const int32_t*>(table)[uint32_t(indices[lane])];
    }
    return values;
}

#include "platform/graphics/gs/Sampling.inl"

#include "platform/graphics/gs/PixelLoop.inl"

#include "platform/graphics/gs/FlatLoop.inl"

}  // namespace

void FillShapePortable(const DrawState& state, const Shape& shape)
{
    FillShape(state, shape);
}

}  // namespace host::gs
