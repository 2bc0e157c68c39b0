#pragma once

#include "script/ScriptType.h"
#include "tests/support/files/ChunkWriter.h"

#include <functional>
#include <memory>

// The types and constants of an assembled script.

namespace support {

struct AsmClass;
struct AsmEntry;

/// One of the constants below, or the name of a class, value class, struct or enum.
struct AsmType {
    AsmType(ScriptTypeKind kind = ScriptTypeKind::Void) : kind(kind) {}
    AsmType(const char* name) : AsmType(std::string(name)) {}
    AsmType(std::string name) : kind(ScriptTypeKind::Object), name(std::move(name)) {}

    /// Itself, or the elements' of its elements, as far down as that goes.
    const AsmType& GetInnermost() const { return element ? element->GetInnermost() : *this; }

    ScriptTypeKind kind;
    std::string name;
    std::shared_ptr<const AsmType> element;
    uint32_t count = 0;

    // Once the name is looked up: the class, or the class and position of the struct or enum.
    const AsmClass* owner = nullptr;
    uint16_t index = 0;
};

inline constexpr ScriptTypeKind kVoid = ScriptTypeKind::Void;
inline constexpr ScriptTypeKind kBool = ScriptTypeKind::Bool;
inline constexpr ScriptTypeKind kChar = ScriptTypeKind::Char;
inline constexpr ScriptTypeKind kInt = ScriptTypeKind::Int;
inline constexpr ScriptTypeKind kFloat = ScriptTypeKind::Float;
inline constexpr ScriptTypeKind kSymbol = ScriptTypeKind::Symbol;

AsmType FixedArrayOf(AsmType element, uint32_t count);
AsmType ArrayOf(AsmType element);
AsmType MapOf(AsmType value);

/// An initial value or a literal. A number suits any plain type. A text is a symbol, an enumerator,
/// or the class of which an object member gets a new object.
struct AsmValue {
    AsmValue() = default;
    AsmValue(bool value) : kind(kBool), number(value) {}
    AsmValue(char value) : kind(kChar), number(value) {}
    AsmValue(int value) : kind(kInt), number(value) {}
    AsmValue(double value) : kind(kFloat), number(value) {}
    AsmValue(const char* text) : AsmValue(std::string(text)) {}
    AsmValue(std::string text) : kind(kSymbol), text(std::move(text)) {}

    ScriptTypeKind kind = kVoid;
    double number = 0;
    std::string text;
    std::vector<AsmEntry> entries;
    std::function<void(ChunkWriter&)> writeNative;
};

struct AsmEntry {
    AsmValue key;
    AsmValue value;
};

/// The first elements of an array, or the first members of a struct.
AsmValue ListOf(const std::vector<AsmValue>& values);
/// Elements by index, members by name, or a map's values by key.
AsmValue EntriesOf(std::vector<AsmEntry> entries);
/// What a value type's `ReadValue` reads.
AsmValue NativeData(std::function<void(ChunkWriter&)> write);

/// A member, parameter or local.
struct AsmVariable {
    std::string name;
    AsmType type;
    AsmValue initial;
    bool persistent = false;
    uint32_t offset = 0;  ///< Once it is laid out.
};

/// Ends the program over a mistake in a script.
[[noreturn]] void FailAssembly(const std::string& message);

}  // namespace support
