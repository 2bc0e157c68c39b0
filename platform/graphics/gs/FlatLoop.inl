// Flat shapes. Follows PixelLoop.inl.

/// The attributes of a flat shape, which are the same at every pixel: those of its origin.
struct FlatAttributes {
    std::array<Floats, kAttributeCount> values;
    std::array<Ints, kAttributeCount> bytes;

    /// Whether modulating leaves the texels of `sampler` as they are: a full colour throughout.
    bool keepsTexels;

    FlatAttributes(const Shape& shape, const Sampler& sampler)
    {
        for (int attribute = 0; attribute < kAttributeCount; ++attribute) {
            values[attribute] = shape.atOrigin[attribute] + Floats{};
            bytes[attribute] = ClampToByte(__builtin_convertvector(values[attribute] + 0.5f, Ints));
        }
        const auto isFull = [&](Attribute channel) { return bytes[channel][0] == kFullIntensity; };
        keepsTexels = sampler.function == TextureFunction::Modulate && isFull(kRed) &&
                      isFull(kGreen) && isFull(kBlue) && (isFull(kAlpha) || !sampler.hasAlpha);
    }
    [[gnu::always_inline]] Floats Get(Attribute attribute) const { return values[attribute]; }
    [[gnu::always_inline]] Ints GetByte(Attribute attribute) const { return bytes[attribute]; }
    [[gnu::always_inline]] bool KeepsTexels() const { return keepsTexels; }
};

/// Whether only S varies across the shape, only T down it, and nothing else at all, as over a
/// sprite. Each column then has one texel and each row one row of texels, and the other
/// attributes are those of the origin: adding a zero slope changes no value but the sign of a
/// zero, which neither rounding nor a reciprocal of Q (not itself zero) can tell.
bool IsFlat(const Shape& shape)
{
    for (int attribute = 0; attribute < kAttributeCount; ++attribute) {
        if ((attribute != kS && shape.perX[attribute] != 0) ||
            (attribute != kT && shape.perY[attribute] != 0)) {
            return false;
        }
    }
    return shape.atOrigin[kQ] != 0;
}

/// The texels of one axis of a flat shape, for a group of columns or of rows.
template <Sampling kSampling>
[[gnu::always_inline]] inline LinearTexels GetFlatTexels(const Level& level, const LevelAxis& axis,
                                                         Ints position)
{
    if constexpr (kSampling == Sampling::Linear) {
        return GetLinearTexels(axis, level.index, position, SplatMask(true));
    } else {
        const Ints texel = GetNearestTexel(axis, level.index, position);
        return {texel, texel, Ints{}};
    }
}

/// The texels that a group of columns of a flat shape samples, and whether each row of them lies
/// side by side in the texture, so that it can be loaded at once.
struct FlatColumns {
    LinearTexels texels;
    bool sideBySide;

    FlatColumns() = default;
    [[gnu::always_inline]] explicit FlatColumns(const LinearTexels& columns) : texels(columns)
    {
        const Ints laneX = GetLaneIndices() & (kGroupWidth - 1);
        const bool firstSideBySide = !Any(columns.first != columns.first[0] + laneX);
        const bool secondUnused = !Any(columns.weight != 0);
        sideBySide = firstSideBySide && (secondUnused || !Any(columns.second != columns.first + 1));
    }
};

/// The texels of `columns` that follow `first` in each row of the group, where `rowStarts` gives
/// the rows.
template <int kRows = kGroupHeight>
[[gnu::always_inline]] inline Ints LoadSideBySide(const uint32_t* texels, Ints rowStarts,
                                                  int32_t first)
{
    using Row = int32_t __attribute__((vector_size(kGroupWidth * sizeof(int32_t))));
    const auto load = [&](int row) __attribute__((always_inline))
    {
        Row values;
        std::memcpy(&values, texels + uint32_t(rowStarts[row * kGroupWidth] + first),
                    sizeof values);
        return values;
    };
    if constexpr (kRows == 1) {
        return load(0);
    } else {
        static_assert(kRows == 2);
        return __builtin_shufflevector(load(0), load(1), 0, 1, 2, 3, 4, 5, 6, 7);
    }
}

/// Fills a flat shape, whose texel coordinates are worked out once for each column and each row
/// rather than at each pixel. Gives the same pixels as `Fill`.
template <Sampling kSampling, bool kBlended, typename Pixels>
void FillFlat(const DrawState& stateIn, const Shape& shapeIn, int32_t levelIndex)
{
    constexpr bool kTextured = kSampling != Sampling::None;
    const DrawState state = stateIn;
    const Shape shape = shapeIn;
    const FlatAttributes attributes(shape, state.sampler);
    const Ints laneX = GetLaneIndices() & (kGroupWidth - 1);
    const Ints laneY = GetLaneIndices() / kGroupWidth;
    Level level{};
    const uint32_t* texels = nullptr;
    if constexpr (kTextured) {
        level = GetSingleLevel(state.sampler, levelIndex);
        texels = state.sampler.texture->texels.data();
    }
    // The positions of every column are those of the first rows, and of every row those of the
    // first columns.
    const int32_t top = shape.bounds.top & -kGroupHeight;
    const RowStart firstRows(shape, ToFloats(top + laneY) - shape.originY);
    std::array<FlatColumns, kChunkGroups> columnTexels;

    for (int32_t left = shape.bounds.left & -kGroupWidth; left < shape.bounds.right;
         left += kChunkColumns) {
        const int32_t right = std::min(left + kChunkColumns, shape.bounds.right);
        if constexpr (kTextured) {
            for (int32_t x = left; x < right; x += kGroupWidth) {
                const Interpolator at{shape, firstRows, ToFloats(x + laneX) - shape.originX};
                columnTexels[(x - left) / kGroupWidth] = FlatColumns(GetFlatTexels<kSampling>(
                    level, level.u, GetTexelPosition(state.sampler, at).first));
            }
        }
        struct Rows {
            Ints top;
            Ints bottom;
            LinearTexels down;
        };
        const auto startRows = [&](Ints rows) __attribute__((always_inline))
        {
            Rows shared{};
            if constexpr (kTextured) {
                const RowStart rowStart(shape, ToFloats(rows) - shape.originY);
                const Interpolator at{shape, rowStart, ToFloats(left + laneX) - shape.originX};
                shared.down = GetFlatTexels<kSampling>(level, level.v,
                                                       GetTexelPosition(state.sampler, at).second);
                shared.top = GetRowStart(level, shared.down.first);
                shared.bottom = GetRowStart(level, shared.down.second);
            }
            return shared;
        };
        const auto draw = [&](const Rows& rows, Ints columns, Ints covered, Pixels* pixels,
                              Ints* depths) __attribute__((always_inline))
        {
            const auto sample = [&] __attribute__((always_inline))
            {
                const FlatColumns& across = columnTexels[(columns[0] - left) / kGroupWidth];
                if (across.sideBySide) {
                    const auto load = [&](Ints rowStarts, Ints texelColumns)
                        __attribute__((always_inline))
                    {
                        return LoadSideBySide(texels, rowStarts, texelColumns[0]);
                    };
                    return MixTexels(load, rows.top, rows.bottom, across.texels, rows.down);
                }
                return MixTexels(GatherFrom(texels), rows.top, rows.bottom, across.texels,
                                 rows.down);
            };
            DrawGroup<kSampling, kBlended>(state, attributes, sample, covered, pixels, depths);
        };
        WalkGroups<Pixels>(state, shape, left, right, startRows, draw);
    }
}

using Filler = void (*)(const DrawState& state, const Shape& shape, int32_t level);

template <bool kBlended, typename Pixels>
constexpr Filler kFillersBySampling[] = {
    Fill<Sampling::None, kBlended, Pixels>,
    Fill<Sampling::Nearest, kBlended, Pixels>,
    Fill<Sampling::Linear, kBlended, Pixels>,
    Fill<Sampling::PerPixel, kBlended, Pixels>,
};

/// For flat shapes; each level of detail throughout is one level.
template <bool kBlended, typename Pixels>
constexpr Filler kFlatFillersBySampling[] = {
    FillFlat<Sampling::None, kBlended, Pixels>,
    FillFlat<Sampling::Nearest, kBlended, Pixels>,
    FillFlat<Sampling::Linear, kBlended, Pixels>,
    Fill<Sampling::PerPixel, kBlended, Pixels>,
};

/// Whether blending gives the source at every pixel of the shape: (Cs - Cd) * As / 128 + Cd, with
/// the vertices' alpha of 128 throughout, is exactly Cs. Copies that leave blending on do this.
bool BlendsToSource(const DrawState& state, const Shape& shape)
{
    const Alpha& blend = state.blend;
    const bool vertexAlpha = !state.sampler.texture || !state.sampler.hasAlpha;
    const bool fullAlpha = shape.atOrigin[kAlpha] == float(kFullIntensity) &&
                           shape.perX[kAlpha] == 0 && shape.perY[kAlpha] == 0;
    return blend.a == BlendColour::Source && blend.b == BlendColour::Destination &&
           blend.c == BlendFactor::SourceAlpha && blend.d == BlendColour::Destination &&
           vertexAlpha && fullAlpha;
}

void FillShape(const DrawState& state, const Shape& shape)
{
    static constexpr const Filler* kFillers[2][2][2] = {
        {{kFillersBySampling<false, Ints>, kFillersBySampling<false, Shorts>},
         {kFillersBySampling<true, Ints>, kFillersBySampling<true, Shorts>}},
        {{kFlatFillersBySampling<false, Ints>, kFlatFillersBySampling<false, Shorts>},
         {kFlatFillersBySampling<true, Ints>, kFlatFillersBySampling<true, Shorts>}},
    };
    const auto [sampling, level] = ChooseSampling(state.sampler, shape);
    const bool blended = state.blended && !BlendsToSource(state, shape);
    if (sampling == Sampling::Linear && !blended && !state.frameIs16Bit && !IsFlat(shape) &&
        DepthTestedFoggedState::Fits(state)) {
        Fill<Sampling::Linear, false, Ints, DepthTestedFoggedState>(state, shape, level);
        return;
    }
    kFillers[IsFlat(shape)][blended][state.frameIs16Bit][static_cast<int>(sampling)](state, shape,
                                                                                     level);
}
