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

/// The values at each lane's index in `row` and the ones that follow them. The indices are read
/// from memory, which takes fewer steps than taking them out of a vector.
[[gnu::always_inline]] inline std::pair<Ints, Ints> LoadPairs(const int32_t* row,
                                                              const volatile uint32_t* indices)
{
    const auto load = [&](int lane) {
        const __m128d pair = _mm_castsi128_pd(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + indices[lane])));
        return _mm_loadh_pd(pair, reinterpret_cast<const double*>(row + indices[lane + 1]));
    };
    // Lanes 0, 1, 4 and 5, then 2, 3, 6 and 7, so that one shuffle puts the pairs' halves in order.
    const auto half = [&](int low, int high) {
        return _mm256_castpd_ps(
            _mm256_insertf128_pd(_mm256_castpd128_pd256(load(low)), load(high), 1));
    };
    const __m256 outer = half(0, 4);
    const __m256 inner = half(2, 6);
    return {Ints(_mm256_shuffle_ps(outer, inner, 0x88)),
            Ints(_mm256_shuffle_ps(outer, inner, 0xdd))};
}

struct LaneIndices {
    alignas(sizeof(Ints)) uint32_t lanes[kLanes];

    [[gnu::always_inline]] explicit LaneIndices(Ints indices)
    {
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), __m256i(indices));
    }
};

/// The 32-bit values at `indices` in `table` and the ones that follow them, each pair loaded at
/// once.
[[gnu::always_inline]] inline std::pair<Ints, Ints> GatherPairs(const void* table, Ints indices)
{
    const LaneIndices at(indices);
    return LoadPairs(static_cast<const int32_t*>(table), at.lanes);
}

/// Those pairs, and the pairs `rowStride` values further on.
[[gnu::always_inline]] inline std::pair<std::pair<Ints, Ints>, std::pair<Ints, Ints>>
GatherSquares(const void* table, Ints indices, uint32_t rowStride)
{
    const auto* values = static_cast<const int32_t*>(table);
    const LaneIndices at(indices);
    return {LoadPairs(values, at.lanes), LoadPairs(values + rowStride, at.lanes)};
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
