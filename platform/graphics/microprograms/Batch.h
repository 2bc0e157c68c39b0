#pragma once

#include "platform/graphics/microprograms/StripWriter.h"
#include "platform/graphics/microprograms/Vu1Layout.h"

#include <algorithm>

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

    Vertex Read(uint32_t index) const
    {
        using namespace BatchData;
        constexpr Int4 kColourBits{0xfe, 0xfe, 0xfe, 0xff};
        constexpr float kFull = gs::kFullIntensity;
        constexpr Float4 kColourScale{kFull / kFullColour, kFull / kFullColour, kFull / kFullColour,
                                      kFull / kFullAlpha};
        constexpr Float4 kTextureScale{1 / kTextureUnit, 1 / kTextureUnit};
        constexpr Float4 kUnitQ{0, 0, 1};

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
    void Skin(Vertex& vertex) const
    {
        const Qword& bones = Get<BatchFlag::kBones>(vertex.index);
        const Float4 weights =
            Has(BatchFlag::kWeights)
                ? FromIntegers(Get<BatchFlag::kWeights>(vertex.index)) / BatchData::kWeightUnit
                : Float4{1};
        Float4 position{}, normal{};
        for (int i = 0; i < 4 && weights[i] > 0; ++i) {
            const Matrix bone =
                LoadMatrix(m_vu, BoneData::kMatrices + bones.word[i] * kMatrixQwords);
            position += Transform(bone, vertex.position) * weights[i];
            normal += Rotate(bone, vertex.normal) * weights[i];
        }
        vertex.position = position;
        vertex.normal = Normalize(normal);
    }

private:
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
