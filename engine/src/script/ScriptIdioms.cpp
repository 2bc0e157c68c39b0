/*
 * Marks known opcode sequences in place by changing only their first opcode, so the code keeps its
 * length and its operands.
 */
#include "script/ScriptIdioms.h"

#include <algorithm>

namespace qelScript {
namespace {

bool StartsWith(std::span<const uint32_t> code, const Idiom& idiom)
{
    size_t position = 0;
    for (const Opcode opcode : idiom) {
        if (opcode == Opcode::Nop) {
            break;
        }
        if (position >= code.size() || Instruction(code[position]).GetOpcode() != opcode) {
            return false;
        }
        position += Instruction(opcode).GetLength();
    }
    return true;
}

}  // namespace

void MarkIdioms(std::span<uint32_t> code)
{
    for (size_t position = 0; position < code.size();) {
        const Instruction instruction(code[position]);
        // The first match in `kIdioms` wins, so a longer idiom must precede one that is its
        // prefix.
        const auto idiom = std::ranges::find_if(
            kIdioms, [&](const Idiom& idiom) { return StartsWith(code.subspan(position), idiom); });
        if (idiom != kIdioms.end()) {
            const Opcode opcode = IdiomOpcode(idiom - kIdioms.begin());
            code[position] = Instruction(opcode, instruction.GetOperand()).GetWord();
        } else if (uint32_t(instruction.GetOpcode()) >= kOpcodeCount) {
            code[position] = Instruction(Opcode::Nop).GetWord();
        }
        // Steps by the original instruction, not the whole idiom, so idioms may overlap: with A B
        // and B C known, A B C gets both A and B marked.
        position += instruction.GetLength();
    }
}

}  // namespace qelScript
