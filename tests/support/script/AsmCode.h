#pragma once

#include "script/ScriptOpcode.h"
#include "tests/support/script/AsmValue.h"

namespace support {

class CodeGenerator;

/// The listing of one method, in the order of the stack machine. The assembler follows the types on
/// the stack and picks the instructions to suit, and looks names up only when it writes the group,
/// so they may be declared later. The stack must be empty at a label.
///
///     Local("i", kInt)
///         .Label("next").Get("i").Push(10).Less().JumpIfFalse("done")
///         .Get("sum").Get("i").Add().Set("sum")
///         .Increment("i").Jump("next")
///         .Label("done").Get("sum").ReturnValue();
///
/// At its end a function returns, and a sequence or body first waits for its children.
class AsmCode {
public:
    using Name = const std::string&;
    using Literals = const std::vector<AsmValue>&;

    AsmCode& Local(Name name, AsmType type, AsmValue initial = {});

    // Values. Structs, fixed arrays and native values are their addresses.

    /// A bool, char, int, float or symbol.
    AsmCode& Push(const AsmValue& literal);
    AsmCode& PushNull();
    AsmCode& Self();
    AsmCode& Pop();
    /// A local, parameter or member.
    AsmCode& Get(Name variable);
    /// object or struct -> its member
    AsmCode& Field(Name member);
    /// array, index or map, key -> element
    AsmCode& At();
    /// map, position -> value
    AsmCode& AtPosition();

    // Stores

    /// value ->
    AsmCode& Set(Name variable);
    AsmCode& Set(Name variable, const AsmValue& literal) { return Push(literal).Set(variable); }
    AsmCode& Increment(Name variable, const AsmValue& step = 1);
    /// These three give the address of what `Get`, `Field` and `At` give. A map gains the key.
    AsmCode& Ref(Name variable);
    AsmCode& FieldRef(Name member);
    AsmCode& AtRef();
    /// address, value ->
    AsmCode& Store();

    // Operators. `Not`, `And`, `Or` and `Xor` work on the bits of ints.

    AsmCode& Negate();
    AsmCode& Add();
    AsmCode& Subtract();
    AsmCode& Multiply();
    AsmCode& Divide();
    AsmCode& Modulo();
    AsmCode& Less();
    AsmCode& LessEqual();
    AsmCode& Equal();
    AsmCode& Not();
    AsmCode& And();
    AsmCode& Or();
    AsmCode& Xor();
    AsmCode& ShiftLeft();
    AsmCode& ShiftRight();
    /// To an int, float or bool.
    AsmCode& Convert(ScriptTypeKind kind);
    AsmCode& Cast(Name className);
    AsmCode& New(Name className);

    // Calls. The arguments are on the stack, except for the last ones if those are given as
    // literals. A result is left on the stack.

    AsmCode& Call(Name function, Literals arguments = {});
    /// Starts a sequence or latent native, and waits for all children.
    AsmCode& Wait(Name function, Literals arguments = {});
    /// Starts one, and goes on.
    AsmCode& Start(Name function, Literals arguments = {});
    /// The same on the object, native value, array or map that lies on top of the arguments. The
    /// containers have "size", "clear", "resize", "remove", "push" and "pop", or "find" and
    /// "erase".
    AsmCode& CallOn(Name function);
    AsmCode& WaitOn(Name function);
    AsmCode& StartOn(Name function);
    /// With one call instruction in particular. Those that name a class name the base.
    AsmCode& Invoke(Opcode opcode, Name function);

    // Control

    AsmCode& Label(Name label);
    AsmCode& Jump(Name label);
    AsmCode& JumpIfFalse(Name label);
    /// What follows up to `EndBlock` runs as a child, for which the method waits or does not.
    AsmCode& Serial();
    AsmCode& Parallel();
    AsmCode& EndBlock();
    AsmCode& Join();
    AsmCode& Return();
    /// value ->
    AsmCode& ReturnValue();
    AsmCode& Yield();
    /// seconds ->
    AsmCode& Sleep();
    AsmCode& Sleep(double seconds) { return Push(seconds).Sleep(); }
    AsmCode& GoTo(Name state);

    /// A word as it stands. It must leave the stack as deep as it was.
    AsmCode& Word(uint32_t word);
    /// A word that is pushed whole, and then taken for this type.
    AsmCode& PushBits(uint32_t bits, ScriptTypeKind kind);

    const std::vector<AsmVariable>& GetLocals() const { return m_locals; }
    void Generate(CodeGenerator& generator) const;

private:
    using Step = std::function<void(CodeGenerator&)>;

    AsmCode& Append(Step step);
    /// Appends a call of one of the generator's methods.
    template <class... Parameters, class... Arguments>
    AsmCode& Append(void (CodeGenerator::*method)(Parameters...), Arguments... arguments);
    AsmCode& Plain(Opcode opcode, int pops = 0);
    AsmCode& PushAll(Literals literals);

    std::vector<AsmVariable> m_locals;
    std::vector<Step> m_steps;
};

}  // namespace support
