/*
 * Keeps the display buffer's picture at twice its height, laid out from block 0 of a memory of its
 * own, m_lines. SetBuffer notes where the buffer lies, CopyFrom then fills the lines from GS
 * memory, and the two Redirect methods turn later draws into draws on the lines. CopyFrom and
 * redirected primitives raise m_version, by which GetPicture tells whether its linear copy is
 * stale. SetBuffer does not, so a new size shows only after one of those.
 */
#include "platform/graphics/gs/Display.h"

#include <cstring>

namespace host::gs {

void Display::SetBuffer(const DisplayBuffer& buffer)
{
    m_buffer = buffer;
    // Without a width or height there are no pages, and IsTargetOf then matches no state.
    m_pages = buffer.width && buffer.height
                  ? gs::GetPages(PixelFormat::Colour32, buffer.page * kBlocksPerPage,
                                 GetBufferWidth(), buffer.width, buffer.height)
                  : PageSet();
}

void Display::CopyFrom(const Memory& memory)
{
    const BufferLayout<32> field(m_buffer.page * kBlocksPerPage, GetBufferWidth());
    const BufferLayout<32> lines(0, GetBufferWidth());
    std::vector<uint32_t> row(m_buffer.width);
    for (uint32_t y = 0; y < m_buffer.height * kFields; ++y) {
        memory.ReadRow(field, 0, y / kFields, row);
        m_lines.WriteRow(lines, y, row);
    }
    ++m_version;
}

bool Display::IsTargetOf(const DrawState& state) const
{
    return m_pages.any() && state.frameBlock == m_buffer.page * kBlocksPerPage &&
           state.bufferWidth == GetBufferWidth() && !state.frameIs16Bit;
}

DrawState Display::Redirect(DrawState state)
{
    state.memory = m_lines.GetBytes();
    state.frameBlock = 0;
    state.scissor.top *= kFields;
    // Cut to the field's height before doubling: a bottom of 300 in a field of 224 lines becomes
    // 448.
    state.scissor.bottom = std::min<int32_t>(state.scissor.bottom, m_buffer.height) * kFields;
    // A field's line lies midway between the two lines that it stands for.
    state.sampleRise = 0.5f;
    // The lines hold colour only, while depthBlock still names a place in GS memory.
    state.testsDepth = state.writesDepth = false;
    return state;
}

Primitive Display::Redirect(Primitive primitive, const DrawState& state)
{
    ++m_version;
    return GetCounterpart(primitive, state);
}

Primitive Display::GetCounterpart(Primitive primitive, const DrawState& state)
{
    primitive.state = &state;
    for (Vertex& vertex : primitive.vertices) {
        vertex.y *= int32_t{kFields};
    }
    return primitive;
}

const Picture& Display::GetPicture()
{
    if (m_pictureVersion != m_version) {
        m_pictureVersion = m_version;
        m_picture.width = m_buffer.width;
        m_picture.height = m_buffer.height * kFields;
        m_picture.pixels.resize(m_picture.width * m_picture.height);
        ReadPicture();
    }
    return m_picture;
}

/// Cell by cell: a row's cells lie at the same places in every row, from where the row begins.
void Display::ReadPicture()
{
    const BufferLayout<32> lines(0, GetBufferWidth());
    // Rounds down, so pixels past the last whole cell are left to the loop that ends each row.
    m_cellColumns.resize(m_picture.width / kCellWidth);
    for (uint32_t cell = 0; cell < m_cellColumns.size(); ++cell) {
        m_cellColumns[cell] = lines.GetColumn(cell * kCellWidth);
    }
    const auto* words = reinterpret_cast<const uint32_t*>(m_lines.GetBytes());
    uint32_t* out = m_picture.pixels.data();
    for (uint32_t y = 0; y < m_picture.height; ++y) {
        const uint32_t row = lines.GetRow(y);
        for (const uint32_t column : m_cellColumns) {
            std::memcpy(out, words + BufferLayout<32>::Wrap(row + column),
                        kCellWidth * sizeof(uint32_t));
            out += kCellWidth;
        }
        for (uint32_t x = m_cellColumns.size() * kCellWidth; x < m_picture.width; ++x) {
            *out++ = words[BufferLayout<32>::GetIndex(row, x)];
        }
    }
}

std::span<const uint8_t> Display::GetBytes() const
{
    // Twice the lines, starting at page 0, take at most twice the field's pages.
    return {m_lines.GetBytes(),
            std::min<size_t>(m_pages.count() * kFields * kPageBytes, kMemoryBytes)};
}

}  // namespace host::gs
