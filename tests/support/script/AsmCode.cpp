/*
 * Records a method's listing as a list of steps instead of producing code at once. Each call
 * stores one or more calls of `CodeGenerator` methods along with their arguments, and `Generate`
 * replays them in order. Types on the stack and names are thus examined only during the replay.
 * Operators pass a list of opcodes for the generator to choose from by operand type, and the
 * compound calls are built from the simpler ones.
 */
#include "tests/support/script/AsmCode.h"

#include "tests/support/script/CodeGenerator.h"

namespace support {
namespace {

using Access = CodeGenerator::Access;
using Variants = CodeGenerator::Variants;
using G = CodeGenerator;
using Op = Opcode;

}  // namespace

AsmCode& AsmCode::Append(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

// The arguments are taken by value and captured by copy, because the step runs long after the
// caller's strings and literals are gone. They are deduced apart from the method's parameters, so
// a `std::string` copy can serve a `const std::string&`.
template <class... Parameters, class... Arguments>
AsmCode& AsmCode::Append(void (CodeGenerator::*method)(Parameters...), Arguments... arguments)
{
    return Append([=](CodeGenerator& generator) { (generator.*method)(arguments...); });
}

// Leaves the steps untouched, so the same listing can be generated again.
void AsmCode::Generate(CodeGenerator& generator) const
{
    for (const Step& step : m_steps) {
        step(generator);
    }
}

// Locals are kept apart from the steps, so a declaration emits no code at its place in the
// listing.
AsmCode& AsmCode::Local(Name name, AsmType type, AsmValue initial)
{
    m_locals.push_back({name, std::move(type), std::move(initial)});
    return *this;
}

// The first literal goes deepest and the last ends on top. They land above arguments that are
// already on the stack, which is why only the last arguments of a call can be literals.
AsmCode& AsmCode::PushAll(Literals literals)
{
    for (const AsmValue& literal : literals) {
        Push(literal);
    }
    return *this;
}

// `Increment("i", 2)` records the same steps as `Get("i").Push(2).Add().Set("i")`, so `Add` picks
// the int or float form here too.
AsmCode& AsmCode::Increment(Name variable, const AsmValue& step)
{
    return Get(variable).Push(step).Add().Set(variable);
}

// clang-format off
AsmCode& AsmCode::Plain(Op opcode, int pops) { return Append(&G::Plain, opcode, pops); }
AsmCode& AsmCode::Word(uint32_t word)        { return Append(&G::Word, word); }

AsmCode& AsmCode::Push(const AsmValue& literal) { return Append(&G::Push, literal); }
AsmCode& AsmCode::PushBits(uint32_t bits, ScriptTypeKind kind) { return Append(&G::PushBits, bits, kind); }
// A zero word marked as an object, so that the type tracking treats it as a reference and not as
// the int 0.
AsmCode& AsmCode::PushNull()            { return PushBits(0, ScriptTypeKind::Object); }
AsmCode& AsmCode::Self()                { return Append(&G::Self); }
// The 1 tells the generator how many entries leave the stack, which keeps its record of types in
// step with the code.
AsmCode& AsmCode::Pop()                 { return Plain(Op::Pop, 1); }

// Each reading call and its `Ref` partner use the same generator method and differ only in the
// access. A change to how names are looked up therefore reaches both.
AsmCode& AsmCode::Get(Name variable)    { return Append(&G::Variable, variable, Access::Value); }
AsmCode& AsmCode::Ref(Name variable)    { return Append(&G::Variable, variable, Access::Address); }
AsmCode& AsmCode::Field(Name member)    { return Append(&G::Field, member, Access::Value); }
AsmCode& AsmCode::FieldRef(Name member) { return Append(&G::Field, member, Access::Address); }
AsmCode& AsmCode::At()                  { return Append(&G::Element, Access::Value); }
AsmCode& AsmCode::AtRef()               { return Append(&G::Element, Access::Address); }
AsmCode& AsmCode::AtPosition()          { return Append(&G::ValueAtPosition); }
AsmCode& AsmCode::Set(Name variable)    { return Append(&G::Set, variable); }
AsmCode& AsmCode::Store()               { return Append(&G::Store); }

// The place in the list decides which operand type an opcode serves: first whole words such as
// ints, second floats, third bytes, fourth symbols. The order must be kept in all lists below.
AsmCode& AsmCode::Negate()     { return Append(&G::Unary, Variants{Op::NegateInt, Op::NegateFloat}); }
// `Nop` fills the float place, so that the logical form stays in the third. Dropping it would put
// `Not` where the float form belongs.
AsmCode& AsmCode::Not()        { return Append(&G::Unary, Variants{Op::BitNot, Op::Nop, Op::Not}); }
AsmCode& AsmCode::Add()        { return Append(&G::Binary, Variants{Op::AddInt, Op::AddFloat}); }
AsmCode& AsmCode::Subtract()   { return Append(&G::Binary, Variants{Op::SubtractInt, Op::SubtractFloat}); }
AsmCode& AsmCode::Multiply()   { return Append(&G::Binary, Variants{Op::MultiplyInt, Op::MultiplyFloat}); }
AsmCode& AsmCode::Divide()     { return Append(&G::Binary, Variants{Op::DivideInt, Op::DivideFloat}); }
// The list ends after the int form, as there is none for floats.
AsmCode& AsmCode::Modulo()     { return Append(&G::Binary, Variants{Op::ModuloInt}); }
AsmCode& AsmCode::And()        { return Append(&G::Binary, Variants{Op::BitAnd, Op::Nop, Op::And}); }
AsmCode& AsmCode::Or()         { return Append(&G::Binary, Variants{Op::BitOr, Op::Nop, Op::Or}); }
AsmCode& AsmCode::Xor()        { return Append(&G::Binary, Variants{Op::BitXor, Op::Nop, Op::Xor}); }
AsmCode& AsmCode::ShiftLeft()  { return Append(&G::Binary, Variants{Op::ShiftLeft}); }
AsmCode& AsmCode::ShiftRight() { return Append(&G::Binary, Variants{Op::ShiftRight}); }
// The left operand is pushed first: `Get("i").Push(10).Less()` tests i < 10. There is no
// "greater", so i > 10 is written `Push(10).Get("i").Less()`.
AsmCode& AsmCode::Less()       { return Append(&G::Compare, Variants{Op::LessInt, Op::LessFloat}); }
AsmCode& AsmCode::LessEqual()  { return Append(&G::Compare, Variants{Op::LessEqualInt, Op::LessEqualFloat}); }
AsmCode& AsmCode::Equal()
{
    // Symbols have an opcode of their own, in the fourth place, which the arithmetic lists leave
    // out.
    return Append(&G::Compare, Variants{Op::EqualWord, Op::EqualFloat, Op::EqualByte, Op::EqualSymbol});
}

AsmCode& AsmCode::Convert(ScriptTypeKind kind) { return Append(&G::Convert, kind); }
AsmCode& AsmCode::Cast(Name className)         { return Append(&G::Cast, className); }
AsmCode& AsmCode::New(Name className)          { return Append(&G::New, className); }

AsmCode& AsmCode::Invoke(Op opcode, Name function) { return Append(&G::Invoke, opcode, function); }
// The literals must be pushed before the invoke step is recorded, since the generator expects the
// arguments on the stack by then. `Call("f", {1, 2})` records a push of 1, a push of 2 and the
// call.
AsmCode& AsmCode::Call(Name function, Literals arguments)  { return PushAll(arguments).Invoke(Op::CallVirtual, function); }
AsmCode& AsmCode::Wait(Name function, Literals arguments)  { return PushAll(arguments).Invoke(Op::WaitVirtual, function); }
AsmCode& AsmCode::Start(Name function, Literals arguments) { return PushAll(arguments).Invoke(Op::StartVirtual, function); }
// Passes both a virtual and a native opcode, because the type of the target on the stack is known
// only when the step runs.
AsmCode& AsmCode::CallOn(Name function)  { return Append(&G::InvokeOn, Op::CallVirtualOn, Op::CallNative, function); }
AsmCode& AsmCode::WaitOn(Name function)  { return Append(&G::InvokeOn, Op::WaitVirtualOn, Op::WaitNative, function); }
AsmCode& AsmCode::StartOn(Name function) { return Append(&G::InvokeOn, Op::StartVirtualOn, Op::StartNative, function); }

AsmCode& AsmCode::Label(Name label)       { return Append(&G::Label, label); }
// Stores just the name, so a jump may stand before its label in the listing.
AsmCode& AsmCode::Jump(Name label)        { return Append(&G::Jump, Op::Jump, label); }
AsmCode& AsmCode::JumpIfFalse(Name label) { return Append(&G::Jump, Op::JumpIfFalse, label); }
// Both kinds of block open through the same generator method, and the opcode alone tells them
// apart. Each needs its `EndBlock`.
AsmCode& AsmCode::Serial()                { return Append(&G::BeginBlock, Op::SerialBlock); }
AsmCode& AsmCode::Parallel()              { return Append(&G::BeginBlock, Op::ParallelBlock); }
AsmCode& AsmCode::EndBlock()              { return Append(&G::EndBlock); }
AsmCode& AsmCode::Join()                  { return Plain(Op::Join); }
AsmCode& AsmCode::Return()                { return Plain(Op::Return); }
// The result is stored first, because nothing after the return would run.
AsmCode& AsmCode::ReturnValue()           { return Append(&G::StoreResult).Return(); }
AsmCode& AsmCode::Yield()                 { return Plain(Op::Yield); }
// The conversion lets an int on the stack serve as seconds, so `Push(2).Sleep()` works like
// `Sleep(2.0)`. The opcode then takes that one value.
AsmCode& AsmCode::Sleep()                 { return Convert(kFloat).Plain(Op::Sleep, 1); }
AsmCode& AsmCode::GoTo(Name state)        { return Append(&G::GoTo, state); }
// clang-format on

}  // namespace support
