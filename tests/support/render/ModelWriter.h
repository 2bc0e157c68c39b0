#pragma once

#include "render/RenderTypes.h"
#include "render/model/ModelData.h"
#include "tests/support/files/ChunkWriter.h"
#include "tests/support/render/Mesh.h"

#include <optional>

namespace support {

struct ModelPart {
    Mesh mesh;
    /// A pixmap's name, or those of the frames of a texture track. None or empty is plain white.
    std::vector<std::string> textures;
    Vec4 colour{1, 1, 1, 1};
    /// The blend class, `kClamp` and `kNoFog` count.
    MaterialFlags material = Material::kOpaque;
    /// `PartFlag` bits. `kTranslucent` follows from the material by itself.
    uint16_t flags = 0;
    bool twoSided = false;
    float sortBias = 0;
    std::optional<uint8_t> track;
    uint8_t group = 0;
    /// For animated materials, what a channel's value of 1 does: x lifts a vertex along its normal
    /// (block 0), y and z shift u and v (block 1), and w adds to its brightness of 1 (block 2).
    Vec4 waveAmplitudes;
};

/// Makes a model's render data from meshes.
///
///     ModelWriter crate;
///     crate.Add({.mesh = Mesh::Box({-8, -8, 0}, {8, 8, 16}), .textures = {"planks"}});
///
/// Scenery that carries its light in its vertex colours should be `ModelFlag::kUnlit`.
class ModelWriter {
public:
    /// `flags` are `ModelFlag` bits. `kReadsConstants` follows from a part that bends by itself.
    explicit ModelWriter(ModelType type = ModelType::Rigid, uint32_t flags = 0)
        : m_type(type), m_flags(flags)
    {
    }

    ModelWriter& Add(ModelPart part);
    /// Widens the bounds, for bones, bends and waves that move the vertices.
    ModelWriter& SetMargin(float margin);
    ModelWriter& SetValue(float value);

    /// The block that `RenderDevice::CreateRenderModel` takes.
    Bytes Write() const;
    /// The block as streams carry it: its size, its bytes, the number of its textures and their
    /// names.
    void Write(ChunkWriter& out) const;

    /// One for each texture slot.
    std::vector<std::string> GetTextureNames() const;
    /// The bone table: the bones in use, lowest first.
    std::vector<uint32_t> GetBones() const;

private:
    ModelHeader MakeHeader() const;
    void SetBounds(ModelHeader& header) const;

    ModelType m_type;
    uint32_t m_flags;
    float m_margin = 0;
    float m_value = 0;
    std::vector<ModelPart> m_parts;
};

}  // namespace support
