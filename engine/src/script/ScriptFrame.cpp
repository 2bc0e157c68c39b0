/*
 * Builds, ends and marks the frames that script calls run in. A frame's locals start with the
 * result's address, if the function returns a value, and its operands move between a stack and a
 * parked list as the frame is taken up and put aside. Blocks borrow their parent's locals, and
 * light frames leave part of their record unwritten until other code has to see them. The size and
 * shape of a plain frame are worked out once for a method and then copied to the declaration that
 * found it.
 */
#include "script/ScriptFrame.h"

#include "core/object/GarbageCollector.h"

#include <algorithm>
#include <cassert>

namespace qelScript {
namespace {

/// Most variables are, and a call spares them the general operations.
bool IsPlainWord(const ScriptMemberDecl& variable)
{
    const ScriptTypeKind kind = variable.GetType().GetKind();
    return kind == ScriptTypeKind::Int || kind == ScriptTypeKind::Float;
}

// The result's address is not among the variables, so it is neither destroyed nor marked.
void ForEachVariable(const ScriptMethod& method, auto visit)
{
    for (const ScriptMemberDecl& parameter : method.GetDecl()->GetParameters()) {
        visit(parameter);
    }
    for (const ScriptMemberDecl& local : method.GetLocals()) {
        visit(local);
    }
}

}  // namespace

uint16_t ScriptFrame::WorkOutPlainFrameSize(const ScriptMethod& method)
{
    const uint32_t stackOffset =
        GetLocalsOffset() + RoundUp(method.GetLocalsSize(), sizeof(ScriptWord));
    const uint32_t size = RoundUp(stackOffset + GetStackSize(method), Scratchpad::kAlignment);
    const bool fits = method.HasZeroedRowOfWords() && size < kNoPlainFrame;
    // The size includes this offset, so an offset that is cut off here comes with a size of
    // kNoPlainFrame.
    method.m_plainStackOffset = static_cast<uint16_t>(stackOffset);
    const uint32_t given = method.GetParameterCount();
    const uint32_t zeroed = method.GetVariableCount() - given;
    // Variables that do not start at 0 leave room for the result's address.
    const uint32_t result = method.GetFirstVariableOffset() != 0;
    const bool isSmall = given < kSmallRowSides && zeroed < kSmallRowSides;
    // The three numbers are digits in base kSmallRowSides, so small rows never share a shape. If
    // the base were 4, a result, two parameters and one local would give (1 * 4 + 2) * 4 + 1 = 25.
    method.m_plainRowShape =
        isSmall ? static_cast<uint8_t>((result * kSmallRowSides + given) * kSmallRowSides + zeroed)
                : kLargeRow;
    // Stored even when the frame does not fit, so that the next call does not find the size
    // unknown and work it out again.
    method.m_plainFrameSize = fits ? static_cast<uint16_t>(size) : kNoPlainFrame;
    return method.m_plainFrameSize;
}

void ScriptFrame::KeepPlainFrame(const ScriptFunctionDecl& decl, const ScriptMethod& method)
{
    // The record has room for one method, so the declaration must still hold the one just found.
    assert(decl.GetFound().method == &method);
    static_assert(kLargeRow < 1 << ScriptFunctionDecl::FoundMethod::kRowShapeBits,
                  "a row's shape fits the found method's");
    if (method.IsNative()) {
        decl.KeepFoundPlainFrame(kNoPlainFrame, 0, 0, false);
        return;
    }
    // Has to come before the offset and shape are read below, as working out the size fills them
    // in.
    const uint16_t size = method.m_plainFrameSize == ScriptMethod::kPlainFrameUnknown
                              ? WorkOutPlainFrameSize(method)
                              : method.m_plainFrameSize;
    decl.KeepFoundPlainFrame(size, method.m_plainStackOffset, method.m_plainRowShape,
                             method.MayBeSuspended());
}

ScriptFrame* ScriptFrame::CreateOnHeap(ScriptObject& object, const ScriptMethod& method)
{
    auto* block = static_cast<std::byte*>(AllocOrStop(
        GetDefaultAllocator(), GetLocalsOffset() + method.GetLocalsSize(), AllocKind::ScriptInst));
    return new (block) ScriptFrame(object, method, block + GetLocalsOffset());
}

ScriptFrame* ScriptFrame::CreateBlock(ScriptFrame& parent)
{
    auto* block = static_cast<std::byte*>(
        AllocOrStop(GetDefaultAllocator(), GetLocalsOffset(), AllocKind::ScriptInst));
    auto* frame = new (block) ScriptFrame(parent.m_object, parent.m_method, parent.m_locals);
    // The block starts at the instruction that the parent would run next.
    frame->m_next = parent.m_next;
    frame->m_isBlock = true;
    // The parent's end must know that blocks may still be using its locals.
    parent.m_endWork |= kLendsLocals;
    WriteBarrier(&parent.m_object);
    return frame;
}

// Only for a frame that owns its locals; on a block it would destroy the parent's variables.
void ScriptFrame::DestroyVariables()
{
    ForEachVariable(m_method, [this](const ScriptMemberDecl& variable) {
        if (!IsPlainWord(variable)) {
            variable.GetType().Destruct(variable.GetAddress(m_locals));
        }
    });
}

void ScriptFrame::ConstructLocals(std::span<const ScriptWord> arguments, void* result)
{
    const ScriptFunctionDecl& decl = *m_method.GetDecl();
    if (decl.ReturnsValue()) {
        new (m_locals) ScriptWord(ScriptWord::FromAddress(result));
    }
    auto argument = arguments.begin();
    for (const ScriptMemberDecl& parameter : decl.GetParameters()) {
        // Missing arguments become empty words and surplus ones are ignored: one argument for
        // three parameters leaves two empty.
        const ScriptWord word = argument != arguments.end() ? *argument++ : ScriptWord();
        if (IsPlainWord(parameter)) {
            new (parameter.GetAddress(m_locals)) ScriptWord(word);
        } else {
            parameter.GetType().ConstructFromArgument(parameter.GetAddress(m_locals), word);
        }
    }
    for (const ScriptMemberDecl& local : m_method.GetLocals()) {
        if (IsPlainWord(local)) {
            new (local.GetAddress(m_locals)) ScriptWord(local.GetInitialValue());
        } else {
            local.GetType().ConstructFrom(local.GetAddress(m_locals), local.GetInitialValue());
        }
    }
}

// Stops at the first whole frame, so light frames must form an unbroken run from this one, each
// with a caller.
void ScriptFrame::MakeLightFramesWhole()
{
    // Its operands lie in its own block, after the locals.
    for (ScriptFrame* frame = this; frame->m_isLight; frame = frame->m_caller) {
        new (&frame->m_operands) Operands();
        // Taken back by the spare slots because TakeParkedOperands adds them again.
        frame->m_operands.own = GetPlainStackBottom(*frame, frame->m_method) - kSpareSlots;
        // Until now only the light callee knew where its caller goes on.
        frame->m_caller->m_next = frame->m_resume;
        frame->m_savedCursor = Scratchpad::GetOffset(frame);
        frame->m_isLight = false;
    }
}

void ScriptFrame::TakeParkedOperands()
{
    ScriptWord* const stack = m_operands.own ? m_operands.own : TakeStackBlock();
    // The stack's new end is where the copy stopped, so the list may be cleared only afterwards.
    m_stackEnd = std::ranges::copy(m_operands.parked, stack + kSpareSlots).out;
    m_operands.parked.Clear();
}

void ScriptFrame::ParkOperands()
{
    m_operands.parked.InsertRange(m_operands.parked.end(), GetStackBottom(), m_stackEnd);
    // Stays set when the operands are taken back, since clearing the list does not reset it.
    m_endWork |= kFreesParkedOperands;
}

void ScriptFrame::MarkReferences() const
{
    // The operands carry no types, so any of them may be the only hold on an object.
    GarbageCollector& collector = GarbageCollector::Get();
    for (const ScriptWord operand : m_operands.parked) {
        collector.ShadeIfObject(operand.AsAddress());
    }
    if (m_stackEnd) {
        for (const ScriptWord* operand = GetStackBottom(); operand < m_stackEnd; ++operand) {
            collector.ShadeIfObject(operand->AsAddress());
        }
    }
    // A block's object and locals are its parent's, whose own frame marks them.
    if (m_isBlock) {
        return;
    }
    Grey(&m_object);
    ForEachVariable(m_method, [this](const ScriptMemberDecl& variable) {
        variable.GetType().MarkValue(variable.GetAddress(m_locals));
    });
}

}  // namespace qelScript
