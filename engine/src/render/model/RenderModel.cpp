/*
 * Turns a block of render data into a model in place: the tables become views into the block, and
 * offsets in it become addresses. Create builds the object and runs the Loader once, which moves
 * m_position from the header over the tables to the packets and gives up at the first thing that
 * does not fit. A model made with shareFrom borrows that model's tables and may point at its
 * packets, so the lender must outlive it. The getters then rely on what loading has accepted.
 */
#include "render/model/RenderModel.h"

#include "core/log/Log.h"
#include "render/device/PS2RenderDevice.h"
#include "render/model/ModelPackets.h"

namespace qelRender {

using host::Qword;

/// Walks a new model's block from front to back, and checks all that drawing will rely on.
class RenderModel::Loader {
public:
    // Without a lender the base is the model itself, and shared offsets count from its own block.
    Loader(RenderModel& model, const RenderModel* shareFrom)
        : m_model(model), m_shared(shareFrom), m_base(shareFrom ? *shareFrom : model)
    {
    }

    bool Load(std::span<Texture* const> textures)
    {
        if (m_model.m_size < sizeof(ModelHeader)) {
            return false;
        }
        const ModelType type = GetHeader().type;
        // An unknown type loads successfully with its tables left empty.
        if (type != ModelType::Rigid && type != ModelType::Skinned &&
            type != ModelType::AnimatedMaterial) {
            return true;
        }
        const bool skinned = type == ModelType::Skinned;
        // The steps follow the block's layout and build on each other: the parts give the number
        // of sub-packets, and the sub-packets' bones are checked against the bone table.
        return Take(m_model.m_parts, GetHeader().partCount) &&
               (!skinned || TakeSubPacketRecords()) &&
               (m_shared ? ShareTables() : TakeTables(skinned, textures)) &&
               (skinned ? LoadSubPackets() : LoadPartPackets());
    }

private:
    const ModelHeader& GetHeader() const { return m_model.GetData(); }

    static std::span<Qword> GetQwords(const RenderModel& model)
    {
        return {reinterpret_cast<Qword*>(model.m_data.get()), model.m_size / sizeof(Qword)};
    }

    /// Takes the next table of the block.
    template <class T>
    bool Take(std::span<T>& table, uint64_t count)
    {
        // Dividing the space that is left cannot overflow, as multiplying the count could. With
        // 100 bytes left, 8 records of 12 bytes fit and 9 do not.
        if (count > (m_model.m_size - m_position) / sizeof(T)) {
            return false;
        }
        table = {reinterpret_cast<T*>(m_model.m_data.get() + m_position), count};
        m_position += table.size_bytes();
        return true;
    }

    bool TakeSubPacketRecords()
    {
        // In a skinned model each part's packet field is a count. There are at most 255 parts, so
        // 64 bits hold the sum of any 32-bit values.
        uint64_t count = 0;
        for (const PartRecord& part : m_model.m_parts) {
            count += part.packet;
        }
        return Take(m_model.m_subPackets, count);
    }

    bool TakeTables(bool skinned, std::span<Texture* const> textures)
    {
        if (!Take(m_model.m_bones, skinned ? GetHeader().boneCount : 0) ||
            !Take(m_model.m_materials, GetHeader().partCount) ||
            !Take(m_model.m_textures, GetHeader().textureSlotCount)) {
            return false;
        }
        for (size_t i = 0; Ptr32<Texture> & slot : m_model.m_textures) {
            // A slot with no texture given, or a null one, gets the default texture, so drawing
            // finds none empty.
            Texture* texture = i < textures.size() ? textures[i] : nullptr;
            slot = texture ? texture : PS2RenderDevice::Get().GetDefaultTexture();
            ++i;
        }
        return std::ranges::all_of(m_model.m_materials, [this](const PartMaterial& material) {
            // A frame count of 0 still uses one slot. An index of 3 with 4 frames takes slots 3 to
            // 6, so there must be at least 7.
            return material.textureIndex + std::max<size_t>(material.frameCount, 1) <=
                   m_model.m_textures.size();
        });
    }

    bool ShareTables()
    {
        // The lender needs a material for each part of this model; any beyond that are cut off
        // below.
        if (m_shared->GetData().type != GetHeader().type ||
            m_shared->m_materials.size() < m_model.m_parts.size()) {
            return false;
        }
        m_model.m_bones = m_shared->m_bones;
        m_model.m_materials = m_shared->m_materials.first(m_model.m_parts.size());
        m_model.m_textures = m_shared->m_textures;
        return true;
    }

    /// Relocates the block's next packet, and gives its address.
    bool TakePacket(uint32_t& address)
    {
        // Packets start on whole quadwords. After the header and five part records the position is
        // 140, so the next packet is at quadword 9.
        const size_t start = RoundUp(m_position, sizeof(Qword)) / sizeof(Qword);
        const std::optional<size_t> end = m_relocator.Relocate(start);
        if (end) {
            address = AddressToWord(&GetQwords(m_model)[start]);
            m_position = *end * sizeof(Qword);
        }
        return end.has_value();
    }

    static bool IsShared(const PartRecord& part) { return part.flags & PartFlag::kSharedPacket; }

    bool LoadPartPackets()
    {
        for (PartRecord& part : m_model.m_parts) {
            if (IsShared(part)) {
                part.packet += AddressToWord(m_base.m_data.get());
            } else if (!TakePacket(part.packet)) {
                return false;
            }
        }
        // A shared packet must be one that has been checked.
        return std::ranges::all_of(m_model.m_parts, [this](const PartRecord& part) {
            // This waits until all the packets have their addresses, since a shared part may come
            // before the part that owns its packet.
            return !IsShared(part) ||
                   std::ranges::any_of(m_base.m_parts, [&](const PartRecord& owner) {
                       return !IsShared(owner) && owner.packet == part.packet;
                   });
        });
    }

    bool LoadSubPackets()
    {
        return std::ranges::all_of(m_model.m_subPackets, [this](SubPacketRecord& subPacket) {
            return HasSoundBones(subPacket) && TakePacket(subPacket.packet);
        });
    }

    bool HasSoundBones(const SubPacketRecord& subPacket) const
    {
        for (const uint16_t bone : std::span(subPacket.bones, host::BoneData::kMaxBones + 1)) {
            // The first index outside the bone table decides, and must be the end mark. With 4
            // bones, the list 0, 3, 0xffff passes, while 0, 4 fails.
            if (bone >= m_model.m_bones.size()) {
                return bone == SubPacketRecord::kEndOfBones;
            }
        }
        return false;
    }

    RenderModel& m_model;
    const RenderModel* m_shared;
    const RenderModel& m_base;
    // Declared after the models that it is built from, since members are initialised in that
    // order.
    PacketRelocator m_relocator{GetQwords(m_model), GetQwords(m_base)};
    size_t m_position = sizeof(ModelHeader);
};

RenderModel* RenderModel::Create(std::span<std::byte> data, std::span<Texture* const> textures,
                                 const RenderModel* shareFrom)
{
    // The block is taken over even when loading fails, so the caller must not free it. A failed
    // load returns null, and the half-patched data is never handed out.
    std::unique_ptr<RenderModel> model(new (AllocKind::RModel) RenderModel(data));
    if (!model) {
        RenderFree(data.data());
    } else if (!Loader(*model, shareFrom).Load(textures)) {
        LogPrintf("RenderModel::RenderModel() : Error while remapping pointers\n");
        model.reset();
    }
    return model.release();
}

RenderModel::RenderModel(std::span<std::byte> data) : m_data(data.data()), m_size(data.size()) {}

void RenderModel::Release()
{
    // With a device the model is only queued, not deleted at once. Either way the caller must not
    // use it again.
    if (RenderDevice::Exists()) {
        PS2RenderDevice::Get().QueueModelRelease(this);
    } else {
        delete this;
    }
}

uint32_t RenderModel::GetMemoryUsage() const
{
    constexpr uint32_t kReportedSize = 16;
    return RenderBlockSize(m_data.get()) + kReportedSize;
}

const ModelHeader& RenderModel::GetData() const
{
    // Needs a block of at least a header's size, which Load checks before its first use.
    return *reinterpret_cast<const ModelHeader*>(m_data.get());
}

bool RenderModel::GetBounds(Vec4& centre, float& radius) const
{
    centre = GetData().GetCentre();
    radius = GetData().sphereRadius;
    return true;
}

uint32_t RenderModel::GetRenderFlags() const
{
    const ModelHeader& header = GetData();
    // The lighting bit is inverted: it is set unless the header says unlit. A skinned model with
    // flags of 0x400 reports bones, lights and constants.
    return (header.type == ModelType::Skinned ? RenderFlag::kBones : 0) |
           (header.type == ModelType::AnimatedMaterial ? RenderFlag::kAnimatedMaterial : 0) |
           (header.flags & ModelFlag::kUnlit ? 0 : RenderFlag::kLights) |
           (header.flags & ModelFlag::kReadsConstants ? RenderFlag::kConstants : 0);
}

uint32_t RenderModel::GetBone(int index) const
{
    // An index out of range gives 0, which looks the same as a stored 0.
    return index >= 0 && index < GetBoneCount() ? m_bones[index] : 0;
}

}  // namespace qelRender
