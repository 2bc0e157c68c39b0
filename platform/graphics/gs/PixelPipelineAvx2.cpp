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

/// The 32-bit values at `indices` in `table`. Loaded one by one, which on the processors that we
/// run on takes less time than a gather instruction.
[[gnu::always_inline]] inline Ints Gather(const void* table, Ints indices)
{
    const auto* values = static_cast<const int32_t*>(table);
    const auto load = [&](int lane) { return values[uint32_t(indices[lane])]; };
    const __m128i low = _mm_setr_epi32(load(0), load(1), load(2), load(3));
    const __m128i high = _mm_setr_epi32(load(4), load(5), load(6), load(7));
    return Ints(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1));
}

#include "platform/graphics/gs/Sampling.inl"

#include "platform/graphics/gs/PixelLoop.inl"

#include "platform/graphics/gs/FlatLoop.inl"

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
