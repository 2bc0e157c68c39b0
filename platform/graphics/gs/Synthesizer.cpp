#include "platform/graphics/gs/Synthesizer.h"

#include <algorithm>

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

void Synthesizer::AddVertex(Xyz position, uint32_t fog, bool draws)
{
    m_fog = fog;
    if (m_queued == m_queue.size()) {
        MakeRoom();
    }
    const XyOffset& offset = m_registers.GetContext().offset;
    const bool usesUv = m_registers.prim.usesUv;
    m_queue[m_queued++] = {
        .x = int32_t(position.x - offset.x),
        .y = int32_t(position.y - offset.y),
        .z = position.z,
        .fog = fog,
        .colour = {m_colour.red, m_colour.green, m_colour.blue, m_colour.alpha},
        .s = usesUv ? float(m_uv.u) / kSubpixels : m_st.s,
        .t = usesUv ? float(m_uv.v) / kSubpixels : m_st.t,
        .q = usesUv ? 1 : m_colour.q,
    };

    const PrimType type = m_registers.prim.type;
    // Ahead of the others, as models are made of strips.
    if (type == PrimType::TriangleStrip) {
        if (m_queued >= 3 && draws) {
            Draw(PrimitiveKind::Triangle, m_queue[m_queued - 3], m_queue[m_queued - 2],
                 m_queue[m_queued - 1]);
        }
        return;
    }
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

/// Only a strip fills the queue: every other type empties it within three vertices.
void Synthesizer::MakeRoom()
{
    constexpr uint32_t kShared = 2;
    std::copy(m_queue.end() - kShared, m_queue.end(), m_queue.begin());
    m_queued = kShared;
}

void Synthesizer::Draw(PrimitiveKind kind, const Vertex& first, const Vertex& second,
                       const Vertex& third)
{
    if (!m_drawer.HasState()) {
        m_drawer.SetState(m_registers);
    }
    m_drawer.Draw(kind, first, second, third);
}

}  // namespace host::gs
