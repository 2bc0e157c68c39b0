/*
 * Turns a mesh into packets for VU1, each a DMA chain that ends in a return tag. Batcher walks the
 * strips once, and starts a new batch when the buffer or the texture's range is used up and a new
 * group when there are too many bones. Each group becomes a packet, for which BatchWriter writes
 * every batch as a header, interleaved vertices and then the optional arrays. Both work from the
 * same batch flags, which set how many vertices fit as well as what is written.
 */
#include "tests/support/render/PartPackets.h"

#include "platform/graphics/microprograms/Vu1Layout.h"
#include "platform/graphics/packets/PacketWriter.h"
#include "tests/support/render/Strips.h"

#include <set>

namespace support {
namespace {

using namespace host;
using enum UnpackFormat;

// A mesh vertex as it stands in a strip; it points into the mesh, which must outlive the batches.
// One with `noDraw` completes no triangle, and `reversed` is set only on a vertex that completes
// one.
struct StripVertex {
    const MeshVertex* source;
    bool noDraw;
    bool reversed;
};

using Batch = std::vector<StripVertex>;

/// Batches that share a set of bones.
struct BatchGroup {
    std::vector<Batch> batches;
    std::set<uint32_t> bones;
};

template <class Integer>
Integer Quantise(float value, float unit)
{
    using Limits = std::numeric_limits<Integer>;
    // Values beyond the type's range stop at its ends instead of wrapping round: as a uint8_t, 300
    // becomes 255 and -3 becomes 0.
    return static_cast<Integer>(
        std::clamp<long>(std::lround(value * unit), Limits::min(), Limits::max()));
}

/// The box around a batch's texture coordinates, in x and y.
std::pair<Vec4, Vec4> GetTextureBounds(const Batch& batch)
{
    // The box starts inside out, so that the first vertex sets all its sides.
    Vec4 min{kFloatMax, kFloatMax}, max = -min;
    for (const StripVertex& vertex : batch) {
        min = Min(min, {vertex.source->u, vertex.source->v});
        max = Max(max, {vertex.source->u, vertex.source->v});
    }
    return {min, max};
}

/// Cuts a mesh's strips into batches that fit a buffer, and groups whose bones fit VU1.
class Batcher {
public:
    Batcher(const Mesh& mesh, uint32_t flags) : m_mesh(mesh), m_skinned(flags & BatchFlag::kBones)
    {
        const uint32_t end = m_skinned ? CasterData::kGifTag : PartData::kObjectMatrix;
        // A vertex takes kVertexSize qwords and one more for each array, as every unpacked element
        // fills a qword. If 128 were free and a vertex took 5, 25 would fit.
        m_capacity = (end - BatchData::kPosition) /
                     (BatchData::kVertexSize + std::popcount(flags & BatchFlag::kArrays));
    }

    std::vector<BatchGroup> Run()
    {
        for (const StripTriangle& triangle : MakeStrips(m_mesh.triangles)) {
            if (m_skinned && !AddBones(triangle)) {
                // The failed call left the old group as it was, so the triangle can open a new
                // one. Its own bones, at most 12, must fit there.
                m_groups.emplace_back();
                AddBones(triangle);
            }
            std::vector<Batch>& batches = m_groups.back().batches;
            // A new batch takes its first triangle without a check, so that each triangle finds a
            // place.
            if (batches.empty() || !AddIfItFits(batches.back(), triangle)) {
                Add(batches.emplace_back(), triangle);
            }
        }
        return m_groups;
    }

private:
    bool AddBones(const StripTriangle& triangle)
    {
        // This is a copy, so a triangle that brings too many bones leaves the group's set
        // unchanged.
        std::set<uint32_t> bones = m_groups.back().bones;
        for (const uint32_t corner : triangle.corners) {
            for (const auto [bone, weight] : m_mesh.vertices[corner].bones) {
                if (weight > 0) {
                    bones.insert(bone);
                }
            }
        }
        if (bones.size() > BoneData::kMaxBones) {
            return false;
        }
        m_groups.back().bones = std::move(bones);
        return true;
    }

    void Add(Batch& batch, const StripTriangle& triangle) const
    {
        const auto corner = [&](int i) { return &m_mesh.vertices[triangle.corners[i]]; };
        // A triangle that goes on from the last two vertices costs one vertex, and any other costs
        // three: (a, b, c) and (b, c, d) take 4 together, and (e, f, g) after them 3 more.
        if (batch.empty() || batch.end()[-2].source != corner(0) ||
            batch.back().source != corner(1)) {
            batch.push_back({corner(0), true, false});
            batch.push_back({corner(1), true, false});
        }
        batch.push_back({corner(2), false, triangle.reversed});
    }

    bool AddIfItFits(Batch& batch, const StripTriangle& triangle) const
    {
        constexpr float kMaxRepeats = 14;

        const size_t oldSize = batch.size();
        // Only Add knows whether the triangle costs one vertex or three, so it goes in first and
        // is taken back if the batch has become too large.
        Add(batch, triangle);
        const auto [min, max] = GetTextureBounds(batch);
        if (batch.size() > m_capacity || std::max(max.x - min.x, max.y - min.y) > kMaxRepeats) {
            batch.resize(oldSize);
        }
        return batch.size() > oldSize;
    }

    const Mesh& m_mesh;
    bool m_skinned;
    size_t m_capacity;
    // Starting with one empty group makes back() valid from the first triangle on. It also gives a
    // mesh without triangles a packet, which holds just the return tag.
    std::vector<BatchGroup> m_groups = std::vector<BatchGroup>(1);
};

/// Writes the VIF codes and data of one batch.
class BatchWriter {
public:
    BatchWriter(PacketWriter& out, const Batch& batch, const std::vector<uint32_t>& bones)
        : m_out(out), m_batch(batch), m_bones(bones)
    {
    }

    void Write(const PacketFormat& format)
    {
        // With this cycle a stream writes one qword and skips to the same place in the next
        // vertex, which interleaves positions, texture coordinates and colours.
        m_out.Write(VifCode::SetCycle(BatchData::kVertexSize, 1),
                    VifCode::Unpack(V4x32, 1, BatchData::kHeader).Relative(),
                    MakeBatchHeader(m_batch.size(), true, format.fogged, format.batchFlags));
        WriteVertices();
        // The arrays lie behind the vertices without gaps, so the skipping has to end here.
        m_out.Write(VifCode::SetCycle(1, 1));
        WriteArrays(format.batchFlags);
    }

private:
    template <class Convert>
    void WriteStream(UnpackFormat format, bool isSigned, uint32_t offset, Convert convert)
    {
        const VifCode unpack = VifCode::Unpack(format, m_batch.size(), offset).Relative();
        m_out.Write(isSigned ? unpack : unpack.Unsigned());
        for (const StripVertex& vertex : m_batch) {
            m_out.Write(convert(vertex));
        }
    }

    void WriteVertices()
    {
        WriteStream(V3x32, true, BatchData::kPosition, [](const StripVertex& vertex) {
            const auto lane = [&](int i) {
                return Quantise<int32_t>(vertex.source->position[i], 1 / kPositionUnit);
            };
            return std::array{lane(0), lane(1), lane(2)};
        });

        const auto [min, max] = GetTextureBounds(m_batch);
        const float shiftU = GetTextureShift(min.x, max.x), shiftV = GetTextureShift(min.y, max.y);
        WriteStream(V2x16, true, BatchData::kTexture, [&](const StripVertex& vertex) {
            return std::array{
                Quantise<int16_t>(vertex.source->u - shiftU, BatchData::kTextureUnit),
                Quantise<int16_t>(vertex.source->v - shiftV, BatchData::kTextureUnit)};
        });

        WriteStream(V4x8, false, BatchData::kColour, [](const StripVertex& vertex) {
            const Vec4& colour = vertex.source->colour;
            const auto level = [&](int i) {
                return Quantise<uint8_t>(colour[i], BatchData::kFullColour);
            };
            return StripColour::Make(level(0), level(1), level(2),
                                     Quantise<uint8_t>(colour.w, BatchData::kFullAlpha),
                                     vertex.noDraw, vertex.reversed);
        });
    }

    /// The whole repeats that bring coordinates within what 16 bits hold.
    static float GetTextureShift(float min, float max)
    {
        constexpr float kReach = INT16_MAX / BatchData::kTextureUnit;
        // If 20 to 26 is out of reach, the shift is 23 and the batch sends -3 to 3. A repeating
        // texture looks the same after whole repeats, and a spread of up to 14 ends up within 7.5
        // of 0.
        return min < -kReach || max > kReach ? std::round((min + max) / 2) : 0;
    }

    void WriteArrays(uint32_t flags)
    {
        uint32_t offset = BatchData::kPosition + BatchData::kVertexSize * m_batch.size();
        const auto writeArray = [&](uint32_t flag, auto convert) {
            if (flags & flag) {
                WriteStream(V4x8, flag == BatchFlag::kNormals, offset,
                            [&](const StripVertex& vertex) { return convert(*vertex.source); });
                // An array that is left out takes no room and the next moves up, so finding one
                // takes both the flags in the header and the order of the calls below.
                offset += m_batch.size();
            }
        };
        const auto weight = [](float value) {
            return Quantise<uint8_t>(value, BatchData::kWeightUnit);
        };

        writeArray(BatchFlag::kNormals, [](const MeshVertex& vertex) {
            const auto lane = [&](int i) {
                return Quantise<int8_t>(vertex.normal[i], BatchData::kNormalUnit);
            };
            return std::array<int8_t, 4>{lane(0), lane(1), lane(2)};
        });
        writeArray(BatchFlag::kBones, [&](const MeshVertex& vertex) {
            const auto place = [&](int i) -> uint8_t {
                const auto [bone, share] = vertex.bones[i];
                // The bone goes in as its place in the packet's list: with bones 4, 7 and 12, bone
                // 7 is 1.
                return share > 0 ? std::ranges::find(m_bones, bone) - m_bones.begin() : 0;
            };
            return std::array{place(0), place(1), place(2), place(3)};
        });
        writeArray(BatchFlag::kWeights, [&](const MeshVertex& vertex) {
            // The first takes what rounding leaves, as a sum other than 1 would scale the vertex.
            std::array weights{weight(1), weight(vertex.bones[1].weight),
                               weight(vertex.bones[2].weight), weight(vertex.bones[3].weight)};
            // Counted in hundredths, three equal weights would round to 33 each, and the first
            // would become 34.
            weights[0] -= weights[1] + weights[2] + weights[3];
            return weights;
        });
        writeArray(BatchFlag::kBends, [&](const MeshVertex& vertex) {
            return std::array<uint8_t, 4>{vertex.bendVector, weight(vertex.bendWeight)};
        });
        writeArray(BatchFlag::kWaves, [&](const MeshVertex& vertex) {
            const auto [lift, shift, brightness] = vertex.wavePhases;
            return std::array{lift, shift, brightness, weight(vertex.waveWeight)};
        });
    }

    PacketWriter& m_out;
    const Batch& m_batch;
    const std::vector<uint32_t>& m_bones;
};

PartPacket WritePacket(const BatchGroup& group, const PacketFormat& format, uint32_t slot)
{
    // A batch is smaller as it is sent than as it lies in its buffer.
    constexpr size_t kMaxBatchSize = PartData::kObjectMatrix;

    // The writer holds a pointer into the chain, so the full size is set aside before writing and
    // only cut down at the end. The extra qword is for the return tag.
    PartPacket packet{.chain = std::vector<Qword>(group.batches.size() * kMaxBatchSize + 1),
                      .bones = {group.bones.begin(), group.bones.end()}};
    PacketWriter out(packet.chain.data());
    for (const Batch& batch : group.batches) {
        const bool first = &batch == &group.batches.front();
        DmaTag& tag = out.Tag(DmaTag::Continue(0));
        if (first && format.waveAmplitudes) {
            out.Write(VifCode::Unpack(V4x32, 1, PartData::kWaveAmplitudes).Relative(),
                      *format.waveAmplitudes);
        }
        BatchWriter(out, batch, packet.bones).Write(format);
        // The first batch starts the program at its slot, and the later ones let it go on from
        // where it stopped.
        out.Write(first ? VifCode::CallProgram(slot) : VifCode::ContinueProgram());
        out.CloseTag(tag);
    }
    // Bones have no second buffer: the next must wait until the program has done with these.
    out.Tag(DmaTag::Return(), packet.bones.empty() ? VifCode::Nop() : VifCode::FlushProgram());
    packet.chain.resize(out.GetQwordCount());
    return packet;
}

}  // namespace

std::vector<PartPacket> WritePartPackets(const Mesh& mesh, const PacketFormat& format)
{
    std::vector<PartPacket> packets;
    for (const BatchGroup& group : Batcher(mesh, format.batchFlags).Run()) {
        // Only a mesh split by its bones gets past the first packet, so the resume slot matters
        // for skinned models alone.
        packets.push_back(
            WritePacket(group, format, packets.empty() ? format.beginSlot : format.resumeSlot));
    }
    return packets;
}

}  // namespace support
