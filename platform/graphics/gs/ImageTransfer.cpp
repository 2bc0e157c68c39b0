#include "platform/graphics/gs/ImageTransfer.h"

#include <cstring>

namespace host::gs {
namespace {

template <uint32_t Bits>
void CopyPixel(uint8_t* to, uint32_t toIndex, const uint8_t* from, uint32_t fromIndex)
{
    if constexpr (Bits == 4) {
        const uint32_t shift = toIndex % 2 * 4;
        uint8_t& pair = to[toIndex / 2];
        pair =
            static_cast<uint8_t>((pair & ~(0xf << shift)) | LoadPixel<4>(from, fromIndex) << shift);
    } else {
        std::memcpy(to + toIndex * (Bits / 8), from + fromIndex * (Bits / 8), Bits / 8);
    }
}

}  // namespace

ImageTransfer::ImageTransfer(const TransferBuffer& buffer, const TransferPosition& position,
                             const TransferSize& size)
{
    if (size.width == 0 || size.height == 0) {
        return;
    }
    m_buffer = buffer;
    m_position = position;
    m_size = size;
    m_pages = gs::GetPages(buffer.format, buffer.block, buffer.bufferWidth, position.x + size.width,
                           position.y + size.height);
}

void ImageTransfer::Write(Memory& memory, std::span<const Qword> data)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    if (Is24Bit(m_buffer.format)) {
        Write24BitPixels(memory, {bytes, data.size_bytes()});
        return;
    }
    WithLayout(m_buffer.format, m_buffer.block, m_buffer.bufferWidth,
               [&]<uint32_t Bits>(BufferLayout<Bits> layout) {
                   WritePixels(memory.GetBytes(), layout, bytes,
                               static_cast<uint32_t>(data.size_bytes() * 8 / Bits));
               });
}

template <uint32_t Bits>
void ImageTransfer::WritePixels(uint8_t* memory, BufferLayout<Bits> layout, const uint8_t* pixels,
                                uint32_t count)
{
    constexpr uint32_t kCellRowBytes = kCellWidth * Bits / 8;
    for (uint32_t next = 0; next < count && !IsDone();) {
        const uint32_t row = layout.GetRow(m_position.y + m_y);
        const uint32_t run = std::min(count - next, m_size.width - m_x);
        const uint32_t end = next + run;
        uint32_t x = m_position.x + m_x;
        if (x % kCellWidth == 0 && next % kCellWidth == 0) {
            for (; next + kCellWidth <= end; next += kCellWidth, x += kCellWidth) {
                std::memcpy(memory + layout.GetIndex(row, x) / kCellWidth * kCellRowBytes,
                            pixels + next / kCellWidth * kCellRowBytes, kCellRowBytes);
            }
        }
        for (; next < end; ++next, ++x) {
            CopyPixel<Bits>(memory, layout.GetIndex(row, x), pixels, next);
        }
        Advance(run);
    }
}

void ImageTransfer::Write24BitPixels(Memory& memory, std::span<const uint8_t> bytes)
{
    const BufferLayout<32> layout(m_buffer.block, m_buffer.bufferWidth);
    for (size_t i = 0; i < bytes.size() && !IsDone(); ++i) {
        m_partialPixel |= uint32_t{bytes[i]} << m_partialBits;
        m_partialBits += 8;
        if (m_partialBits == 24) {
            const uint32_t row = layout.GetRow(m_position.y + m_y);
            uint32_t& pixel = memory.GetWords()[layout.GetIndex(row, m_position.x + m_x)];
            pixel = (pixel & Frame::kAlphaBits) | m_partialPixel;
            m_partialPixel = m_partialBits = 0;
            Advance(1);
        }
    }
}

void ImageTransfer::Advance(uint32_t pixels)
{
    m_x += pixels;
    if (m_x == m_size.width) {
        m_x = 0;
        ++m_y;
    }
}

}  // namespace host::gs
