// Flat shapes. Follows PixelLoop.inl.

/// The attributes of a flat shape, which are the same at every pixel: those of its origin.
struct FlatAttributes {
    std::array<Floats, kAttributeCount> values;
    std::array<Ints, kAttributeCount> bytes;
    Ints colour;

    /// Whether the texture function leaves the texels of `sampler` as they are: a decal always,
    /// and modulating by a full colour throughout. Either takes the vertex's alpha where the
    /// texture has none.
    bool keepsTexels;

    FlatAttributes(const Shape& shape, const Sampler& sampler)
    {
        for (int attribute = 0; attribute < kAttributeCount; ++attribute) {
            values[attribute] = SplatFloat(shape.atOrigin[attribute]);
            bytes[attribute] = ClampToByte(__builtin_convertvector(values[attribute] + 0.5f, Ints));
        }
        colour = PackColour(bytes[kRed], bytes[kGreen], bytes[kBlue], bytes[kAlpha]);
        const auto isFull = [&](Attribute channel) { return bytes[channel][0] == kFullIntensity; };
        keepsTexels = sampler.function == TextureFunction::Decal ||
                      (sampler.function == TextureFunction::Modulate && isFull(kRed) &&
                       isFull(kGreen) && isFull(kBlue) && (isFull(kAlpha) || !sampler.hasAlpha));
    }
    [[gnu::always_inline]] Floats Get(Attribute attribute) const { return values[attribute]; }
    [[gnu::always_inline]] Ints GetByte(Attribute attribute) const { return bytes[attribute]; }
    [[gnu::always_inline]] Ints GetColour() const { return colour; }
    [[gnu::always_inline]] bool KeepsTexels() const { return keepsTexels; }
};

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

/// The texels that a group of columns of a flat shape samples, and how each row of them lies in
/// the texture: side by side, so that it can be loaded at once, or in pairs side by side, two
/// texels to a pixel, as where a shape shrinks its texture to half.
struct FlatColumns {
    LinearTexels texels;
    bool sideBySide;
    bool paired;
    /// Whether each pixel's second texel follows its first, as away from a wrap or a clamp.
    bool secondNext;

    FlatColumns() = default;
    [[gnu::always_inline]] explicit FlatColumns(const LinearTexels& columns) : texels(columns)
    {
        const Ints laneX = GetLaneIndices() & (kGroupWidth - 1);
        const bool firstSideBySide = !Any(columns.first != columns.first[0] + laneX);
        const bool secondUnused = !Any(columns.weight != 0);
        secondNext = !Any(columns.second != columns.first + 1);
        sideBySide = firstSideBySide && (secondUnused || secondNext);
        paired = !Any(columns.first != columns.first[0] + 2 * laneX) && secondNext;
    }
};

/// The first texels of the rows of a group, one row of pixels to each.
using GroupRows = std::array<const uint32_t*, kGroupHeight>;

[[gnu::always_inline]] inline GroupRows GetGroupRows(const uint32_t* texels, Ints rowStarts)
{
    GroupRows rows;
    for (int32_t row = 0; row < kGroupHeight; ++row) {
        rows[row] = texels + uint32_t(rowStarts[row * kGroupWidth]);
    }
    return rows;
}

/// The texels of a row of a group.
using RowOfGroup = int32_t __attribute__((vector_size(kGroupWidth * sizeof(int32_t))));

/// The lanes of a group whose rows of pixels take `rows`, in order.
template <size_t kRows>
[[gnu::always_inline]] inline Ints JoinGroupRows(const std::array<RowOfGroup, kRows>& rows)
{
    if constexpr (kRows == 1) {
        return rows[0];
    } else {
        static_assert(kRows == 2);
        return __builtin_shufflevector(rows[0], rows[1], 0, 1, 2, 3, 4, 5, 6, 7);
    }
}

/// The texels of each row of the group from `column` on, which lie side by side.
template <int kRows = kGroupHeight>
[[gnu::always_inline]] inline Ints LoadGroupTexels(const GroupRows& rows, uint32_t column)
{
    std::array<RowOfGroup, kRows> loaded;
    for (int row = 0; row < kRows; ++row) {
        std::memcpy(&loaded[row], rows[row] + column, sizeof(RowOfGroup));
    }
    return JoinGroupRows(loaded);
}

/// The texels of a group and of the next, which lie side by side after it, from `column` on in
/// each of the two rows.
template <int kRows = kGroupHeight>
[[gnu::always_inline]] inline std::pair<Ints, Ints> LoadTwoGroupTexels(const GroupRows& rows,
                                                                       uint32_t column)
{
    static_assert(kRows == 2);
    using Row = int32_t __attribute__((vector_size(2 * kGroupWidth * sizeof(int32_t))));
    std::array<Row, kRows> loaded;
    for (int row = 0; row < kRows; ++row) {
        std::memcpy(&loaded[row], rows[row] + column, sizeof(Row));
    }
    return {__builtin_shufflevector(loaded[0], loaded[1], 0, 1, 2, 3, 8, 9, 10, 11),
            __builtin_shufflevector(loaded[0], loaded[1], 4, 5, 6, 7, 12, 13, 14, 15)};
}

/// The two texels of each pixel of the group in each of its rows, where all lie side by side from
/// `column` on.
template <int kRows = kGroupHeight>
[[gnu::always_inline]] inline std::pair<Ints, Ints> LoadGroupPairs(const GroupRows& rows,
                                                                   uint32_t column)
{
    using Row = int32_t __attribute__((vector_size(2 * kGroupWidth * sizeof(int32_t))));
    std::array<Row, kRows> loaded;
    for (int row = 0; row < kRows; ++row) {
        std::memcpy(&loaded[row], rows[row] + column, sizeof(Row));
    }
    if constexpr (kRows == 1) {
        return {__builtin_shufflevector(loaded[0], loaded[0], 0, 2, 4, 6),
                __builtin_shufflevector(loaded[0], loaded[0], 1, 3, 5, 7)};
    } else {
        static_assert(kRows == 2);
        return {__builtin_shufflevector(loaded[0], loaded[1], 0, 2, 4, 6, 8, 10, 12, 14),
                __builtin_shufflevector(loaded[0], loaded[1], 1, 3, 5, 7, 9, 11, 13, 15)};
    }
}

/// Samples a group of a flat shape as `MixTexels` does, from the texels of its columns and of its
/// rows, whose first texels are `top` and `bottom`, `rowStride` apart where the rows follow each
/// other.
[[gnu::always_inline]] inline Ints SampleFlat(const uint32_t* texels, const FlatColumns& across,
                                              Ints top, Ints bottom, const LinearTexels& down,
                                              uint32_t rowStride)
{
    if (across.sideBySide) {
        const auto load = [&](Ints rowStarts, Ints columns) __attribute__((always_inline))
        {
            return LoadGroupTexels(GetGroupRows(texels, rowStarts), columns[0]);
        };
        return MixTexels(load, top, bottom, across.texels, down);
    }
    if (!across.paired && across.secondNext) {
        // Each pixel's two texels of a row are loaded together, and where the second row follows
        // the first, as most do, the pairs of both rows lie a row apart.
        const Ints topFirsts = top + across.texels.first;
        if (!All(down.second - down.first == 1)) {
            const auto getRow = [&](bool bottomRow) __attribute__((always_inline))
            {
                return GatherPairs(texels, bottomRow ? bottom + across.texels.first : topFirsts);
            };
            return MixSquares(getRow, across.texels.weight, down.weight);
        }
        const auto [topPair, bottomPair] = GatherSquares(texels, topFirsts, rowStride);
        const auto getRow = [&](bool bottomRow) __attribute__((always_inline))->const auto&
        {
            return bottomRow ? bottomPair : topPair;
        };
        return MixSquares(getRow, across.texels.weight, down.weight);
    }
    if (!across.paired) {
        return MixTexels(GatherFrom(texels), top, bottom, across.texels, down);
    }
    const uint32_t column = uint32_t(across.texels.first[0]);
    const bool mixesAcross = Any(across.texels.weight != 0);
    const auto mixRow = [&](Ints rowStarts) __attribute__((always_inline))
    {
        const auto [first, second] = LoadGroupPairs(GetGroupRows(texels, rowStarts), column);
        return mixesAcross ? MixColours(first, second, across.texels.weight) : first;
    };
    const Ints topRow = mixRow(top);
    if (!Any(down.weight != 0)) {
        return topRow;
    }
    return MixColours(topRow, mixRow(bottom), down.weight);
}

/// Texel positions on a flat shape, whose Q is that of its origin at every pixel: adding zero
/// slopes to a Q that is not zero leaves it as it is. Gives what `GetTexelPosition` does, with one
/// reciprocal for the whole shape.
struct FlatPerspective {
    Floats w;
    float scaleU;
    float scaleV;

    FlatPerspective(const Shape& shape, const Sampler& sampler)
        : w(SplatFloat(1.0f / shape.atOrigin[kQ])), scaleU(sampler.scaleU), scaleV(sampler.scaleV)
    {
    }
    [[gnu::always_inline]] Ints GetU(Floats s) const { return Round(s * w * scaleU); }
    [[gnu::always_inline]] Ints GetV(Floats t) const { return Round(t * w * scaleV); }
};

/// The texels of each row of a group of a flat shape.
struct RowTexels {
    LinearTexels down;
    Ints top;  ///< The first texels of the rows.
    Ints bottom;
};

/// Lane `row + lane / kGroupWidth` of `values` in each lane: a value for each row of a group.
[[gnu::always_inline]] inline Ints SpreadRows(const Ints& values, int32_t row)
{
    const Ints laneY = GetLaneIndices() / kGroupWidth;
    Ints spread = Splat(values[row]);
    for (int32_t below = 1; below < kGroupHeight; ++below) {
        spread = Merge(laneY == below, Splat(values[row + below]), spread);
    }
    return spread;
}

/// Works out the texels of a flat shape's rows, which depend on the row alone, for `kLanes` rows
/// at once rather than for each group of rows, and gives the same as working them out there.
/// Across a row T has a zero slope, which changes no value but the sign of a zero, and the
/// rounding of the texel's position cannot tell that.
template <Sampling kSampling>
class FlatRows {
public:
    /// For groups of rows from `top` down.
    FlatRows(const Shape& shape, const FlatPerspective& perspective, const Level& level,
             int32_t top)
        : m_shape(shape), m_perspective(perspective), m_level(level), m_first(top - kLanes)
    {
    }

    /// Those of the group of rows from `y`, which lies a whole number of groups below `top` and
    /// no higher than the group that the last call asked for.
    [[gnu::always_inline]] RowTexels Get(int32_t y)
    {
        if (y >= m_first + kLanes) {
            WorkOut(y - (y - m_first) % kLanes);
        }
        const int32_t row = y - m_first;
        return {{SpreadRows(m_down.first, row), SpreadRows(m_down.second, row),
                 SpreadRows(m_down.weight, row)},
                SpreadRows(m_top, row),
                SpreadRows(m_bottom, row)};
    }

    /// Those of `kLanes` rows from `first` down, each in its own lane.
    [[gnu::always_inline]] RowTexels GetInLanes(int32_t first)
    {
        WorkOut(first);
        return {m_down, m_top, m_bottom};
    }

private:
    /// Each lane is one row from `first` down.
    void WorkOut(int32_t first)
    {
        m_first = first;
        const Floats rows = ToFloats(first + GetLaneIndices()) - m_shape.originY;
        const Floats t = m_shape.atOrigin[kT] + m_shape.perY[kT] * rows;
        m_down = GetFlatTexels<kSampling>(m_level, m_level.v, m_perspective.GetV(t));
        m_top = GetRowStart(m_level, m_down.first);
        m_bottom = GetRowStart(m_level, m_down.second);
    }

    const Shape& m_shape;
    const FlatPerspective& m_perspective;
    const Level& m_level;
    int32_t m_first;  ///< The row in lane 0.
    LinearTexels m_down;
    Ints m_top;
    Ints m_bottom;
};

/// The rows of texels that one group of rows of a flat rectangle takes, each mixed across, as
/// `MixedRows` keeps them.
struct MixedGroupRows {
    std::array<const RowOfGroup*, kGroupHeight> top;
    std::array<const RowOfGroup*, kGroupHeight> bottom;
    Ints downWeight;
    bool mixesDown;

    /// The texels of group `group`: those of each row of pixels mixed down.
    [[gnu::always_inline]] Ints Sample(int32_t group) const
    {
        const Ints upper = Join(top, group);
        return mixesDown ? MixColours(upper, Join(bottom, group), downWeight) : upper;
    }

    /// The mixes of `group` in `rows`, a row of pixels to each.
    template <size_t kRows>
    [[gnu::always_inline]] static Ints Join(const std::array<const RowOfGroup*, kRows>& rows,
                                            int32_t group)
    {
        std::array<RowOfGroup, kRows> mixes;
        for (size_t row = 0; row < kRows; ++row) {
            mixes[row] = rows[row][group];
        }
        return JoinGroupRows(mixes);
    }
};

/// The rows of texels that the rows of pixels of a chunk of a flat rectangle take, each mixed
/// across the chunk's columns once and kept while the rows of pixels below take it too, as where
/// the rectangle is magnified down. A group then mixes two of them down. Gives what `SampleFlat`
/// gives: the mix down takes only the whole bytes of the two mixes across, and a weight of 0
/// leaves a colour exactly as it is.
template <Sampling kSampling>
class MixedRows {
public:
    explicit MixedRows(const uint32_t* texels) : m_texels(texels) {}

    /// Keeps no rows, for a chunk's first `groups` groups of columns, whose texels are `columns`.
    void Start(const std::array<FlatColumns, kChunkGroups>& columns, int32_t groups)
    {
        m_mixes = (groups + kGroupsPerMix - 1) / kGroupsPerMix;
        m_starts.fill(kNoRow);
        m_wanted.fill(kNoRow);
        for (int32_t mix = 0; mix < m_mixes; ++mix) {
            const int32_t first = mix * kGroupsPerMix;
            // A last group without a neighbour stands in for it too.
            const FlatColumns& left = columns[first];
            const FlatColumns& right = columns[std::min(first + kGroupsPerMix - 1, groups - 1)];
            m_across[mix] = {JoinFirstRows(left.texels.first, right.texels.first),
                             JoinFirstRows(left.texels.second, right.texels.second),
                             JoinFirstRows(left.texels.weight, right.texels.weight)};
            m_secondNext[mix] = left.secondNext && right.secondNext;
        }
    }

    /// Keeps the rows of texels that the group of rows `rows` takes, mixing those not kept yet in
    /// the places of rows that it does not take, and gives them.
    [[gnu::always_inline]] MixedGroupRows Take(const RowTexels& rows)
    {
        const bool mixesDown = Any(rows.down.weight != 0);
        // The first row of texels of each row of pixels, then the second, which a weight of 0
        // throughout leaves out.
        std::array<int32_t, kPlaces> wanted;
        for (int32_t row = 0; row < kGroupHeight; ++row) {
            wanted[row] = rows.top[row * kGroupWidth];
            wanted[kGroupHeight + row] = mixesDown ? rows.bottom[row * kGroupWidth] : wanted[row];
        }
        if (wanted != m_wanted) {
            m_wanted = wanted;
            m_places = Place(wanted);
        }
        MixedGroupRows taken{.downWeight = rows.down.weight, .mixesDown = mixesDown};
        for (int32_t row = 0; row < kGroupHeight; ++row) {
            taken.top[row] = m_rows[m_places[row]].data();
            taken.bottom[row] = m_rows[m_places[kGroupHeight + row]].data();
        }
        return taken;
    }

private:
    /// Each row of texels is mixed across for as many groups of columns at once as a group has
    /// rows.
    static constexpr int32_t kGroupsPerMix = kGroupHeight;
    static constexpr int32_t kMixes = kChunkGroups / kGroupsPerMix;
    /// Two rows of texels for each row of a group of pixels.
    static constexpr int32_t kPlaces = 2 * kGroupHeight;
    static constexpr int32_t kNoPlace = -1;
    /// Where no row is kept: rows start at no negative index.
    static constexpr int32_t kNoRow = -1;

    /// The lanes of the first row of `left` and of `right`, for a mix of two groups of columns.
    template <int32_t kGroups = kGroupsPerMix>
    [[gnu::always_inline]] static Ints JoinFirstRows(Ints left, Ints right)
    {
        if constexpr (kGroups == 1) {
            return left;
        } else {
            static_assert(kGroups == 2);
            // The first lane of `right`.
            constexpr int32_t kRight = (kGroups - 1) * kLanes;
            return __builtin_shufflevector(left, right, 0, 1, 2, 3, kRight, kRight + 1, kRight + 2,
                                           kRight + 3);
        }
    }

    [[gnu::always_inline]] int32_t FindPlace(int32_t start) const
    {
        int32_t found = kNoPlace;
        for (int32_t place = 0; place < kPlaces; ++place) {
            found = m_starts[place] == start ? place : found;
        }
        return found;
    }

    /// The place of each of the rows `wanted`, mixing those not kept yet in places that none of
    /// them is kept in: no more rows are wanted than there are places.
    [[gnu::always_inline]] std::array<int32_t, kPlaces>
    Place(const std::array<int32_t, kPlaces>& wanted)
    {
        std::array<int32_t, kPlaces> places;
        uint32_t inUse = 0;  // A bit for each place.
        for (int32_t row = 0; row < kPlaces; ++row) {
            places[row] = FindPlace(wanted[row]);
            inUse |= places[row] == kNoPlace ? 0 : 1u << places[row];
        }
        for (int32_t row = 0; row < kPlaces; ++row) {
            if (places[row] != kNoPlace) {
                continue;
            }
            const int32_t place = std::countr_one(inUse);
            inUse |= 1u << place;
            m_starts[place] = wanted[row];
            MixAcross(wanted[row], m_rows[place]);
            // The same row wanted again takes the same place.
            for (int32_t again = row; again < kPlaces; ++again) {
                places[again] = wanted[again] == wanted[row] ? place : places[again];
            }
        }
        return places;
    }

    /// Mixes the row of texels from `start` on across the chunk's columns into `row`.
    [[gnu::always_inline]] void MixAcross(int32_t start,
                                          std::array<RowOfGroup, kChunkGroups>& row) const
    {
        const Ints rowStart = Splat(start);
        for (int32_t mix = 0; mix < m_mixes; ++mix) {
            const LinearTexels& across = m_across[mix];
            const Ints firsts = rowStart + across.first;
            Ints colours;
            if constexpr (kSampling == Sampling::Nearest) {
                colours = Gather(m_texels, firsts);
            } else if (m_secondNext[mix]) {
                const auto [left, right] = GatherPairs(m_texels, firsts);
                colours = MixColours(left, right, across.weight);
            } else {
                colours = MixColours(Gather(m_texels, firsts),
                                     Gather(m_texels, rowStart + across.second), across.weight);
            }
            StoreGroups(colours, &row[mix * kGroupsPerMix]);
        }
    }

    /// Each group's lanes of a mix of `kGroupsPerMix` groups, from `groups` on.
    template <int32_t kGroups = kGroupsPerMix>
    [[gnu::always_inline]] static void StoreGroups(Ints colours, RowOfGroup* groups)
    {
        if constexpr (kGroups == 1) {
            groups[0] = colours;
        } else {
            static_assert(kGroups == 2);
            groups[0] = __builtin_shufflevector(colours, colours, 0, 1, 2, 3);
            groups[1] = __builtin_shufflevector(colours, colours, 4, 5, 6, 7);
        }
    }

    const uint32_t* m_texels;
    int32_t m_mixes = 0;
    /// The texels of the columns of each mix, and whether each second one follows its first.
    std::array<LinearTexels, kMixes> m_across;
    std::array<bool, kMixes> m_secondNext;
    /// The first texel of the row kept in each place, and the row mixed across.
    std::array<int32_t, kPlaces> m_starts;
    /// The rows that the last group of rows wanted, and where they are kept.
    std::array<int32_t, kPlaces> m_wanted;
    std::array<int32_t, kPlaces> m_places;
    std::array<std::array<RowOfGroup, kChunkGroups>, kPlaces> m_rows;
};

/// Fills a flat shape, whose texel coordinates are worked out once for each column and each row
/// rather than at each pixel. Gives the same pixels as `Fill`.
template <Sampling kSampling, bool kBlended, typename Pixels, typename State = DrawState>
void FillFlat(const DrawState& stateIn, const Shape& shapeIn, int32_t levelIndex)
{
    constexpr bool kTextured = kSampling != Sampling::None;
    const State state{stateIn};
    const Shape shape = shapeIn;
    const FlatAttributes attributes(shape, state.sampler);
    const Ints laneX = GetLaneIndices() & (kGroupWidth - 1);
    const Ints laneY = GetLaneIndices() / kGroupWidth;
    Level level{};
    const uint32_t* texels = nullptr;
    uint32_t rowStride = 0;
    if constexpr (kTextured) {
        level = GetSingleLevel(state.sampler, levelIndex);
        texels = state.sampler.texture->texels.data();
        rowStride = uint32_t{1} << level.rowShift[0];
    }
    // The positions of every column are those of the first rows, and of every row those of the
    // first columns.
    const int32_t top = shape.bounds.top & -kGroupHeight;
    const RowStart firstRows(shape, ToFloats(top + laneY) - shape.originY);
    const FlatPerspective perspective(shape, state.sampler);
    std::array<FlatColumns, kChunkGroups> columnTexels;

    for (int32_t left = shape.bounds.left & -kGroupWidth; left < shape.bounds.right;
         left += kChunkColumns) {
        const int32_t right = std::min(left + kChunkColumns, shape.bounds.right);
        if constexpr (kTextured) {
            for (int32_t x = left; x < right; x += kGroupWidth) {
                const Interpolator at{shape, firstRows, ToFloats(x + laneX) - shape.originX};
                columnTexels[(x - left) / kGroupWidth] = FlatColumns(
                    GetFlatTexels<kSampling>(level, level.u, perspective.GetU(at.Get(kS))));
            }
        }
        FlatRows<kSampling> flatRows(shape, perspective, level, top);
        const auto startRows = [&](Ints rows) __attribute__((always_inline))
        {
            if constexpr (kTextured) {
                return flatRows.Get(rows[0]);
            } else {
                return RowTexels{};
            }
        };
        const auto draw = [&](const RowTexels& rows, uint32_t group, Ints, Ints covered,
                              Pixels* pixels, Ints* depths) __attribute__((always_inline))
        {
            const auto sample = [&] __attribute__((always_inline))
            {
                return SampleFlat(texels, columnTexels[group], rows.top, rows.bottom, rows.down,
                                  rowStride);
            };
            DrawGroup<kSampling, kBlended>(state, attributes, sample, covered, pixels, depths);
        };
        WalkGroups<Pixels>(state, shape, left, right, startRows, draw);
    }
}

/// Whether no edge cuts into the shape's bounds, as with a sprite.
bool IsRectangle(const Shape& shape)
{
    bool rectangle = true;
    for (const Edge& edge : shape.edges) {
        rectangle &= edge.perX == 0 && edge.perY == 0 && edge.atZero >= 0;
    }
    return rectangle;
}

/// The switches of copies and clears, which test and fog nothing, fixed so that the compiler leaves
/// out what they turn off.
struct UntestedState : DrawState {
    static constexpr bool fogged = false;
    static constexpr bool testsAlpha = false;
    static constexpr bool testsDestinationAlpha = false;
    static constexpr bool testsDepth = false;

    static bool Fits(const DrawState& state)
    {
        return !state.fogged && !state.testsAlpha && !state.testsDestinationAlpha &&
               !state.testsDepth;
    }
};

/// Draws the groups of an untested flat shape that is not blended and whose colour is its own or
/// its texels', as a clear's or a copy's, as `DrawGroup` does but with all that they share worked
/// out once.
struct PlainGroups {
    /// False for shapes that this does not draw.
    bool applies;
    Ints colour;  ///< Of an untextured shape.
    /// A texel's bits that are kept, and those that the vertex's alpha gives.
    Ints keptTexelBits;
    Ints vertexAlpha;
    Ints depth;

    PlainGroups(const DrawState& state, const FlatAttributes& at, bool textured)
        : applies(UntestedState::Fits(state) && (!textured || at.KeepsTexels())),
          colour(PackColour(at.GetByte(kRed), at.GetByte(kGreen), at.GetByte(kBlue),
                            at.GetByte(kAlpha))),
          keptTexelBits(Splat(state.sampler.hasAlpha ? -1 : int32_t{Frame::kRgbBits})),
          vertexAlpha(state.sampler.hasAlpha
                          ? Ints{}
                          : PackColour(Ints{}, Ints{}, Ints{}, at.GetByte(kAlpha))),
          depth(Min(Max(Truncate(at.Get(kDepth)), Ints{}), Splat(state.depthMask)))
    {
    }

    /// What a texture function that keeps the texels leaves of them.
    [[gnu::always_inline]] Ints Colour(Ints texels) const
    {
        return (texels & keptTexelBits) | vertexAlpha;
    }

    /// `whole` where the caller knows that the group covers every pixel and writes every bit, so
    /// that the colours are stored without asking; `writesDepth` is the state's, which a caller
    /// may fix for a whole row.
    template <typename Pixels>
    [[gnu::always_inline]] void Draw(const DrawState& state, Ints shaded, Ints alive, bool whole,
                                     bool writesDepth, Pixels* pixels, Ints* depths) const
    {
        const Ints colourBits = alive & int32_t(state.writtenBits);
        if (whole || !Any(colourBits != -1)) {
            StoreColours(pixels, shaded);
        } else {
            StoreColours(pixels, Merge(colourBits, shaded, LoadColours(pixels)));
        }
        if (writesDepth) {
            *depths = Merge(alive & state.depthMask, depth, *depths);
        }
    }
};

/// How a copy mixes each pixel's texels of two rows: not at all, by halves throughout, as where a
/// field takes the mean of two lines of a picture, or by any weight.
enum class RowMix { None, Halfway, Weighted };

/// Works out the texels of a chunk's `groups` groups of columns of a flat shape, from `left` on.
/// Returns whether every column's texels lie on its pixels, one to each, with nothing to mix.
template <Sampling kSampling>
[[gnu::always_inline]] inline bool
GetChunkTexels(const Shape& shape, const Level& level, const FlatPerspective& perspective,
               const RowStart& firstRows, int32_t left, int32_t groups,
               std::array<FlatColumns, kChunkGroups>& columnTexels,
               std::array<uint32_t, kChunkGroups>& firstTexels)
{
    const Ints laneX = GetLaneIndices() & (kGroupWidth - 1);
    bool copiesAcross = true;
    for (int32_t group = 0; group < groups; ++group) {
        const Ints columns = left + group * kGroupWidth + laneX;
        const Interpolator at{shape, firstRows, ToFloats(columns) - shape.originX};
        const FlatColumns& across = columnTexels[group] =
            FlatColumns(GetFlatTexels<kSampling>(level, level.u, perspective.GetU(at.Get(kS))));
        firstTexels[group] = uint32_t(across.texels.first[0]);
        copiesAcross &= across.sideBySide && !Any(across.texels.weight != 0);
    }
    return copiesAcross;
}

/// The texels of a 32-bit texture of one level, read from GS memory where the sampler says, for
/// groups whose texels lie side by side in each row.
struct MemoryTexels {
    using Layout = BufferLayout<32>;
    /// Where each row of a group's texels begins in memory.
    using Rows = std::array<uint32_t, kGroupHeight>;

    const uint32_t* words;
    Layout layout;
    int32_t levelStart;
    int32_t rowShift;

    MemoryTexels(const Sampler& sampler, const Level& level)
        : words(sampler.memoryWords),
          layout(sampler.memoryLayout),
          levelStart(level.start[0]),
          rowShift(level.rowShift[0])
    {
    }

    /// Those of the rows whose first texels in the decoded texture would be `rowStarts`.
    [[gnu::always_inline]] Rows GetRows(Ints rowStarts) const
    {
        Rows rows;
        for (int32_t row = 0; row < kGroupHeight; ++row) {
            rows[row] =
                layout.GetRow(uint32_t(rowStarts[row * kGroupWidth] - levelStart) >> rowShift);
        }
        return rows;
    }

    /// The texel row of each lane, whose first texel in the decoded texture would be `rowStarts`.
    [[gnu::always_inline]] Ints GetTexelRows(Ints rowStarts) const
    {
        return Ints(Words(rowStarts - levelStart) >> rowShift);
    }

    /// The texels of each row from `first` on, whose place within a row is `column`. From the
    /// start of a cell they lie side by side, and a cell's two rows follow each other.
    template <int32_t kRows = kGroupHeight>
    [[gnu::always_inline]] Ints Load(const Rows& rows, uint32_t first, uint32_t column) const
    {
        const bool startsCell = first % kCellWidth == 0;
        const auto loadRow = [&](int32_t row) __attribute__((always_inline))
        {
            RowOfGroup texels;
            if (startsCell) {
                std::memcpy(&texels, words + Layout::Wrap(rows[row] + column), sizeof texels);
            } else {
                for (int32_t x = 0; x < kGroupWidth; ++x) {
                    texels[x] = int32_t(words[Layout::GetIndex(rows[row], first + x)]);
                }
            }
            return texels;
        };
        if constexpr (kRows == 1) {
            return loadRow(0);
        } else {
            static_assert(kRows == kCellHeight);
            if (startsCell && rows[1] == rows[0] + kCellWidth) {
                Ints texels;
                std::memcpy(&texels, words + Layout::Wrap(rows[0] + column), sizeof texels);
                return texels;
            }
            return JoinGroupRows<kCellHeight>({loadRow(0), loadRow(1)});
        }
    }
};

/// Draws a row of groups of a plain copy of 32-bit pixels that writes every bit of them and no
/// depth, where each group's texels begin a cell and each row of pixels takes one row of texels or
/// the mean of two that share a cell, as a copy of a picture or of its fields does. Then each group
/// takes one load of a cell or two. Returns false, drawing nothing, for other rows.
template <typename Layout, typename Cell = Ints>
[[gnu::always_inline]] inline bool
CopyCellsFromMemory(const DrawState& state, const PlainGroups& plain, const RowTexels& here,
                    const MemoryTexels::Rows& topRows, const MemoryTexels::Rows& bottomRows,
                    const MemoryTexels& source, uint32_t frameRow, const Layout& frameLayout,
                    int32_t groups, const std::array<uint32_t, kChunkGroups>& texelColumns,
                    const std::array<uint32_t, kChunkGroups>& frameColumns,
                    const std::array<Ints, kChunkGroups>& coveredColumns,
                    const std::array<bool, kChunkGroups>& wholeColumns)
{
    static_assert(sizeof(Cell) == kCellWidth * kCellHeight * sizeof(uint32_t));
    using Texels = MemoryTexels::Layout;
    const auto loadCell = [&](uint32_t row, int32_t group) __attribute__((always_inline))
    {
        Cell texels;
        std::memcpy(&texels, source.words + Texels::Wrap(row + texelColumns[group]), sizeof texels);
        return texels;
    };
    const auto copy = [&](auto getTexels) __attribute__((always_inline))
    {
        for (int32_t group = 0; group < groups; ++group) {
            auto* pixels = reinterpret_cast<Ints*>(
                state.memory + frameLayout.Wrap(frameRow + frameColumns[group]) * sizeof(uint32_t));
            plain.Draw(state, plain.Colour(getTexels(group)), coveredColumns[group],
                       wholeColumns[group], false, pixels, nullptr);
        }
    };
    // Each row of pixels takes a row of texels, and the two rows share a cell.
    if (topRows[1] == topRows[0] + kCellWidth && !Any(here.down.weight != 0)) {
        copy([&](int32_t group)
                 __attribute__((always_inline)) { return loadCell(topRows[0], group); });
        return true;
    }
    // Each row of pixels takes the mean of the two rows of a cell.
    if (bottomRows[0] == topRows[0] + kCellWidth && bottomRows[1] == topRows[1] + kCellWidth &&
        All(here.down.weight == kFixedOne / 2)) {
        copy([&](int32_t group) __attribute__((always_inline)) {
            const Cell first = loadCell(topRows[0], group);
            const Cell second = loadCell(topRows[1], group);
            return MixColoursHalfway(
                __builtin_shufflevector(first, second, 0, 1, 2, 3, 8, 9, 10, 11),
                __builtin_shufflevector(first, second, 4, 5, 6, 7, 12, 13, 14, 15));
        });
        return true;
    }
    return false;
}

/// Draws a row of blocks of a plain copy of 32-bit pixels that writes every bit of them and no
/// depth, where every block of the chunk's columns takes a block of texels whole, laid out as its
/// pixels are, or the means of the two rows of each cell of two blocks stacked, as a copy of a
/// picture or of its fields does: each block of pixels is then copied from one run of memory or
/// two. Returns false, drawing nothing, for other rows. `blockTexels` are where the blocks' first
/// texels lie within a row of the texture, `blockColumns` where the blocks lie within a row of the
/// frame.
template <Sampling kSampling, typename Cell = Ints>
[[gnu::always_inline]] inline bool
CopyBlocksFromMemory(const DrawState& state, const PlainGroups& plain, const Shape& shape,
                     const FlatPerspective& perspective, const Level& level,
                     const MemoryTexels& source, int32_t y, const BufferLayout<32>& frameLayout,
                     int32_t blocks, const std::array<uint32_t, kChunkGroups>& blockTexels,
                     const std::array<uint32_t, kChunkGroups>& blockColumns)
{
    using Layout = BufferLayout<32>;
    using Texels = MemoryTexels::Layout;
    constexpr int32_t kBlockHeight = Layout::kBlockHeight;
    constexpr uint32_t kBlockVectors = Layout::kBlockPixels / kLanes;
    constexpr int32_t kCellRows = kBlockHeight / kCellHeight;
    constexpr uint32_t kCellsAcross = Layout::kBlockWidth / kCellWidth;
    static_assert(sizeof(Cell) == kCellWidth * kCellHeight * sizeof(uint32_t) &&
                  kBlockVectors == kCellRows * kCellsAcross);
    // A cell is a vector of lanes, by which the pixels are indexed; and the loops of groups two
    // rows high that call this have eight lanes, as many as a block has rows, so that one vector
    // asks about every row of the block, each in a lane of its own.
    static_assert(sizeof(Cell) == sizeof(Ints) && kLanes == kBlockHeight);
    // Row `row` of pixels takes the row of texels `row` below the first, which begins a block; or
    // the mean of those `2 * row` and one more below it, where the first begins two blocks.
    FlatRows<kSampling> rows(shape, perspective, level, y);
    const RowTexels here = rows.GetInLanes(y);
    const Ints row = GetLaneIndices();
    const Ints tops = source.GetTexelRows(here.top);
    const int32_t first = tops[0];
    const bool startsBlock = first % kBlockHeight == 0;
    const bool unmixed = startsBlock & (!Any(here.down.weight != 0) && All(tops == first + row));
    const bool halfway =
        startsBlock & (All(here.down.weight == kFixedOne / 2) && All(tops == first + 2 * row) &&
                       All(source.GetTexelRows(here.bottom) == tops + 1));
    if (!unmixed && !halfway) {
        return false;
    }
    const uint32_t frameRow = frameLayout.GetRow(y);
    const uint32_t topRow = source.layout.GetRow(first);
    const uint32_t bottomRow = source.layout.GetRow(first + kBlockHeight);
    const auto at = [&](uint32_t index) __attribute__((always_inline))
    {
        return reinterpret_cast<const Cell*>(source.words + Texels::Wrap(index));
    };
    for (int32_t block = 0; block < blocks; ++block) {
        auto* pixels = reinterpret_cast<Cell*>(state.memory) +
                       Layout::Wrap(frameRow + blockColumns[block]) / kLanes;
        const Cell* top = at(topRow + blockTexels[block]);
        if (unmixed) {
#pragma GCC unroll 8
            for (uint32_t vector = 0; vector < kBlockVectors; ++vector) {
                pixels[vector] = plain.Colour(top[vector]);
            }
            continue;
        }
        // A cell of pixels takes the means of two cells of texels that lie a cell row apart, in
        // the upper block for its upper half and the lower for its lower.
        const Cell* bottom = at(bottomRow + blockTexels[block]);
#pragma GCC unroll 8
        for (uint32_t vector = 0; vector < kBlockVectors; ++vector) {
            const uint32_t cellRow = vector / kCellsAcross;
            const Cell* texels = cellRow < kCellRows / 2 ? top : bottom;
            const uint32_t upperCell =
                cellRow % (kCellRows / 2) * 2 * kCellsAcross + vector % kCellsAcross;
            const Cell upper = texels[upperCell];
            const Cell lower = texels[upperCell + kCellsAcross];
            pixels[vector] = plain.Colour(MixColoursHalfway(
                __builtin_shufflevector(upper, lower, 0, 1, 2, 3, 8, 9, 10, 11),
                __builtin_shufflevector(upper, lower, 4, 5, 6, 7, 12, 13, 14, 15)));
        }
    }
    return true;
}

/// Draws a chunk of a flat rectangle whose every column's texels lie on its pixels, one to each,
/// with the texels read from GS memory, as `FillFlatRectangle` draws it from decoded texels.
template <Sampling kSampling, bool kBlended, typename Pixels, typename State>
[[gnu::noinline]] void
CopyFromMemory(const State& state, const FlatAttributes& attributes, const PlainGroups& plainIn,
               const Shape& shape, const FlatPerspective& perspective, const Level& level,
               int32_t top, int32_t groups, const std::array<uint32_t, kChunkGroups>& firstTexels,
               const std::array<uint32_t, kChunkGroups>& frameColumns,
               const std::array<uint32_t, kChunkGroups>& depthColumns,
               const std::array<Ints, kChunkGroups>& coveredColumns,
               const std::array<bool, kChunkGroups>& wholeColumns)
{
    constexpr uint32_t kPixelBytes = sizeof(Pixels) / kLanes;
    // A copy, which no store to the pixels can alias: else its bits would be read again for each
    // vector stored.
    const PlainGroups plain = plainIn;
    // The plain copies of 32-bit pixels that mix two rows by halves take the mean as the loop from
    // decoded texels does.
    constexpr bool kPlainLoop = std::is_same_v<State, UntestedState> &&
                                std::is_same_v<Pixels, Ints> && kGroupHeight == kCellHeight;
    const BufferLayout<kPixelBytes * 8> frameLayout(state.frameBlock, state.bufferWidth);
    const BufferLayout<32> depthLayout(state.depthBlock, state.bufferWidth);
    uint8_t* const memory = state.memory;
    const Ints laneY = GetLaneIndices() / kGroupWidth;
    const MemoryTexels source(state.sampler, level);
    std::array<uint32_t, kChunkGroups> texelColumns;
    for (int32_t group = 0; group < groups; ++group) {
        texelColumns[group] = MemoryTexels::Layout::GetColumn(firstTexels[group]);
    }
    const bool plainGroups = std::is_same_v<State, UntestedState> && plain.applies;
    const Bounds& bounds = shape.bounds;
    bool startsCells = true;
    for (int32_t group = 0; group < groups; ++group) {
        startsCells &= firstTexels[group] % kCellWidth == 0;
    }
    const bool wholeRowsCopyCells = kPlainLoop && plainGroups && startsCells && !state.writesDepth;
    // Where the chunk's columns are whole blocks of the frame, each of which takes a block of
    // texels across.
    constexpr int32_t kBlockWidth = BufferLayout<32>::kBlockWidth;
    constexpr int32_t kBlockHeight = BufferLayout<32>::kBlockHeight;
    std::array<uint32_t, kChunkGroups> blockTexels;
    std::array<uint32_t, kChunkGroups> blockColumns;
    constexpr int32_t kBlockGroups = kBlockWidth / kGroupWidth;
    const int32_t blocks = groups / kBlockGroups;
    bool copiesBlocks = wholeRowsCopyCells && state.writtenBits == UINT32_MAX &&
                        groups % kBlockGroups == 0 && bounds.left % kBlockWidth == 0 &&
                        bounds.right % kBlockWidth == 0;
    for (int32_t block = 0; copiesBlocks && block < blocks; ++block) {
        const int32_t group = block * kBlockGroups;
        copiesBlocks = firstTexels[group] % kBlockWidth == 0 &&
                       firstTexels[group + 1] == firstTexels[group] + kGroupWidth;
        blockTexels[block] = texelColumns[group];
        blockColumns[block] = frameColumns[group];
    }
    FlatRows<kSampling> flatRows(shape, perspective, level, top);
    for (int32_t y = top; y < bounds.bottom; y += kGroupHeight) {
        if constexpr (kPlainLoop) {
            if (copiesBlocks && y % kBlockHeight == 0 && y + kBlockHeight <= bounds.bottom &&
                y >= bounds.top &&
                CopyBlocksFromMemory<kSampling>(state, plain, shape, perspective, level, source, y,
                                                frameLayout, blocks, blockTexels, blockColumns)) {
                y += kBlockHeight - kGroupHeight;
                continue;
            }
        }
        const Ints rows = y + laneY;
        const Ints coveredRows = ((rows - bounds.top) | (bounds.bottom - 1 - rows)) >= 0;
        const bool wholeRow = state.writtenBits == UINT32_MAX && !Any(coveredRows != -1);
        const uint32_t frameRow = frameLayout.GetRow(y);
        const uint32_t depthRow = depthLayout.GetRow(y);
        const RowTexels here = flatRows.Get(y);
        const MemoryTexels::Rows topRows = source.GetRows(here.top);
        const MemoryTexels::Rows bottomRows = source.GetRows(here.bottom);
        if constexpr (kPlainLoop) {
            if (wholeRowsCopyCells && wholeRow &&
                CopyCellsFromMemory(state, plain, here, topRows, bottomRows, source, frameRow,
                                    frameLayout, groups, texelColumns, frameColumns, coveredColumns,
                                    wholeColumns)) {
                continue;
            }
        }
        const auto copyRow = [&](auto mixTag, auto plainTag, auto depthTag)
            __attribute__((always_inline))
        {
            constexpr RowMix kMix = decltype(mixTag)::value;
            constexpr bool kPlain = decltype(plainTag)::value;
            constexpr bool kUsesDepth = decltype(depthTag)::value;
            for (int32_t group = 0; group < groups; ++group) {
                auto* pixels = reinterpret_cast<Pixels*>(
                    memory + frameLayout.Wrap(frameRow + frameColumns[group]) * kPixelBytes);
                Ints* depths = nullptr;
                if constexpr (kUsesDepth) {
                    depths = reinterpret_cast<Ints*>(
                        memory +
                        depthLayout.Wrap(depthRow + depthColumns[group]) * sizeof(uint32_t));
                }
                const uint32_t first = firstTexels[group];
                Ints colour = source.Load(topRows, first, texelColumns[group]);
                if constexpr (kMix == RowMix::Halfway) {
                    colour = MixColoursHalfway(colour,
                                               source.Load(bottomRows, first, texelColumns[group]));
                } else if constexpr (kMix == RowMix::Weighted) {
                    colour = MixColours(colour, source.Load(bottomRows, first, texelColumns[group]),
                                        here.down.weight);
                }
                const Ints alive = coveredRows & coveredColumns[group];
                if constexpr (kPlain) {
                    plain.Draw(state, plain.Colour(colour), alive, wholeRow && wholeColumns[group],
                               kUsesDepth, pixels, depths);
                } else {
                    DrawGroup<kSampling, kBlended>(
                        state, attributes, [&] __attribute__((always_inline)) { return colour; },
                        alive, pixels, depths);
                }
            }
        };
        // A plain copy that writes no depth leaves the depth buffer unread.
        const auto copyRowAsState = [&](auto mixTag) __attribute__((always_inline))
        {
            if (plainGroups && !state.writesDepth) {
                copyRow(mixTag, std::true_type{}, std::false_type{});
            } else if (plainGroups) {
                copyRow(mixTag, std::true_type{}, std::true_type{});
            } else {
                copyRow(mixTag, std::false_type{}, std::true_type{});
            }
        };
        if (kPlainLoop && plainGroups && All(here.down.weight == kFixedOne / 2)) {
            copyRowAsState(std::integral_constant<RowMix, RowMix::Halfway>{});
        } else if (Any(here.down.weight != 0)) {
            copyRowAsState(std::integral_constant<RowMix, RowMix::Weighted>{});
        } else {
            copyRowAsState(std::integral_constant<RowMix, RowMix::None>{});
        }
    }
}

/// Whether the rows of pixels of a flat shape lie no more than a row of texels of its level apart,
/// so that most rows of texels are taken by more than one group of rows. Further apart, mixing each
/// row across once costs more than it saves.
inline bool TakesRowsAgain(const Shape& shape, const FlatPerspective& perspective,
                           int32_t levelIndex)
{
    const float rowsApart = std::abs(shape.perY[kT] * perspective.w[0] * perspective.scaleV);
    return rowsApart <= float(kFixedOne << levelIndex);
}

/// Fills a flat shape that is a whole rectangle, as `FillFlat` does, with what is the same along a
/// row or down a column of groups worked out once. Where every column's texels lie on the pixels,
/// as in a copy, rows of texels are loaded whole.
template <Sampling kSampling, bool kBlended, typename Pixels, typename State = DrawState>
void FillFlatRectangle(const DrawState& stateIn, const Shape& shapeIn, int32_t levelIndex)
{
    constexpr bool kTextured = kSampling != Sampling::None;
    constexpr uint32_t kPixelBytes = sizeof(Pixels) / kLanes;
    const State state{stateIn};
    const Shape shape = shapeIn;
    const FlatAttributes attributes(shape, state.sampler);
    const Bounds bounds = shape.bounds;
    const BufferLayout<kPixelBytes * 8> frameLayout(state.frameBlock, state.bufferWidth);
    const BufferLayout<32> depthLayout(state.depthBlock, state.bufferWidth);
    uint8_t* const memory = state.memory;
    const bool usesDepth = state.UsesDepth();
    const Ints laneX = GetLaneIndices() & (kGroupWidth - 1);
    const Ints laneY = GetLaneIndices() / kGroupWidth;
    Level level{};
    const uint32_t* texels = nullptr;
    uint32_t rowStride = 0;
    if constexpr (kTextured) {
        level = GetSingleLevel(state.sampler, levelIndex);
        texels = state.sampler.texture->texels.data();
        rowStride = uint32_t{1} << level.rowShift[0];
    }
    const PlainGroups plain(state, attributes, kTextured);
    const int32_t top = bounds.top & -kGroupHeight;
    const RowStart firstRows(shape, ToFloats(top + laneY) - shape.originY);
    const FlatPerspective perspective(shape, state.sampler);
    const bool takesRowsAgain = kTextured && TakesRowsAgain(shape, perspective, levelIndex);
    std::array<uint32_t, kChunkGroups> frameColumns;
    std::array<uint32_t, kChunkGroups> depthColumns;
    std::array<Ints, kChunkGroups> coveredColumns;
    std::array<bool, kChunkGroups> wholeColumns;
    /// Whether the group's pixels begin a line of the cache, in every row.
    std::array<bool, kChunkGroups> startsLine;
    /// Whether the next group's pixels and depths follow the group's in memory, and its texels the
    /// group's in the texture, so that a copy can take both at once.
    std::array<bool, kChunkGroups> pairsWithNext;
    std::array<FlatColumns, kChunkGroups> columnTexels;
    std::array<uint32_t, kChunkGroups> firstTexels;
    MixedRows<kSampling> mixedRows(texels);

    for (int32_t left = bounds.left & -kGroupWidth; left < bounds.right; left += kChunkColumns) {
        const int32_t right = std::min(left + kChunkColumns, bounds.right);
        const int32_t groups = (right - left + kGroupWidth - 1) / kGroupWidth;
        for (int32_t group = 0; group < groups; ++group) {
            const int32_t x = left + group * kGroupWidth;
            const Ints columns = x + laneX;
            frameColumns[group] = frameLayout.GetColumn(x);
            depthColumns[group] = depthLayout.GetColumn(x);
            coveredColumns[group] = ((columns - bounds.left) | (bounds.right - 1 - columns)) >= 0;
            wholeColumns[group] = !Any(coveredColumns[group] != -1);
            startsLine[group] = group == 0 || x % kLineColumns == 0;
        }
        // Whether every column's texels lie on its pixels, one to each, with nothing to mix.
        bool copiesAcross = false;
        if constexpr (kTextured) {
            copiesAcross = GetChunkTexels<kSampling>(shape, level, perspective, firstRows, left,
                                                     groups, columnTexels, firstTexels);
        }

        FlatRows<kSampling> flatRows(shape, perspective, level, top);
        const auto getRowTexels = [&](int32_t y) __attribute__((always_inline))
        {
            if constexpr (kTextured) {
                return flatRows.Get(y);
            } else {
                return RowTexels{};
            }
        };
        RowTexels rowTexels = getRowTexels(top);

        if constexpr (kTextured) {
            if (state.sampler.memoryWords) {
                // Only shapes whose every column copies its texels are given such a texture.
                assert(copiesAcross);
                CopyFromMemory<kSampling, kBlended, Pixels, State>(
                    state, attributes, plain, shape, perspective, level, top, groups, firstTexels,
                    frameColumns, depthColumns, coveredColumns, wholeColumns);
                continue;
            }
        }

        // Rows whose columns' texels lie side by side or in pairs load whole for less than a kept
        // mix costs.
        const auto loadsRows = [&] {
            return std::all_of(
                columnTexels.begin(), columnTexels.begin() + groups,
                [](const FlatColumns& across) { return across.sideBySide || across.paired; });
        };
        const bool mixesRowsOnce = kTextured && !copiesAcross && takesRowsAgain && !loadsRows();
        if (mixesRowsOnce) {
            mixedRows.Start(columnTexels, groups);
        }

        for (int32_t group = 0; group < groups; ++group) {
            pairsWithNext[group] =
                group + 1 < groups && startsLine[group] &&
                frameColumns[group + 1] == frameColumns[group] + kLanes &&
                depthColumns[group + 1] == depthColumns[group] + kLanes &&
                (!kTextured || firstTexels[group + 1] == firstTexels[group] + kGroupWidth);
        }

        uint32_t nextFrameRow = frameLayout.GetRow(top);
        uint32_t nextDepthRow = depthLayout.GetRow(top);
        for (int32_t y = top; y < bounds.bottom; y += kGroupHeight) {
            const Ints rows = y + laneY;
            const Ints coveredRows = ((rows - bounds.top) | (bounds.bottom - 1 - rows)) >= 0;
            const bool wholeRow = state.writtenBits == UINT32_MAX && !Any(coveredRows != -1);
            const uint32_t frameRow = nextFrameRow;
            const uint32_t depthRow = nextDepthRow;
            // As in `WalkGroups`, the next rows are asked for ahead of time.
            nextFrameRow = frameLayout.GetRow(y + kGroupHeight);
            nextDepthRow = depthLayout.GetRow(y + kGroupHeight);
            const bool prefetches = y + kGroupHeight < bounds.bottom;
            const auto walkRow = [&](auto drawGroup) __attribute__((always_inline))
            {
                for (int32_t group = 0; group < groups; ++group) {
                    if (prefetches && startsLine[group]) {
                        __builtin_prefetch(
                            memory +
                                frameLayout.Wrap(nextFrameRow + frameColumns[group]) * kPixelBytes,
                            1);
                        if (usesDepth) {
                            __builtin_prefetch(
                                memory + depthLayout.Wrap(nextDepthRow + depthColumns[group]) *
                                             sizeof(uint32_t),
                                1);
                        }
                    }
                    drawGroup(group, coveredRows & coveredColumns[group],
                              reinterpret_cast<Pixels*>(
                                  memory +
                                  frameLayout.Wrap(frameRow + frameColumns[group]) * kPixelBytes),
                              reinterpret_cast<Ints*>(
                                  memory + depthLayout.Wrap(depthRow + depthColumns[group]) *
                                               sizeof(uint32_t)));
                }
            };
            const auto drawRow = [&](auto sample) __attribute__((always_inline))
            {
                if constexpr (std::is_same_v<State, UntestedState>) {
                    if (plain.applies) {
                        walkRow([&](int32_t group, Ints alive, Pixels * pixels,
                                    Ints * depths) __attribute__((always_inline)) {
                            plain.Draw(state,
                                       kTextured ? plain.Colour(sample(group)) : plain.colour,
                                       alive, false, state.writesDepth, pixels, depths);
                        });
                        return;
                    }
                }
                walkRow([&](int32_t group, Ints alive, Pixels * pixels,
                            Ints * depths) __attribute__((always_inline)) {
                    DrawGroup<kSampling, kBlended>(
                        state,
                        attributes, [&] __attribute__((always_inline)) { return sample(group); },
                        alive, pixels, depths);
                });
            };
            if constexpr (!kTextured) {
                drawRow([&](int32_t) __attribute__((always_inline)) { return Ints{}; });
                continue;
            }
            const RowTexels& here = rowTexels;
            if (mixesRowsOnce) {
                const MixedGroupRows mixed = mixedRows.Take(here);
                drawRow([&](int32_t group)
                            __attribute__((always_inline)) { return mixed.Sample(group); });
                rowTexels = getRowTexels(y + kGroupHeight);
                continue;
            }
            if (!copiesAcross) {
                drawRow([&](int32_t group) __attribute__((always_inline)) {
                    return SampleFlat(texels, columnTexels[group], here.top, here.bottom, here.down,
                                      rowStride);
                });
                rowTexels = getRowTexels(y + kGroupHeight);
                continue;
            }
            // The texels of a copy are read once, from where the frame's drawing last left them:
            // those of the next rows are asked for ahead of time too.
            const RowTexels next = getRowTexels(y + kGroupHeight);
            const GroupRows topRows = GetGroupRows(texels, here.top);
            const GroupRows nextTopRows = GetGroupRows(texels, next.top);
            const auto prefetchTexels = [&](const GroupRows& rows, int32_t group)
                __attribute__((always_inline))
            {
                const uint32_t* first = rows[0] + firstTexels[group];
                if (prefetches &&
                    (group == 0 || reinterpret_cast<uintptr_t>(first) % kCacheLineBytes <
                                       kGroupWidth * sizeof(uint32_t))) {
                    for (const uint32_t* row : rows) {
                        __builtin_prefetch(row + firstTexels[group]);
                    }
                }
            };
            if constexpr (std::is_same_v<State, UntestedState> && std::is_same_v<Pixels, Ints> &&
                          kGroupHeight == 2) {
                if (plain.applies) {
                    const GroupRows bottomRows = GetGroupRows(texels, here.bottom);
                    // A row of a copy that writes every bit of its pixels and no depth takes only
                    // a load of texels and a store a group: at a strip's few groups a row, the
                    // ahead-of-time requests would cost more than they save.
                    const auto copyPlainRow = [&](auto mixesTag) __attribute__((always_inline))
                    {
                        constexpr RowMix kMix = decltype(mixesTag)::value;
                        for (int32_t group = 0; group < groups; ++group) {
                            auto* pixels = reinterpret_cast<Pixels*>(
                                memory +
                                frameLayout.Wrap(frameRow + frameColumns[group]) * kPixelBytes);
                            const uint32_t first = firstTexels[group];
                            Ints colour = LoadGroupTexels(topRows, first);
                            if constexpr (kMix == RowMix::Halfway) {
                                colour =
                                    MixColoursHalfway(colour, LoadGroupTexels(bottomRows, first));
                            }
                            plain.Draw(state, plain.Colour(colour), coveredColumns[group],
                                       wholeColumns[group], false, pixels, nullptr);
                        }
                    };
                    if (wholeRow && !state.writesDepth) {
                        if (All(here.down.weight == kFixedOne / 2)) {
                            copyPlainRow(std::integral_constant<RowMix, RowMix::Halfway>{});
                            rowTexels = next;
                            continue;
                        }
                        if (!Any(here.down.weight != 0)) {
                            copyPlainRow(std::integral_constant<RowMix, RowMix::None>{});
                            rowTexels = next;
                            continue;
                        }
                    }
                    const GroupRows nextBottomRows = GetGroupRows(texels, next.bottom);
                    const auto copyRow = [&](auto mixesTag, auto writesDepthTag)
                        __attribute__((always_inline))
                    {
                        constexpr bool kMixes = decltype(mixesTag)::value != RowMix::None;
                        constexpr bool kHalfway = decltype(mixesTag)::value == RowMix::Halfway;
                        constexpr bool kWritesDepth = decltype(writesDepthTag)::value;
                        const auto draw = [&](Ints colour, int32_t group, Pixels * pixels,
                                              Ints * depths) __attribute__((always_inline))
                        {
                            plain.Draw(
                                state, plain.Colour(colour), coveredRows & coveredColumns[group],
                                wholeRow && wholeColumns[group], kWritesDepth, pixels, depths);
                        };
                        const auto mix = [&](Ints topTexels, Ints bottomTexels)
                            __attribute__((always_inline))
                        {
                            if constexpr (kHalfway) {
                                return MixColoursHalfway(topTexels, bottomTexels);
                            } else {
                                return MixColours(topTexels, bottomTexels, here.down.weight);
                            }
                        };
                        const auto prefetchPair = [&](const GroupRows& rows, uint32_t first)
                            __attribute__((always_inline))
                        {
                            for (const uint32_t* row : rows) {
                                __builtin_prefetch(row + first);
                                __builtin_prefetch(row + first + 2 * kGroupWidth - 1);
                            }
                        };
                        for (int32_t group = 0; group < groups;) {
                            if (prefetches && startsLine[group]) {
                                __builtin_prefetch(
                                    memory + frameLayout.Wrap(nextFrameRow + frameColumns[group]) *
                                                 kPixelBytes,
                                    1);
                                if (usesDepth) {
                                    __builtin_prefetch(
                                        memory +
                                            depthLayout.Wrap(nextDepthRow + depthColumns[group]) *
                                                sizeof(uint32_t),
                                        1);
                                }
                            }
                            auto* pixels = reinterpret_cast<Pixels*>(
                                memory +
                                frameLayout.Wrap(frameRow + frameColumns[group]) * kPixelBytes);
                            auto* depths = reinterpret_cast<Ints*>(
                                memory + depthLayout.Wrap(depthRow + depthColumns[group]) *
                                             sizeof(uint32_t));
                            const uint32_t first = firstTexels[group];
                            if (!pairsWithNext[group]) {
                                prefetchTexels(nextTopRows, group);
                                Ints colour = LoadGroupTexels(topRows, first);
                                if constexpr (kMixes) {
                                    prefetchTexels(nextBottomRows, group);
                                    colour = mix(colour, LoadGroupTexels(bottomRows, first));
                                }
                                draw(colour, group, pixels, depths);
                                ++group;
                                continue;
                            }
                            if (prefetches) {
                                prefetchPair(nextTopRows, first);
                                if constexpr (kMixes) {
                                    prefetchPair(nextBottomRows, first);
                                }
                            }
                            auto [left, right] = LoadTwoGroupTexels(topRows, first);
                            if constexpr (kMixes) {
                                const auto [bottomLeft, bottomRight] =
                                    LoadTwoGroupTexels(bottomRows, first);
                                left = mix(left, bottomLeft);
                                right = mix(right, bottomRight);
                            }
                            draw(left, group, pixels, depths);
                            draw(right, group + 1, pixels + 1, depths + 1);
                            group += 2;
                        }
                    };
                    const auto copyRowWritingDepth = [&](auto mixesTag)
                        __attribute__((always_inline))
                    {
                        if (state.writesDepth) {
                            copyRow(mixesTag, std::true_type{});
                        } else {
                            copyRow(mixesTag, std::false_type{});
                        }
                    };
                    if (All(here.down.weight == kFixedOne / 2)) {
                        copyRowWritingDepth(std::integral_constant<RowMix, RowMix::Halfway>{});
                    } else if (Any(here.down.weight != 0)) {
                        copyRowWritingDepth(std::integral_constant<RowMix, RowMix::Weighted>{});
                    } else {
                        copyRowWritingDepth(std::integral_constant<RowMix, RowMix::None>{});
                    }
                    rowTexels = next;
                    continue;
                }
            }
            if (!Any(here.down.weight != 0)) {
                drawRow([&](int32_t group) __attribute__((always_inline)) {
                    prefetchTexels(nextTopRows, group);
                    return LoadGroupTexels(topRows, firstTexels[group]);
                });
            } else {
                const GroupRows bottomRows = GetGroupRows(texels, here.bottom);
                const GroupRows nextBottomRows = GetGroupRows(texels, next.bottom);
                drawRow([&](int32_t group) __attribute__((always_inline)) {
                    prefetchTexels(nextTopRows, group);
                    prefetchTexels(nextBottomRows, group);
                    return MixColours(LoadGroupTexels(topRows, firstTexels[group]),
                                      LoadGroupTexels(bottomRows, firstTexels[group]),
                                      here.down.weight);
                });
            }
            rowTexels = next;
        }
    }
}

/// Whether every texel that an axis of a level wraps to lies within its `size` texels: each lies
/// between the least of the first and the last, and the last.
[[gnu::always_inline]] inline bool StaysWithin(const LevelAxis& axis, int32_t size)
{
    return std::min(axis.first[0], axis.last[0]) >= 0 && axis.last[0] < size;
}

/// Whether every column of a flat rectangle takes texels of one level that lie side by side on its
/// pixels, one to each, and whether the level's wrapping keeps every texel within its width and
/// height, as a copy of a whole picture does.
template <Sampling kSampling>
bool TakesTexelsSideBySide(const DrawState& state, const Shape& shape, int32_t levelIndex)
{
    const Level level = GetSingleLevel(state.sampler, levelIndex);
    const int32_t width = std::max(1, (1 << state.sampler.texture->widthLog2) >> levelIndex);
    const int32_t height = std::max(1, (1 << state.sampler.texture->heightLog2) >> levelIndex);
    if (!StaysWithin(level.u, width) || !StaysWithin(level.v, height)) {
        return false;
    }
    const Bounds bounds = shape.bounds;
    const Ints laneY = GetLaneIndices() / kGroupWidth;
    const int32_t top = bounds.top & -kGroupHeight;
    const RowStart firstRows(shape, ToFloats(top + laneY) - shape.originY);
    const FlatPerspective perspective(shape, state.sampler);
    std::array<FlatColumns, kChunkGroups> columnTexels;
    std::array<uint32_t, kChunkGroups> firstTexels;
    for (int32_t left = bounds.left & -kGroupWidth; left < bounds.right; left += kChunkColumns) {
        const int32_t right = std::min(left + kChunkColumns, bounds.right);
        const int32_t groups = (right - left + kGroupWidth - 1) / kGroupWidth;
        if (!GetChunkTexels<kSampling>(shape, level, perspective, firstRows, left, groups,
                                       columnTexels, firstTexels)) {
            return false;
        }
    }
    return true;
}

/// Whether `FillShape` draws the shape as a flat rectangle each of whose pixels takes the texels
/// that lie on it, one to each column, so that they may be read from GS memory rather than from a
/// decoded copy of the texture.
bool CopiesSideBySide(const DrawState& state, const Shape& shape)
{
    if (!state.sampler.texture || !shape.IsFlat() || !IsRectangle(shape)) {
        return false;
    }
    const auto [sampling, level] = ChooseSampling(state.sampler, shape);
    switch (sampling) {
    case Sampling::Nearest:
        return TakesTexelsSideBySide<Sampling::Nearest>(state, shape, level);
    case Sampling::Linear:
        return TakesTexelsSideBySide<Sampling::Linear>(state, shape, level);
    default:
        return false;
    }
}

/// Writes `value` to a run of `kCount` vectors, only the bits of `bits` where `all` is false.
template <uint32_t kCount>
[[gnu::always_inline]] inline void FillRun(Ints* run, Ints value, Ints bits, bool all)
{
    if (all) {
#pragma GCC unroll 16
        for (uint32_t vector = 0; vector < kCount; ++vector) {
            run[vector] = value;
        }
        return;
    }
#pragma GCC unroll 16
    for (uint32_t vector = 0; vector < kCount; ++vector) {
        run[vector] = Merge(bits, value, run[vector]);
    }
}

/// Asks for the cache lines of a block's run of memory, to be written.
[[gnu::always_inline]] inline void PrefetchRun(const Ints* run)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(run);
    for (uint32_t line = 0; line < kBlockBytes; line += kCacheLineBytes) {
        __builtin_prefetch(bytes + line, 1);
    }
}

/// Fills an untested flat untextured rectangle of 32-bit pixels, as a clear is: each page, and each
/// block, of the frame and of the depth that it covers whole lies in one run of memory, which is
/// filled at once, and the strips around the blocks are filled as `FillFlatRectangle` fills them.
/// Gives the same pixels where the frame and the depth lie apart; where they overlap, it leaves
/// them to that loop, whose order of writes decides which one the shared places keep.
void FillClear(const DrawState& stateIn, const Shape& shape, int32_t level)
{
    using Layout = BufferLayout<32>;
    constexpr auto kFillStrip = FillFlatRectangle<Sampling::None, false, Ints, UntestedState>;
    constexpr int32_t kBlockWidth = Layout::kBlockWidth;
    constexpr int32_t kBlockHeight = Layout::kBlockHeight;
    constexpr int32_t kPageWidth = Layout::kPageWidth;
    constexpr int32_t kPageHeight = Layout::kPageHeight;
    constexpr uint32_t kBlockVectors = Layout::kBlockPixels / kLanes;
    constexpr uint32_t kPageVectors = Layout::kPagePixels / kLanes;
    const UntestedState state{stateIn};
    const Bounds bounds = shape.bounds;
    const Bounds blocks{(bounds.left + kBlockWidth - 1) & -kBlockWidth,
                        (bounds.top + kBlockHeight - 1) & -kBlockHeight,
                        bounds.right & -kBlockWidth, bounds.bottom & -kBlockHeight};
    const Bounds pages{(bounds.left + kPageWidth - 1) & -kPageWidth,
                       (bounds.top + kPageHeight - 1) & -kPageHeight, bounds.right & -kPageWidth,
                       bounds.bottom & -kPageHeight};
    const bool fillsPages = !pages.IsEmpty();
    const Layout frameLayout(state.frameBlock, state.bufferWidth);
    const Layout depthLayout(state.depthBlock, state.bufferWidth);
    const bool apart = !state.writesDepth || (frameLayout.GetPages(bounds.right, bounds.bottom) &
                                              depthLayout.GetPages(bounds.right, bounds.bottom))
                                                 .none();
    if (blocks.IsEmpty() || !apart) {
        kFillStrip(stateIn, shape, level);
        return;
    }
    Shape strip = shape;
    for (const Bounds& around : {Bounds{bounds.left, bounds.top, bounds.right, blocks.top},
                                 Bounds{bounds.left, blocks.bottom, bounds.right, bounds.bottom},
                                 Bounds{bounds.left, blocks.top, blocks.left, blocks.bottom},
                                 Bounds{blocks.right, blocks.top, bounds.right, blocks.bottom}}) {
        if (!around.IsEmpty()) {
            strip.bounds = around;
            kFillStrip(stateIn, strip, level);
        }
    }

    const PlainGroups plain(state, FlatAttributes(shape, state.sampler), false);
    const Ints colourBits = Splat(int32_t(state.writtenBits));
    const Ints depthBits = Splat(state.depthMask);
    const bool allColour = state.writtenBits == UINT32_MAX;
    const bool allDepth = state.depthMask == -1;
    const auto at = [&](uint32_t index) {
        return reinterpret_cast<Ints*>(state.memory) + index / kLanes;
    };
    // Each page covered whole is one run of memory, filled in order; the blocks around them are
    // filled one by one.
    for (int32_t y = pages.top; fillsPages && y < pages.bottom; y += kPageHeight) {
        const uint32_t frameRow = frameLayout.GetRow(y);
        const uint32_t depthRow = depthLayout.GetRow(y);
        for (int32_t x = pages.left; x < pages.right; x += kPageWidth) {
            FillRun<kPageVectors>(at(Layout::GetIndex(frameRow, x)), plain.colour, colourBits,
                                  allColour);
            if (state.writesDepth) {
                FillRun<kPageVectors>(at(Layout::GetIndex(depthRow, x)), plain.depth, depthBits,
                                      allDepth);
            }
        }
    }
    for (int32_t y = blocks.top; y < blocks.bottom; y += kBlockHeight) {
        const uint32_t frameRow = frameLayout.GetRow(y);
        const uint32_t depthRow = depthLayout.GetRow(y);
        const bool besidePages = fillsPages && y >= pages.top && y < pages.bottom;
        for (int32_t x = blocks.left; x < blocks.right; x += kBlockWidth) {
            if (besidePages && x == pages.left) {
                x = pages.right - kBlockWidth;
                continue;
            }
            // The next block's lines are asked for while this one is filled: the blocks of a row
            // lie apart, and a masked fill reads each line before it writes it.
            if (const int32_t nextX = x + kBlockWidth; nextX < blocks.right) {
                PrefetchRun(at(Layout::GetIndex(frameRow, nextX)));
                if (state.writesDepth) {
                    PrefetchRun(at(Layout::GetIndex(depthRow, nextX)));
                }
            }
            FillRun<kBlockVectors>(at(Layout::GetIndex(frameRow, x)), plain.colour, colourBits,
                                   allColour);
            if (state.writesDepth) {
                FillRun<kBlockVectors>(at(Layout::GetIndex(depthRow, x)), plain.depth, depthBits,
                                       allDepth);
            }
        }
    }
}

/// Whether no edge's value wraps anywhere in the groups that hold the shape's bounds, so that along
/// a row each edge rises or falls steadily: a row then covers one run of pixels, and the groups
/// that a group of rows covers whole lie side by side. An edge's value is greatest and least at
/// corners of that rectangle.
bool HasSteadyEdges(const Shape& shape)
{
    const Bounds& bounds = shape.bounds;
    const int64_t columns[] = {bounds.left & -kGroupWidth,
                               ((bounds.right + kGroupWidth - 1) & -kGroupWidth) - 1};
    const int64_t rows[] = {bounds.top & -kGroupHeight,
                            ((bounds.bottom + kGroupHeight - 1) & -kGroupHeight) - 1};
    for (const Edge& edge : shape.edges) {
        for (const int64_t x : columns) {
            for (const int64_t y : rows) {
                const int64_t value = edge.atZero + edge.perY * y + edge.perX * x;
                if (value != static_cast<int32_t>(value)) {
                    return false;
                }
            }
        }
    }
    return true;
}

/// Walks a shape's groups as `WalkGroups` does, in the same order and with the same arguments, but
/// passes over the edges where a group of rows covers a run of groups whole: the run is found from
/// its two ends, and its groups are drawn as covered throughout. Pays where rows are long, as over
/// a backdrop.
template <typename Pixels, typename StartRows, typename Draw>
[[gnu::always_inline]] inline void WalkRunsOfGroups(const DrawState& state, const Shape& shape,
                                                    int32_t left, int32_t right,
                                                    StartRows startRows, Draw draw)
{
    constexpr uint32_t kPixelBytes = sizeof(Pixels) / kLanes;
    const BufferLayout<kPixelBytes * 8> frameLayout(state.frameBlock, state.bufferWidth);
    const BufferLayout<32> depthLayout(state.depthBlock, state.bufferWidth);
    uint8_t* const memory = state.memory;
    const Bounds bounds = shape.bounds;
    const Ints laneX = GetLaneIndices() & (kGroupWidth - 1);
    const Ints laneY = GetLaneIndices() / kGroupWidth;
    const bool usesDepth = state.UsesDepth();
    const bool steady = HasSteadyEdges(shape);
    std::array<uint32_t, kChunkGroups> frameColumns;
    std::array<uint32_t, kChunkGroups> depthColumns;
    for (int32_t x = left; x < right; x += kGroupWidth) {
        frameColumns[(x - left) / kGroupWidth] = frameLayout.GetColumn(x);
        depthColumns[(x - left) / kGroupWidth] = depthLayout.GetColumn(x);
    }

    const int32_t top = bounds.top & -kGroupHeight;
    uint32_t nextFrameRow = frameLayout.GetRow(top);
    uint32_t nextDepthRow = depthLayout.GetRow(top);
    for (int32_t y = top; y < bounds.bottom; y += kGroupHeight) {
        const Ints rows = y + laneY;
        const Ints outsideRows = (rows - bounds.top) | (bounds.bottom - 1 - rows);
        const uint32_t frameRow = nextFrameRow;
        const uint32_t depthRow = nextDepthRow;
        Span span = GetSpan(shape, y);
        span.left = std::max(span.left, left);
        span.right = std::min(span.right, right);
        nextFrameRow = frameLayout.GetRow(y + kGroupHeight);
        nextDepthRow = depthLayout.GetRow(y + kGroupHeight);
        const bool prefetches = y + kGroupHeight < bounds.bottom;
        const auto shared = startRows(rows);

        const auto getCovered = [&](Ints columns, const EdgeValues& edges)
            __attribute__((always_inline))
        {
            return (outsideRows | (columns - bounds.left) | (bounds.right - 1 - columns) |
                    edges.GetOutside()) >= 0;
        };
        // Counts groups from `left`, which starts one.
        const auto drawAt = [&](int32_t x, Ints columns, Ints covered, bool startsLine)
            __attribute__((always_inline))
        {
            const uint32_t group = uint32_t(x - left) / kGroupWidth;
            const uint32_t frameColumn = frameColumns[group];
            const uint32_t depthColumn = depthColumns[group];
            // As in `WalkGroups`, the next rows are asked for ahead of time, once a line.
            if (prefetches && startsLine) {
                __builtin_prefetch(
                    memory + frameLayout.Wrap(nextFrameRow + frameColumn) * kPixelBytes, 1);
                if (usesDepth) {
                    __builtin_prefetch(memory + depthLayout.Wrap(nextDepthRow + depthColumn) *
                                                    sizeof(uint32_t),
                                       1);
                }
            }
            draw(shared, group, columns, covered,
                 reinterpret_cast<Pixels*>(memory +
                                           frameLayout.Wrap(frameRow + frameColumn) * kPixelBytes),
                 reinterpret_cast<Ints*>(memory + depthLayout.Wrap(depthRow + depthColumn) *
                                                      sizeof(uint32_t)));
        };
        // Groups that the edges decide, from `x` up to `end`; stops early at one covered whole,
        // where a run may start, and returns where it stopped.
        const auto walkEdges = [&](int32_t x, int32_t end, bool seeksRun)
            __attribute__((always_inline))
        {
            Ints columns = x + laneX;
            EdgeValues edges(shape, rows, columns);
            for (; x < end; x += kGroupWidth, columns += kGroupWidth, edges.Advance()) {
                const Ints covered = getCovered(columns, edges);
                if (seeksRun && All(covered)) {
                    return x;
                }
                if (Any(covered)) {
                    drawAt(x, columns, covered, true);
                }
            }
            return end;
        };

        const int32_t firstX = span.left & -kGroupWidth;
        const int32_t endX = (span.right + kGroupWidth - 1) & -kGroupWidth;
        const bool mayHaveRun = steady && !Any(outsideRows < 0);
        const int32_t runStart = walkEdges(firstX, endX, mayHaveRun);
        if (runStart == endX) {
            continue;
        }
        // The last group covered whole ends the run; `runStart` is one such.
        int32_t runEnd = endX;
        while (runEnd - kGroupWidth > runStart) {
            const Ints columns = runEnd - kGroupWidth + laneX;
            if (All(getCovered(columns, EdgeValues(shape, rows, columns)))) {
                break;
            }
            runEnd -= kGroupWidth;
        }
        for (int32_t x = runStart; x < runEnd; x += kGroupWidth) {
            drawAt(x, x + laneX, SplatMask(true), x == runStart || x % kLineColumns == 0);
        }
        walkEdges(runEnd, endX, false);
    }
}

/// Whether nothing that an untextured shape's pixels take varies along a row, as over a backdrop
/// shaded from top to bottom: a group of rows then has one colour, depth and fog in every column.
/// Adding a zero slope changes no value but the sign of a zero, which rounding cannot tell.
bool IsShadedDownOnly(const Shape& shape)
{
    for (const Attribute attribute : {kRed, kGreen, kBlue, kAlpha, kDepth, kFog}) {
        if (shape.perX[attribute] != 0) {
            return false;
        }
    }
    return true;
}

/// The attributes of a group of rows of a shape shaded down only, worked out once for all its
/// columns.
struct RowAttributes {
    RowStart row;
    /// The bytes of the colour and of the fog, which with the depth are all that an untextured
    /// shape's pixels take.
    std::array<Ints, kAlpha + 1> channels;
    Ints fog;
    Ints colour;  ///< The channels packed.

    [[gnu::always_inline]] RowAttributes(const Shape& shape, Floats y) : row(shape, y)
    {
        for (const Attribute channel : {kRed, kGreen, kBlue, kAlpha}) {
            channels[channel] = ToByte(channel);
        }
        fog = ToByte(kFog);
        colour = PackColour(channels[kRed], channels[kGreen], channels[kBlue], channels[kAlpha]);
    }
    [[gnu::always_inline]] Floats Get(Attribute attribute) const { return row.values[attribute]; }
    [[gnu::always_inline]] Ints GetByte(Attribute attribute) const
    {
        return attribute == kFog ? fog : channels[attribute];
    }
    [[gnu::always_inline]] Ints GetColour() const { return colour; }
    static constexpr bool KeepsTexels() { return false; }

private:
    [[gnu::always_inline]] Ints ToByte(Attribute attribute) const
    {
        return ClampToByte(__builtin_convertvector(row.values[attribute] + 0.5f, Ints));
    }
};

/// Fills an untextured shape that is shaded down only, with each group of rows shaded once. Gives
/// the same pixels as `Fill`.
template <bool kBlended, typename Pixels, typename State = DrawState>
void FillShadedDown(const DrawState& stateIn, const Shape& shapeIn, int32_t)
{
    const State state{stateIn};
    const Shape shape = shapeIn;
    const auto startRows = [&](Ints rows) __attribute__((always_inline))
    {
        return RowAttributes(shape, ToFloats(rows) - shape.originY);
    };
    const auto draw = [&](const RowAttributes& at, uint32_t, Ints, Ints covered, Pixels* pixels,
                          Ints* depths) __attribute__((always_inline))
    {
        DrawGroup<Sampling::None, kBlended>(
            state, at, [&] __attribute__((always_inline)) { return Ints{}; }, covered, pixels,
            depths);
    };
    for (int32_t left = shape.bounds.left & -kGroupWidth; left < shape.bounds.right;
         left += kChunkColumns) {
        WalkRunsOfGroups<Pixels>(state, shape, left,
                                 std::min(left + kChunkColumns, shape.bounds.right), startRows,
                                 draw);
    }
}

using Filler = void (*)(const DrawState& state, const Shape& shape, int32_t level);

/// A `State` with switches fixed serves textured shapes; untextured ones take the loop of
/// `UntexturedState`, the plain one unless that state's switches suit them too, and filtered
/// ones, the commonest, that of `FilteredState`, whose switches are those of `State` and may fix
/// more.
template <bool kBlended, typename Pixels, typename State = DrawState,
          typename UntexturedState = DrawState, typename FilteredState = State>
constexpr Filler kFillersBySampling[] = {
    Fill<Sampling::None, kBlended, Pixels, UntexturedState>,
    Fill<Sampling::Nearest, kBlended, Pixels, State>,
    Fill<Sampling::Linear, kBlended, Pixels, FilteredState>,
    Fill<Sampling::PerPixel, kBlended, Pixels, State>,
};

/// For flat shapes; each level of detail throughout is one level. Filtered ones, the commonest,
/// take the loop of `FilteredState`, whose switches are those of `State` and may fix more.
template <bool kBlended, typename Pixels, typename State = DrawState,
          typename FilteredState = State>
constexpr Filler kFlatFillersBySampling[] = {
    FillFlat<Sampling::None, kBlended, Pixels>,
    FillFlat<Sampling::Nearest, kBlended, Pixels, State>,
    FillFlat<Sampling::Linear, kBlended, Pixels, FilteredState>,
    Fill<Sampling::PerPixel, kBlended, Pixels, State>,
};

using MixingDepthReadState = DepthReadBlendState<BlendColour::Source, BlendColour::Destination>;
using AddingDepthReadState = DepthReadBlendState<BlendColour::Source, BlendColour::Zero>;
using SubtractingDepthReadState = DepthReadBlendState<BlendColour::Zero, BlendColour::Source>;

/// The loops of `DepthReadState` for textured shapes, in this order: one that takes any blend,
/// and those of the states above for the blends that they fix.
enum DepthReadBlend { kAnyBlend, kMixing, kAdding, kSubtracting, kDepthReadBlends };

/// The loop that suits the blend of `state`, which `DepthReadState` fits.
DepthReadBlend GetDepthReadBlend(const DrawState& state)
{
    return MixingDepthReadState::Fits(state)        ? kMixing
           : AddingDepthReadState::Fits(state)      ? kAdding
           : SubtractingDepthReadState::Fits(state) ? kSubtracting
                                                    : kAnyBlend;
}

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

/// For flat rectangles, as `kFlatFillersBySampling` for other flat shapes; the copies and clears
/// that test nothing have a loop of their own.
template <bool kBlended, typename Pixels, typename State = DrawState,
          typename FilteredState = State>
constexpr Filler kRectangleFillersBySampling[] = {
    FillFlatRectangle<Sampling::None, kBlended, Pixels>,
    FillFlatRectangle<Sampling::Nearest, kBlended, Pixels, State>,
    FillFlatRectangle<Sampling::Linear, kBlended, Pixels, FilteredState>,
    Fill<Sampling::PerPixel, kBlended, Pixels, State>,
};

/// 32-bit clears fill whole blocks at once.
template <typename Pixels>
constexpr Filler kUntestedRectangleFillersBySampling[] = {
    std::is_same_v<Pixels, Ints> ? FillClear
                                 : FillFlatRectangle<Sampling::None, false, Pixels, UntestedState>,
    FillFlatRectangle<Sampling::Nearest, false, Pixels, UntestedState>,
    FillFlatRectangle<Sampling::Linear, false, Pixels, UntestedState>,
    Fill<Sampling::PerPixel, false, Pixels>,
};

void FillFlatShape(const DrawState& state, const Shape& shape, Sampling sampling, int32_t level,
                   bool blended)
{
    static constexpr const Filler* kFillers[2][2][2] = {
        {{kFlatFillersBySampling<false, Ints>, kFlatFillersBySampling<false, Shorts>},
         {kFlatFillersBySampling<true, Ints>, kFlatFillersBySampling<true, Shorts>}},
        {{kRectangleFillersBySampling<false, Ints>, kRectangleFillersBySampling<false, Shorts>},
         {kRectangleFillersBySampling<true, Ints>, kRectangleFillersBySampling<true, Shorts>}},
    };
    static constexpr const Filler* kUntestedFillers[2] = {
        kUntestedRectangleFillersBySampling<Ints>, kUntestedRectangleFillersBySampling<Shorts>};
    static constexpr const Filler* kDepthReadFillers[2][kDepthReadBlends] = {
        {
            kFlatFillersBySampling<true, Ints, DepthReadState>,
            kFlatFillersBySampling<true, Ints, DepthReadState, MixingDepthReadState>,
            kFlatFillersBySampling<true, Ints, DepthReadState, AddingDepthReadState>,
            kFlatFillersBySampling<true, Ints, DepthReadState, SubtractingDepthReadState>,
        },
        {
            kRectangleFillersBySampling<true, Ints, DepthReadState>,
            kRectangleFillersBySampling<true, Ints, DepthReadState, MixingDepthReadState>,
            kRectangleFillersBySampling<true, Ints, DepthReadState, AddingDepthReadState>,
            kRectangleFillersBySampling<true, Ints, DepthReadState, SubtractingDepthReadState>,
        },
    };
    const bool rectangle = IsRectangle(shape);
    const bool textured = sampling != Sampling::None;
    const Filler* fillers = rectangle && !blended && UntestedState::Fits(state)
                                ? kUntestedFillers[state.frameIs16Bit]
                            : !rectangle && blended && textured && AlphaTestedState::Fits(state)
                                ? kFlatFillersBySampling<true, Ints, AlphaTestedState>
                            : blended && textured && DepthReadState::Fits(state)
                                ? kDepthReadFillers[rectangle][GetDepthReadBlend(state)]
                                : kFillers[rectangle][blended][state.frameIs16Bit];
    fillers[static_cast<int>(sampling)](state, shape, level);
}

/// Whether no pixel's alpha, a byte, passes the test of `range`.
bool PassesNoAlpha(const AlphaRange& range)
{
    const bool passesEvery = range.low <= 0 && range.high >= int32_t{UINT8_MAX};
    const bool passesNone =
        range.low > range.high || range.low > int32_t{UINT8_MAX} || range.high < 0;
    return range.inverted ? passesEvery : passesNone;
}

void FillShapeAsTested(const DrawState& state, const Shape& shape);

void FillShape(const DrawState& state, const Shape& shape)
{
    if (!state.testsAlpha || !PassesNoAlpha(state.alphaRange)) {
        FillShapeAsTested(state, shape);
        return;
    }
    // Every pixel fails the test and takes what a failure writes, which the test need not be asked
    // for: often its colour alone, leaving the depth as it was.
    DrawState failing = state;
    failing.testsAlpha = false;
    failing.writtenBits = state.writtenBitsOnAlphaFail;
    failing.writesDepth = state.writesDepth && state.writesDepthOnAlphaFail;
    failing.FindWholeBytes();
    FillShapeAsTested(failing, shape);
}

/// Draws with the loop that suits the state's tests.
void FillShapeAsTested(const DrawState& state, const Shape& shape)
{
    static constexpr const Filler* kFillers[2][2] = {
        {kFillersBySampling<false, Ints>, kFillersBySampling<false, Shorts>},
        {kFillersBySampling<true, Ints>, kFillersBySampling<true, Shorts>},
    };
    static constexpr Filler kShadedDownFillers[2][2] = {
        {FillShadedDown<false, Ints>, FillShadedDown<false, Shorts>},
        {FillShadedDown<true, Ints>, FillShadedDown<true, Shorts>},
    };
    const auto [sampling, level] = ChooseSampling(state.sampler, shape);
    const bool blended = state.blended && !BlendsToSource(state, shape);
    const bool shadedDown = sampling == Sampling::None && IsShadedDownOnly(shape);
    if (shape.IsFlat()) {
        FillFlatShape(state, shape, sampling, level, blended);
    } else if (!blended && !state.frameIs16Bit && DepthTestedState<true>::Fits(state)) {
        using Unfogged = DepthTestedState<false>;
        using Fogged = DepthTestedState<true>;
        const bool unfogged = IsUnfogged(state, shape);
        if (shadedDown) {
            (unfogged ? FillShadedDown<false, Ints, Unfogged>
                      : FillShadedDown<false, Ints, Fogged>)(state, shape, level);
            return;
        }
        const Filler* fillers = unfogged ? kFillersBySampling<false, Ints, Unfogged, Unfogged>
                                         : kFillersBySampling<false, Ints, Fogged, Fogged>;
        fillers[static_cast<int>(sampling)](state, shape, level);
    } else if (shadedDown) {
        kShadedDownFillers[blended][state.frameIs16Bit](state, shape, level);
    } else if (sampling != Sampling::None && blended && AlphaTestedState::Fits(state)) {
        kFillersBySampling<true, Ints, AlphaTestedState>[static_cast<int>(sampling)](state, shape,
                                                                                     level);
    } else if (sampling != Sampling::None && blended && DepthReadState::Fits(state)) {
        static constexpr const Filler* kDepthReadFillers[kDepthReadBlends] = {
            kFillersBySampling<true, Ints, DepthReadState>,
            kFillersBySampling<true, Ints, DepthReadState, DrawState, MixingDepthReadState>,
            kFillersBySampling<true, Ints, DepthReadState, DrawState, AddingDepthReadState>,
            kFillersBySampling<true, Ints, DepthReadState, DrawState, SubtractingDepthReadState>,
        };
        kDepthReadFillers[GetDepthReadBlend(state)][static_cast<int>(sampling)](state, shape,
                                                                                level);
    } else {
        kFillers[blended][state.frameIs16Bit][static_cast<int>(sampling)](state, shape, level);
    }
}
