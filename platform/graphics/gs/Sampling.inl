// Texture filtering for a vector of pixels. Follows Lanes.inl.

/// How the texture is sampled throughout a shape.
enum class Sampling {
    None,
    Nearest,   ///< Within one level.
    Linear,    ///< Within one level.
    PerPixel,  ///< Each pixel has its own level and filter.
};

/// One axis of the mipmap level that each lane samples.
struct LevelAxis {
    Ints mask;
    Ints first;
    Ints last;

    /// With `kRepeats`, for an axis that `Repeats`, whose mask alone keeps a texel within it.
    template <bool kRepeats = false>
    [[gnu::always_inline]] Ints Wrap(Ints texel) const
    {
        if constexpr (kRepeats) {
            return texel & mask;
        }
        return Min(Max(texel & mask, first), last);
    }
};

/// Whether the axis of `range` repeats the texture, from its first texel to its mask, at every
/// level: each shifts the three alike.
[[gnu::always_inline]] inline bool Repeats(const TexelRange& range)
{
    return range.first == 0 && range.last == range.mask;
}

struct Level {
    Ints index;
    Ints start;
    Ints rowShift;
    LevelAxis u;
    LevelAxis v;
};

[[gnu::always_inline]] inline LevelAxis GetLevelAxis(const TexelRange& range, Ints level)
{
    return {Splat(range.mask) >> level, Splat(range.first) >> level, Splat(range.last) >> level};
}

[[gnu::always_inline]] inline Level GetLevel(const Sampler& sampler, Ints level, Ints start)
{
    return {level, start, Max(sampler.texture->widthLog2 - level, Ints{}),
            GetLevelAxis(sampler.u, level), GetLevelAxis(sampler.v, level)};
}

[[gnu::always_inline]] inline Level GetLevel(const Sampler& sampler, Ints level)
{
    return GetLevel(sampler, level, Gather(sampler.texture->levelStart.data(), level));
}

/// log2 of the magnitude, to within 0.01: the exponent, and a parabola for the mantissa.
[[gnu::always_inline]] inline Floats Log2(Floats value)
{
    constexpr int kMantissaBits = 23;
    constexpr int kExponentBias = 127;
    constexpr float kBulge = 0.3466f;
    const Ints bits = Ints(value) & INT32_MAX;
    const Floats fraction =
        ToFloats(bits & ((1 << kMantissaBits) - 1)) * (1.0f / (1 << kMantissaBits));
    return ToFloats((bits >> kMantissaBits) - kExponentBias) + fraction +
           fraction * (1.0f - fraction) * kBulge;
}

struct Filter {
    Ints linear;  ///< A mask.
    Ints level;   ///< Fixed point; a fraction blends in the next level.
};

[[gnu::always_inline]] inline Filter ChooseFilter(const Sampler& sampler, Floats q)
{
    const Ints lod = sampler.lodOffset - Truncate(Log2(q) * sampler.lodScale);
    const Ints level =
        sampler.mipFilter == MipFilter::Linear ? lod : (lod + kFixedOne / 2) & -kFixedOne;
    return {Merge(lod > 0, SplatMask(sampler.minifyLinear), SplatMask(sampler.magnifyLinear)),
            Min(Max(level, Ints{}), Splat(sampler.lastLevel * kFixedOne))};
}

/// The texel of one axis that a fixed-point position of level 0 lies in. `kRepeats` here and below
/// as for `LevelAxis::Wrap`.
template <bool kRepeats = false>
[[gnu::always_inline]] inline Ints GetNearestTexel(const LevelAxis& axis, Ints levelIndex,
                                                   Ints position)
{
    return axis.Wrap<kRepeats>(position >> (levelIndex + kFractionBits));
}

/// The two texels of one axis that a position lies between, and how far it lies towards the
/// second. Lanes outside the mask `linear` get the nearest texel, of weight 0.
struct LinearTexels {
    Ints first;
    Ints second;
    Ints weight;  ///< Of `kFixedOne`.
};

template <bool kRepeats = false>
[[gnu::always_inline]] inline LinearTexels GetLinearTexels(const LevelAxis& axis, Ints levelIndex,
                                                           Ints position, Ints linear)
{
    position = (position >> levelIndex) - (linear & kFixedOne / 2);
    const Ints texel = position >> kFractionBits;
    return {axis.Wrap<kRepeats>(texel), axis.Wrap<kRepeats>(texel + 1),
            position & linear & (kFixedOne - 1)};
}

/// The index of the first texel of each lane's row.
[[gnu::always_inline]] inline Ints GetRowStart(const Level& level, Ints row)
{
    return level.start + (row << level.rowShift);
}

/// Mixes the texels around each pixel. `getRow(bottom)` gives those of the top row or of the
/// bottom one, each as a pair: the texels of the first column and of the second. With
/// `kSkipsZeroWeights`, what a weight of 0 throughout the group leaves out is not asked for; else
/// every texel is mixed, which gives the same colours, and spares the looking where texels seldom
/// lie on the pixels, as on the scene's triangles.
template <bool kSkipsZeroWeights = true, typename GetRow>
[[gnu::always_inline]] inline Ints MixSquares(GetRow getRow, Ints acrossWeight, Ints downWeight)
{
    // A weight of 0 leaves the first colour exactly as it is, so texels that lie on the pixels
    // (copies, text) need not be mixed.
    const bool mixesDown = !kSkipsZeroWeights || !All(downWeight == 0);
    if (kSkipsZeroWeights && All(acrossWeight == 0)) {
        const Ints topRow = getRow(false).first;
        return mixesDown ? MixColours(topRow, getRow(true).first, downWeight) : topRow;
    }
    // The rows' mixes stay in halves: the mix between them drops their fractions as packing would.
    const Pairs toSecond = SplitWeight(acrossWeight);
    const auto mixRow = [&](bool bottom) __attribute__((always_inline))
    {
        const auto& [first, second] = getRow(bottom);
        return MixColourHalves(first, second, toSecond);
    };
    const MixedColour topRow = mixRow(false);
    return mixesDown ? MixMixedColours(topRow, mixRow(true), downWeight) : topRow.Pack();
}

/// The same, where `fetch(rowStarts, columns)` gives texels.
template <bool kSkipsZeroWeights = true, typename Fetch>
[[gnu::always_inline]] inline Ints MixTexels(Fetch fetch, Ints top, Ints bottom,
                                             const LinearTexels& across, const LinearTexels& down)
{
    const auto getRow = [&](bool bottomRow) __attribute__((always_inline))
    {
        const Ints rowStarts = bottomRow ? bottom : top;
        return std::pair{fetch(rowStarts, across.first), fetch(rowStarts, across.second)};
    };
    return MixSquares<kSkipsZeroWeights>(getRow, across.weight, down.weight);
}

[[gnu::always_inline]] inline auto GatherFrom(const uint32_t* texels)
{
    return [texels](Ints rowStarts, Ints columns) __attribute__((always_inline))
    {
        return Gather(texels, rowStarts + columns);
    };
}

/// `u` and `v` are fixed-point texels of level 0.
template <bool kRepeats = false>
[[gnu::always_inline]] inline Ints SampleNearest(const uint32_t* texels, const Level& level, Ints u,
                                                 Ints v)
{
    return Gather(texels, GetRowStart(level, GetNearestTexel<kRepeats>(level.v, level.index, v)) +
                              GetNearestTexel<kRepeats>(level.u, level.index, u));
}

[[gnu::always_inline]] inline Ints SampleLinear(const uint32_t* texels, const Level& level, Ints u,
                                                Ints v, Ints linear)
{
    const LinearTexels across = GetLinearTexels(level.u, level.index, u, linear);
    const LinearTexels down = GetLinearTexels(level.v, level.index, v, linear);
    return MixTexels(GatherFrom(texels), GetRowStart(level, down.first),
                     GetRowStart(level, down.second), across, down);
}

/// The same within one level, where the two texels of a row lie side by side but at a wrap or a
/// clamp, and are loaded together. Gives exactly what `SampleLinear` does.
template <bool kSkipsZeroWeights = true, bool kRepeats = false>
[[gnu::always_inline]] inline Ints SampleLinearInLevel(const uint32_t* texels, const Level& level,
                                                       Ints u, Ints v, Ints linear)
{
    const LinearTexels across = GetLinearTexels<kRepeats>(level.u, level.index, u, linear);
    const LinearTexels down = GetLinearTexels<kRepeats>(level.v, level.index, v, linear);
    const Ints top = GetRowStart(level, down.first);
    const Ints bottom = GetRowStart(level, down.second);
    if (!All(across.second - across.first == 1)) {
        return MixTexels<kSkipsZeroWeights>(GatherFrom(texels), top, bottom, across, down);
    }
    if (!All(down.second - down.first == 1)) {
        const auto getRow = [&](bool bottomRow) __attribute__((always_inline))
        {
            return GatherPairs(texels, (bottomRow ? bottom : top) + across.first);
        };
        return MixSquares<kSkipsZeroWeights>(getRow, across.weight, down.weight);
    }
    // Lane by lane, without asking for windows: on the scene's triangles the texels of a row of
    // pixels often lie across two rows of texels, or further apart than a window, and which they
    // do changes from group to group too often for the asking to pay.
    const auto [topPair, bottomPair] =
        GatherSpreadSquares(texels, top + across.first, uint32_t{1} << level.rowShift[0]);
    const auto getRow = [&](bool bottomRow) __attribute__((always_inline))->const auto&
    {
        return bottomRow ? bottomPair : topPair;
    };
    return MixSquares<kSkipsZeroWeights>(getRow, across.weight, down.weight);
}

inline Ints SamplePerPixel(const Sampler& sampler, Ints u, Ints v, Floats q)
{
    const uint32_t* texels = sampler.texture->texels.data();
    const Filter filter = ChooseFilter(sampler, q);
    // Most groups lie within one level, whose texels are then taken as within a shape's.
    const auto sample = [&](Ints level) __attribute__((always_inline))
    {
        if (!All(level == level[0])) {
            return SampleLinear(texels, GetLevel(sampler, level), u, v, filter.linear);
        }
        const Level single = GetLevel(sampler, level, Splat(sampler.texture->levelStart[level[0]]));
        return SampleLinearInLevel(texels, single, u, v, filter.linear);
    };
    const Ints level = filter.level >> kFractionBits;
    const Ints fraction = filter.level & (kFixedOne - 1);
    const Ints finer = sample(level);
    if (All(fraction == 0)) {
        return finer;
    }
    return MixColours(finer, sample(Min(level + 1, Splat(sampler.lastLevel))), fraction);
}

struct SamplingChoice {
    Sampling sampling;
    int32_t level;
};

/// Most shapes lie wholly within one level and filter, which their extremes of Q tell.
[[gnu::always_inline]] inline SamplingChoice ChooseSampling(const Sampler& sampler,
                                                            const Shape& shape)
{
    if (!sampler.texture) {
        return {Sampling::None, 0};
    }
    if (sampler.lastLevel == 0 && sampler.magnifyLinear == sampler.minifyLinear) {
        return {sampler.magnifyLinear ? Sampling::Linear : Sampling::Nearest, 0};
    }
    const auto [linear, level] = ChooseFilter(sampler, Floats{shape.leastQ, shape.greatestQ});
    if (linear[0] != linear[1] || level[0] != level[1] || level[0] % kFixedOne != 0) {
        return {Sampling::PerPixel, 0};
    }
    return {linear[0] ? Sampling::Linear : Sampling::Nearest, level[0] >> kFractionBits};
}
