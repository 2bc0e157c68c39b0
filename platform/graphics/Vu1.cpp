/*
 * Call follows micro memory from an address to a marker, keeps the function that the marker picks
 * from the installed table and runs it, while Continue runs the kept function again and fails if
 * the last Call found none.
 */
#include "platform/graphics/Vu1.h"

#include "platform/graphics/GifPath.h"

namespace host {
namespace {

std::span<const Microprogram> g_microprograms;

}  // namespace

void SetMicroprograms(std::span<const Microprogram> table)
{
    g_microprograms = table;
}

void Vu1::Kick(std::span<const Qword> packets)
{
    GifPath(m_synthesizer).Send(packets);
}

bool Vu1::Call(uint32_t address, uint32_t top)
{
    m_program = FindProgram(address);
    return Run(top, false);
}

bool Vu1::Continue(uint32_t top)
{
    return Run(top, true);
}

Microprogram Vu1::FindProgram(uint32_t address) const
{
    // An entry slot that no program has taken branches to itself.
    constexpr int kMaxBranches = 4;
    // The limit ends the search in a slot that branches to itself, which then counts as no
    // program.
    for (int branches = 0; branches <= kMaxBranches; ++branches) {
        const auto lower = static_cast<uint32_t>(m_micro[address % kMicroSize]);
        const uint32_t operand = lower & microcode::kOperandMask;
        const uint32_t operation = lower - operand;
        if (operation == microcode::kLowerMarker && operand < g_microprograms.size()) {
            return g_microprograms[operand];
        }
        if (operation != microcode::kLowerBranch) {
            break;
        }
        // Operands count from the next instruction and wrap: 0x7ff at address 5 gives 2053, which
        // is 5 again.
        address += 1 + operand;
    }
    return nullptr;
}

bool Vu1::Run(uint32_t top, bool continued)
{
    if (!m_program) {
        return false;
    }
    m_top = top;
    m_continued = continued;
    m_program(*this);
    return true;
}

}  // namespace host
