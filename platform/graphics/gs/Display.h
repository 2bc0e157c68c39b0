#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/graphics/gs/Primitive.h"

namespace host::gs {

/// The screen. The display buffer holds one field, half the lines of a picture; so that the screen
/// can show them all, whatever is drawn there is drawn here too, at twice the height.
class Display {
public:
    const DisplayBuffer& GetBuffer() const { return m_buffer; }
    /// The display buffer's pages in GS memory.
    const PageSet& GetPages() const { return m_pages; }

    void SetBuffer(const DisplayBuffer& buffer);
    /// Takes the picture from the display buffer, each line twice. No drawing may be under way.
    void CopyFrom(const Memory& memory);

    bool IsTargetOf(const DrawState& state) const;
    /// The counterpart of a state that draws into the display buffer.
    DrawState Redirect(DrawState state);
    /// The counterpart of a primitive, given the counterpart of its state.
    Primitive Redirect(Primitive primitive, const DrawState& state);
    /// The same, for a primitive that is not drawn yet.
    static Primitive GetCounterpart(Primitive primitive, const DrawState& state);

    /// Rises whenever the picture may have changed.
    uint64_t GetVersion() const { return m_version; }
    /// No drawing into the picture may be under way for these two.
    const Picture& GetPicture();
    std::span<const uint8_t> GetBytes() const;

private:
    static constexpr uint32_t kFields = 2;

    uint32_t GetBufferWidth() const { return m_buffer.width / kBufferWidthUnit; }
    void ReadPicture();

    DisplayBuffer m_buffer;
    PageSet m_pages;
    Memory m_lines;
    uint64_t m_version = 0;
    Picture m_picture;
    uint64_t m_pictureVersion = 0;
    /// Where each cell of a row of the picture lies, from where the row begins.
    std::vector<uint32_t> m_cellColumns;
};

}  // namespace host::gs
