#pragma once

#include "platform/graphics/packets/Qword.h"

#include <array>
#include <cstddef>
#include <span>
#include <type_traits>

namespace host {

namespace gs {
class Synthesizer;
}
class Vu1;

/// A microprogram's entry point. It runs to its end on the game thread. What it finds in data
/// memory may come from a damaged file, so it must bound every count that it reads there.
using Microprogram = void (*)(Vu1& vu);

/// Installs the functions that marker instructions stand for. The table must outlive its use.
void SetMicroprograms(std::span<const Microprogram> table);

/// The instructions that micro memory can hold. A call to anything else does nothing.
namespace microcode {

inline constexpr uint32_t kUpperNop = 0x0000'02ff;
inline constexpr uint32_t kLowerBranch = 0x4000'0000;
inline constexpr uint32_t kLowerMarker = 0x7e00'0000;
inline constexpr uint32_t kOperandMask = 0x7ff;

/// Placed at address `from`, goes on at `to`.
constexpr uint64_t Branch(uint32_t from, uint32_t to)
{
    return uint64_t{kUpperNop} << 32 | kLowerBranch | ((to - (from + 1)) & kOperandMask);
}

/// Runs entry `index` of the table given to `SetMicroprograms`.
constexpr uint64_t Marker(uint32_t index)
{
    return uint64_t{kUpperNop} << 32 | kLowerMarker | index;
}

}  // namespace microcode

/// How many vertices the programs take through their steps at once. Each count gives the same
/// packets, bit for bit: one by one is the plain form that the wider one is held to.
enum class VertexLaneCount { One = 1, Four = 4 };

/// The vector unit that turns vertices into GS packets. Every address wraps at its memory's end.
class Vu1 {
public:
    static constexpr uint32_t kDataSize = 1024;   ///< Quadwords.
    static constexpr uint32_t kMicroSize = 2048;  ///< Instructions.
    static constexpr size_t kRegisterBytes = 4096;

    explicit Vu1(gs::Synthesizer& synthesizer) : m_synthesizer(synthesizer) {}
    virtual ~Vu1() = default;
    Vu1(const Vu1&) = delete;
    Vu1& operator=(const Vu1&) = delete;

    // What a microprogram uses.

    Qword& At(uint32_t address) { return m_data[address % kDataSize]; }
    /// TOP: the address of the buffer that this run was handed.
    uint32_t GetTop() const { return m_top; }
    Qword& Input(uint32_t offset) { return At(m_top + offset); }

    /// True when started by MSCNT, which runs the function of the last MSCAL again.
    bool IsContinued() const { return m_continued; }

    /// What a program keeps from one run to the next, such as the matrices that came with MSCAL.
    template <typename T>
    T& GetRegisters()
    {
        static_assert(sizeof(T) <= kRegisterBytes && alignof(T) <= alignof(Qword));
        static_assert(std::is_trivially_copyable_v<T>);
        return *reinterpret_cast<T*>(m_registers.data());
    }

    /// XGKICK: sends all the GIF tags and data in `packets`, which may lie anywhere, to the GS.
    /// They are used up on return. A test may take them instead.
    virtual void Kick(std::span<const Qword> packets);

    VertexLaneCount GetVertexLaneCount() const { return m_vertexLanes; }
    void SetVertexLaneCount(VertexLaneCount count) { m_vertexLanes = count; }

    // What VIF1 uses.

    void LoadInstruction(uint32_t address, uint64_t instruction)
    {
        m_micro[address % kMicroSize] = instruction;
    }
    /// False when the address leads to no program.
    bool Call(uint32_t address, uint32_t top);
    bool Continue(uint32_t top);

private:
    Microprogram FindProgram(uint32_t address) const;
    bool Run(uint32_t top, bool continued);

    gs::Synthesizer& m_synthesizer;
    std::array<Qword, kDataSize> m_data{};
    std::array<uint64_t, kMicroSize> m_micro{};
    alignas(Qword) std::array<std::byte, kRegisterBytes> m_registers{};
    Microprogram m_program = nullptr;
    uint32_t m_top = 0;
    bool m_continued = false;
    VertexLaneCount m_vertexLanes = VertexLaneCount::Four;
};

}  // namespace host
