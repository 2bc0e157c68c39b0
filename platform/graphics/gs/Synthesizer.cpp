#include "platform/graphics/gs/Synthesizer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace host::gs {
namespace {

/// Stores the bits in whichever of the registers has the address, if any.
template <RegisterValue... Values>
bool Store(uint32_t address, uint64_t bits, Values&... registers)
{
    return ((address == uint32_t(Values::kAddress) && (registers = FromBits<Values>(bits), true)) ||
            ...);
}

uint64_t GetAttributeBits(Prim prim)
{
    prim.type = {};
    return ToBits(prim);
}

}  // namespace

void Synthesizer::Write(Register address, uint64_t bits)
{
    if (!WriteVertexRegister(address, bits) && !WriteTransferRegister(address, bits)) {
        WriteStateRegister(address, bits);
    }
}

bool Synthesizer::WriteVertexRegister(Register address, uint64_t bits)
{
    switch (address) {
    case Register::Prim:
        SetPrim(FromBits<Prim>(bits));
        return true;
    case Register::Xyz:
    case Register::XyzNoDraw:
        AddVertex(FromBits<Xyz>(bits), address == Register::Xyz);
        return true;
    case Register::Xyzf:
    case Register::XyzfNoDraw:
        AddVertex(FromBits<Xyzf>(bits), address == Register::Xyzf);
        return true;
    default:
        return Store(uint32_t(address), bits, m_colour, m_st, m_uv);
    }
}

bool Synthesizer::WriteTransferRegister(Register address, uint64_t bits)
{
    if (address == Register::TransferStart) {
        const bool intoMemory = bits == ToBits(TransferStart{});
        m_transfer = intoMemory
                         ? ImageTransfer(m_transferBuffer, m_transferPosition, m_transferSize)
                         : ImageTransfer();
        return true;
    }
    return Store(uint32_t(address), bits, m_transferBuffer, m_transferPosition, m_transferSize);
}

/// TEXFLUSH needs nothing more than any of these: a new state looks at its texture afresh.
void Synthesizer::WriteStateRegister(Register address, uint64_t bits)
{
    if (m_stateListener) {
        m_stateListener(address, bits);
    }
    m_drawer.DropState();
    uint32_t number = uint32_t(address);
    Store(number, bits, m_registers.texAlpha, m_registers.fogColour, m_registers.colourClamp);
    for (ContextRegisters& context : m_registers.contexts) {
        Store(number--, bits, context.tex0, context.tex1, context.mipBases1, context.mipBases2,
              context.clamp, context.offset, context.scissor, context.alpha, context.test,
              context.frame, context.zBuffer);
    }
}

void Synthesizer::SetPrim(const Prim& prim)
{
    if (GetAttributeBits(prim) != GetAttributeBits(m_registers.prim)) {
        m_drawer.DropState();
    }
    m_registers.prim = prim;
    m_queued = 0;
}

void Synthesizer::AddVertex(Placement placement, bool draws)
{
    m_fog = placement[3];
    if (m_queued == m_queue.size()) {
        MakeRoom();
    }
    PutVertex(m_queue[m_queued++], placement);

    const PrimType type = m_registers.prim.type;
    // Ahead of the others, as models are made of strips.
    if (type == PrimType::TriangleStrip) {
        if (m_queued >= 3 && draws) {
            Draw(PrimitiveKind::Triangle, m_queue[m_queued - 3], m_queue[m_queued - 2],
                 m_queue[m_queued - 1]);
        }
        return;
    }
    CompleteOtherPrimitive(type, draws);
}

// Out of line, so that a strip's vertex saves no registers for the calls here.
[[gnu::noinline]] void Synthesizer::CompleteOtherPrimitive(PrimType type, bool draws)
{
    switch (type) {
    case PrimType::Line:
    case PrimType::Sprite:
        if (m_queued == 2) {
            if (draws) {
                Draw(type == PrimType::Line ? PrimitiveKind::Line : PrimitiveKind::Sprite,
                     m_queue[0], m_queue[1], m_queue[1]);
            }
            m_queued = 0;
        }
        break;
    case PrimType::Triangle:
    case PrimType::TriangleFan:
        if (m_queued == 3) {
            if (draws) {
                Draw(PrimitiveKind::Triangle, m_queue[0], m_queue[1], m_queue[2]);
            }
            m_queue[1] = m_queue[2];
            m_queued = type == PrimType::Triangle ? 0 : 2;
        }
        break;
    default:
        m_queued = 0;
    }
}

/// Writes the vertex as two whole vectors. The drawer copies it that way as soon as it is here,
/// and could not take it from the parts of smaller writes without waiting for them.
void Synthesizer::PutVertex(Vertex& vertex, Placement placement) const
{
    using Words = uint32_t __attribute__((vector_size(16)));
    // Each field lies in the lane of the vector that writes it.
    constexpr size_t kLane = sizeof(uint32_t);
    static_assert(sizeof(Vertex) == 2 * sizeof(Words));
    static_assert(offsetof(Vertex, x) == 0 * kLane && offsetof(Vertex, y) == 1 * kLane &&
                  offsetof(Vertex, z) == 2 * kLane && offsetof(Vertex, fog) == 3 * kLane);
    static_assert(offsetof(Vertex, colour) == 4 * kLane && offsetof(Vertex, s) == 5 * kLane &&
                  offsetof(Vertex, t) == 6 * kLane && offsetof(Vertex, q) == 7 * kLane);
    static_assert(offsetof(Rgbaq, red) == 0 && offsetof(Rgbaq, alpha) == 3);

    const XyOffset& offset = m_registers.GetContext().offset;
    const bool usesUv = m_registers.prim.usesUv;
    const float s = usesUv ? float(m_uv.u) / kSubpixels : m_st.s;
    const float t = usesUv ? float(m_uv.v) / kSubpixels : m_st.t;
    const float q = usesUv ? 1 : m_colour.q;
    uint32_t colour;
    std::memcpy(&colour, &m_colour.red, sizeof colour);

    // Below the offset, a position wraps around as the signed coordinate that it stands for.
    placement -= Words{offset.x, offset.y, 0, 0};
    const Words attributes{colour, std::bit_cast<uint32_t>(s), std::bit_cast<uint32_t>(t),
                           std::bit_cast<uint32_t>(q)};
    auto* bytes = reinterpret_cast<std::byte*>(&vertex);
    std::memcpy(bytes, &placement, sizeof placement);
    std::memcpy(bytes + sizeof placement, &attributes, sizeof attributes);
}

/// Only a strip fills the queue: every other type empties it within three vertices.
void Synthesizer::MakeRoom()
{
    constexpr uint32_t kShared = 2;
    std::copy(m_queue.end() - kShared, m_queue.end(), m_queue.begin());
    m_queued = kShared;
}

// Both ways end in a jump to the drawer, so that a vertex saves no registers for them.
[[gnu::always_inline]] inline void Synthesizer::Draw(PrimitiveKind kind, const Vertex& first,
                                                     const Vertex& second, const Vertex& third)
{
    if (!m_drawer.HasState()) {
        DrawInNewState(kind, first, second, third);
        return;
    }
    m_drawer.Draw(kind, first, second, third);
}

[[gnu::noinline]] void Synthesizer::DrawInNewState(PrimitiveKind kind, const Vertex& first,
                                                   const Vertex& second, const Vertex& third)
{
    m_drawer.SetState(m_registers);
    m_drawer.Draw(kind, first, second, third);
}

}  // namespace host::gs
