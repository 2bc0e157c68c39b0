#pragma once

#include "core/Namespaces.h"

#include <cstdint>

namespace qelScript {

/// The instruction set, by the numbers that compiled code uses. `n` is the instruction's operand,
/// and a name in brackets a further word that follows it. Operands are listed from the bottom of
/// the stack up. Reading through null gives 0, and storing through it does nothing.
enum class Opcode : uint8_t {
    Nop = 0,
    Pop,
    PushWord,  ///< [value]
    PushInt,   ///< Signed n.
    PushByte,
    PushSymbol,

    // Loads come in fives: a byte, a symbol, a word, the address itself, and a reference.

    LocalByte = 6,  ///< At offset n of the locals.
    LocalSymbol,
    LocalWord,
    LocalAddress,
    LocalReference,

    PushSelf = 11,

    MemberByte = 12,  ///< At offset n of the data of `self`.
    MemberSymbol,
    MemberWord,
    MemberAddress,
    MemberReference,

    ObjectByte = 17,  ///< object: at offset n of its data.
    ObjectSymbol,
    ObjectWord,
    ObjectAddress,
    ObjectReference,

    FieldByte = 22,  ///< address: at offset n from it.
    FieldSymbol,
    FieldWord,
    FieldAddress,
    FieldReference,

    ElementByte = 27,  ///< address, index
    ElementSymbol,
    ElementWord,
    ElementAddress,  ///< n is the size of an element.
    ElementReference,

    OpenArray = 32,     ///< array -> address of the elements, count
    CheckFixedIndex,    ///< address, index: the address becomes null unless the index is below n.
    CheckDynamicIndex,  ///< address, count, index -> address or null, index

    MapByte = 35,  ///< map, key
    MapSymbol,
    MapWord,
    MapAddress,
    MapReference,

    MapInsert = 40,  ///< As `MapAddress`, but it adds a missing key.

    MapAtByte = 41,  ///< map, position
    MapAtSymbol,
    MapAtWord,
    MapAtAddress,
    MapAtReference,

    StoreByte = 46,  ///< address, value
    StoreWord,
    StoreReference,
    StoreSymbol,
    AssignMap,
    AssignArray,
    AssignNative,  ///< [descriptor]
    AssignStruct,  ///< [struct]

    CopyBytes = 54,  ///< destination, source: n elements.
    CopyReferences,
    CopySymbols,
    CopyInts,
    CopyFloats,
    CopyNatives,  ///< [descriptor]
    CopyStructs,  ///< [struct]

    NegateInt = 61,
    AddInt,
    SubtractInt,
    MultiplyInt,
    DivideInt,
    ModuloInt,
    LessInt,
    LessEqualInt,
    EqualWord,
    EqualByte,

    NegateFloat = 71,
    AddFloat,
    SubtractFloat,
    MultiplyFloat,
    DivideFloat,
    LessFloat,
    LessEqualFloat,
    EqualFloat,

    EqualSymbol = 79,

    Not = 80,
    And,
    Or,
    Xor,

    BitAnd = 84,
    BitOr,
    BitXor,
    ShiftLeft,
    ShiftRight,
    BitNot,

    FloatToInt = 90,
    FloatToBool,
    IntToFloat,
    IntToBool,
    ByteToInt,
    ByteToFloat,
    SymbolToInt,
    SymbolToFloat,
    SymbolToBool,

    Jump = 99,  ///< By signed n words, from the next one.
    JumpIfFalse,

    // Calls come in sixes, which differ in how they find the method. They take the arguments, then
    // the address of the result if there is one, then the target unless that is `self`.

    CallNative = 101,  ///< [method] of a target.
    CallDirect,        ///< [method] of `self`.
    CallClass,         ///< [state tables] [declaration]: a named class's method, on `self`.
    CallVirtual,       ///< [declaration] on `self`.
    CallDirectOn,      ///< [method] of a target.
    CallVirtualOn,     ///< [declaration] on a target.

    WaitNative = 107,  ///< Starts a child, without a result, and yields.
    WaitDirect,
    WaitClass,
    WaitVirtual,
    WaitDirectOn,
    WaitVirtualOn,

    StartNative = 113,  ///< Starts a child and goes on.
    StartDirect,
    StartClass,
    StartVirtual,
    StartDirectOn,
    StartVirtualOn,

    SerialBlock = 119,  ///< Starts the next n words as a child, and yields.
    ParallelBlock,      ///< Starts them, and goes on behind them.
    Join,               ///< Returns once there are no children.
    Return,
    Yield,
    ChangeState,  ///< state: ends the frame.
    Cast,         ///< object -> itself or null; n is the symbol of the class.
    New,          ///< [class]
    Sleep,        ///< seconds

    /// The linker gives the first word of each of its idioms one of these, so that the interpreter
    /// runs the whole idiom in one step.
    Idiom0 = 128,
    Idiom1,
    Idiom2,
    Idiom3,
    Idiom4,
    Idiom5,
    Idiom6,
    Idiom7,
    Idiom8,
    Idiom9,
    Idiom10,
    Idiom11,
    Idiom12,
    Idiom13,
    Idiom14,
    Idiom15,
    Idiom16,
    Idiom17,
    Idiom18,
    Idiom19,
    Idiom20,
    Idiom21,
    Idiom22,
};

/// Compiled code may hold words with an opcode from here on; they have no effect until the linker
/// has marked its idioms.
inline constexpr uint32_t kOpcodeCount = 128;

/// One word of code: the opcode in the top byte, and an operand below it.
class Instruction {
public:
    explicit constexpr Instruction(uint32_t word) : m_word(word) {}
    explicit constexpr Instruction(Opcode opcode, uint32_t operand = 0)
        : m_word(uint32_t(opcode) << kOperandBits | (operand & kOperandMask))
    {
    }

    constexpr uint32_t GetWord() const { return m_word; }
    constexpr Opcode GetOpcode() const { return Opcode(m_word >> kOperandBits); }
    constexpr uint32_t GetOperand() const { return m_word & kOperandMask; }
    constexpr int32_t GetSignedOperand() const
    {
        return int32_t(m_word << kOpcodeBits) >> kOpcodeBits;
    }

    /// In words, with those that follow it.
    constexpr uint32_t GetLength() const
    {
        switch (GetOpcode()) {
        case Opcode::CallClass:
        case Opcode::WaitClass:
        case Opcode::StartClass:
            return 3;
        case Opcode::PushWord:
        case Opcode::AssignNative:
        case Opcode::AssignStruct:
        case Opcode::CopyNatives:
        case Opcode::CopyStructs:
        case Opcode::New:
            return 2;
        default:
            return GetOpcode() >= Opcode::CallNative && GetOpcode() <= Opcode::StartVirtualOn ? 2
                                                                                              : 1;
        }
    }

private:
    static constexpr uint32_t kOpcodeBits = 8;
    static constexpr uint32_t kOperandBits = 24;
    static constexpr uint32_t kOperandMask = (1u << kOperandBits) - 1;

    uint32_t m_word;
};

}  // namespace qelScript
