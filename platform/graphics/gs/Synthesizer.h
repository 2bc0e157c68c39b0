#pragma once

#include "platform/graphics/gs/Drawer.h"

namespace host::gs {

/// The Graphics Synthesizer's registers and vertex queue, which turn writes into primitives.
class Synthesizer {
public:
    /// Unknown registers are ignored.
    void Write(Register address, uint64_t bits);
    void WriteImage(std::span<const Qword> data) { m_drawer.WriteImage(m_transfer, data); }

    // The writes that vertices are made of, without the detour through their bits.
    void SetPrim(const Prim& prim);
    void SetColour(const Rgbaq& colour) { m_colour = colour; }
    void SetSt(const St& st) { m_st = st; }
    void SetUv(const Uv& uv) { m_uv = uv; }
    /// A vertex's x, y, depth and fog, one to a lane, as its register's fields hold them.
    using Placement = uint32_t __attribute__((vector_size(4 * sizeof(uint32_t))));
    /// Keeps the fog of the last vertex.
    void AddVertex(Xyz position, bool draws)
    {
        AddVertex(Placement{position.x, position.y, position.z, m_fog}, draws);
    }
    void AddVertex(Xyzf position, bool draws)
    {
        AddVertex(Placement{position.x, position.y, position.z, position.fog}, draws);
    }
    /// Every form comes here, so that a vertex costs one call, its fields in one register.
    void AddVertex(Placement placement, bool draws);

    Drawer& GetDrawer() { return m_drawer; }

    /// Hears every write of a drawing-state register, with all of its bits; null for nobody.
    void SetStateListener(void (*listener)(Register address, uint64_t bits))
    {
        m_stateListener = listener;
    }

private:
    bool WriteVertexRegister(Register address, uint64_t bits);
    bool WriteTransferRegister(Register address, uint64_t bits);
    void WriteStateRegister(Register address, uint64_t bits);
    void PutVertex(Vertex& vertex, Placement placement) const;
    /// Draws what the vertex just queued completes, for every type but a strip.
    void CompleteOtherPrimitive(PrimType type, bool draws);
    /// Moves the two vertices that the next triangle of a strip shares to the front of the queue.
    void MakeRoom();
    /// Inline, as its definition is: only the source calls it.
    inline void Draw(PrimitiveKind kind, const Vertex& first, const Vertex& second,
                     const Vertex& third);
    /// Takes the registers as the drawer's state first.
    void DrawInNewState(PrimitiveKind kind, const Vertex& first, const Vertex& second,
                        const Vertex& third);

    Registers m_registers;
    Rgbaq m_colour{.q = 1};
    St m_st;
    Uv m_uv;
    uint32_t m_fog = 0;
    /// A strip draws its last three vertices where they lie and slides along the queue, so that
    /// vertices are moved only once it reaches the end.
    static constexpr size_t kQueueLength = 16;
    std::array<Vertex, kQueueLength> m_queue;
    uint32_t m_queued = 0;

    TransferBuffer m_transferBuffer;
    TransferPosition m_transferPosition;
    TransferSize m_transferSize;
    ImageTransfer m_transfer;

    Drawer m_drawer;
    void (*m_stateListener)(Register address, uint64_t bits) = nullptr;
};

}  // namespace host::gs
