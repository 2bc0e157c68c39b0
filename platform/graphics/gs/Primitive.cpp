#include "platform/graphics/gs/Primitive.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace host::gs {
namespace {

constexpr int32_t kPixel = kSubpixels;
constexpr int32_t kHalfPixel = kPixel / 2;

float ToPixels(int32_t position)
{
    return static_cast<float>(position) * (1.0f / kPixel);
}

/// The inside is on the right, walking on the screen from the first point to the second. Pixels on
/// the edge itself belong to a top or left edge only, so that neighbours neither overlap nor part.
[[gnu::always_inline]] inline Edge MakeEdge(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    const int32_t perX = fromY - toY;
    const int32_t perY = toX - fromX;
    // Worked out without branches, which the slopes of a model's triangles would mispredict.
    const bool topOrLeft = (perX > 0) | ((perX == 0) & (perY > 0));
    const int64_t atZero = -int64_t{perX} * fromX - int64_t{perY} * fromY - !topOrLeft;
    return {perX, perY, static_cast<int32_t>(atZero >> kSubpixelBits)};
}

[[gnu::always_inline]] inline Edge MakeEdge(const Vertex& from, const Vertex& to)
{
    return MakeEdge(from.x, from.y, to.x, to.y);
}

/// Four attributes at once, in the order of `Attribute`.
using AttributeLanes = float __attribute__((vector_size(16)));
constexpr size_t kAttributesPerVector = sizeof(AttributeLanes) / sizeof(float);
constexpr size_t kAttributeVectors = std::tuple_size_v<Attributes> / kAttributesPerVector;
using AttributeVectors = std::array<AttributeLanes, kAttributeVectors>;

/// The four channels of a colour, converted all at once where the processor can.
[[gnu::always_inline]] inline AttributeLanes GetColour(const std::array<uint8_t, 4>& colour)
{
#ifdef __SSE2__
    int32_t bits;
    std::memcpy(&bits, colour.data(), sizeof bits);
    const __m128i zero = _mm_setzero_si128();
    const __m128i channels =
        _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), zero), zero);
    return AttributeLanes(_mm_cvtepi32_ps(channels));
#else
    return AttributeLanes{float(colour[0]), float(colour[1]), float(colour[2]), float(colour[3])};
#endif
}

/// A vertex's attributes, made in registers: put in one at a time and read back four at a time,
/// they would keep the processor waiting for each vector.
[[gnu::always_inline]] inline AttributeVectors GetAttributeVectors(const Primitive& primitive,
                                                                   int index)
{
    static_assert(kRed == 0 && kAlpha == 3 && kS == 4 && kT == 5 && kQ == 6 && kDepth == 7);
    static_assert(kFog == 8 && kAttributeVectors == 3);
    const Vertex& vertex = primitive.vertices[index];
    return {GetColour(primitive.vertices[primitive.state->gouraud ? index : 2].colour),
            AttributeLanes{vertex.s, vertex.t, vertex.q, float(vertex.z)},
            AttributeLanes{float(vertex.fog), 0, 0, 0}};
}

[[gnu::always_inline]] inline void Put(Attributes& attributes, size_t vector, AttributeLanes lanes)
{
    std::memcpy(attributes.data() + vector * kAttributesPerVector, &lanes, sizeof lanes);
}

[[gnu::always_inline]] inline Attributes GetAttributes(const Primitive& primitive, int index)
{
    const AttributeVectors vectors = GetAttributeVectors(primitive, index);
    Attributes attributes;
    for (size_t i = 0; i < kAttributeVectors; ++i) {
        Put(attributes, i, vectors[i]);
    }
    return attributes;
}

/// Twice the area in square subpixels, positive where the corners run anticlockwise on the screen.
[[gnu::always_inline]] inline int64_t GetDoubleArea(const Vertex& a, const Vertex& b,
                                                    const Vertex& c)
{
    return int64_t{b.x - a.x} * (c.y - a.y) - int64_t{c.x - a.x} * (b.y - a.y);
}

/// Along the axis that a line is measured on, in subpixels.
[[gnu::always_inline]] inline int32_t GetLineLength(const Vertex& from, const Vertex& to)
{
    return IsWide(from, to) ? to.x - from.x : to.y - from.y;
}

[[gnu::always_inline]] inline bool SetUpTriangle(Shape& shape, const Primitive& primitive)
{
    const auto& [a, b, c] = primitive.vertices;
    const int64_t area = GetDoubleArea(a, b, c);
    if (area == 0) {
        return false;
    }
    // Walked clockwise on the screen, so that the inside is on the right of each edge. Chosen by
    // index rather than by a branch, as the winding alternates along a strip.
    const int turned = area < 0;
    const Vertex& second = primitive.vertices[1 + turned];
    const Vertex& third = primitive.vertices[2 - turned];
    shape.edges = {MakeEdge(a, second), MakeEdge(second, third), MakeEdge(third, a)};

    const float scale = kPixel / static_cast<float>(area);
    const float bPerX = float(c.y - a.y) * scale;
    const float cPerX = float(a.y - b.y) * scale;
    const float bPerY = float(a.x - c.x) * scale;
    const float cPerY = float(b.x - a.x) * scale;
    const AttributeVectors atA = GetAttributeVectors(primitive, 0);
    const AttributeVectors atB = GetAttributeVectors(primitive, 1);
    const AttributeVectors atC = GetAttributeVectors(primitive, 2);
    // Unrolled, so that the vectors stay in registers.
#pragma GCC unroll 3
    for (size_t i = 0; i < kAttributeVectors; ++i) {
        const AttributeLanes toB = atB[i] - atA[i];
        const AttributeLanes toC = atC[i] - atA[i];
        Put(shape.atOrigin, i, atA[i]);
        Put(shape.perX, i, toB * bPerX + toC * cPerX);
        Put(shape.perY, i, toB * bPerY + toC * cPerY);
    }
    return true;
}

#ifdef __x86_64__
/// The three edges of a triangle walked from `a` through `b` and `c`, as `MakeEdge` makes each,
/// side by side: one edge to each 64-bit lane, which holds its first corner's x and y.
[[gnu::target("avx2"), gnu::always_inline]] inline void
PutEdgesAvx2(Shape& shape, const Vertex& a, const Vertex& b, const Vertex& c)
{
    static_assert(sizeof(Edge) == 3 * sizeof(int32_t) && offsetof(Vertex, y) == sizeof(int32_t));
    const auto corner = [](const Vertex& vertex) {
        int64_t place;
        std::memcpy(&place, &vertex.x, sizeof place);
        return place;
    };
    const __m256i from = _mm256_setr_epi64x(corner(a), corner(b), corner(c), 0);
    const __m256i to = _mm256_permute4x64_epi64(from, _MM_SHUFFLE(3, 0, 2, 1));
    // Each lane's low half takes the edge's change a row down, perY = to.x - from.x, and its high
    // half its change a column across, perX = from.y - to.y.
    constexpr int kHighHalves = 0b1010'1010;
    const __m256i slopes =
        _mm256_blend_epi32(_mm256_sub_epi32(to, from), _mm256_sub_epi32(from, to), kHighHalves);
    const __m256i perYTimesY = _mm256_mul_epi32(slopes, _mm256_srli_epi64(from, 32));
    const __m256i perXTimesX = _mm256_mul_epi32(_mm256_srli_epi64(slopes, 32), from);
    // In each lane's high half: perX > 0, or perX == 0 and perY > 0.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i positive = _mm256_cmpgt_epi32(slopes, zero);
    const __m256i none = _mm256_cmpeq_epi32(slopes, zero);
    const __m256i topOrLeft =
        _mm256_or_si256(positive, _mm256_and_si256(none, _mm256_slli_epi64(positive, 32)));
    const __m256i notTopOrLeft = _mm256_srli_epi64(_mm256_cmpeq_epi32(topOrLeft, zero), 63);
    // The low 32 bits of the value shifted down are the same whether the shift keeps the sign.
    const __m256i atZero = _mm256_srli_epi64(
        _mm256_sub_epi64(_mm256_sub_epi64(_mm256_sub_epi64(zero, perXTimesX), perYTimesY),
                         notTopOrLeft),
        kSubpixelBits);
    // Laid out edge by edge, perX, perY and atZero: all but the last edge's atZero at once.
    const __m256i slopesInOrder =
        _mm256_permutevar8x32_epi32(slopes, _mm256_setr_epi32(1, 0, 0, 3, 2, 0, 5, 4));
    const __m256i atZeroInOrder =
        _mm256_permutevar8x32_epi32(atZero, _mm256_setr_epi32(0, 0, 0, 0, 0, 2, 0, 0));
    constexpr int kAtZeros = 0b0010'0100;
    const __m256i firstWords = _mm256_blend_epi32(slopesInOrder, atZeroInOrder, kAtZeros);
    std::memcpy(static_cast<void*>(shape.edges.data()), &firstWords, sizeof firstWords);
    shape.edges[2].atZero = _mm256_extract_epi32(atZero, 4);
}

/// Unsigned words as floats, each rounded once as a conversion rounds it: the high and low halves
/// are exact, and so is their sum before it is rounded.
[[gnu::target("avx2"), gnu::always_inline]] inline __m128 ToFloatsAvx2(__m128i words)
{
    const __m128 high = _mm_cvtepi32_ps(_mm_srli_epi32(words, 16));
    const __m128 low = _mm_cvtepi32_ps(_mm_and_si128(words, _mm_set1_epi32(UINT16_MAX)));
    return _mm_add_ps(_mm_mul_ps(high, _mm_set1_ps(float(1 << 16))), low);
}

/// A vertex's attributes, as `GetAttributeVectors` makes them: the first eight, then the fog and
/// three zeros.
struct AttributesAvx2 {
    __m256 first;
    __m128 rest;
};

/// Takes the colour from `coloured`, which is `vertex` where the state shades.
[[gnu::target("avx2"), gnu::always_inline]] inline AttributesAvx2
GetAttributesAvx2(const Vertex& vertex, const Vertex& coloured)
{
    constexpr size_t kWord = sizeof(int32_t);
    static_assert(offsetof(Vertex, z) == 2 * kWord && offsetof(Vertex, fog) == 3 * kWord);
    static_assert(offsetof(Vertex, colour) == 4 * kWord && offsetof(Vertex, s) == 5 * kWord &&
                  offsetof(Vertex, q) == 7 * kWord);
    const auto load = [](const void* place) {
        return _mm_loadu_si128(static_cast<const __m128i*>(place));
    };
    // Lanes 2 and 3 hold the depth and the fog.
    const __m128 words = ToFloatsAvx2(load(&vertex.x));
    const __m128 colour = _mm_cvtepi32_ps(_mm_cvtepu8_epi32(load(&coloured.colour)));
    const __m128 texture = _mm_castsi128_ps(_mm_srli_si128(load(&vertex.colour), sizeof(float)));
    constexpr int kDepthToLast = (2 << 6) | (3 << 4);
    constexpr int kFogToFirst = (3 << 6) | (0 << 4) | 0b1110;
    return {_mm256_set_m128(_mm_insert_ps(texture, words, kDepthToLast), colour),
            _mm_insert_ps(words, words, kFogToFirst)};
}

[[gnu::target("avx2"), gnu::always_inline]] inline void PutAvx2(Attributes& attributes,
                                                                __m256 first, __m128 rest)
{
    constexpr size_t kFirst = sizeof first / sizeof(float);
    std::memcpy(attributes.data(), &first, sizeof first);
    std::memcpy(attributes.data() + kFirst, &rest, sizeof rest);
}

/// `SetUpTriangle` to the bit: its edges side by side, and eight attributes at a time.
[[gnu::target("avx2"), gnu::always_inline]] inline bool
SetUpTriangleAvx2(Shape& shape, const DrawState& state, const Vertex& a, const Vertex& b,
                  const Vertex& c)
{
    const int64_t area = GetDoubleArea(a, b, c);
    if (area == 0) {
        return false;
    }
    const int turned = area < 0;
    PutEdgesAvx2(shape, a, turned ? c : b, turned ? b : c);

    const float scale = kPixel / static_cast<float>(area);
    const float bPerX = float(c.y - a.y) * scale;
    const float cPerX = float(a.y - b.y) * scale;
    const float bPerY = float(a.x - c.x) * scale;
    const float cPerY = float(b.x - a.x) * scale;
    const AttributesAvx2 atA = GetAttributesAvx2(a, state.gouraud ? a : c);
    const AttributesAvx2 atB = GetAttributesAvx2(b, state.gouraud ? b : c);
    const AttributesAvx2 atC = GetAttributesAvx2(c, c);
    const __m256 firstToB = atB.first - atA.first;
    const __m256 firstToC = atC.first - atA.first;
    const __m128 restToB = atB.rest - atA.rest;
    const __m128 restToC = atC.rest - atA.rest;
    PutAvx2(shape.atOrigin, atA.first, atA.rest);
    PutAvx2(shape.perX, firstToB * bPerX + firstToC * cPerX, restToB * bPerX + restToC * cPerX);
    PutAvx2(shape.perY, firstToB * bPerY + firstToC * cPerY, restToB * bPerY + restToC * cPerY);
    return true;
}
#endif

/// The fields that the set-up of every kind of primitive fills alike.
[[gnu::always_inline]] inline void PutOrigin(Shape& shape, const DrawState& state, const Vertex& a,
                                             const Vertex& b, const Vertex& c, const Bounds& within)
{
    shape.bounds = within;
    shape.originX = ToPixels(a.x);
    shape.originY = ToPixels(a.y) + state.sampleRise;
    shape.leastQ = std::min(a.q, std::min(b.q, c.q));
    shape.greatestQ = std::max(a.q, std::max(b.q, c.q));
}

#ifdef __x86_64__
/// Not cloned: a clone would take the bounds by value, stored in two halves and loaded whole, and
/// each load would wait for the stores to reach the cache.
[[gnu::target("avx2"), gnu::noclone]] bool
SetUpTriangleWithinAvx2(Shape& shape, const DrawState& state, const Vertex& a, const Vertex& b,
                        const Vertex& c, const Bounds& within)
{
    PutOrigin(shape, state, a, b, c, within);
    return SetUpTriangleAvx2(shape, state, a, b, c);
}
#endif

/// A line is a band one pixel thick, measured across its longer axis.
bool SetUpLine(Shape& shape, const Primitive& primitive)
{
    const Vertex& from = primitive.vertices[0];
    const Vertex& to = primitive.vertices[1];
    const bool wide = IsWide(from, to);
    const int32_t length = GetLineLength(from, to);
    if (length == 0) {
        return false;
    }
    const int32_t side = length > 0 ? kHalfPixel : -kHalfPixel;
    const int32_t leftX = wide ? 0 : side;
    const int32_t leftY = wide ? -side : 0;
    shape.edges = {MakeEdge(from.x + leftX, from.y + leftY, to.x + leftX, to.y + leftY),
                   MakeEdge(to.x - leftX, to.y - leftY, from.x - leftX, from.y - leftY), Edge{}};

    shape.atOrigin = GetAttributes(primitive, 0);
    shape.perX = shape.perY = {};
    const Attributes atEnd = GetAttributes(primitive, 1);
    Attributes& along = wide ? shape.perX : shape.perY;
    for (size_t i = 0; i < along.size(); ++i) {
        along[i] = (atEnd[i] - shape.atOrigin[i]) / ToPixels(length);
    }
    return true;
}

/// Only the texture coordinates vary over a sprite; the rest comes from its second vertex.
void SetUpSprite(Shape& shape, const Primitive& primitive)
{
    const Vertex& from = primitive.vertices[0];
    const Vertex& to = primitive.vertices[1];
    shape.edges = {};
    shape.atOrigin = GetAttributes(primitive, 1);
    shape.atOrigin[kS] = from.s;
    shape.atOrigin[kT] = from.t;
    shape.perX = shape.perY = {};
    shape.perX[kS] = (to.s - from.s) / ToPixels(to.x - from.x);
    shape.perY[kT] = (to.t - from.t) / ToPixels(to.y - from.y);
    shape.leastQ = shape.greatestQ = to.q;
}

/// Whether two values have the same bits. Zeros of either sign are told apart, although the pixel
/// loops take them alike, which only refuses more.
bool HasSameBits(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

/// Four pixels at once, in lanes.
using PixelLanes = int32_t __attribute__((vector_size(16)));
constexpr int32_t kLanesOfPixels = sizeof(PixelLanes) / sizeof(int32_t);

/// Whether the lanes of a mask are all set.
[[gnu::always_inline]] inline bool IsEveryLane(PixelLanes mask)
{
    return (mask[0] & mask[1] & mask[2] & mask[3]) == -1;
}

/// S over Q or T over Q at four columns or rows of a flat shape, scaled to fixed-point texels, as
/// the pixel loops work it out: S varies across alone and T down alone.
[[gnu::always_inline]] inline AttributeLanes GetFlatTexelPositions(const Shape& shape,
                                                                   Attribute attribute, float w,
                                                                   float scale, PixelLanes pixels)
{
    const bool across = attribute == kS;
    const float slope = across ? shape.perX[kS] : shape.perY[kT];
    const float origin = across ? shape.originX : shape.originY;
    const AttributeLanes offsets = __builtin_convertvector(pixels, AttributeLanes) - origin;
    return (shape.atOrigin[attribute] + slope * offsets) * w * scale;
}

/// The least magnitude of a texel position, half added, that the pixel loops limit.
constexpr float kLeastLimited = float(1 << 29);

/// Whether the pixel loops round two texel positions to the same fixed-point texel in each lane
/// where `counted` is set: to the nearest, halves up. Values that the loops would limit, and no
/// numbers, are refused.
[[gnu::always_inline]] inline bool RoundAlike(AttributeLanes a, AttributeLanes b,
                                              PixelLanes counted)
{
    const AttributeLanes halfUpA = a + 0.5f;
    const AttributeLanes halfUpB = b + 0.5f;
    const AttributeLanes magnitudeA = halfUpA < 0 ? -halfUpA : halfUpA;
    const AttributeLanes magnitudeB = halfUpB < 0 ? -halfUpB : halfUpB;
    // Not below the limit where out of range, or no number.
    const PixelLanes inRange = (magnitudeA < kLeastLimited) & (magnitudeB < kLeastLimited);
    if (!IsEveryLane(inRange | ~counted)) {
        return false;
    }
    // Rounded towards zero, then down where that went up.
    const auto roundDown = [&](AttributeLanes value) {
        const AttributeLanes within = inRange ? value : AttributeLanes{};
        const PixelLanes truncated = __builtin_convertvector(within, PixelLanes);
        return truncated + (within < __builtin_convertvector(truncated, AttributeLanes));
    };
    return IsEveryLane((roundDown(halfUpA) == roundDown(halfUpB)) | ~counted);
}

/// Whether two flat shapes give each pixel of the rows or columns from `first` to `last` the same
/// texel position along the axis of `attribute`.
bool TakeSameTexels(const Shape& one, const Shape& other, Attribute attribute, float w, float scale,
                    int32_t first, int32_t last)
{
    constexpr PixelLanes kLaneOffsets{0, 1, 2, 3};
    for (int32_t pixel = first; pixel < last; pixel += kLanesOfPixels) {
        const PixelLanes pixels = pixel + kLaneOffsets;
        if (!RoundAlike(GetFlatTexelPositions(one, attribute, w, scale, pixels),
                        GetFlatTexelPositions(other, attribute, w, scale, pixels), pixels < last)) {
            return false;
        }
    }
    return true;
}

#ifdef __x86_64__
/// `GetFlatTexelPositions` at eight columns or rows.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256
GetFlatTexelPositionsAvx2(const Shape& shape, Attribute attribute, float w, float scale,
                          __m256i pixels)
{
    const bool across = attribute == kS;
    const float slope = across ? shape.perX[kS] : shape.perY[kT];
    const float origin = across ? shape.originX : shape.originY;
    const __m256 offsets = _mm256_sub_ps(_mm256_cvtepi32_ps(pixels), _mm256_set1_ps(origin));
    const __m256 along = _mm256_mul_ps(_mm256_set1_ps(slope), offsets);
    return _mm256_mul_ps(
        _mm256_mul_ps(_mm256_add_ps(_mm256_set1_ps(shape.atOrigin[attribute]), along),
                      _mm256_set1_ps(w)),
        _mm256_set1_ps(scale));
}

[[gnu::target("avx2"), gnu::always_inline]] inline bool IsEveryLaneAvx2(__m256i mask)
{
    constexpr int kEveryLane = 0xff;
    return _mm256_movemask_ps(_mm256_castsi256_ps(mask)) == kEveryLane;
}

/// `RoundAlike` in eight lanes, counting those where `uncounted` is clear.
[[gnu::target("avx2"), gnu::always_inline]] inline bool RoundAlikeAvx2(__m256 a, __m256 b,
                                                                       __m256i uncounted)
{
    const __m256 leastLimited = _mm256_set1_ps(kLeastLimited);
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 halfUpA = _mm256_add_ps(a, _mm256_set1_ps(0.5f));
    const __m256 halfUpB = _mm256_add_ps(b, _mm256_set1_ps(0.5f));
    // Not below the limit where out of range, or no number.
    const __m256 inRange =
        _mm256_and_ps(_mm256_cmp_ps(_mm256_andnot_ps(sign, halfUpA), leastLimited, _CMP_LT_OQ),
                      _mm256_cmp_ps(_mm256_andnot_ps(sign, halfUpB), leastLimited, _CMP_LT_OQ));
    if (!IsEveryLaneAvx2(_mm256_or_si256(_mm256_castps_si256(inRange), uncounted))) {
        return false;
    }
    // Rounded towards zero, then down where that went up.
    const __m256 withinA = _mm256_and_ps(halfUpA, inRange);
    const __m256 withinB = _mm256_and_ps(halfUpB, inRange);
    const __m256i truncatedA = _mm256_cvttps_epi32(withinA);
    const __m256i truncatedB = _mm256_cvttps_epi32(withinB);
    const __m256i downA = _mm256_add_epi32(
        truncatedA,
        _mm256_castps_si256(_mm256_cmp_ps(withinA, _mm256_cvtepi32_ps(truncatedA), _CMP_LT_OQ)));
    const __m256i downB = _mm256_add_epi32(
        truncatedB,
        _mm256_castps_si256(_mm256_cmp_ps(withinB, _mm256_cvtepi32_ps(truncatedB), _CMP_LT_OQ)));
    return IsEveryLaneAvx2(_mm256_or_si256(_mm256_cmpeq_epi32(downA, downB), uncounted));
}

/// `TakeSameTexels`, eight pixels at a time, each lane worked out as it works it out.
[[gnu::target("avx2")]] bool TakeSameTexelsAvx2(const Shape& one, const Shape& other,
                                                Attribute attribute, float w, float scale,
                                                int32_t first, int32_t last)
{
    constexpr int32_t kLanes = 8;
    const __m256i laneOffsets = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int32_t pixel = first; pixel < last; pixel += kLanes) {
        const __m256i pixels = _mm256_add_epi32(_mm256_set1_epi32(pixel), laneOffsets);
        if (!RoundAlikeAvx2(GetFlatTexelPositionsAvx2(one, attribute, w, scale, pixels),
                            GetFlatTexelPositionsAvx2(other, attribute, w, scale, pixels),
                            _mm256_cmpgt_epi32(pixels, _mm256_set1_epi32(last - 1)))) {
            return false;
        }
    }
    return true;
}
#endif

/// The set-up that any processor can run.
bool SetUpPortably(Shape& shape, const Primitive& primitive, const Bounds& within)
{
    const auto& [a, b, c] = primitive.vertices;
    PutOrigin(shape, *primitive.state, a, b, c, within);
    switch (primitive.kind) {
    case PrimitiveKind::Line:
        return SetUpLine(shape, primitive);
    case PrimitiveKind::Triangle:
        return SetUpTriangle(shape, primitive);
    case PrimitiveKind::Sprite:
        SetUpSprite(shape, primitive);
        break;
    }
    return true;
}

/// A function that tells whether two flat shapes take the same texels, as `TakeSameTexels` does.
using TexelComparison = bool (*)(const Shape& one, const Shape& other, Attribute attribute, float w,
                                 float scale, int32_t first, int32_t last);

/// `Shape::TakeOtherHalf`, with `takeSameTexels` to compare the texels of the rows and columns.
bool TakeOtherHalfBy(Shape& shape, const Shape& other, const Sampler& sampler,
                     TexelComparison takeSameTexels)
{
    const Bounds& bounds = shape.bounds;
    if (bounds != other.bounds || !shape.IsFlat() || !other.IsFlat() ||
        !HasSameBits(shape.leastQ, other.leastQ) ||
        !HasSameBits(shape.greatestQ, other.greatestQ)) {
        return false;
    }
    // The rest of the attributes are those of the origin at every pixel.
    for (int attribute = 0; attribute < kAttributeCount; ++attribute) {
        if (attribute != kS && attribute != kT &&
            !HasSameBits(shape.atOrigin[attribute], other.atOrigin[attribute])) {
            return false;
        }
    }
    const float w = 1.0f / shape.atOrigin[kQ];
    if (!takeSameTexels(shape, other, kS, w, sampler.scaleU, bounds.left, bounds.right) ||
        !takeSameTexels(shape, other, kT, w, sampler.scaleV, bounds.top, bounds.bottom)) {
        return false;
    }
    // Edges that leave every pixel of the bounds inside, as a sprite's do.
    shape.edges = {};
    return true;
}

}  // namespace

std::optional<HalfRectangle> HalfRectangle::Find(const Primitive& primitive)
{
    const auto& vertices = primitive.vertices;
    if (!MayBeFound(primitive.kind, vertices[0], vertices[1], vertices[2])) {
        return std::nullopt;
    }
    for (size_t at = 0; at < vertices.size(); ++at) {
        const Vertex& corner = vertices[at];
        const Vertex& next = vertices[(at + 1) % vertices.size()];
        const Vertex& last = vertices[(at + 2) % vertices.size()];
        const bool nextAcross = next.y == corner.y && last.x == corner.x;
        const bool nextDown = next.x == corner.x && last.y == corner.y;
        if ((nextAcross || nextDown) && next.x != last.x && next.y != last.y) {
            return HalfRectangle{std::min(next.x, last.x),
                                 std::min(next.y, last.y),
                                 std::max(next.x, last.x),
                                 std::max(next.y, last.y),
                                 corner.x,
                                 corner.y};
        }
    }
    return std::nullopt;
}

bool HalfRectangle::IsRestOf(const HalfRectangle& other) const
{
    return left == other.left && top == other.top && right == other.right &&
           bottom == other.bottom && cornerX != other.cornerX && cornerY != other.cornerY;
}

bool Shape::TakeOtherHalf(const Shape& other, const Sampler& sampler)
{
#ifdef __x86_64__
    if (__builtin_cpu_supports("avx2")) {
        return TakeOtherHalfBy(*this, other, sampler, TakeSameTexelsAvx2);
    }
#endif
    return TakeOtherHalfBy(*this, other, sampler, TakeSameTexels);
}

bool Shape::TakeOtherHalfPortably(const Shape& other, const Sampler& sampler)
{
    return TakeOtherHalfBy(*this, other, sampler, TakeSameTexels);
}

bool Shape::SetUp(const Primitive& primitive, const Bounds& clip)
{
    const Bounds within = primitive.GetBounds().Intersect(clip);
    return !within.IsEmpty() && SetUpWithin(primitive, within);
}

bool Shape::SetUpWithin(const Primitive& primitive, const Bounds& within)
{
    if (primitive.kind == PrimitiveKind::Triangle) {
        const auto& [a, b, c] = primitive.vertices;
        return SetUpTriangleWithin(*primitive.state, a, b, c, within);
    }
    return SetUpPortably(*this, primitive, within);
}

bool Shape::SetUpTriangleWithin(const DrawState& state, const Vertex& a, const Vertex& b,
                                const Vertex& c, const Bounds& within)
{
#ifdef __x86_64__
    if (__builtin_cpu_supports("avx2")) {
        return SetUpTriangleWithinAvx2(*this, state, a, b, c, within);
    }
#endif
    return SetUpPortably(*this, {&state, PrimitiveKind::Triangle, {a, b, c}}, within);
}

bool Shape::SetUpWithinPortably(const Primitive& primitive, const Bounds& within)
{
    return SetUpPortably(*this, primitive, within);
}

}  // namespace host::gs
