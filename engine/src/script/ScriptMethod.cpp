/*
 * Calls native functions through whichever binding a method has, and derives the facts about its
 * variables and code that frames and calls ask for. Those facts are worked out on demand and kept
 * in mutable fields, where a known bit tells a finished shape from the initial 0. Nothing here
 * works them out again, so the types must be linked before the first query.
 */
#include "script/ScriptMethod.h"

#include "script/ScriptIdioms.h"
#include "script/ScriptOpcode.h"

#include <algorithm>

namespace qelScript {
namespace {

// The ranges lean on the opcode order: `CallNative` (101) lies just below the first and
// `StartNative` (113) just above it, so neither counts, while `WaitNative` (107) does.
bool MaySuspend(Opcode opcode)
{
    using enum Opcode;
    if (opcode >= Idiom0) {
        // Words beyond the idioms do nothing.
        const uint32_t index = uint32_t(opcode) - uint32_t(Idiom0);
        return index < kIdioms.size() &&
               std::ranges::any_of(kIdioms[index], [](Opcode step) { return MaySuspend(step); });
    }
    return (opcode >= CallDirect && opcode <= WaitVirtualOn) ||
           (opcode >= SerialBlock && opcode <= Join) || opcode == Yield || opcode == Sleep;
}

}  // namespace

int ScriptMethod::CallNative(void* self, int argumentCount, const ScriptWord* arguments,
                             void* result) const
{
    if (m_native) {
        return m_native(self, argumentCount, arguments, result);
    }
    // A latent native is only started here: its task is not handed on, and `result` stays
    // unwritten.
    StartNative(self, argumentCount, arguments);
    return 0;
}

ScriptTask* ScriptMethod::StartNative(void* self, int argumentCount,
                                      const ScriptWord* arguments) const
{
    if (m_latentNative) {
        return m_latentNative(self, argumentCount, arguments, this);
    }
    if (m_native) {
        m_native(self, argumentCount, arguments, nullptr);
    }
    return nullptr;
}

uint8_t ScriptMethod::WorkOutVariableShape() const
{
    const std::span<const ScriptMemberDecl> parameters = m_decl->GetParameters();
    uint8_t shape = kShapeKnown | kZeroedRowOfWords;
    // A returned value takes the first word for the result's address. With two int parameters and
    // one int local, the row then begins one word in, and there are 3 argument words and 3
    // variables.
    uint32_t nextOffset = m_decl->ReturnsValue() ? sizeof(ScriptWord) : 0;
    m_firstVariableOffset = static_cast<uint16_t>(nextOffset);
    m_parameterCount = static_cast<uint16_t>(parameters.size());
    m_argumentWordCount = static_cast<uint16_t>(parameters.size() + m_decl->ReturnsValue());
    m_variableCount = static_cast<uint16_t>(parameters.size() + m_locals.GetCount());
    const auto classify = [&](const ScriptMemberDecl& variable, bool isLocal) {
        const ScriptType& type = variable.GetType();
        if (type.GetKind() != ScriptTypeKind::Int && type.GetKind() != ScriptTypeKind::Float) {
            shape &= ~kZeroedRowOfWords;
        }
        if (type.NeedsDestruction()) {
            shape |= kVariablesToDestroy;
        }
        if (variable.GetOffset() != nextOffset ||
            (isLocal && variable.GetInitialValue().GetBits() != 0)) {
            shape &= ~kZeroedRowOfWords;
        }
        nextOffset = variable.GetOffset() + sizeof(ScriptWord);
    };
    for (const ScriptMemberDecl& parameter : parameters) {
        classify(parameter, false);
    }
    for (const ScriptMemberDecl& local : m_locals) {
        classify(local, true);
    }
    m_variableShape = shape;
    return shape;
}

void ScriptMethod::WorkOutCodeShape() const
{
    bool maySuspend = false;
    const std::span<const uint32_t> code = m_code;
    for (size_t position = 0; position < code.size() && !maySuspend;) {
        const Instruction instruction(code[position]);
        maySuspend = MaySuspend(instruction.GetOpcode());
        // Stepping by the length keeps an instruction's further words, such as the value behind
        // `PushWord`, from being read as opcodes.
        position += instruction.GetLength();
    }
    // `IsKnownNeverSuspended` compares the whole byte with `kShapeKnown`, so another flag stored
    // here would make it fail.
    m_codeShape = kShapeKnown | (maySuspend ? kMayBeSuspended : 0);
}

}  // namespace qelScript
