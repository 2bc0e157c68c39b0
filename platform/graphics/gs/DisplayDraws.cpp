#include "platform/graphics/gs/DisplayDraws.h"

#include <algorithm>
#include <cstring>

namespace host::gs {
namespace {

template <typename T>
bool SameBytes(const T& first, const T& second)
{
    return std::memcmp(&first, &second, sizeof(T)) == 0;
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

void DisplayDraws::Clear()
{
    m_states.clear();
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
    if (m_states.empty() || !SameBytes(m_states.back(), registers)) {
        m_states.push_back(registers);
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
    return std::ranges::equal(m_states, other.m_states, SameBytes<Registers>) &&
           std::ranges::equal(m_primitives, other.m_primitives, samePrimitive);
}

}  // namespace host::gs
