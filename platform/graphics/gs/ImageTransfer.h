#pragma once

#include "platform/graphics/gs/Memory.h"
#include "platform/graphics/packets/Qword.h"

namespace host::gs {

/// A rectangle of GS memory being filled, row by row, from IMAGE data that comes in pieces.
class ImageTransfer {
public:
    ImageTransfer() = default;
    ImageTransfer(const TransferBuffer& buffer, const TransferPosition& position,
                  const TransferSize& size);

    bool IsDone() const { return m_y >= m_size.height; }
    const PageSet& GetPages() const { return m_pages; }

    /// Data beyond the rectangle's end is dropped. Gives false when every byte written was there
    /// already: images are often sent again as they were.
    bool Write(Memory& memory, std::span<const Qword> data);

private:
    template <uint32_t Bits>
    bool WritePixels(uint8_t* memory, BufferLayout<Bits> layout, const uint8_t* pixels,
                     uint32_t count);
    /// Whether the next rows of the rectangle are a row of whole blocks that `available` pixels
    /// fill.
    template <uint32_t Bits>
    bool StartsBand(uint32_t available) const;
    /// Writes such rows a block at a time, in the order of memory, where rows of pixels would cut
    /// across the blocks' lines; `beforeAnother` when the pixels go on with a band like it. Sets
    /// `changed` when that changed any pixel.
    template <uint32_t Bits>
    void WriteBand(uint8_t* memory, BufferLayout<Bits> layout, const uint8_t* pixels,
                   bool beforeAnother, bool& changed);
    bool Write24BitPixels(Memory& memory, std::span<const uint8_t> bytes);
    void Advance(uint32_t pixels);

    TransferBuffer m_buffer;
    TransferPosition m_position;
    TransferSize m_size;
    PageSet m_pages;
    uint32_t m_x = 0;
    uint32_t m_y = 0;
    /// A 24-bit pixel can straddle two pieces.
    uint32_t m_partialPixel = 0;
    uint32_t m_partialBits = 0;
};

}  // namespace host::gs
