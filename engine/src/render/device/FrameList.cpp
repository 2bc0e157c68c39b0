/*
 * Builds one frame as DMA chains in a single fixed block of quadwords, and later starts those
 * chains. Open writes the head, Link fills in the address that the packet before it left open, and
 * Close ends both the VIF1 chain and the last GIF chain. One moving cursor carves everything from
 * the block, so just the latest reservation can be trimmed. An overflow lasts until the next Open,
 * and until then writers get memory whose contents no longer count.
 */
#include "render/device/FrameList.h"

#include "core/memory/Memory.h"

namespace qelRender {

using namespace host;

FrameList::FrameList(uint32_t capacity) : m_capacity(capacity)
{
    constexpr uint32_t kCacheLine = 64;

    m_memory = RenderAllocArray<Qword>(capacity, kCacheLine, AllocKind::DdRender);
    if (!m_memory) {
        StopOutOfMemory();
    }
    Open(nullptr);
    Close();
}

void FrameList::Open(const Qword* setupPacket)
{
    m_residency.Reset();
    m_vramCursor = kFirstFreeBlock;
    m_used = 0;
    m_overflowed = false;
    m_gifKickCount = 0;
    m_fieldWordCount = 0;

    // The interrupt starts the frame's first texture upload.
    if (setupPacket) {
        PacketWriter out(Reserve(2));
        out.Tag(DmaTag::Call(0, setupPacket), VifCode::SetNormalMode().WithInterrupt());
        m_link = &out.Tag(DmaTag::Next(0));
    } else {
        PacketWriter out(Reserve(1));
        m_link = &out.Tag(DmaTag::Next(0), VifCode::Nop(), VifCode::Nop().WithInterrupt());
    }
}

void FrameList::Close()
{
    PacketWriter end(Reserve(1));
    end.Tag(DmaTag::End(), VifCode::Nop(), VifCode::FlushAll());
    m_link->address = DmaAddress(end.GetStart());

    // The frame's last interrupt has nothing left to upload.
    AddGifKick();
    PacketWriter(Reserve(1)).Tag(DmaTag::End());
}

Qword* FrameList::Reserve(size_t quadwords)
{
    // A request must leave at least one quadword over: with a capacity of 100 and 90 used, 9 fit
    // and 10 overflow. So m_used cannot pass m_capacity, and the subtraction cannot wrap.
    if (m_overflowed || quadwords >= m_capacity - m_used) {
        m_overflowed = true;
        return m_memory.get();
    }
    return m_memory.get() + std::exchange(m_used, m_used + quadwords);
}

void FrameList::Trim(const PacketWriter& writer)
{
    if (!m_overflowed) {
        assert(writer.GetPosition() <= m_memory.get() + m_used);
        m_used = writer.GetPosition() - m_memory.get();
    }
}

void FrameList::Link(Packet packet)
{
    m_link->address = DmaAddress(packet.first);
    m_link = packet.last;
}

void FrameList::AddGifKick()
{
    if (m_gifKickCount < kMaxGifKicks) {
        m_gifKicks[m_gifKickCount++] = m_memory.get() + m_used;
    } else {
        m_overflowed = true;
    }
}

void FrameList::AddFieldWord(Qword* write)
{
    if (m_fieldWordCount < kMaxFieldWords) {
        m_fieldWords[m_fieldWordCount++] = write;
    }
}

void FrameList::KickVif(Field field)
{
    constexpr uint32_t kOneLine = gs::kSubpixels;

    for (Qword* write : std::span(m_fieldWords, m_fieldWordCount)) {
        auto offset = gs::FromBits<gs::XyOffset>(write->Low());
        // The bit worth one line is set or cleared, not added, because the same list may be sent
        // for many fields; repeated kicks then give the same two offsets and do not drift.
        offset.y = field == Field::Odd ? offset.y & ~kOneLine : offset.y | kOneLine;
        *write = packed::Addressed(offset);
    }
    m_gifKickPosition = 0;
    StartDmaChain(DmaChannel::Vif1, GetHead());
}

void FrameList::KickNextGif()
{
    if (const uint32_t position = m_gifKickPosition++; position < m_gifKickCount) {
        StartDmaChain(DmaChannel::Gif, m_gifKicks[position]);
    }
}

DirectPacket::DirectPacket(FrameList& list, size_t quadwords, VifCode before)
    : PacketWriter(list.Reserve(1 + quadwords)), m_list(list), m_before(before)
{
    // Holds the tag's place, as the size is known only in Close.
    Write(Qword{});
}

Packet DirectPacket::Close()
{
    m_list.Trim(*this);
    const uint32_t size = GetQwordCount() - 1;
    PacketWriter(GetStart()).Tag(DmaTag::Next(size), m_before, VifCode::Direct(size));
    return GetStart();
}

}  // namespace qelRender
