#include "platform/graphics/gs/DisplayDraws.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace host::gs {
namespace {

/// Floats too, as the rasteriser takes them.
bool SameBytes(const std::array<Vertex, 3>& first, const std::array<Vertex, 3>& second)
{
    return std::memcmp(first.data(), second.data(), sizeof first) == 0;
}

/// (source - destination) * source alpha + destination, which is the source where that alpha
/// is full: the pixel loops then leave the destination unread.
bool BlendsToSourceAtFullAlpha(const Registers& registers, const DrawState& state)
{
    const Alpha& blend = state.blend;
    const bool vertexAlpha = !registers.prim.textured || !registers.GetContext().tex0.hasAlpha;
    return blend.a == BlendColour::Source && blend.b == BlendColour::Destination &&
           blend.c == BlendFactor::SourceAlpha && blend.d == BlendColour::Destination &&
           vertexAlpha;
}

bool HasFullAlpha(const Vertex& vertex)
{
    constexpr size_t kAlpha = 3;
    return vertex.colour[kAlpha] == kFullIntensity;
}

}  // namespace

// A register added to `Registers` must be added to `GetBits` too.
static_assert(sizeof(ContextRegisters) == sizeof(Tex0) + sizeof(Tex1) + sizeof(MipBases1) +
                                              sizeof(MipBases2) + sizeof(Clamp) + sizeof(XyOffset) +
                                              sizeof(Scissor) + sizeof(Alpha) + sizeof(Test) +
                                              sizeof(Frame) + sizeof(ZBuffer));

DisplayDraws::RegisterBits DisplayDraws::GetBits(const Registers& registers)
{
    RegisterBits bits;
    auto out = bits.begin();
    const auto add = [&](const auto&... values) { ((*out++ = ToBits(values)), ...); };
    add(registers.prim, registers.texAlpha, registers.fogColour, registers.colourClamp);
    for (const ContextRegisters& context : registers.contexts) {
        add(context.tex0, context.tex1, context.mipBases1, context.mipBases2, context.clamp,
            context.offset, context.scissor, context.alpha, context.test, context.frame,
            context.zBuffer);
    }
    assert(out == bits.end());
    return bits;
}

void DisplayDraws::Clear()
{
    m_states.clear();
    m_stateBits.clear();
    m_primitives.clear();
    m_reads.reset();
    m_writes.reset();
}

/// Goes by whole pages within the scissor, which may hold more than the draws touch: draws that
/// are taken to read what they wrote are only made again in vain.
void DisplayDraws::AddState(const Registers& registers, const DrawState& state,
                            const PageSet& frame, const PageSet& depth)
{
    if (registers.prim.textured) {
        m_reads |= registers.GetTextureSource().GetPages();
    }
    m_blendsUnlessFullAlpha = state.blended && BlendsToSourceAtFullAlpha(registers, state);
    m_shaded = registers.prim.gouraud;
    m_frame = frame;
    if ((state.blended && !m_blendsUnlessFullAlpha) || state.testsDestinationAlpha) {
        m_reads |= frame;
    }
    if (state.testsDepth) {
        m_reads |= depth;
    }
    if (state.writtenBits || state.writtenBitsOnAlphaFail) {
        m_writes |= frame;
    }
    if (state.writesDepth || state.writesDepthOnAlphaFail) {
        m_writes |= depth;
    }
    const RegisterBits bits = GetBits(registers);
    if (m_stateBits.empty() || m_stateBits.back() != bits) {
        m_states.push_back(registers);
        m_stateBits.push_back(bits);
    }
}

/// An unshaded primitive has the colour of its last vertex.
void DisplayDraws::AddPrimitive(PrimitiveKind kind, const Vertex& first, const Vertex& second,
                                const Vertex& third)
{
    const bool fullAlpha =
        HasFullAlpha(third) && (!m_shaded || (HasFullAlpha(first) && HasFullAlpha(second)));
    if (m_blendsUnlessFullAlpha && !fullAlpha) {
        m_reads |= m_frame;
    }
    m_primitives.push_back({GetLastState(), kind, {first, second, third}});
}

bool DisplayDraws::IsSameAs(const DisplayDraws& other) const
{
    const auto samePrimitive = [](const HeldPrimitive& first, const HeldPrimitive& second) {
        return first.state == second.state && first.kind == second.kind &&
               SameBytes(first.vertices, second.vertices);
    };
    return m_stateBits == other.m_stateBits &&
           std::ranges::equal(m_primitives, other.m_primitives, samePrimitive);
}

}  // namespace host::gs
