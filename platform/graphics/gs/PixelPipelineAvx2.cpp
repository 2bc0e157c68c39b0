#include "platform/graphics/gs/PixelPipeline.h"

#ifdef __x86_64__

#include <immintrin.h>

// Only what follows is compiled for AVX2, not the inline functions of the headers above, of which
// the linker may pick this file's copy for every caller.
#pragma GCC push_options
#pragma GCC target("avx2")

namespace host::gs {
namespace {

constexpr int kLanes = 8;

#include "platform/graphics/gs/Lanes.inl"

[[gnu::always_inline]] inline bool Any(Ints mask)
{
    return _mm256_movemask_ps(__m256(mask)) != 0;
}

/// The 32-bit values at `indices` in `table`. Indices of texels stay below 2^31.
[[gnu::always_inline]] inline Ints Gather(const void* table, Ints indices)
{
    return Ints(_mm256_i32gather_epi32(static_cast<const int*>(table), __m256i(indices), 4));
}

#include "platform/graphics/gs/Sampling.inl"

#include "platform/graphics/gs/PixelLoop.inl"

}  // namespace
}  // namespace host::gs

#pragma GCC pop_options
#endif

host::gs::ShapeFiller host::gs::GetFastestShapeFiller()
{
#ifdef __x86_64__
    if (__builtin_cpu_supports("avx2")) {
        return FillShape;
    }
#endif
    return FillShapePortable;
}
