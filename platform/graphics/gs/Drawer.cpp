#include "platform/graphics/gs/Drawer.h"

#include "platform/graphics/Hash.h"

#include <cassert>
#include <utility>

namespace host::gs {
namespace {

PageSet GetScissorPages(const DrawState& state, PixelFormat format, uint32_t block)
{
    return GetPages(format, block, state.bufferWidth, state.scissor.right, state.scissor.bottom);
}

}  // namespace

void Drawer::SetState(const Registers& registers)
{
    m_state = m_displayState = nullptr;
    m_notingDisplayDraws = false;
    m_hasState = true;
    if (m_effort == Effort::Nothing) {
        return;
    }
    DrawState state(registers, m_memory);
    const bool toDisplay = m_display.IsTargetOf(state);
    if ((m_effort != Effort::Everything && !toDisplay) || state.scissor.IsEmpty()) {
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
    m_drawsOnlyDisplay &= toDisplay;
    if (m_holding && !toDisplay) {
        ReleaseHeld(true);
        m_displayState = nullptr;
        m_notingDisplayDraws = false;
    }
    if (m_holding || m_effort != Effort::Everything || m_drawsOnlyDisplay) {
        m_displayDraws.AddState(registers, state, frame, depth);
        m_notingDisplayDraws = true;
        if (m_holding) {
            return;
        }
    }
    if (m_effort == Effort::Everything) {
        m_lastDrewOnlyDisplay = false;
    }
    if (m_states.size() >= kMaxStates || m_textures.IsFull() || m_rasteriser.IsFull() ||
        !CanDrawBeside(layout, frame | depth) || ((frame | depth) & m_memoryReadPages).any()) {
        Finish();
    }
    if (registers.prim.textured) {
        SetTexture(registers, frame | depth, state);
    }

    m_drawsInOrder = (frame & depth).any();
    NoteTarget(layout, frame | depth);
    m_textures.Invalidate(frame | depth, TextureCache::Change::DrawnInto);
    GiveDepthBounds(state, frame, depth);

    m_state = &m_states.emplace_back(state);
    if (toDisplay) {
        DrawState& displayState = m_states.emplace_back(m_display.Redirect(state));
        displayState.depthBounds = nullptr;
        m_displayState = &displayState;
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

void Drawer::SetTexture(const Registers& registers, const PageSet& targetPages, DrawState& state)
{
    const TextureSource source = registers.GetTextureSource();
    const auto tex0 = FromBits<Tex0>(source.tex0);
    const PageSet pages = source.GetPages();
    const DecodedTexture* texture = m_textures.Find(source);
    if (texture || tex0.format != PixelFormat::Colour32 || source.lastLevel != 0 ||
        (pages & targetPages).any()) {
        state.SetTexture(registers, texture ? *texture : GetTexture(source));
        return;
    }
    FinishIfDrawing(pages);
    state.SetTexture(registers, m_textureShapes.emplace_back(GetTextureShape(source)));
    state.sampler.memoryWords = m_memory.GetWords();
    state.sampler.memoryLayout = BufferLayout<32>(tex0.block, tex0.bufferWidth);
    m_memoryReadPages |= pages;
    m_memorySource = source;
}

bool Drawer::CopiesSideBySide(const Primitive& primitive)
{
    const Bounds bounds = primitive.GetBounds();
    Shape shape;
    return bounds.IsEmpty() || !shape.SetUpWithin(primitive, bounds) ||
           CopiesTexelsSideBySide(*primitive.state, shape);
}

/// Memory is as it was when the state was set: only the state has drawn since, and not into the
/// texture, which nothing else has drawn into either.
void Drawer::UseDecodedTexture()
{
    assert((m_memorySource.GetPages() & m_drawingPages).none());
    const DecodedTexture& texture = GetTexture(m_memorySource);
    const auto decoded = [&](const DrawState* state) {
        DrawState copy = *state;
        copy.sampler.texture = &texture;
        copy.sampler.memoryWords = nullptr;
        return &m_states.emplace_back(copy);
    };
    m_state = decoded(m_state);
    if (m_displayState) {
        m_displayState = decoded(m_displayState);
    }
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
    if (m_notingDisplayDraws) {
        m_displayDraws.AddPrimitive(kind, first, second, third);
    }
    if (!m_state) {
        return;
    }
    if (m_state->sampler.memoryWords || m_drawsInOrder || m_displayState) {
        DrawWithCare(kind, first, second, third);
    } else {
        m_rasteriser.Add(*m_state, kind, first, second, third);
    }
    ++m_primitiveCount;
    m_hasState = !m_rasteriser.IsFull();
}

void Drawer::DrawWithCare(PrimitiveKind kind, const Vertex& first, const Vertex& second,
                          const Vertex& third)
{
    if (m_state->sampler.memoryWords) {
        const Primitive primitive{m_state, kind, {first, second, third}};
        if (!CopiesSideBySide(primitive) ||
            (m_displayState &&
             !CopiesSideBySide(Display::GetCounterpart(primitive, *m_displayState)))) {
            UseDecodedTexture();
        }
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
}

void Drawer::WriteImage(ImageTransfer& transfer, std::span<const Qword> data)
{
    if (m_effort != Effort::Everything || transfer.IsDone()) {
        return;
    }
    const PageSet& pages = transfer.GetPages();
    const bool intoLastDisplayDraws = (pages & m_lastDisplayDraws.GetPages()).any();
    // Held draws come before the upload; and one into pages that the last list's draws into the
    // display touch would change what they make.
    if (m_holding && (!m_displayDraws.IsEmpty() || intoLastDisplayDraws)) {
        ReleaseHeld(true);
    }
    // One into the display takes the whole picture from memory again, a field's line twice, where
    // the last draws drew every line.
    m_lastDrewOnlyDisplay &= !intoLastDisplayDraws && !(pages & m_display.GetPages()).any();
    m_drawsOnlyDisplay &= !(pages & (m_displayDraws.GetPages() | m_display.GetPages())).any();
    // Draws that read memory as it stands must see it as it was when they were made.
    if ((pages & m_memoryReadPages).any()) {
        Finish();
    }
    FinishIfDrawing(pages);
    if (transfer.Write(m_memory, data)) {
        m_textures.Invalidate(pages);
        if (m_presentDepthBounds &&
            (pages & m_depthBounds[*m_presentDepthBounds].GetPages()).any()) {
            GiveUpDepthBounds();
        }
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
    ReleaseHeldToBeSeen();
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
        ReleaseHeldToBeSeen();
        m_lastDrewOnlyDisplay = false;
        m_displayMovedInList = true;
        Finish();
        m_display.SetBuffer(buffer);
        m_display.CopyFrom(m_memory);
    }
}

const Picture& Drawer::GetPicture()
{
    ReleaseHeldToBeSeen();
    FinishIfDrawing(m_display.GetPages());
    return m_display.GetPicture();
}

void Drawer::BeginList(Effort effort)
{
    m_effort = effort;
    m_hasState = false;
    m_drawsOnlyDisplay = effort == Effort::Everything;
    m_displayDraws.Clear();
    m_beforeHeldDraws.reset();
    m_heldDropped = false;
    m_displayMovedInList = false;
    // A list that draws everything mostly begins with the copy to the display that the last list
    // made; and a list that drew nothing else is mostly replayed with that copy alone.
    m_holding =
        effort == Effort::DisplayIfChanged || (effort != Effort::Nothing && m_lastDrewOnlyDisplay);
    if (effort == Effort::Everything) {
        m_freshPages.reset();
        m_buildsOnOlderPixels = false;
    }
}

bool Drawer::EndList()
{
    ReleaseHeld(true);
    const bool leftAsItWas =
        m_beforeHeldDraws ? HashDisplayAnd(m_heldWrites) == *m_beforeHeldDraws : m_heldDropped;
    if (m_effort == Effort::DisplayOnly || m_effort == Effort::DisplayIfChanged ||
        m_drawsOnlyDisplay) {
        std::swap(m_displayDraws, m_lastDisplayDraws);
        m_lastDrewOnlyDisplay = !m_displayMovedInList;
    }
    m_drawsOnlyDisplay = false;
    m_effort = Effort::Everything;
    m_hasState = false;
    m_notingDisplayDraws = false;
    return leftAsItWas;
}

/// The held draws are whole there: one that would see memory before the list ends comes first.
bool Drawer::HeldDrawsChangeNothing() const
{
    return m_lastDrewOnlyDisplay && !m_lastDisplayDraws.MayReadWhatTheyWrite() &&
           m_displayDraws.IsSameAs(m_lastDisplayDraws);
}

void Drawer::ReleaseHeldToBeSeen()
{
    ReleaseHeld(m_effort == Effort::Everything);
}

/// In the order in which the synthesizer handed them over: the memory that they read is as it was
/// then, since a list draws nothing else while it holds them, and uploads nothing that they touch.
/// They are noted again as they are drawn, and the list goes on drawing as its effort says.
void Drawer::ReleaseHeld(bool mayDrop)
{
    if (!m_holding) {
        return;
    }
    m_holding = false;
    if (mayDrop && HeldDrawsChangeNothing()) {
        m_heldDropped = true;
        return;
    }
    // A replay that releases them at its end holds all its draws: the display and the pages that
    // they write are then all that it can change. One that releases them sooner draws on.
    if (m_effort == Effort::DisplayIfChanged) {
        if (mayDrop) {
            m_heldWrites = m_displayDraws.GetWrites();
            m_beforeHeldDraws = HashDisplayAnd(m_heldWrites);
        }
        m_effort = Effort::DisplayOnly;
    }
    const DisplayDraws held = std::exchange(m_displayDraws, {});
    const std::span<const Registers> states = held.GetStates();
    std::span<const DisplayDraws::HeldPrimitive> primitives = held.GetPrimitives();
    for (uint32_t index = 0; index < states.size(); ++index) {
        SetState(states[index]);
        for (; !primitives.empty() && primitives.front().state == index;
             primitives = primitives.subspan(1)) {
            if (!m_hasState) {
                SetState(states[index]);
            }
            const auto& [first, second, third] = primitives.front().vertices;
            Draw(primitives.front().kind, first, second, third);
        }
    }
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

uint64_t Drawer::HashDisplayAnd(const PageSet& pages)
{
    Finish();
    Hash hash;
    hash.Add(std::as_bytes(m_display.GetBytes()));
    for (uint32_t page = 0; page < kPageCount; ++page) {
        if (pages[page]) {
            hash.Add(std::as_bytes(std::span(m_memory.GetBytes() + page * kPageBytes, kPageBytes)));
        }
    }
    return hash.Get();
}

void Drawer::GiveDepthBounds(DrawState& state, const PageSet& frame, const PageSet& depth)
{
    const PageSet colour = state.writtenBits ? frame : PageSet();
    if (m_presentDepthBounds) {
        // Depth writes tested within the bounds' mask only raise the stored depths; untested ones,
        // those tested within another mask (a 32-bit depth may be less in its low 24 bits), and
        // colour written over depths, may lower them.
        const DepthBounds& present = m_depthBounds[*m_presentDepthBounds];
        const bool raisesOnly = state.testsDepth && state.depthMask == present.GetMask();
        const PageSet lowered = colour | (state.writesDepth && !raisesOnly ? depth : PageSet());
        if ((lowered & present.GetPages()).any()) {
            GiveUpDepthBounds();
        }
    }
    // A state that writes colour over its own depths would lower what it tests against.
    if (!state.testsDepth || (colour & depth).any()) {
        return;
    }
    if (m_presentDepthBounds && state.depthMask != m_depthBounds[*m_presentDepthBounds].GetMask() &&
        m_depthBounds[*m_presentDepthBounds].GetPages().any()) {
        GiveUpDepthBounds();
    }
    if (!m_presentDepthBounds) {
        return;
    }
    DepthBounds& bounds = m_depthBounds[*m_presentDepthBounds];
    if (state.depthMask != bounds.GetMask()) {
        bounds.Reset(state.depthMask);
    }
    bounds.NoteUse(depth);
    state.depthBounds = &bounds;
}

void Drawer::GiveUpDepthBounds()
{
    m_presentDepthBounds.reset();
    for (size_t index = 0; index < kKeptDepthBounds; ++index) {
        if (!m_usedDepthBounds[index]) {
            m_depthBounds[index].Reset(m_depthBounds[index].GetMask());
            m_usedDepthBounds.set(index);
            m_presentDepthBounds = index;
            return;
        }
    }
}

void Drawer::Finish()
{
    m_rasteriser.Finish();
    m_usedDepthBounds.reset();
    if (!m_presentDepthBounds) {
        GiveUpDepthBounds();
    }
    m_usedDepthBounds.set(*m_presentDepthBounds);
    m_states.clear();
    m_textureShapes.clear();
    m_memoryReadPages.reset();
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
