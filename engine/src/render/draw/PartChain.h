#pragma once

#include "render/device/FrameList.h"
#include "render/model/RenderModel.h"

namespace qelRender {

/// Writes the chain that draws one part: data for VU1, then calls of the part's own packets.
/// Nothing else may be reserved in the list until it is closed.
class PartChain {
public:
    explicit PartChain(FrameList& list) : m_list(list), m_first(list.Reserve(0)) {}

    /// Sends a block from elsewhere in the list to an offset in the current buffer.
    void Refer(const host::Qword* block, uint32_t size, uint32_t offset);

    /// Sends the values, which make whole quadwords, to an offset in the current buffer.
    template <class... Values>
    void Send(uint32_t offset, const Values&... values)
    {
        constexpr uint32_t kSize = (sizeof(Values) + ...) / sizeof(host::Qword);
        host::PacketWriter out(m_list.Reserve(1 + kSize));
        out.Tag(host::DmaTag::Continue(kSize), host::VifCode::SetCycle(1, 1),
                UnpackTo(offset, kSize));
        out.Write(values...);
    }

    /// One word, which VIF1 spreads over a quadword.
    struct Word {
        template <class T>
        Word(host::UnpackFormat format, uint32_t offset, T value)
            : code(host::VifCode::Unpack(format, 1, offset).Relative().Unsigned()),
              data(std::bit_cast<uint32_t>(value))
        {
        }

        host::VifCode code;
        uint32_t data;
    };
    void SendWords(std::initializer_list<Word> words);

    void CallRigid(const PartRecord& part);
    /// Calls each sub-packet after sending its bones, out of the model's `matrices` in the list.
    void CallSkinned(std::span<const SubPacketRecord> subPackets, const host::Qword* matrices);

    Packet Close();

private:
    static host::VifCode UnpackTo(uint32_t offset, uint32_t size)
    {
        return host::VifCode::Unpack(host::UnpackFormat::V4x32, size, offset).Relative();
    }

    void SendBones(const SubPacketRecord& subPacket, const host::Qword* matrices);
    void Call(uint32_t packet);

    FrameList& m_list;
    host::Qword* m_first;
};

/// Copies a matrix for each of the model's bones into the list. Bones beyond those given take the
/// first.
const host::Qword* StoreBones(FrameList& list, const RenderModel& model,
                              std::span<const Mat44> matrices);

}  // namespace qelRender
