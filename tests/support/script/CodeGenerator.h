#pragma once

#include "script/loading/ScriptGroupFormat.h"
#include "tests/support/script/AsmLayout.h"

#include <optional>

namespace support {

/// What the linker is to write into one word of code.
struct AsmFixup {
    ScriptFixup kind;
    AsmRecord record;  ///< For a class alone, only the owner counts.
    std::string symbol;
    ScriptTypeKind container = kVoid;
    const AsmClass* tablesOwner = nullptr;
    uint16_t position = 0;
};

struct GeneratedCode {
    std::vector<AsmVariable> locals;  ///< Without the parameters, but with room for results.
    uint32_t localsSize = 0;
    uint32_t stackDepth = 0;
    std::vector<uint32_t> words;
    std::vector<AsmFixup> fixups;
};

/// Turns the listing of one method into words. Its operations are those of `AsmCode`.
class CodeGenerator {
public:
    using Name = const std::string&;

    enum class Access { Value, Address };

    /// An operator's instruction for each sort of operand; `Nop` where it has none.
    struct Variants {
        Opcode word = Opcode::Nop;
        Opcode real = Opcode::Nop;
        Opcode byte = Opcode::Nop;
        Opcode symbol = Opcode::Nop;
    };

    static GeneratedCode Generate(const AsmClass& owner, const AsmMethod& method);

    void Plain(Opcode opcode, int pops);
    void Word(uint32_t word);
    void Push(const AsmValue& literal);
    void PushBits(uint32_t bits, ScriptTypeKind kind);
    void Self();

    void Variable(Name name, Access access);
    void Field(Name name, Access access);
    void Element(Access access);
    void ValueAtPosition();
    void Set(Name name);
    void Store();
    void StoreResult();

    void Unary(Variants variants);
    void Binary(Variants variants);
    void Compare(Variants variants);
    void Convert(ScriptTypeKind kind);
    void Cast(Name className);
    void New(Name className);

    void Invoke(Opcode opcode, Name function);
    void InvokeOn(Opcode onObject, Opcode onValue, Name function);

    void Label(Name label);
    void Jump(Opcode opcode, Name label);
    void BeginBlock(Opcode opcode);
    void EndBlock();
    void GoTo(Name state);

private:
    /// A word of code, or a label.
    struct Item {
        uint32_t word = 0;
        int stackChange = 0;
        std::optional<AsmFixup> fixup;
        std::string jumpTarget;
        std::string label;
    };

    /// What the stack will hold at this point of the code.
    struct Operand {
        AsmType type;
        size_t firstItem;  ///< Of the code that computes it.
    };

    struct Signature {
        size_t parameterCount;
        AsmType result;
    };

    CodeGenerator(const AsmClass& owner, const AsmMethod& method);

    GeneratedCode Finish();
    [[noreturn]] void Fail(const std::string& message) const;

    /// Replaces `pops` operands by the result, unless that is void.
    void Emit(Instruction instruction, size_t pops, const AsmType& result = kVoid);
    void EmitFixup(AsmFixup fixup);
    /// Puts in an instruction that runs before the code of the top operand, and pushes one word.
    void EmitBelowTop(Instruction instruction, const AsmType& pushed);
    const AsmType& GetOperand(size_t depth = 0) const;
    Opcode Choose(Variants variants) const;

    Instruction AccessVariable(Name name, Access access, AsmType& type) const;
    AsmVariable FindMember(const AsmClass& owner, Name name) const;
    void CopyElements(const AsmType& array);

    /// Finds what a call instruction needs in its further words.
    AsmFixup FindCallee(Opcode form, const AsmType& target, Name name, Signature& signature) const;
    AsmFixup FindContainerNative(ScriptTypeKind kind, Name name, Signature& signature) const;

    const AsmClass& m_class;
    const AsmMethod& m_method;
    AsmBlock m_frame;
    std::vector<Item> m_items;
    std::vector<Operand> m_stack;
    std::vector<std::string> m_openBlocks;  ///< The labels at their ends.
    int m_generatedNames = 0;
};

}  // namespace support
