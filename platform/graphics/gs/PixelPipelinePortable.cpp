/*
 * Builds the shape filler from GCC vector extensions alone, without processor intrinsics, four
 * lanes at a time. The helpers take the same names as those of the AVX2 version, so the same loop
 * text, included after them, compiles against either set. The unnamed namespace keeps the two sets
 * apart at link time, and the two functions at the end expose this one.
 */
#include "platform/graphics/gs/PixelPipeline.h"

namespace host::gs {
namespace {

// `Any` and `All` read just two 64-bit halves, which cover four 32-bit lanes and no more.
constexpr int kLanes = 4;

#include "platform/graphics/gs/Lanes.inl"

Floats MinFloats(Floats a, Floats b)
{
    // Where either value is no number the comparison fails and `b` is taken, as the AVX2 minimum
    // does.
    return a < b ? a : b;
}

Floats MaxFloats(Floats a, Floats b)
{
    return a > b ? a : b;
}

Ints RoundDown(Floats value)
{
    const Ints truncated = Truncate(value);
    // A true comparison is -1 in its lane: -1.5 truncates to -1, lies below it, and becomes -2.
    return truncated + (value < ToFloats(truncated));
}

Ints MergeBytes(Ints mask, Ints chosen, Ints other)
{
    return Merge(mask, chosen, other);
}

Ints PackClampedColour(Ints red, Ints green, Ints blue, Ints alpha)
{
    return PackColour(ClampToByte(red), ClampToByte(green), ClampToByte(blue), ClampToByte(alpha));
}

Ints JoinClampedBytes(Pairs low, Pairs high)
{
    const Pairs greatest = Pairs{} + UINT8_MAX;
    // A low of 300 and a high of 2 give 255 | 2 << 8, or 0x2ff.
    return Ints((low < greatest ? low : greatest) | (high < greatest ? high : greatest) << 8);
}

SignedPairs MultiplyHigh(SignedPairs a, SignedPairs b)
{
    using Wide = int32_t __attribute__((vector_size(sizeof(SignedPairs) * 2)));
    // Widened first, as a product of two 16-bit values can need 32 bits.
    const Wide product = __builtin_convertvector(a, Wide) * __builtin_convertvector(b, Wide);
    return __builtin_convertvector(product >> 16, SignedPairs);
}

bool Any(Ints mask)
{
    using Halves = uint64_t __attribute__((vector_size(sizeof(Ints))));
    return (Halves(mask)[0] | Halves(mask)[1]) != 0;
}

bool AnyBits(Ints value)
{
    return Any(value);
}

bool All(Ints mask)
{
    using Halves = uint64_t __attribute__((vector_size(sizeof(Ints))));
    return (Halves(mask)[0] & Halves(mask)[1]) == UINT64_MAX;
}

bool AllNegative(Ints value)
{
    // `All` wants every bit set, so the comparison first spreads each sign over its lane.
    return All(value < 0);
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

/// Those values and the ones that follow them.
std::pair<Ints, Ints> GatherPairs(const void* table, Ints indices)
{
    // The value after each index is read too, so it must also lie in the table.
    return {Gather(table, indices), Gather(table, indices + 1)};
}

/// Those pairs, and the pairs `rowStride` values further on.
std::pair<std::pair<Ints, Ints>, std::pair<Ints, Ints>>
GatherSquares(const void* table, Ints indices, uint32_t rowStride)
{
    return {GatherPairs(table, indices), GatherPairs(table, indices + int32_t(rowStride))};
}

/// The same.
std::pair<std::pair<Ints, Ints>, std::pair<Ints, Ints>>
GatherSpreadSquares(const void* table, Ints indices, uint32_t rowStride)
{
    return GatherSquares(table, indices, rowStride);
}

#include "platform/graphics/gs/Sampling.inl"

#include "platform/graphics/gs/PixelLoop.inl"

#include "platform/graphics/gs/FlatLoop.inl"

}  // namespace

void FillShapePortable(const DrawState& state, const Shape& shape)
{
    FillShape(state, shape);
}

bool CopiesTexelsSideBySidePortable(const DrawState& state, const Shape& shape)
{
    return CopiesSideBySide(state, shape);
}

}  // namespace host::gs
