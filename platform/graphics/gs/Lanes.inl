// Vectors of `kLanes` pixels, which the including file defines, with `Any`, `All`, `Gather`,
// `GatherPairs`, `GatherSquares`, `GatherSpreadSquares` and the float steps below. A comparison
// gives a mask: all bits set in the lanes where it holds.

using Ints = int32_t __attribute__((vector_size(kLanes * 4)));
using Words = uint32_t __attribute__((vector_size(kLanes * 4)));
using Floats = float __attribute__((vector_size(kLanes * 4)));
/// A 16-bit pixel for each lane.
using Shorts = uint16_t __attribute__((vector_size(kLanes * 2)));
/// Each lane as two halves, for work on two colour channels at once.
using Pairs = uint16_t __attribute__((vector_size(kLanes * 4)));

[[gnu::always_inline]] inline Ints Splat(int32_t value)
{
    return Ints{} + value;
}

/// `value` in every lane, its bits as they are: no arithmetic, so a zero keeps its sign.
[[gnu::always_inline]] inline Floats SplatFloat(float value)
{
    return Floats(Splat(__builtin_bit_cast(int32_t, value)));
}

[[gnu::always_inline]] inline Ints SplatMask(bool value)
{
    return Splat(-int32_t{value});
}

[[gnu::always_inline]] inline Ints GetLaneIndices()
{
    constexpr int32_t kIndices[] = {0, 1, 2, 3, 4, 5, 6, 7};
    Ints indices;
    std::memcpy(&indices, kIndices, sizeof indices);
    return indices;
}

[[gnu::always_inline]] inline Ints Min(Ints a, Ints b)
{
    return a < b ? a : b;
}

[[gnu::always_inline]] inline Ints Max(Ints a, Ints b)
{
    return a > b ? a : b;
}

[[gnu::always_inline]] inline Ints ClampToByte(Ints value)
{
    return Min(Max(value, Ints{}), Splat(UINT8_MAX));
}

/// The bits of `chosen` where `mask` is set, and of `other` elsewhere.
[[gnu::always_inline]] inline Ints Merge(Ints mask, Ints chosen, Ints other)
{
    return (chosen & mask) | (other & ~mask);
}

/// The same for a mask each of whose bytes is all set or all clear, as masks of whole lanes and of
/// whole channels are. The including file defines it.
inline Ints MergeBytes(Ints mask, Ints chosen, Ints other);

/// Whether any bit of any lane is set. The including file defines it.
inline bool AnyBits(Ints value);

/// Whether every lane is below zero, `All(value < 0)`. The including file defines it.
inline bool AllNegative(Ints value);

[[gnu::always_inline]] inline Floats ToFloats(Ints value)
{
    return __builtin_convertvector(value, Floats);
}

/// The lesser of each pair, as `a < b ? a : b`, and the greater, as `a > b ? a : b`: where either
/// is no number, `b`. The including file defines them, with `RoundDown`.
inline Floats MinFloats(Floats a, Floats b);
inline Floats MaxFloats(Floats a, Floats b);

/// Rounds towards zero. What is out of range, or no number, gives a value within it.
[[gnu::always_inline]] inline Ints Truncate(Floats value)
{
    const Floats limit = Floats{} + kGreatestRounded;
    return __builtin_convertvector(MaxFloats(MinFloats(value, limit), -limit), Ints);
}

/// The same, with what lies below zero taken as zero: `Max(Truncate(value), Ints{})`.
[[gnu::always_inline]] inline Ints TruncateUnsigned(Floats value)
{
    const Floats limit = Floats{} + kGreatestRounded;
    return __builtin_convertvector(MaxFloats(MinFloats(value, limit), Floats{}), Ints);
}

/// Rounds towards minus infinity. No number gives the greatest value, and values below the least
/// give one less than it.
inline Ints RoundDown(Floats value);

[[gnu::always_inline]] inline Ints Round(Floats value)
{
    return RoundDown(value + 0.5f);
}

/// Channel `kRed` to `kAlpha` of 32-bit colours.
[[gnu::always_inline]] inline Ints GetChannel(Ints colour, int channel)
{
    return colour >> (channel * 8) & UINT8_MAX;
}

[[gnu::always_inline]] inline Ints PackColour(Ints red, Ints green, Ints blue, Ints alpha)
{
    return red | green << 8 | blue << 16 | Ints(Words(alpha) << 24);
}

/// The same for channels of any value, each clamped to a byte first. The including file defines
/// it.
inline Ints PackClampedColour(Ints red, Ints green, Ints blue, Ints alpha);

/// The halves of `low` and `high`, each at most `INT16_MAX` and clamped to a byte, as the low and
/// high bytes of the halves. The including file defines it.
inline Ints JoinClampedBytes(Pairs low, Pairs high);

/// Each channel of two 32-bit colours multiplied, over 128, and kept to a byte.
[[gnu::always_inline]] inline Ints ScaleColourByLevels(Ints colour, Ints levels)
{
    // The product of two bytes fits in a half, and over 128 in a signed one.
    const Pairs even = (Pairs(colour) & UINT8_MAX) * (Pairs(levels) & UINT8_MAX) >> 7;
    const Pairs odd = (Pairs(colour) >> 8) * (Pairs(levels) >> 8) >> 7;
    return JoinClampedBytes(even, odd);
}

/// Each lane as two signed halves.
using SignedPairs = int16_t __attribute__((vector_size(kLanes * 4)));

/// The high half of each product of halves, as a signed half: the product over 65536, rounded
/// down. The including file defines it.
inline SignedPairs MultiplyHigh(SignedPairs a, SignedPairs b);

[[gnu::always_inline]] inline SignedPairs ClampHalvesToByte(SignedPairs value)
{
    const SignedPairs least{};
    const SignedPairs greatest = least + UINT8_MAX;
    value = value > least ? value : least;
    return value < greatest ? value : greatest;
}

/// A weight in each half of its lane, as the mixes take it.
[[gnu::always_inline]] inline Pairs SplitWeight(Ints weight)
{
    return Pairs(weight | weight << 16);
}

/// A mix of two 32-bit colours before its fractions are dropped: red and blue in the halves of
/// `even`, green and alpha in those of `odd`, each a byte and a fraction of `kFixedOne`.
struct MixedColour {
    Pairs even;
    Pairs odd;

    [[gnu::always_inline]] Ints Pack() const
    {
        return Ints(even >> kFractionBits | (odd & 0xff00));
    }
};

/// Goes from one 32-bit colour to another as the weight goes from 0 to `kFixedOne`.
[[gnu::always_inline]] inline MixedColour MixColourHalves(Ints from, Ints to, Pairs toWeight)
{
    // from * (1 - weight) + to * weight, as from + (to - from) * weight: the halves wrap, but the
    // true sums fit in them, so each is exact.
    return {(Pairs(from) << 8) + ((Pairs(to) & 0xff) - (Pairs(from) & 0xff)) * toWeight,
            (Pairs(from) & 0xff00) + ((Pairs(to) >> 8) - (Pairs(from) >> 8)) * toWeight};
}

/// The same, packed, for a weight of `kFixedOne` at most in each lane.
[[gnu::always_inline]] inline Ints MixColours(Ints from, Ints to, Ints weight)
{
    return MixColourHalves(from, to, SplitWeight(weight)).Pack();
}

/// `MixColours(a, b, Splat(kFixedOne / 2))`: each channel the mean of the two, rounded down.
[[gnu::always_inline]] inline Ints MixColoursHalfway(Ints a, Ints b)
{
    constexpr uint32_t kBelowEachTopBit = 0x7f7f'7f7f;
    // The bits that the two share, and half of those that they do not, kept within each byte. In
    // unsigned words, since a mean whose top byte reaches 128 would overflow a signed sum.
    const Words shared = Words(a & b);
    const Words halfOfOthers = Words(a ^ b) >> 1 & kBelowEachTopBit;
    return Ints(shared + halfOfOthers);
}

/// `MixColours(from.Pack(), to.Pack(), weight)`, from the halves as they are.
[[gnu::always_inline]] inline Ints MixMixedColours(const MixedColour& from, const MixedColour& to,
                                                   Ints weight)
{
    const Pairs toWeight = SplitWeight(weight);
    const Pairs even = (from.even & 0xff00) + ((to.even >> 8) - (from.even >> 8)) * toWeight;
    const Pairs odd = (from.odd & 0xff00) + ((to.odd >> 8) - (from.odd >> 8)) * toWeight;
    return MixedColour{even, odd}.Pack();
}
