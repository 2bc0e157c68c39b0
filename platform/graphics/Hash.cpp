#include "platform/graphics/Hash.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

// The helpers that pass vectors are all inlined into one entry for each set of instructions, so no
// call passes a vector.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace host {
namespace {

constexpr size_t kUnitBytes = 16;
constexpr size_t kWordsPerUnit = kUnitBytes / sizeof(uint64_t);

/// Each unit of a block is keyed by its place in it, so that units that trade places change the
/// value; blocks are kept apart by scrambling the lanes between them.
constexpr uint32_t kBlockUnits = 64;

/// A pair of units.
using Lanes = uint64_t __attribute__((vector_size(2 * kUnitBytes)));

constexpr uint64_t kLowHalf = 0xffff'ffff;
constexpr uint64_t kGoldenRatio = 0x9e37'79b9'7f4a'7c15;
constexpr uint32_t kScramblePrime = 0x9e37'79b1;
constexpr int kScrambleShift = 47;

/// Words that are not themselves a pattern, from a fixed-increment mixer.
constexpr uint64_t MixKey(uint64_t index)
{
    constexpr uint64_t kMultipliers[] = {0xbf58'476d'1ce4'e5b9, 0x94d0'49bb'1331'11eb};
    constexpr int kShifts[] = {30, 27, 31};
    uint64_t mixed = (index + 1) * kGoldenRatio;
    mixed = (mixed ^ mixed >> kShifts[0]) * kMultipliers[0];
    mixed = (mixed ^ mixed >> kShifts[1]) * kMultipliers[1];
    return mixed ^ mixed >> kShifts[2];
}

/// A key for each unit of a block, and one more, for a pair that starts at the block's last unit.
constexpr auto kKeys = [] {
    std::array<uint64_t, (kBlockUnits + 1) * kWordsPerUnit> keys{};
    for (uint64_t index = 0; index < keys.size(); ++index) {
        keys[index] = MixKey(index);
    }
    return keys;
}();
constexpr Lanes kScrambleKey = {MixKey(kKeys.size()), MixKey(kKeys.size() + 1),
                                MixKey(kKeys.size() + 2), MixKey(kKeys.size() + 3)};
/// The lanes that a single unit reaches.
constexpr Lanes kFirstUnit = {~uint64_t{0}, ~uint64_t{0}, 0, 0};

namespace portable {

[[gnu::always_inline]] inline Lanes MultiplyHalves(Lanes a, Lanes b)
{
#ifdef __x86_64__
    using Half = __m128i;
    const auto low = Half(_mm_mul_epu32(Half(__builtin_shufflevector(a, a, 0, 1)),
                                        Half(__builtin_shufflevector(b, b, 0, 1))));
    const auto high = Half(_mm_mul_epu32(Half(__builtin_shufflevector(a, a, 2, 3)),
                                         Half(__builtin_shufflevector(b, b, 2, 3))));
    using Words = uint64_t __attribute__((vector_size(kUnitBytes)));
    return __builtin_shufflevector(Words(low), Words(high), 0, 1, 2, 3);
#else
    return (a & kLowHalf) * (b & kLowHalf);
#endif
}

#include "platform/graphics/Hash.inl"

}  // namespace portable

#ifdef __x86_64__
#pragma GCC push_options
#pragma GCC target("avx2")

namespace avx2 {

[[gnu::always_inline]] inline Lanes MultiplyHalves(Lanes a, Lanes b)
{
    return Lanes(_mm256_mul_epu32(__m256i(a), __m256i(b)));
}

#include "platform/graphics/Hash.inl"

}  // namespace avx2

#pragma GCC pop_options
#endif

using AddUnitsFunction = void (*)(std::array<uint64_t, 4>&, uint64_t&, const std::byte*, size_t);

AddUnitsFunction GetFastestAddUnits()
{
#ifdef __x86_64__
    if (__builtin_cpu_supports("avx2")) {
        return avx2::AddUnits;
    }
#endif
    return portable::AddUnits;
}

}  // namespace

void Hash::Add(std::span<const std::byte> bytes)
{
    assert(bytes.size() % kUnitBytes == 0);
    // Chosen on first use, once the processor's features are known.
    static const AddUnitsFunction addUnits = GetFastestAddUnits();
    addUnits(m_lanes, m_units, bytes.data(), bytes.size() / kUnitBytes);
}

uint64_t Hash::Get() const
{
    uint64_t value = m_units;
    for (const uint64_t lane : m_lanes) {
        value = std::rotl(value * kGoldenRatio, 29) + lane;
    }
    return value;
}

}  // namespace host
