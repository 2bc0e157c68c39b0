#pragma once

#include "platform/graphics/microprograms/StripWriter.h"
#include "platform/graphics/microprograms/VectorLanes.h"
#include "platform/graphics/microprograms/Vu1Layout.h"

#include <algorithm>
#include <utility>

namespace host::vu {

/// A vertex on its way through a program.
struct Vertex {
    uint32_t index;
    Float4 position;  ///< In the model's space, then the world's if it is skinned, then clip space.
    Float4 normal;
    Float4 colour;
    Float4 texture;
    bool draws;
    bool reversed;
};

/// Four vertices on their way through a program, one to a lane, as `Vertex` holds one.
struct VertexLanes {
    uint32_t index;  ///< The first lane's; the others follow it.
    Vectors position;
    Vectors normal;
    Vectors colour;
    Vectors texture;
    Mask draws;
    Mask reversed;
};

/// Reads the batch of strip vertices in the current buffer. An array that the batch lacks, or a
/// count that is too large, gives meaningless values but does no harm.
class Batch {
public:
    Batch(Vu1& vu, Float4 positionScale)
        : m_vu(vu),
          m_header(vu.Input(BatchData::kHeader)),
          m_positionScale(positionScale),
          m_count(std::min<uint32_t>(GetTag().loops, kMaxVertices))
    {
    }

    GifTag GetTag() const { return GifTag::FromQword(m_header); }
    uint32_t GetCount() const { return m_count; }
    bool Has(uint32_t flag) const { return m_header.word[W] & flag; }

    /// How the vertex's triangle must run, when the front of the model runs as `front` does.
    Winding GetWinding(const Vertex& vertex, Winding front) const
    {
        return !Has(BatchFlag::kOneSided) ? Winding::Either : vertex.reversed ? -front : front;
    }

    /// `GetWinding` for one lane.
    Winding GetWinding(const VertexLanes& lanes, uint32_t lane, Winding front) const
    {
        return !Has(BatchFlag::kOneSided) ? Winding::Either : lanes.reversed[lane] ? -front : front;
    }

    /// `GetWinding` for each lane, as a number.
    Float4 GetWindings(const VertexLanes& lanes, Winding front) const
    {
        if (!Has(BatchFlag::kOneSided)) {
            return Float4{};
        }
        const float winding = static_cast<float>(front);
        return Select(lanes.reversed, Float4{} - winding, Float4{} + winding);
    }

    Vertex Read(uint32_t index) const
    {
        using namespace BatchData;
        const uint32_t offset = index * kVertexSize;
        const Int4 colour = std::bit_cast<Int4>(m_vu.Input(kColour + offset));
        return {.index = index,
                .position = FromIntegers(m_vu.Input(kPosition + offset)) * m_positionScale,
                .normal = Has(BatchFlag::kNormals)
                              ? FromIntegers(Get<BatchFlag::kNormals>(index)) * (1 / kNormalUnit)
                              : Float4{},
                .colour = FromIntegers(colour & kColourBits) * kColourScale,
                .texture = FromIntegers(m_vu.Input(kTexture + offset)) * kTextureScale + kUnitQ,
                .draws = !(colour[Z] & 1),
                .reversed = bool(colour[Y] & 1)};
    }

    /// Reads the vertices from `index` to `index + 3`, as `Read` does each.
    VertexLanes ReadLanes(uint32_t index) const
    {
        using namespace BatchData;
        // Not value-initialised, which would clear all of it for every four vertices.
        VertexLanes lanes;
        lanes.index = index;
        std::array<Int4, 4> colour = ReadField(kColour, index);
        ReadPlacement(index, colour, lanes);
        lanes.normal =
            Has(BatchFlag::kNormals)
                ? ScaleLanes(
                      ReadArray([&](uint32_t i) { return Get<BatchFlag::kNormals>(i); }, index),
                      Float4{} + 1 / kNormalUnit)
                : Vectors{};
        for (int c = X; c <= W; ++c) {
            colour[c] &= kColourBits[c];
        }
        lanes.colour = ScaleLanes(colour, kColourScale);
        lanes.texture = ScaleLanes(ReadField(kTexture, index), kTextureScale) + Uniform(kUnitQ);
        return lanes;
    }

    /// Reads only the positions of four vertices, and whether they draw and are reversed.
    void ReadPlacement(uint32_t index, VertexLanes& lanes) const
    {
        ReadPlacement(index, ReadField(BatchData::kColour, index), lanes);
    }

    /// A vertex's entry in one of the arrays.
    template <uint32_t Array>
    const Qword& Get(uint32_t index) const
    {
        uint32_t place = BatchData::kVertexSize;
        for (uint32_t earlier = BatchFlag::kNormals; earlier < Array; earlier <<= 1) {
            place += Has(earlier);
        }
        return m_vu.Input(BatchData::kPosition + place * m_count + index);
    }

    /// Moves a vertex from the model's space into the world's by its bones.
    void Skin(Vertex& vertex) const { Skin(vertex.index, vertex.position, vertex.normal); }

    /// Skins four vertices, all at once when they have the same bones, as they mostly do.
    void Skin(VertexLanes& lanes) const
    {
        const Qword& bones = Get<BatchFlag::kBones>(lanes.index);
        // Compared a whole entry at a time, without a branch for each of its words or lanes.
        const Int4 first = std::bit_cast<Int4>(bones);
        Mask shared = ~Mask{};
#pragma GCC unroll 3
        for (uint32_t lane = 1; lane < kLaneCount; ++lane) {
            shared &= std::bit_cast<Int4>(Get<BatchFlag::kBones>(lanes.index + lane)) == first;
        }
        if (LaneBits(shared) == kAllLanes) {
            SkinSharingBones(lanes, bones);
            return;
        }
        std::array<Float4, 4> positions = FromLanes(lanes.position);
        std::array<Float4, 4> normals = FromLanes(lanes.normal);
        for (uint32_t lane = 0; lane < kLaneCount; ++lane) {
            Skin(lanes.index + lane, positions[lane], normals[lane]);
        }
        lanes.position = ToLanes(positions[0], positions[1], positions[2], positions[3]);
        lanes.normal = ToLanes(normals[0], normals[1], normals[2], normals[3]);
    }

private:
    /// The field of every vertex, read through `At(vertex)`, one to a lane.
    template <class At>
    static std::array<Int4, 4> ReadArray(At at, uint32_t index)
    {
        return [&]<uint32_t... Lane>(std::integer_sequence<uint32_t, Lane...>)
        {
            return Transpose(std::bit_cast<Int4>(at(index + Lane))...);
        }
        (std::make_integer_sequence<uint32_t, kLaneCount>());
    }

    /// A field of the vertices themselves.
    std::array<Int4, 4> ReadField(uint32_t field, uint32_t index) const
    {
        return ReadArray(
            [&](uint32_t i) -> const Qword& {
                return m_vu.Input(field + i * BatchData::kVertexSize);
            },
            index);
    }

    /// `ReadPlacement`, with the colours of the four vertices read already.
    void ReadPlacement(uint32_t index, const std::array<Int4, 4>& colour, VertexLanes& lanes) const
    {
        lanes.position = ScaleLanes(ReadField(BatchData::kPosition, index), m_positionScale);
        lanes.draws = (colour[Z] & 1) == 0;
        lanes.reversed = (colour[Y] & 1) != 0;
    }

    static Vectors ScaleLanes(const std::array<Int4, 4>& lanes, Float4 scale)
    {
        return {{FromIntegers(lanes[X]) * scale[X], FromIntegers(lanes[Y]) * scale[Y],
                 FromIntegers(lanes[Z]) * scale[Z], FromIntegers(lanes[W]) * scale[W]}};
    }

    static constexpr Int4 kColourBits{0xfe, 0xfe, 0xfe, 0xff};
    static constexpr float kFull = gs::kFullIntensity;
    static constexpr Float4 kColourScale{
        kFull / BatchData::kFullColour, kFull / BatchData::kFullColour,
        kFull / BatchData::kFullColour, kFull / BatchData::kFullAlpha};
    static constexpr Float4 kTextureScale{1 / BatchData::kTextureUnit, 1 / BatchData::kTextureUnit};
    static constexpr Float4 kUnitQ{0, 0, 1};

    void Skin(uint32_t index, Float4& position, Float4& normal) const
    {
        const Qword& bones = Get<BatchFlag::kBones>(index);
        const Float4 weights =
            Has(BatchFlag::kWeights)
                ? FromIntegers(Get<BatchFlag::kWeights>(index)) / BatchData::kWeightUnit
                : Float4{1};
        Float4 skinnedPosition{}, skinnedNormal{};
        for (int i = 0; i < 4 && weights[i] > 0; ++i) {
            const Matrix bone =
                LoadMatrix(m_vu, BoneData::kMatrices + bones.word[i] * kMatrixQwords);
            skinnedPosition += Transform(bone, position) * weights[i];
            skinnedNormal += Rotate(bone, normal) * weights[i];
        }
        position = skinnedPosition;
        normal = Normalize(skinnedNormal);
    }

    /// As `Skin` does each lane: a lane stops at its first weight that is not positive.
    void SkinSharingBones(VertexLanes& lanes, const Qword& bones) const
    {
        Vectors weights{{Float4{1, 1, 1, 1}, Float4{}, Float4{}, Float4{}}};
        if (Has(BatchFlag::kWeights)) {
            const std::array<Int4, 4> integers =
                Transpose(std::bit_cast<Int4>(Get<BatchFlag::kWeights>(lanes.index)),
                          std::bit_cast<Int4>(Get<BatchFlag::kWeights>(lanes.index + 1)),
                          std::bit_cast<Int4>(Get<BatchFlag::kWeights>(lanes.index + 2)),
                          std::bit_cast<Int4>(Get<BatchFlag::kWeights>(lanes.index + 3)));
            // Unrolled, so that the weights stay in registers.
#pragma GCC unroll 4
            for (int i = 0; i < 4; ++i) {
                weights[i] = FromIntegers(integers[i]) / BatchData::kWeightUnit;
            }
        }
        Vectors position{}, normal{};
        Mask going = ~Mask{};
        for (int i = 0; i < 4; ++i) {
            going &= weights[i] > 0;
            const uint32_t lanesGoing = LaneBits(going);
            if (lanesGoing == 0) {
                break;
            }
            const Matrix bone =
                LoadMatrix(m_vu, BoneData::kMatrices + bones.word[i] * kMatrixQwords);
            const Vectors movedPosition = position + Transform(bone, lanes.position) * weights[i];
            const Vectors movedNormal = normal + Rotate(bone, lanes.normal) * weights[i];
            // Mostly all four go on together, and need no choosing.
            const bool allGoing = lanesGoing == kAllLanes;
            position = allGoing ? movedPosition : Select(going, movedPosition, position);
            normal = allGoing ? movedNormal : Select(going, movedNormal, normal);
        }
        lanes.position = position;
        lanes.normal = Normalize(normal);
    }

    static constexpr uint32_t kMaxVertices =
        (PartData::kObjectMatrix - BatchData::kPosition) / BatchData::kVertexSize;

    Vu1& m_vu;
    Qword m_header;
    Float4 m_positionScale;
    uint32_t m_count;
};

/// How the front of a model runs on the screen under this matrix, which may mirror it.
inline Winding GetFrontWinding(const Matrix& object)
{
    const float volume = Dot3(Cross(object.row[X], object.row[Y]), object.row[Z]);
    return volume < 0 ? Winding::Clockwise : Winding::Anticlockwise;
}

}  // namespace host::vu
