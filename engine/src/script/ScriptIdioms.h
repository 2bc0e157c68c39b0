#pragma once

#include "script/ScriptOpcode.h"

#include <array>
#include <span>

// A stack machine spends most of its time between instructions. So the linker looks for common runs
// of them, and gives the first word of each an opcode of its own, on which the interpreter does the
// whole run in one step. The other words stay as they are: code may still jump into the middle.

namespace qelScript {

/// A run of instructions of which only the last may jump, call or return. Unused places hold `Nop`.
using Idiom = std::array<Opcode, 6>;

/// The first that fits is taken. Idiom i has the opcode `IdiomOpcode(i)`.
inline constexpr auto kIdioms = [] {
    using enum Opcode;
    return std::to_array<Idiom>({
        {LocalAddress, LocalWord, PushInt, AddInt, StoreWord, Jump},
        {LocalAddress, LocalWord, PushInt, AddInt, StoreWord},
        {MemberAddress, MemberWord, PushInt, AddInt, StoreWord},
        {LocalAddress, LocalWord, LocalWord, PushInt, MultiplyInt, AddInt},
        {LocalWord, PushInt, LessInt, JumpIfFalse},
        {LocalWord, PushWord, LessInt, JumpIfFalse},
        {LocalWord, LocalWord, LessInt, JumpIfFalse},
        {LocalWord, PushInt, AddInt},
        {LocalWord, PushInt, SubtractInt},
        {LocalWord, PushInt, MultiplyInt, AddInt},
        {LocalWord, PushInt, MultiplyInt},
        {LocalAddress, LocalWord},
        {LocalWord, LocalWord, StoreWord, Return},
        {LocalWord, LocalWord, StoreWord},
        {PushInt, ModuloInt, StoreWord},
        {AddInt, StoreWord},
        {EqualWord, JumpIfFalse},
        {Not, JumpIfFalse},
        {LocalWord, LocalWord, PushInt, SubtractInt, LocalAddress, CallVirtual},
        {LocalWord, LocalWord, PushInt, SubtractInt},
        {LocalWord, AddInt, StoreWord, Return},
        {LocalAddress, CallVirtual},
        {LocalAddress, CallDirect},
    });
}();

constexpr Opcode IdiomOpcode(size_t index)
{
    return Opcode(uint32_t(Opcode::Idiom0) + index);
}
static_assert(IdiomOpcode(kIdioms.size() - 1) == Opcode::Idiom22, "an opcode to each idiom");

/// Marks the idioms in linked code, and turns the words without effect into `Nop`.
void MarkIdioms(std::span<uint32_t> code);

}  // namespace qelScript
