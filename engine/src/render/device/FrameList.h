#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/graphics/packets/PacketWriter.h"
#include "render/RenderMemory.h"
#include "render/device/Vu1Residency.h"

#include <span>
#include <utility>

namespace qelRender {

/// A piece of DMA chain that is not linked in yet.
struct Packet {
    Packet(host::Qword* first, host::DmaTag& last) : first(first), last(&last) {}
    /// A packet that is one next tag with its data.
    Packet(host::Qword* only = nullptr) : first(only), last(reinterpret_cast<host::DmaTag*>(only))
    {
    }

    host::Qword* first;
    host::DmaTag* last;  ///< A next tag, whose address is still to be filled in.
};

/// One frame as a DMA chain for VIF1, with the GIF chains that upload its textures on the way.
/// A list is sent again at every vertical blank, so it does not change once it is closed.
class FrameList {
public:
    /// The first block of GS memory after the display, back and depth buffers.
    static constexpr uint32_t kFirstFreeBlock = 0x2800;
    static constexpr uint32_t kMaxGifKicks = 2048;
    static constexpr uint32_t kMaxFieldWords = 10;  ///< Further ones are ignored.

    /// Makes a valid empty frame with room for `capacity` quadwords.
    explicit FrameList(uint32_t capacity);

    /// Starts a frame that first calls `setupPacket`, if there is one.
    void Open(const host::Qword* setupPacket);
    void Close();

    /// Room for the quadwords. When the list is full, the frame will be dropped and this gives the
    /// list's start to scribble on; so a caller that may ask for more than the whole list holds
    /// must check `HasOverflowed` before it writes.
    host::Qword* Reserve(size_t quadwords);
    /// Gives back what `writer` has left of the last reservation.
    void Trim(const host::PacketWriter& writer);
    bool HasOverflowed() const { return m_overflowed; }

    /// A copy of the objects, whose size is whole quadwords, for packets to refer to.
    template <class T>
    const host::Qword* Store(std::span<const T> objects)
    {
        host::Qword* copy = Reserve(objects.size_bytes() / sizeof(host::Qword));
        std::memcpy(copy, objects.data(), objects.size_bytes());
        return copy;
    }

    /// Appends a packet to the chain.
    void Link(Packet packet);

    /// What is reserved next is a GIF chain, to be started at the next VIF1 interrupt in turn.
    void AddGifKick();
    /// Has this write of XYOFFSET move the picture by a line in every other field.
    void AddFieldWord(host::Qword* write);

    /// The next free block of GS memory, for scene targets and then the texture ring.
    uint32_t GetVramCursor() const { return m_vramCursor; }
    void AdvanceVramCursor(uint32_t blocks) { m_vramCursor += blocks; }

    Vu1Residency& GetResidency() { return m_residency; }
    const host::Qword* GetHead() const { return m_memory.get(); }

    // For interrupt handlers.

    void KickVif(host::Field field);
    void KickNextGif();
    bool AreAllGifsKicked() const { return m_gifKickPosition >= m_gifKickCount; }

private:
    RenderBlock<host::Qword[]> m_memory;
    uint32_t m_capacity;
    uint32_t m_used = 0;
    bool m_overflowed = false;
    host::DmaTag* m_link = nullptr;
    uint32_t m_vramCursor = kFirstFreeBlock;
    Vu1Residency m_residency;

    uint32_t m_gifKickPosition = 0;
    uint32_t m_gifKickCount = 0;
    const host::Qword* m_gifKicks[kMaxGifKicks];
    uint32_t m_fieldWordCount = 0;
    host::Qword* m_fieldWords[kMaxFieldWords];
};

/// Writes a packet that sends GIF packets straight to the GS. Nothing else may be reserved in the
/// list until it is closed.
class DirectPacket : public host::PacketWriter {
public:
    /// Reserves room for up to `quadwords` of GIF packets. VIF1 runs `before` first.
    DirectPacket(FrameList& list, size_t quadwords, host::VifCode before = host::VifCode::Nop());

    Packet Close();

private:
    FrameList& m_list;
    host::VifCode m_before;
};

}  // namespace qelRender
