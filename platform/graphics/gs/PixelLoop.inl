// The pixel loops, one for each way of sampling, of blending and of storing pixels. Follows
// Sampling.inl.

constexpr int32_t kGroupWidth = kCellWidth;
constexpr int32_t kGroupHeight = kLanes / kGroupWidth;

/// A shape's planes with each value in every lane, made once for loops that take them at every
/// group rather than from the shape each time.
struct SplatPlanes {
    std::array<Floats, kAttributeCount> atOrigin;
    std::array<Floats, kAttributeCount> perX;
    std::array<Floats, kAttributeCount> perY;
    Floats originX;  ///< The column that the planes start from.

    [[gnu::always_inline]] explicit SplatPlanes(const Shape& shape)
        : originX(SplatFloat(shape.originX))
    {
        // Without arithmetic: adding zero would turn -0 into +0, which the reciprocal of a Q of
        // zero tells apart.
#pragma GCC unroll 9
        for (int attribute = 0; attribute < kAttributeCount; ++attribute) {
            atOrigin[attribute] = SplatFloat(shape.atOrigin[attribute]);
            perX[attribute] = SplatFloat(shape.perX[attribute]);
            perY[attribute] = SplatFloat(shape.perY[attribute]);
        }
    }
};

/// A shape's attributes at the start of a group of rows, before the columns are added.
struct RowStart {
    std::array<Floats, kAttributeCount> values;

    /// `Planes` is `Shape` or `SplatPlanes`, which give the same values.
    template <typename Planes>
    [[gnu::always_inline]] RowStart(const Planes& shape, Floats y)  ///< From the shape's origin.
    {
#pragma GCC unroll 9
        for (int attribute = 0; attribute < kAttributeCount; ++attribute) {
            values[attribute] = shape.atOrigin[attribute] + shape.perY[attribute] * y;
        }
    }
};

/// A shape's attributes at one group of pixels.
template <typename Planes = Shape>
struct Interpolator {
    const Planes& shape;
    const RowStart& row;
    Floats x;  ///< From the shape's origin.

    [[gnu::always_inline]] Floats Get(Attribute attribute) const
    {
        return row.values[attribute] + shape.perX[attribute] * x;
    }
    [[gnu::always_inline]] Ints GetByte(Attribute attribute) const
    {
        return ClampToByte(GetRounded(attribute));
    }
    /// The colour, each channel as `GetByte` gives it.
    [[gnu::always_inline]] Ints GetColour() const
    {
        return PackClampedColour(GetRounded(kRed), GetRounded(kGreen), GetRounded(kBlue),
                                 GetRounded(kAlpha));
    }
    static constexpr bool KeepsTexels() { return false; }

private:
    [[gnu::always_inline]] Ints GetRounded(Attribute attribute) const
    {
        return __builtin_convertvector(Get(attribute) + 0.5f, Ints);
    }
};

/// A sampler's scales from S / Q and T / Q to fixed-point texels, spread over the lanes once for
/// a shape rather than at every group.
struct TexelScales {
    Floats u;
    Floats v;

    [[gnu::always_inline]] explicit TexelScales(const Sampler& sampler)
        : u(SplatFloat(sampler.scaleU)), v(SplatFloat(sampler.scaleV))
    {
    }
};

/// The fixed-point texel of level 0 that each pixel of the group samples around.
template <typename Attributes>
[[gnu::always_inline]] inline std::pair<Ints, Ints> GetTexelPosition(const TexelScales& scales,
                                                                     const Attributes& at)
{
    const Floats w = 1.0f / at.Get(kQ);
    return {Round(at.Get(kS) * w * scales.u), Round(at.Get(kT) * w * scales.v)};
}

/// `texels` are the sampler's texture's, taken once for a shape: stores to the pixels would make
/// the compiler read them again at every group. `kRepeats` where both axes `Repeats`.
template <Sampling kSampling, bool kRepeats = false, typename Attributes>
[[gnu::always_inline]] inline Ints Sample(const Sampler& sampler, const TexelScales& scales,
                                          const uint32_t* texels, const Level& level,
                                          const Attributes& at)
{
    const auto [u, v] = GetTexelPosition(scales, at);
    if constexpr (kSampling == Sampling::Nearest) {
        return SampleNearest<kRepeats>(texels, level, u, v);
    } else if constexpr (kSampling == Sampling::Linear) {
        return SampleLinearInLevel<false, kRepeats>(texels, level, u, v, SplatMask(true));
    } else {
        return SamplePerPixel(sampler, u, v, at.Get(kQ));
    }
}

/// The texel highlighted by the vertex's colour: each channel times the vertex's, over 128, plus
/// the vertex's alpha, kept to a byte. The alpha is the texel's with `kTakesTexelAlpha`, else
/// none, plus the vertex's with `kAddsVertexAlpha`, kept to a byte too.
template <bool kTakesTexelAlpha, bool kAddsVertexAlpha>
[[gnu::always_inline]] inline Ints Highlight(Ints texel, Ints vertex)
{
    // Red and blue in the halves of `even`, green and alpha in those of `odd`. A level of 128
    // keeps the texel's alpha as it is, and one of 0 leaves only what is added: each sum is a byte
    // times a byte over 128 plus a byte, which fits in a half and packs to a byte.
    constexpr int32_t kAlphaLevel = kTakesTexelAlpha ? int32_t(kFullIntensity << (kAlpha * 8)) : 0;
    constexpr int32_t kAddedToOdd = kAddsVertexAlpha ? -1 : UINT16_MAX;
    const Ints levels = (vertex & int32_t{Frame::kRgbBits}) | kAlphaLevel;
    const Pairs highlight = SplitWeight(GetChannel(vertex, kAlpha));
    const Pairs even = ((Pairs(texel) & UINT8_MAX) * (Pairs(levels) & UINT8_MAX) >> 7) + highlight;
    const Pairs odd =
        ((Pairs(texel) >> 8) * (Pairs(levels) >> 8) >> 7) + (highlight & Pairs(Splat(kAddedToOdd)));
    return JoinClampedBytes(even, odd);
}

template <typename Attributes>
[[gnu::always_inline]] inline Ints ApplyTexture(const Sampler& sampler, Ints texel,
                                                const Attributes& at)
{
    if (at.KeepsTexels()) {
        // A decal's colour, or each channel times 128 over 128; either takes the vertex's alpha
        // where the texture has none.
        return sampler.hasAlpha ? texel
                                : PackColour(texel & int32_t{Frame::kRgbBits}, Ints{}, Ints{},
                                             at.GetByte(kAlpha));
    }
    if (sampler.function == TextureFunction::Modulate) {
        // Every channel alike, but the alpha of a texture that has none, which is the vertex's.
        const Ints vertex = at.GetColour();
        const Ints modulated = ScaleColourByLevels(texel, vertex);
        return sampler.hasAlpha ? modulated
                                : Merge(Splat(int32_t(Frame::kAlphaBits)), vertex, modulated);
    }
    // Where the texture has no alpha, both highlights take the vertex's.
    if (!sampler.hasAlpha && sampler.function != TextureFunction::Decal) {
        return Highlight<false, true>(texel, at.GetColour());
    }
    if (sampler.function == TextureFunction::Highlight) {
        return Highlight<true, true>(texel, at.GetColour());
    }
    if (sampler.function == TextureFunction::Highlight2) {
        return Highlight<true, false>(texel, at.GetColour());
    }
    // A decal: the texel, with the vertex's alpha where the texture has none.
    const Ints alpha = sampler.hasAlpha ? GetChannel(texel, kAlpha) : at.GetByte(kAlpha);
    return PackColour(texel & int32_t{Frame::kRgbBits}, Ints{}, Ints{}, alpha);
}

[[gnu::always_inline]] inline Ints ApplyFog(const DrawState& state, Ints colour, Ints fog)
{
    // Often so near throughout a group that it leaves the colour as it is.
    if (!Any(fog != UINT8_MAX)) {
        return colour;
    }
    const Ints weight = fog + (fog >> 7);  // So that 255 leaves the colour exactly as it is.
    const Ints fogged = MixColours(Splat(state.fogColour), colour, weight);
    return MergeBytes(Splat(Frame::kRgbBits), fogged, colour);
}

/// `sample()` gives the texels.
template <Sampling kSampling, typename State, typename Attributes, typename SampleTexels>
[[gnu::always_inline]] inline Ints Shade(const State& state, const Attributes& at,
                                         SampleTexels sample)
{
    Ints colour;
    if constexpr (kSampling == Sampling::None) {
        colour = at.GetColour();
    } else {
        colour = ApplyTexture(state.sampler, sample(), at);
    }
    return state.fogged ? ApplyFog(state, colour, at.GetByte(kFog)) : colour;
}

[[gnu::always_inline]] inline Ints PickColour(BlendColour choice, Ints source, Ints destination)
{
    return choice == BlendColour::Source        ? source
           : choice == BlendColour::Destination ? destination
                                                : Ints{};
}

/// `State` is `DrawState` or one whose blend is fixed, as are its other switches.
template <typename State>
[[gnu::always_inline]] inline Ints GetBlendFactor(const State& state, Ints source, Ints destination)
{
    switch (state.blend.c) {
    case BlendFactor::SourceAlpha:
        return GetChannel(source, kAlpha);
    case BlendFactor::DestinationAlpha:
        return state.frameHasAlpha ? GetChannel(destination, kAlpha) : Splat(kFullIntensity);
    default:
        return Splat(state.blend.fixed);
    }
}

/// The alpha is not blended: the source's is written.
template <typename State>
[[gnu::always_inline]] inline Ints Blend(const State& state, Ints source, Ints destination)
{
    const Ints a = PickColour(state.blend.a, source, destination);
    const Ints b = PickColour(state.blend.b, source, destination);
    const Ints c = GetBlendFactor(state, source, destination);
    const Ints d = PickColour(state.blend.d, source, destination);
    // Two channels a lane: red and blue in the halves of `even`, green and alpha in those of
    // `odd`. (a - b) * c / 128, rounded down, is the high half of (a - b) * 128 times c * 4, each
    // of which fits in a signed half, as does the sum with d.
    constexpr int kEvenChannels = 0;  // The bit of each channel's half that it starts at.
    constexpr int kOddChannels = 8;
    constexpr int kDifferenceScale = 7;  // log2 of the 128 that the difference is taken times.
    constexpr int kFactorScale = 2;      // log2 of the 4 that the factor is taken times.
    static_assert((1u << kDifferenceScale) * (1u << kFactorScale) * kFullIntensity == 1u << 16,
                  "the high half of the product divides by the factor's full intensity");
    const auto factor = SignedPairs(SplitWeight(c << kFactorScale));
    const auto blendHalves = [&](int shift) __attribute__((always_inline))
    {
        const auto channels = [shift](Ints colour) __attribute__((always_inline))
        {
            return Pairs(colour) >> shift & UINT8_MAX;
        };
        const auto difference = SignedPairs((channels(a) - channels(b)) << kDifferenceScale);
        return MultiplyHigh(difference, factor) + SignedPairs(channels(d));
    };
    SignedPairs even = blendHalves(kEvenChannels);
    SignedPairs odd = blendHalves(kOddChannels);
    if (state.clampsColour) {
        even = ClampHalvesToByte(even);
        odd = ClampHalvesToByte(odd);
    }
    const Ints channels = Ints((Pairs(even) & UINT8_MAX) | Pairs(odd) << kOddChannels);
    return (channels & int32_t{Frame::kRgbBits}) | (source & int32_t(Frame::kAlphaBits));
}

/// Whether the loop for `State` blends by one equation throughout, `State::blend`.
template <typename State>
constexpr bool kFixesBlend = false;

/// Where `State` fixes an equation whose difference, A - B, is the source's colour or its
/// negative, and whose factor and D are the source's alpha and the destination, as adding and
/// taking away do: whether the source's colour is zero in every lane of `alive`, as over the clear
/// parts of glows and shadows, which are most of them. Blending then gives the destination's colour
/// there, with the source's alpha, and need not be worked out. (Mixing by an alpha of zero does the
/// same, but over too few groups to pay for asking.)
template <typename State>
[[gnu::always_inline]] inline bool BlendsToDestination(Ints source, Ints alive)
{
    if constexpr (kFixesBlend<State>) {
        constexpr Alpha blend = State::blend;
        constexpr bool kByAlphaOntoDestination =
            blend.c == BlendFactor::SourceAlpha && blend.d == BlendColour::Destination;
        constexpr bool kDifferenceIsSource =
            (blend.a == BlendColour::Source && blend.b == BlendColour::Zero) ||
            (blend.a == BlendColour::Zero && blend.b == BlendColour::Source);
        if constexpr (kByAlphaOntoDestination && kDifferenceIsSource) {
            return !AnyBits(source & alive & int32_t{Frame::kRgbBits});
        }
    }
    return false;
}

[[gnu::always_inline]] inline Ints LoadColours(const Ints* pixels)
{
    return *pixels;
}

[[gnu::always_inline]] inline Ints LoadColours(const Shorts* pixels)
{
    Ints colours = __builtin_convertvector(*pixels, Ints);
    const auto alpha = Ints(Words(colours & kColour16AlphaBit) << 16);
    WidenRgb(colours);
    return colours | alpha;
}

[[gnu::always_inline]] inline void StoreColours(Ints* pixels, Ints colours)
{
    *pixels = colours;
}

[[gnu::always_inline]] inline void StoreColours(Shorts* pixels, Ints colours)
{
    NarrowRgba(colours);
    *pixels = __builtin_convertvector(colours, Shorts);
}

/// Whether the loop for `State` reads the pixels of every group that it writes, to keep those that
/// it does not write, rather than first asking whether there are any.
template <typename State>
constexpr bool kAlwaysMergesPixels = false;

/// Whether the state of the loop for `State` writes whole bytes of each pixel's colour and depth,
/// or none.
template <typename State>
constexpr bool kWritesWholeBytes = false;

/// Whether the loop for `State` has a way of its own for shapes whose texture repeats on both axes,
/// where sampling one level.
template <typename State>
constexpr bool kKeepsRepeatsApart = false;

/// Takes one group of pixels through the tests and into memory. `alive` masks those covered;
/// `sample()` gives their texels, and is called only when some pass the tests before shading.
template <Sampling kSampling, bool kBlended, typename Pixels, typename State, typename Attributes,
          typename SampleTexels>
[[gnu::always_inline]] inline void DrawGroup(const State& state, const Attributes& at,
                                             SampleTexels sample, Ints alive, Pixels* pixels,
                                             Ints* depths)
{
    const Ints depth = Min(TruncateUnsigned(at.Get(kDepth)), Splat(state.depthMask));
    if (state.testsDepth) {
        alive &= depth - state.depthMargin >= (*depths & state.depthMask);
    }
    // What is there already is read only where it is needed: a copy often writes to memory that
    // has left the cache.
    const bool readsFirst = kBlended || state.testsDestinationAlpha;
    Ints destination{};
    if (readsFirst) {
        destination = LoadColours(pixels);
        if (state.testsDestinationAlpha) {
            alive &= (destination < 0) == SplatMask(state.destinationAlphaBit);
        }
    }
    if (!Any(alive)) {
        return;
    }

    Ints colour = Shade<kSampling>(state, at, sample);
    Ints colourBits = alive & int32_t(state.writtenBits);
    Ints depthBits = alive & state.depthMask;
    if (state.testsAlpha) {
        const Ints alpha = GetChannel(colour, kAlpha);
        const AlphaRange& range = state.alphaRange;
        const Ints passed =
            ((alpha >= range.low) & (alpha <= range.high)) ^ SplatMask(range.inverted);
        colourBits &= passed | int32_t(state.writtenBitsOnAlphaFail);
        depthBits &= passed | SplatMask(state.writesDepthOnAlphaFail);
    }
    if constexpr (kBlended) {
        colour =
            BlendsToDestination<State>(colour, alive)
                ? (destination & int32_t{Frame::kRgbBits}) | (colour & int32_t(Frame::kAlphaBits))
                : Blend(state, colour, destination);
    }
    if (readsFirst) {
        StoreColours(pixels, Merge(colourBits, colour, destination));
    } else if (kAlwaysMergesPixels<State> || !All(colourBits == -1)) {
        const Ints kept = LoadColours(pixels);
        StoreColours(pixels, kWritesWholeBytes<State> ? MergeBytes(colourBits, colour, kept)
                                                      : Merge(colourBits, colour, kept));
    } else {
        StoreColours(pixels, colour);
    }
    if (state.writesDepth) {
        *depths = kWritesWholeBytes<State> ? MergeBytes(depthBits, depth, *depths)
                                           : Merge(depthBits, depth, *depths);
    }
}

struct Span {
    int32_t left;
    int32_t right;
};

/// What of a shape tells which pixels it covers.
struct Outline {
    Bounds bounds;
    std::array<Edge, 3> edges;

    [[gnu::always_inline]] explicit Outline(const Shape& shape)
        : bounds(shape.bounds), edges(shape.edges)
    {
    }
};

/// Columns that include all those covered in the group of rows from `y`. `Covering` is `Shape` or
/// `Outline`, here and below.
template <typename Covering>
[[gnu::always_inline]] inline Span GetSpan(const Covering& shape, int32_t y)
{
    constexpr int32_t kWorthNarrowing = 4 * kGroupWidth;
    Span span{shape.bounds.left, shape.bounds.right};
    if (span.right - span.left <= kWorthNarrowing) {
        return span;
    }
    for (const Edge& edge : shape.edges) {
        const int32_t atLeft = edge.atZero + edge.perY * (edge.perY > 0 ? y + kGroupHeight - 1 : y);
        if (edge.perX > 0) {
            span.left = std::max(span.left, -atLeft / edge.perX);
        } else if (edge.perX < 0) {
            span.right = std::min(span.right, -atLeft / edge.perX + 1);
        }
    }
    return span;
}

/// The values of a shape's edges at the pixels of a group, from one group to the next along its
/// rows. Each is exactly what the edge's plane gives there, wrapping as 32-bit values do.
class EdgeValues {
public:
    template <typename Covering>
    [[gnu::always_inline]] EdgeValues(const Covering& shape, Ints rows, Ints columns)
    {
#pragma GCC unroll 3
        for (size_t i = 0; i < m_values.size(); ++i) {
            const Edge& edge = shape.edges[i];
            m_values[i] = Ints(uint32_t(edge.atZero) + uint32_t(edge.perY) * Words(rows) +
                               uint32_t(edge.perX) * Words(columns));
            m_steps[i] = Splat(int32_t(uint32_t(edge.perX) * kGroupWidth));
        }
    }

    /// The sign bit set where any edge has the pixel outside.
    [[gnu::always_inline]] Ints GetOutside() const
    {
        return m_values[0] | m_values[1] | m_values[2];
    }

    /// To the next group of columns.
    [[gnu::always_inline]] void Advance()
    {
#pragma GCC unroll 3
        for (size_t i = 0; i < m_values.size(); ++i) {
            m_values[i] = Ints(Words(m_values[i]) + Words(m_steps[i]));
        }
    }

private:
    std::array<Ints, 3> m_values;
    std::array<Ints, 3> m_steps;
};

/// The columns of 32-bit pixels whose rows of a cell lie in one line of the cache.
constexpr int32_t kLineColumns = kCacheLineBytes / (sizeof(uint32_t) * kCellHeight);

/// Shapes are drawn in strips of this many groups of columns at most.
constexpr int32_t kChunkGroups = 64;
constexpr int32_t kChunkColumns = kChunkGroups * kGroupWidth;

/// Walks the groups of pixels of a shape that lie in the columns from `left` to `right`, at most
/// `kChunkColumns` apart, which `left` starts a group of. For each group of rows, `startRows(rows)`
/// gives what its groups share; `draw(shared, group, columns, covered, pixels, depths)` draws those
/// that it covers, `group` counting groups from `left`. `State` is `DrawState` or one with switches
/// fixed.
template <typename Pixels, typename State, typename Covering, typename StartRows, typename Draw>
[[gnu::always_inline]] inline void WalkGroups(const State& state, const Covering& shape,
                                              int32_t left, int32_t right, StartRows startRows,
                                              Draw draw)
{
    constexpr uint32_t kPixelBytes = sizeof(Pixels) / kLanes;
    // Where the frame's pixels are 32-bit, the depth's lie at the same columns, and its rows as far
    // from the frame's as their buffers' starts.
    constexpr bool kDepthBesideFrame = kPixelBytes == sizeof(uint32_t);
    const BufferLayout<kPixelBytes * 8> frameLayout(state.frameBlock, state.bufferWidth);
    const BufferLayout<32> depthLayout(state.depthBlock, state.bufferWidth);
    uint8_t* const memory = state.memory;
    const Bounds bounds = shape.bounds;
    const Ints laneX = GetLaneIndices() & (kGroupWidth - 1);
    const Ints laneY = GetLaneIndices() / kGroupWidth;
    const bool usesDepth = state.testsDepth || state.writesDepth;

    std::array<uint32_t, kChunkGroups> frameColumns;
    std::array<uint32_t, kChunkGroups> ownDepthColumns;
    const uint32_t groups = uint32_t(right - left + kGroupWidth - 1) / kGroupWidth;
    for (uint32_t group = 0; group < groups; ++group) {
        const int32_t x = left + int32_t(group) * kGroupWidth;
        frameColumns[group] = frameLayout.GetColumn(x);
        if constexpr (!kDepthBesideFrame) {
            ownDepthColumns[group] = depthLayout.GetColumn(x);
        }
    }
    const auto& depthColumns = kDepthBesideFrame ? frameColumns : ownDepthColumns;

    const uint32_t depthFromFrame = depthLayout.GetRow(0) - frameLayout.GetRow(0);
    const auto getDepthRow = [&](int32_t y, uint32_t frameRow) __attribute__((always_inline))
    {
        return kDepthBesideFrame ? frameRow + depthFromFrame : depthLayout.GetRow(y);
    };

    const int32_t top = bounds.top & -kGroupHeight;
    uint32_t nextFrameRow = frameLayout.GetRow(top);
    for (int32_t y = top; y < bounds.bottom; y += kGroupHeight) {
        const Ints rows = y + laneY;
        const Ints outsideRows = (rows - bounds.top) | (bounds.bottom - 1 - rows);
        const uint32_t frameRow = nextFrameRow;
        const uint32_t depthRow = getDepthRow(y, frameRow);
        Span span = GetSpan(shape, y);
        span.left = std::max(span.left, left);
        span.right = std::min(span.right, right);
        const int32_t firstX = span.left & -kGroupWidth;

        // The same columns of the next rows are asked for before these rows are drawn, once for
        // each line of the cache. The swizzled order hides them from the processor's own
        // prefetching, and a shape often comes to pixels that no other has touched since they left
        // the cache.
        nextFrameRow = frameLayout.GetRow(y + kGroupHeight);
        if (y + kGroupHeight < bounds.bottom) {
            const uint32_t nextDepthRow = getDepthRow(y + kGroupHeight, nextFrameRow);
            for (int32_t x = firstX; x < span.right; x = (x + kLineColumns) & -kLineColumns) {
                const uint32_t group = uint32_t(x - left) / kGroupWidth;
                __builtin_prefetch(
                    memory + frameLayout.Wrap(nextFrameRow + frameColumns[group]) * kPixelBytes, 1);
                if (usesDepth) {
                    __builtin_prefetch(memory +
                                           depthLayout.Wrap(nextDepthRow + depthColumns[group]) *
                                               sizeof(uint32_t),
                                       1);
                }
            }
        }
        const auto shared = startRows(rows);
        // Counts groups from `left`, which starts one, and which `firstX` is not left of.
        uint32_t group = uint32_t(firstX - left) / kGroupWidth;
        Ints columns = firstX + laneX;
        EdgeValues edges(shape, rows, columns);
        for (int32_t x = firstX; x < span.right;
             x += kGroupWidth, ++group, columns += kGroupWidth, edges.Advance()) {
            // A pixel is outside when any of these has its sign bit set, which the shift spreads
            // over its lane only for the groups drawn.
            const Ints outside = outsideRows | (columns - bounds.left) |
                                 (bounds.right - 1 - columns) | edges.GetOutside();
            if (AllNegative(outside)) {
                continue;
            }
            draw(shared, group, columns, ~(outside >> 31),
                 reinterpret_cast<Pixels*>(
                     memory + frameLayout.Wrap(frameRow + frameColumns[group]) * kPixelBytes),
                 reinterpret_cast<Ints*>(memory + depthLayout.Wrap(depthRow + depthColumns[group]) *
                                                      sizeof(uint32_t)));
        }
    }
}

[[gnu::always_inline]] inline Level GetSingleLevel(const Sampler& sampler, int32_t levelIndex)
{
    return GetLevel(sampler, Splat(levelIndex), Splat(sampler.texture->levelStart[levelIndex]));
}

/// Whether the lanes shift each by its own count as fast as all by one: the eight-lane pipeline is
/// built for processors that do.
constexpr bool kShiftsLanesByVector = kLanes == 8;

/// Keeps the compiler from seeing that a level's index and row shift are the same in every lane.
/// Each shift by them then reads its counts from memory itself, where a shift by one count would
/// need the count moved into a register of its own at every group.
[[gnu::always_inline]] inline void HideUniformShifts(Level& level)
{
    if constexpr (kShiftsLanesByVector) {
        asm("" : "+m"(level.index), "+m"(level.rowShift));
    }
}

/// Whether fog leaves every pixel of the shape as it is: its fog is the same throughout, and none.
/// A zero slope adds a zero to the origin's value at every pixel, which rounding cannot tell.
bool IsUnfogged(const DrawState& state, const Shape& shape)
{
    if (!state.fogged) {
        return true;
    }
    if (shape.perX[kFog] != 0 || shape.perY[kFog] != 0) {
        return false;
    }
    const Ints fog =
        ClampToByte(__builtin_convertvector(SplatFloat(shape.atOrigin[kFog]) + 0.5f, Ints));
    return fog[0] == UINT8_MAX;
}

/// The state of the scene's usual surfaces, with its switches fixed so that the compiler leaves
/// out what they turn off. Unfogged, it also draws fogged shapes that fog leaves as they are.
template <bool kFogged>
struct DepthTestedState : DrawState {
    static constexpr bool fogged = kFogged;
    static constexpr bool testsAlpha = false;
    static constexpr bool testsDestinationAlpha = false;
    static constexpr bool testsDepth = true;
    static constexpr bool writesDepth = true;

    /// Whether its switches are those of `state`, but for the fog, and whether the bytes of the
    /// colour and of the depth are each written whole or kept, as in the scene's 24-bit depth.
    static bool Fits(const DrawState& state)
    {
        return !state.testsAlpha && !state.testsDestinationAlpha && state.testsDepth &&
               state.writesDepth && state.writesWholeBytes;
    }
};

template <bool kFogged>
constexpr bool kWritesWholeBytes<DepthTestedState<kFogged>> = true;

/// The scene's textures repeat.
template <bool kFogged>
constexpr bool kKeepsRepeatsApart<DepthTestedState<kFogged>> = true;

/// Its triangles are small and often cover groups in part, so it is cheaper to read the pixels
/// each time than to guess wrongly whether to.
template <bool kFogged>
constexpr bool kAlwaysMergesPixels<DepthTestedState<kFogged>> = true;

/// The state of the scene's blended surfaces that keep what lies behind their clear texels, as
/// smoke, sparks and leaves do, with its switches fixed likewise.
struct AlphaTestedState : DrawState {
    static constexpr bool testsAlpha = true;
    static constexpr bool testsDestinationAlpha = false;
    static constexpr bool testsDepth = true;
    static constexpr bool writesDepth = true;

    /// Whether its switches are those of `state`, drawing into 32-bit pixels.
    static bool Fits(const DrawState& state)
    {
        return state.testsAlpha && !state.testsDestinationAlpha && state.testsDepth &&
               state.writesDepth && !state.frameIs16Bit;
    }
};

/// The state of the scene's blended surfaces that are tested against the depth but leave it as
/// it is, as smoke and sparks do whose alpha test every pixel fails, writing its colour alone.
struct DepthReadState : DrawState {
    static constexpr bool testsAlpha = false;
    static constexpr bool testsDestinationAlpha = false;
    static constexpr bool testsDepth = true;
    static constexpr bool writesDepth = false;

    /// Whether its switches are those of `state`, drawing into 32-bit pixels.
    static bool Fits(const DrawState& state)
    {
        return !state.testsAlpha && !state.testsDestinationAlpha && state.testsDepth &&
               !state.writesDepth && !state.frameIs16Bit;
    }
};

/// The same, blending by one of the equations that such surfaces take, (A - B) * As / 128 + Cd:
/// mixing their colour into what lies behind them by their alpha, (Cs - Cd), adding it, (Cs - 0),
/// or taking it away, (0 - Cs).
template <BlendColour kA, BlendColour kB>
struct DepthReadBlendState : DepthReadState {
    static constexpr Alpha blend{kA, kB, BlendFactor::SourceAlpha, BlendColour::Destination};

    static bool Fits(const DrawState& state)
    {
        return DepthReadState::Fits(state) && state.blend.a == blend.a &&
               state.blend.b == blend.b && state.blend.c == blend.c && state.blend.d == blend.d;
    }
};

template <BlendColour kA, BlendColour kB>
constexpr bool kFixesBlend<DepthReadBlendState<kA, kB>> = true;

/// Whether `Sampling` takes the texels of one level throughout a shape.
constexpr bool SamplesOneLevel(Sampling sampling)
{
    return sampling == Sampling::Nearest || sampling == Sampling::Linear;
}

/// `Fill` with or without `kRepeats`, each a function of its own: the two ways in one would share
/// its registers, and spill more than the clamps that the one leaves out.
template <Sampling kSampling, bool kBlended, typename Pixels, typename State, bool kRepeats>
[[gnu::noinline]] void FillWrapping(const DrawState& stateIn, const Shape& shapeIn,
                                    int32_t levelIndex)
{
    // Copies, which no store to the pixels can alias. Of the shape, only what the loop reads: a
    // whole copy, field by field, would cost a shape of a group or two much of its time.
    const State state{stateIn};
    const Outline outline(shapeIn);
    const float originY = shapeIn.originY;
    const TexelScales scales(state.sampler);
    constexpr bool kSamplesOneLevel = SamplesOneLevel(kSampling);
    // Made in place: assigned to, a level would first be cleared, which costs a shape of a few
    // groups more than it saves.
    Level level = [&] __attribute__((always_inline))
    {
        if constexpr (kSamplesOneLevel) {
            // Most shapes sample the first level, whose ranges need no shifts.
            return levelIndex == 0 ? GetLevel(state.sampler, Ints{},
                                              Splat(state.sampler.texture->levelStart[0]))
                                   : GetSingleLevel(state.sampler, levelIndex);
        } else {
            return Level{};
        }
    }
    ();
    const uint32_t* const texels =
        kSamplesOneLevel ? state.sampler.texture->texels.data() : nullptr;
    if constexpr (kSampling == Sampling::Linear) {
        // Not for nearest sampling, whose shift adds the fraction's bits to the index and is
        // cheaper as one count worked out once.
        HideUniformShifts(level);
    }
    // The planes are taken as a temporary: named, they would be copied once more.
    const auto fill = [&](const SplatPlanes& planes) __attribute__((always_inline))
    {
        const auto startRows = [&](Ints rows) __attribute__((always_inline))
        {
            return RowStart(planes, ToFloats(rows) - originY);
        };
        const auto draw = [&](const RowStart& rowStart, uint32_t, Ints columns, Ints covered,
                              Pixels* pixels, Ints* depths) __attribute__((always_inline))
        {
            const Interpolator<SplatPlanes> at{planes, rowStart,
                                               ToFloats(columns) - planes.originX};
            DrawGroup<kSampling, kBlended>(
                state, at,
                [&] __attribute__((always_inline)) {
                    return Sample<kSampling, kRepeats>(state.sampler, scales, texels, level, at);
                },
                covered, pixels, depths);
        };
        const Bounds& bounds = outline.bounds;
        for (int32_t left = bounds.left & -kGroupWidth; left < bounds.right;
             left += kChunkColumns) {
            WalkGroups<Pixels>(state, outline, left, std::min(left + kChunkColumns, bounds.right),
                               startRows, draw);
        }
    };
    fill(SplatPlanes(shapeIn));
}

template <Sampling kSampling, bool kBlended, typename Pixels, typename State = DrawState>
void Fill(const DrawState& state, const Shape& shape, int32_t levelIndex)
{
    if constexpr (SamplesOneLevel(kSampling) && kKeepsRepeatsApart<State>) {
        if (Repeats(state.sampler.u) && Repeats(state.sampler.v)) {
            FillWrapping<kSampling, kBlended, Pixels, State, true>(state, shape, levelIndex);
            return;
        }
    }
    FillWrapping<kSampling, kBlended, Pixels, State, false>(state, shape, levelIndex);
}
