#pragma once

#include "core/memory/Ptr32.h"
#include "render/RenderMemory.h"
#include "render/model/ModelData.h"

#include <cstddef>
#include <span>

namespace qelRender {

class Texture;

/// What a model needs from whoever draws it.
namespace RenderFlag {
inline constexpr uint32_t kConstants = 0x2;
inline constexpr uint32_t kAnimatedMaterial = 0x4;
inline constexpr uint32_t kLights = 0x9;
inline constexpr uint32_t kBones = 0x10;
}  // namespace RenderFlag

/// A model's render data, made ready to draw and shared by all its render objects.
class RenderModel {
public:
    /// The body of `RenderDevice::CreateRenderModel`.
    static RenderModel* Create(std::span<std::byte> data, std::span<Texture* const> textures,
                               const RenderModel* shareFrom);

    /// Deletes the model once no frame list can refer to it.
    void Release();

    /// In bytes: its block's, and a fixed size for the object itself, as memory reports count it.
    uint32_t GetMemoryUsage() const;
    const ModelHeader& GetData() const;
    /// The bounding sphere in model space. Always true.
    bool GetBounds(Vec4& centre, float& radius) const;
    uint32_t GetRenderFlags() const;
    float GetModelValue() const { return GetData().value; }

    /// 0 unless the model is skinned.
    int GetBoneCount() const { return static_cast<int>(m_bones.size()); }
    /// The skeleton's bone whose matrix the model wants at `index`; 0 when there is none.
    uint32_t GetBone(int index) const;

    /// Empty for a model of an unknown type.
    std::span<const PartRecord> GetParts() const { return m_parts; }
    /// One for each part.
    std::span<const PartMaterial> GetMaterials() const { return m_materials; }
    /// Those of all parts, in order.
    std::span<const SubPacketRecord> GetSubPackets() const { return m_subPackets; }
    Texture* GetTexture(uint32_t slot) const { return m_textures[slot]; }

private:
    class Loader;

    explicit RenderModel(std::span<std::byte> data);

    RenderBlock<std::byte[]> m_data;
    uint32_t m_size;
    std::span<PartRecord> m_parts;
    std::span<SubPacketRecord> m_subPackets;
    // These three lie in the shared model's block when there is one.
    std::span<uint32_t> m_bones;
    std::span<PartMaterial> m_materials;
    std::span<Ptr32<Texture>> m_textures;
};

}  // namespace qelRender
