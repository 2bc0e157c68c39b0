#include "render/draw/PartChain.h"

#include "platform/graphics/microprograms/Vu1Layout.h"

namespace qelRender {

using namespace host;

void PartChain::Refer(const Qword* block, uint32_t size, uint32_t offset)
{
    PacketWriter(m_list.Reserve(1))
        .Tag(DmaTag::Ref(size, block), VifCode::SetCycle(1, 1), UnpackTo(offset, size));
}

void PartChain::SendWords(std::initializer_list<Word> words)
{
    const size_t size = RoundUp(words.size() * sizeof(Word), sizeof(Qword)) / sizeof(Qword);
    PacketWriter out(m_list.Reserve(1 + size));
    out.Tag(DmaTag::Continue(size));
    for (const Word& word : words) {
        out.Write(word);
    }
    out.Align();
}

void PartChain::CallRigid(const PartRecord& part)
{
    Call(part.packet);
}

void PartChain::CallSkinned(std::span<const SubPacketRecord> subPackets, const Qword* matrices)
{
    for (const SubPacketRecord& subPacket : subPackets) {
        SendBones(subPacket, matrices);
        Call(subPacket.packet);
    }
}

/// Bones that follow each other in the model go in one transfer.
void PartChain::SendBones(const SubPacketRecord& subPacket, const Qword* matrices)
{
    const uint16_t* bones = subPacket.bones;
    for (uint32_t first = 0, end; bones[first] != SubPacketRecord::kEndOfBones; first = end) {
        for (end = first + 1; bones[end] == bones[end - 1] + 1;) {
            ++end;
        }
        const uint32_t size = (end - first) * kMatrixQwords;
        PacketWriter(m_list.Reserve(1))
            .Tag(DmaTag::Ref(size, matrices + bones[first] * kMatrixQwords),
                 VifCode::SetCycle(1, 1),
                 VifCode::Unpack(UnpackFormat::V4x32, size,
                                 BoneData::kMatrices + first * kMatrixQwords));
    }
}

void PartChain::Call(uint32_t packet)
{
    PacketWriter(m_list.Reserve(1)).Tag(DmaTag::Call(0, WordToAddress<Qword>(packet)));
}

Packet PartChain::Close()
{
    return {m_first, PacketWriter(m_list.Reserve(1)).Tag(DmaTag::Next(0))};
}

const Qword* StoreBones(FrameList& list, const RenderModel& model, std::span<const Mat44> matrices)
{
    const size_t count = model.GetBoneCount();
    PacketWriter out(list.Reserve(count * kMatrixQwords));
    for (size_t i = 0; i < count; ++i) {
        out.Write(matrices[i < matrices.size() ? i : 0]);
    }
    return out.GetStart();
}

}  // namespace qelRender
