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

[[gnu::always_inline]] inline Floats MinFloats(Floats a, Floats b)
{
    return Floats(_mm256_min_ps(__m256(a), __m256(b)));
}

[[gnu::always_inline]] inline Floats MaxFloats(Floats a, Floats b)
{
    return Floats(_mm256_max_ps(__m256(a), __m256(b)));
}

[[gnu::always_inline]] inline Ints RoundDown(Floats value)
{
    // Below the least value, the conversion gives the value itself or the least integer, and the
    // maximum takes either to one less than the least.
    const __m256 floor = _mm256_floor_ps(__m256(value));
    const __m256 limited = _mm256_min_ps(floor, _mm256_set1_ps(kGreatestRounded));
    return Max(Ints(_mm256_cvttps_epi32(limited)), Splat(-int32_t(kGreatestRounded) - 1));
}

[[gnu::always_inline]] inline Ints MergeBytes(Ints mask, Ints chosen, Ints other)
{
    return Ints(_mm256_blendv_epi8(__m256i(other), __m256i(chosen), __m256i(mask)));
}

[[gnu::always_inline]] inline Ints PackClampedColour(Ints red, Ints green, Ints blue, Ints alpha)
{
    // Saturating to 16 bits and then to unsigned bytes clamps each channel to a byte. Each half of
    // the vector then holds its four pixels' reds, greens, blues and alphas in turn.
    const __m256i redsGreens = _mm256_packs_epi32(__m256i(red), __m256i(green));
    const __m256i bluesAlphas = _mm256_packs_epi32(__m256i(blue), __m256i(alpha));
    const __m256i channels = _mm256_packus_epi16(redsGreens, bluesAlphas);
    const __m256i toPixels = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,
                                              0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return Ints(_mm256_shuffle_epi8(channels, toPixels));
}

[[gnu::always_inline]] inline Ints JoinClampedBytes(Pairs low, Pairs high)
{
    // Saturating to unsigned bytes gives each half of the vector its eight low bytes and then its
    // eight high ones, which the shuffle interleaves.
    const __m256i bytes = _mm256_packus_epi16(__m256i(low), __m256i(high));
    const __m256i interleave =
        _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10, 3,
                         11, 4, 12, 5, 13, 6, 14, 7, 15);
    return Ints(_mm256_shuffle_epi8(bytes, interleave));
}

[[gnu::always_inline]] inline SignedPairs MultiplyHigh(SignedPairs a, SignedPairs b)
{
    return SignedPairs(_mm256_mulhi_epi16(__m256i(a), __m256i(b)));
}

[[gnu::always_inline]] inline bool Any(Ints mask)
{
    return _mm256_movemask_ps(__m256(mask)) != 0;
}

[[gnu::always_inline]] inline bool All(Ints mask)
{
    constexpr int kEveryLane = (1 << kLanes) - 1;
    return _mm256_movemask_ps(__m256(mask)) == kEveryLane;
}

[[gnu::always_inline]] inline bool AnyBits(Ints value)
{
    return !_mm256_testz_si256(__m256i(value), __m256i(value));
}

[[gnu::always_inline]] inline bool AllNegative(Ints value)
{
    // `All` reads only each lane's sign bit.
    return All(value);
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

/// Each lane's index, taken out of the vector two at a time.
struct LaneIndices {
    std::array<uint64_t, kLanes / 2> pairs;

    [[gnu::always_inline]] explicit LaneIndices(Ints indices)
    {
        // Keeps the compiler from taking the indices out ahead of the branch that needs them,
        // where it would run out of registers and keep them on the stack.
        asm volatile("" : "+x"(indices));
        const __m128i low = _mm256_castsi256_si128(__m256i(indices));
        const __m128i high = _mm256_extracti128_si256(__m256i(indices), 1);
        pairs = {uint64_t(_mm_cvtsi128_si64(low)), uint64_t(_mm_extract_epi64(low, 1)),
                 uint64_t(_mm_cvtsi128_si64(high)), uint64_t(_mm_extract_epi64(high, 1))};
    }
    [[gnu::always_inline]] uint32_t operator[](int lane) const
    {
        return uint32_t(pairs[lane / 2] >> (lane % 2 * 32));
    }
};

/// The values at each lane's index in `row` and the ones that follow them.
[[gnu::always_inline]] inline std::pair<Ints, Ints> LoadPairs(const int32_t* row,
                                                              const LaneIndices& indices)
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

/// The 32-bit values at `indices` in `table` and the ones that follow them, each pair loaded at
/// once.
[[gnu::always_inline]] inline std::pair<Ints, Ints> GatherPairs(const void* table, Ints indices)
{
    const LaneIndices at(indices);
    return LoadPairs(static_cast<const int32_t*>(table), at);
}

/// Where the pairs of each half of a group lie within a window of `kLanes` values, as where a
/// texture is magnified, the windows are loaded whole and the pairs taken out of them.
class PairWindows {
public:
    /// A window ends at its half's last pair, whose second value is in the table, so that no
    /// window reads outside it: the pairs of a half fit when the window starts at or before its
    /// first pair, and within the table.
    [[gnu::always_inline]] explicit PairWindows(Ints indices)
    {
        // The greatest index of each half, in each of its lanes.
        constexpr int kSwapNeighbours = _MM_SHUFFLE(2, 3, 0, 1);
        constexpr int kSwapPairs = _MM_SHUFFLE(1, 0, 3, 2);
        Ints last = Max(indices, Ints(_mm256_shuffle_epi32(__m256i(indices), kSwapNeighbours)));
        last = Max(last, Ints(_mm256_shuffle_epi32(__m256i(last), kSwapPairs)));
        m_starts = last - (kLanes - 2);
        m_offsets = indices - m_starts;
        m_fits = !Any((m_offsets | m_starts) < 0);
    }
    [[gnu::always_inline]] bool Fits() const { return m_fits; }

    /// The pairs from `row` on, as `LoadPairs` gives them.
    [[gnu::always_inline]] std::pair<Ints, Ints> Load(const int32_t* row) const
    {
        constexpr int kUpperHalf = 0xf0;
        const auto load = [&](int lane) __attribute__((always_inline))
        {
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + m_starts[lane]));
        };
        const __m256i lower = load(0);
        const __m256i upper = load(kLanes / 2);
        const auto take = [&](Ints offsets) __attribute__((always_inline))
        {
            return Ints(_mm256_blend_epi32(_mm256_permutevar8x32_epi32(lower, __m256i(offsets)),
                                           _mm256_permutevar8x32_epi32(upper, __m256i(offsets)),
                                           kUpperHalf));
        };
        return {take(m_offsets), take(m_offsets + 1)};
    }

private:
    Ints m_starts;
    Ints m_offsets;
    bool m_fits;
};

/// The pairs that `GatherPairs` gives at `indices`, and the pairs `rowStride` values further on,
/// loaded lane by lane.
[[gnu::always_inline]] inline std::pair<std::pair<Ints, Ints>, std::pair<Ints, Ints>>
GatherSpreadSquares(const void* table, Ints indices, uint32_t rowStride)
{
    const auto* values = static_cast<const int32_t*>(table);
    const LaneIndices at(indices);
    return {LoadPairs(values, at), LoadPairs(values + rowStride, at)};
}

/// The same, loaded from windows where they fit in them.
[[gnu::always_inline]] inline std::pair<std::pair<Ints, Ints>, std::pair<Ints, Ints>>
GatherSquares(const void* table, Ints indices, uint32_t rowStride)
{
    const auto* values = static_cast<const int32_t*>(table);
    if (const PairWindows windows(indices); windows.Fits()) {
        return {windows.Load(values), windows.Load(values + rowStride)};
    }
    return GatherSpreadSquares(table, indices, rowStride);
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

bool host::gs::CopiesTexelsSideBySide(const DrawState& state, const Shape& shape)
{
#ifdef __x86_64__
    if (__builtin_cpu_supports("avx2")) {
        return CopiesSideBySide(state, shape);
    }
#endif
    return CopiesTexelsSideBySidePortable(state, shape);
}
