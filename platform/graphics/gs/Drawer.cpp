#include "platform/graphics/gs/Drawer.h"

#include "platform/graphics/Hash.h"

#include <cassert>

namespace host::gs {
namespace {

PageSet GetScissorPages(const DrawState& state, PixelFormat format, uint32_t block)
{
    return GetPages(format, block, state.bufferWidth, state.scissor.right, state.scissor.bottom);
}

}  // namespace

void Drawer::SetState(const Registers& registers)
{
    DrawState state(registers, m_memory);
    const bool toDisplay = m_display.IsTargetOf(state);
    const bool wanted =
        m_effort == Effort::Everything || (m_effort == Effort::DisplayOnly && toDisplay);
    m_state = m_displayState = nullptr;
    if (!wanted || state.scissor.IsEmpty()) {
        m_hasState = true;
        return;
    }

    const TargetLayout layout{state.frameBlock, state.depthBlock, state.bufferWidth,
                              state.frameIs16Bit};
    const PageSet frame =
        GetScissorPages(state, state.frameIs16Bit ? PixelFormat::Colour16 : PixelFormat::Colour32,
                        state.frameBlock);
    const PageSet depth = state.UsesDepth()
                              ? GetScissorPages(state, PixelFormat::Depth32, state.depthBlock)
                              : PageSet();
    if (m_states.size() >= kMaxStates || m_textures.IsFull() || m_rasteriser.IsFull() ||
        !CanDrawBeside(layout, frame | depth)) {
        Finish();
    }
    if (registers.prim.textured) {
        state.SetTexture(registers, GetTexture(registers.GetTextureSource()));
    }

    m_drawsInOrder = (frame & depth).any();
    NoteTarget(layout, frame | depth);
    m_textures.Invalidate(frame | depth, TextureCache::Change::DrawnInto);

    m_state = &m_states.emplace_back(state);
    if (toDisplay) {
        m_displayState = &m_states.emplace_back(m_display.Redirect(state));
    } else {
        NoteDependencies(registers, state, frame);
    }
    m_hasState = true;
}

bool Drawer::CanDrawBeside(const TargetLayout& layout, const PageSet& pages) const
{
    bool known = false;
    for (const DrawnTarget& target : std::span(m_targets).first(m_targetCount)) {
        if (target.layout == layout) {
            known = true;
        } else if ((target.pages & pages).any()) {
            return false;
        }
    }
    return known || m_targetCount < kMaxTargets;
}

/// Only after `CanDrawBeside` has allowed the target, and with no `Finish` since.
void Drawer::NoteTarget(const TargetLayout& layout, const PageSet& pages)
{
    m_drawingPages |= pages;
    for (DrawnTarget& target : std::span(m_targets).first(m_targetCount)) {
        if (target.layout == layout) {
            target.pages |= pages;
            return;
        }
    }
    m_targets[m_targetCount++] = {layout, pages};
}

const DecodedTexture& Drawer::GetTexture(const TextureSource& source)
{
    if (const DecodedTexture* texture = m_textures.Find(source)) {
        return *texture;
    }
    FinishIfDrawing(source.GetPages());
    return m_textures.Decode(source, m_memory);
}

/// Goes by a buffer's first page; for a texture, by any, since its finest levels may be left out.
void Drawer::NoteDependencies(const Registers& registers, const DrawState& state,
                              const PageSet& frame)
{
    if (state.blended && !m_freshPages[state.frameBlock / kBlocksPerPage]) {
        m_buildsOnOlderPixels = true;
    }
    if (registers.prim.textured) {
        const TextureSource source = registers.GetTextureSource();
        const bool fresh = source.lastLevel
                               ? (source.GetPages() & m_freshPages).any()
                               : m_freshPages[registers.GetContext().tex0.block / kBlocksPerPage];
        m_buildsOnOlderPixels |= !fresh;
    }
    if (state.writtenBits & Frame::kRgbBits) {
        m_freshPages |= frame;
    }
}

void Drawer::Draw(PrimitiveKind kind, const Vertex& first, const Vertex& second,
                  const Vertex& third)
{
    assert(m_hasState);
    if (!m_state) {
        return;
    }
    const Primitive primitive{m_state, kind, {first, second, third}};
    if (m_drawsInOrder) {
        m_rasteriser.DrawInOrder(primitive);
        if (m_displayState) {
            m_rasteriser.DrawInOrder(m_display.Redirect(primitive, *m_displayState));
        }
    } else {
        m_rasteriser.Add(primitive);
        if (m_displayState) {
            m_rasteriser.Add(m_display.Redirect(primitive, *m_displayState));
        }
    }
    ++m_primitiveCount;
    m_hasState = !m_rasteriser.IsFull();
}

void Drawer::WriteImage(ImageTransfer& transfer, std::span<const Qword> data)
{
    if (m_effort != Effort::Everything || transfer.IsDone()) {
        return;
    }
    const PageSet& pages = transfer.GetPages();
    FinishIfDrawing(pages);
    if (transfer.Write(m_memory, data)) {
        m_textures.Invalidate(pages);
    }
    m_freshPages |= pages;
    m_hasState = false;
    if (transfer.IsDone() && (pages & m_display.GetPages()).any()) {
        Finish();
        m_display.CopyFrom(m_memory);
    }
}

void Drawer::ReadImage(const GsRectangle& rectangle, std::span<uint32_t> pixels)
{
    assert(pixels.size() >= rectangle.width * rectangle.height);
    Finish();
    const BufferLayout<32> layout(rectangle.block, rectangle.bufferWidth);
    for (uint32_t y = 0; y < rectangle.height; ++y) {
        m_memory.ReadRow(layout, rectangle.x, rectangle.y + y,
                         pixels.subspan(y * rectangle.width, rectangle.width));
    }
}

void Drawer::SetDisplayBuffer(const DisplayBuffer& buffer)
{
    if (buffer != m_display.GetBuffer()) {
        Finish();
        m_display.SetBuffer(buffer);
        m_display.CopyFrom(m_memory);
    }
}

const Picture& Drawer::GetPicture()
{
    FinishIfDrawing(m_display.GetPages());
    return m_display.GetPicture();
}

void Drawer::BeginList(Effort effort)
{
    m_effort = effort;
    m_hasState = false;
    if (effort == Effort::Everything) {
        m_freshPages.reset();
        m_buildsOnOlderPixels = false;
    }
}

void Drawer::EndList()
{
    m_effort = Effort::Everything;
    m_hasState = false;
}

uint64_t Drawer::HashMemory(Effort effort)
{
    Finish();
    Hash hash;
    hash.Add(std::as_bytes(m_display.GetBytes()));
    if (effort == Effort::Everything) {
        hash.Add(std::as_bytes(std::span(m_memory.GetBytes(), kMemoryBytes)));
    }
    return hash.Get();
}

void Drawer::Finish()
{
    m_rasteriser.Finish();
    m_states.clear();
    m_textures.ReleaseAll();
    m_drawingPages.reset();
    m_targetCount = 0;
    m_hasState = false;
}

void Drawer::FinishIfDrawing(const PageSet& pages)
{
    if ((pages & m_drawingPages).any()) {
        Finish();
    }
}

}  // namespace host::gs
