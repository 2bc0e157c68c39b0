/*
 * Turns parts, each a mesh with its material, into one block of tables followed by the DMA chains
 * that draw them. Write makes the header first, as its type and flags help to decide the packet
 * format of each part. It then walks the parts once, so that records, materials, texture slots and
 * chains share one order. Bones are numbered in two steps: a vertex names a place in its packet's
 * list, and the packet's sub-packet record leads from there to the model's bone table.
 */
#include "tests/support/render/ModelWriter.h"

#include "render/device/RenderState.h"
#include "tests/support/render/PartPackets.h"

#include <set>

namespace support {
namespace {

using namespace host;

/// The track of the parts that have none.
constexpr uint8_t kNoTrack = 0x7f;

std::pair<uint32_t, uint32_t> GetEntrySlots(ModelType type, uint16_t partFlags)
{
    using namespace EntrySlot;

    // A screen copy takes precedence over bending. The second slot is for a part's later packets
    // and stays 0 for types other than skinned, whose parts are never split into several.
    const bool copies = partFlags & PartFlag::kScreenCopy;
    const bool bends = partFlags & PartFlag::kBends;
    switch (type) {
    case ModelType::Skinned:
        return copies  ? std::pair(kBeginSkinnedScreenCopy, kResumeSkinnedScreenCopy)
               : bends ? std::pair(kBeginSkinnedBending, kResumeSkinnedBending)
                       : std::pair(kBeginSkinned, kResumeSkinned);
    case ModelType::AnimatedMaterial:
        return {copies ? kAnimatedScreenCopy : kAnimatedMaterial, 0};
    default:
        return {copies ? kScreenCopy : bends ? kBending : kRigid, 0};
    }
}

PacketFormat GetPacketFormat(const ModelHeader& model, const ModelPart& part)
{
    const bool skinned = model.type == ModelType::Skinned;
    const bool waves = model.type == ModelType::AnimatedMaterial;
    const bool lit = !(model.flags & ModelFlag::kUnlit) && !(part.flags & PartFlag::kUnlit);
    // The weights in use come first, so a second weight above 0 is enough to show blending.
    // Without one, the batches leave out the array of weights.
    const bool blendsBones = std::ranges::any_of(
        part.mesh.vertices, [](const MeshVertex& vertex) { return vertex.bones[1].weight > 0; });
    const auto when = [](bool condition, uint32_t flag) { return condition ? flag : 0; };

    const auto [beginSlot, resumeSlot] = GetEntrySlots(model.type, part.flags);
    // Even an unlit part carries normals if it has waves, which lift vertices along them, or
    // copies the screen.
    return {
        .batchFlags =
            when(!part.twoSided, BatchFlag::kOneSided) | when(lit, BatchFlag::kLit) |
            when(!(part.flags & PartFlag::kNoGlow), BatchFlag::kGlows) |
            when(lit || waves || part.flags & PartFlag::kScreenCopy, BatchFlag::kNormals) |
            when(skinned, BatchFlag::kBones) | when(skinned && blendsBones, BatchFlag::kWeights) |
            when(part.flags & PartFlag::kBends, BatchFlag::kBends) | when(waves, BatchFlag::kWaves),
        .fogged = !(part.material & Material::kNoFog),
        .beginSlot = beginSlot,
        .resumeSlot = resumeSlot,
        .waveAmplitudes = waves ? std::optional(part.waveAmplitudes) : std::nullopt};
}

PartRecord MakePartRecord(const ModelPart& part)
{
    const MaterialState material = MaterialToRenderState(part.material);
    return {.flags = uint16_t(part.flags | (material.translucent ? PartFlag::kTranslucent : 0)),
            .renderState = uint16_t(material.key.ToBits()),
            .sortBias = part.sortBias};
}

PartMaterial MakePartMaterial(const ModelPart& part, size_t firstSlot)
{
    PartMaterial material{};
    material.colour = ToColourLevels(part.colour.x, part.colour.y, part.colour.z, part.colour.w);
    material.textureIndex = firstSlot;
    material.frameCount = part.textures.size();
    material.track = part.track.value_or(kNoTrack);
    material.group = part.group;
    return material;
}

SubPacketRecord MakeSubPacketRecord(const PartPacket& packet,
                                    const std::vector<uint32_t>& boneTable)
{
    SubPacketRecord record{};
    // Places that the packet does not fill keep this end mark. With a bone table of {2, 5, 9}, a
    // packet with bones 5 and 9 gets 1, 2 and then end marks.
    std::ranges::fill(record.bones, SubPacketRecord::kEndOfBones);
    std::ranges::transform(packet.bones, record.bones, [&](uint32_t bone) {
        return std::ranges::find(boneTable, bone) - boneTable.begin();
    });
    return record;
}

template <class T>
void WriteTable(ChunkWriter& out, const std::vector<T>& table)
{
    out.Raw(table.data(), table.size() * sizeof(T));
}

}  // namespace

ModelWriter& ModelWriter::Add(ModelPart part)
{
    // A part without textures still gets one slot, with an empty name, so its frame count is at
    // least 1.
    if (part.textures.empty()) {
        part.textures.emplace_back();
    }
    m_flags |= part.flags & PartFlag::kBends ? ModelFlag::kReadsConstants : 0;
    m_parts.push_back(std::move(part));
    return *this;
}

ModelWriter& ModelWriter::SetMargin(float margin)
{
    m_margin = margin;
    return *this;
}

ModelWriter& ModelWriter::SetValue(float value)
{
    m_value = value;
    return *this;
}

Bytes ModelWriter::Write() const
{
    const ModelHeader header = MakeHeader();
    const std::vector<uint32_t> bones = GetBones();
    std::vector<PartRecord> records;
    std::vector<SubPacketRecord> subPackets;
    std::vector<PartMaterial> materials;
    std::vector<Qword> chains;

    for (size_t slot = 0; const ModelPart& part : m_parts) {
        records.push_back(MakePartRecord(part));
        materials.push_back(MakePartMaterial(part, slot));
        // Parts with 3 textures and 1 start at slots 0 and 3, which matches the order of
        // GetTextureNames.
        slot += part.textures.size();
        for (const PartPacket& packet :
             WritePartPackets(part.mesh, GetPacketFormat(header, part))) {
            chains.insert(chains.end(), packet.chain.begin(), packet.chain.end());
            if (m_type == ModelType::Skinned) {
                subPackets.push_back(MakeSubPacketRecord(packet, bones));
                ++records.back().packet;
            }
        }
    }

    ChunkWriter out;
    out.Raw(&header, sizeof header);
    WriteTable(out, records);
    WriteTable(out, subPackets);
    WriteTable(out, bones);
    WriteTable(out, materials);
    // The texture slots are written as zeros. The padding then brings the chains to a whole Qword,
    // the unit in which DMA moves data.
    out.Zeros(header.textureSlotCount * sizeof(uint32_t)).Align(sizeof(Qword));
    WriteTable(out, chains);
    return out.GetBytes();
}

void ModelWriter::Write(ChunkWriter& out) const
{
    const Bytes block = Write();
    const std::vector<std::string> names = GetTextureNames();
    out.U32(block.size()).Raw(block).U32(names.size());
    for (const std::string& name : names) {
        out.Name(name);
    }
}

std::vector<std::string> ModelWriter::GetTextureNames() const
{
    std::vector<std::string> names;
    for (const ModelPart& part : m_parts) {
        // A texture that several parts use is listed for each of them, as every part has slots of
        // its own.
        names.insert(names.end(), part.textures.begin(), part.textures.end());
    }
    return names;
}

std::vector<uint32_t> ModelWriter::GetBones() const
{
    std::set<uint32_t> bones;
    for (const ModelPart& part : m_parts) {
        for (const MeshVertex& vertex : part.mesh.vertices) {
            for (const auto [bone, weight] : vertex.bones) {
                // Unused places name bone 0 with no weight, and would otherwise put it into the
                // table. Models of other types have an empty table, though their vertices are on
                // bone 0 by default.
                if (m_type == ModelType::Skinned && weight > 0) {
                    bones.insert(bone);
                }
            }
        }
    }
    return {bones.begin(), bones.end()};
}

ModelHeader ModelWriter::MakeHeader() const
{
    // Bones and parts are counted in a byte, so a model may have at most 255 of each. `constant`
    // holds the unit in which the packets count positions.
    ModelHeader header{.type = m_type,
                       .boneCount = uint8_t(GetBones().size()),
                       .partCount = uint8_t(m_parts.size()),
                       .textureSlotCount = uint16_t(GetTextureNames().size()),
                       .flags = m_flags,
                       .value = m_value,
                       .constant = g_vecOne * kPositionUnit};
    for (const ModelPart& part : m_parts) {
        if (part.track) {
            // The highest track decides: tracks 0 and 2 give a count of 3.
            header.textureTrackCount = std::max<int>(header.textureTrackCount, *part.track + 1);
        }
    }
    SetBounds(header);
    return header;
}

void ModelWriter::SetBounds(ModelHeader& header) const
{
    std::vector<Vec4> points;
    for (const ModelPart& part : m_parts) {
        for (const MeshVertex& vertex : part.mesh.vertices) {
            points.push_back(AsPoint(vertex.position));
        }
    }
    // Starting from a vertex keeps the box of a model that lies far off from reaching back to the
    // origin.
    Vec4 min = points.empty() ? kOrigin : points.front(), max = min;
    for (const Vec4& point : points) {
        min = Min(min, point);
        max = Max(max, point);
    }
    header.boxMin = min - g_vecOne * m_margin;
    header.boxMax = max + g_vecOne * m_margin;

    const Vec4 centre = (min + max) / 2;
    std::ranges::copy(std::array{centre.x, centre.y, centre.z}, header.sphereCentre);
    for (const Vec4& point : points) {
        // Measuring to the vertices gives a tighter sphere than the box's corners would: for a
        // ball of radius 10 it is 10 and the margin, where a corner lies 17.3 away.
        header.sphereRadius = std::max(header.sphereRadius, Distance(centre, point) + m_margin);
    }
}

}  // namespace support
