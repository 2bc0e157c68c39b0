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

#include "platform/graphics/gs/Sampling.inl"

#include "platform/graphics/gs/PixelLoop.inl"

}  // namespace

void FillShapePortable(const DrawState& state, const Shape& shape)
{
    FillShape(state, shape);
}

}  // namespace host::gs
